// Compiled with AVX-512 (F, DQ, VL; no fused multiply-adds). Only the sixteen-lane width is used here.
#include "products/dynamics/detail/DynamicsGainKernels.h"

void DynamicsGainsAVX512(float* envelopes, float* gains, int32_t count,
                         const dynamicsgain::SCurveSettings& settings)
{
    dynamicsgain::TGainLanes<16>(settings).GainsOf(envelopes, gains, count);
}
