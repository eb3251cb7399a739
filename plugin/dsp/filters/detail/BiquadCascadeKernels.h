#pragma once

#include "plugin/dsp/filters/CBiquadCascade.h"

#include <cstdint>

// The cascade kernels, one per instruction set, each in its own file compiled
// for it (and without contraction into fused multiply-adds).
void BiquadCascadeSSE2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count);
void BiquadCascadeAVX2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count);
void BiquadCascadeAVX512(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count);
// Two channels' cascades in one pass (1 to kMaxSections sections each); the
// baseline has too few registers for it and runs the channels one by one.
void BiquadCascadePairAVX2(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                           CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count);
void BiquadCascadePairAVX512(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                             CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count);
