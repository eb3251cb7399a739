#pragma once

#include "plugin/dsp/filters/CBiquadCascade.h"

#include <cstdint>

// The cascade kernels, one per instruction set, each in its own file compiled
// for it (and without contraction into fused multiply-adds).
void BiquadCascadeSSE2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count);
void BiquadCascadeAVX2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count);
void BiquadCascadeAVX512(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count);
