#pragma once

#include "products/dynamics/detail/DynamicsGainLanes.h"

#include <cstdint>

// dynamicsgain::GainsOf per instruction set, each in its own file compiled for it (without contraction
// into fused multiply-adds).
void DynamicsGainsSSE2(float* envelopes, float* gains, int32_t count,
                       const dynamicsgain::SCurveSettings& settings);
void DynamicsGainsAVX2(float* envelopes, float* gains, int32_t count,
                       const dynamicsgain::SCurveSettings& settings);
void DynamicsGainsAVX512(float* envelopes, float* gains, int32_t count,
                         const dynamicsgain::SCurveSettings& settings);
