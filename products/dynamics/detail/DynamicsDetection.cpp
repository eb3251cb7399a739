#include "products/dynamics/detail/DynamicsDetection.h"

#include "plugin/dsp/ProcessorFeatures.h"

namespace
{
// Chosen while the library loads, so the audio thread never meets a first-use guard.
const bool g_available = processorfeatures::HasAVX2();
} // namespace

bool dynamicsdetection::Available()
{
    return g_available;
}

void dynamicsdetection::RunBoth(SHalf& a, SHalf& b, int32_t count)
{
    RunBothAVX2(a, b, count);
}
