#include "plugin/dsp/ProcessorFeatures.h"
#include "products/dynamics/detail/DynamicsGainKernels.h"
#include "products/dynamics/detail/DynamicsGainLanes.h"

namespace
{
// Chosen while the library loads, so the audio thread never meets a first-use guard.
const auto g_gainsOf = processorfeatures::HasAVX512() ? &DynamicsGainsAVX512
                       : processorfeatures::HasAVX2() ? &DynamicsGainsAVX2
                                                      : &DynamicsGainsSSE2;
} // namespace

void dynamicsgain::GainsOf(float* envelopes, float* gains, int32_t count, const SCurveSettings& settings)
{
    g_gainsOf(envelopes, gains, count, settings);
}
