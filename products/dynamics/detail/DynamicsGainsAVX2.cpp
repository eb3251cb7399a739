// Compiled with -mavx2 (no -mfma) and without fused multiply-adds. Only the eight-lane width is used here.
#include "products/dynamics/detail/DynamicsGainKernels.h"

void DynamicsGainsAVX2(float* envelopes, float* gains, int32_t count,
                       const dynamicsgain::SCurveSettings& settings)
{
    dynamicsgain::TGainLanes<8>(settings).GainsOf(envelopes, gains, count);
}
