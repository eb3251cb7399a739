// Compiled without fused multiply-adds, like every other width.
#include "products/dynamics/detail/DynamicsGainKernels.h"

void DynamicsGainsSSE2(float* envelopes, float* gains, int32_t count,
                       const dynamicsgain::SCurveSettings& settings)
{
    dynamicsgain::TGainLanes<4>(settings).GainsOf(envelopes, gains, count);
}
