#pragma once

#include "plugin/dsp/filters/CBiquadCascade.h"

#include <cstdint>

// The cascade kernels, one per instruction set, each in its own file compiled
// for it (and without contraction into fused multiply-adds).
void BiquadCascadeSSE2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count);
void BiquadCascadeAVX2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count);
void BiquadCascadeAVX512(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count);
// Two channels' cascades in one pass (1 to kMaxSections sections each).
void BiquadCascadePairSSE2(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                           CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count);
void BiquadCascadePairAVX2(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                           CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count);
void BiquadCascadePairAVX512(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                             CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count);
// The eight-lane pair kernel built from portable vector code for the baseline:
// the AVX-512 kernel's lane layout, runnable where AVX-512 is not (tests).
void BiquadCascadePairPortable8(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count);
