// Compiled for the baseline instruction set, without fused multiply-adds.
#include "products/analyzer/detail/TSpectrumKernelLoops.h"

// Runs the same four-lane loops as the AVX2 build, with each vector of four doubles spread over
// two 16-byte registers.
void spectrumkernels::detail::SmoothPowersSSE2(const double* packed, float* powers, int32_t begin,
                                               int32_t end, double scale, float attack, float release)
{
    SmoothPowersLoop(packed, powers, begin, end, scale, attack, release);
}

void spectrumkernels::detail::ApplyWindowSSE2(const float* x, const double* window, double* out,
                                              int32_t count)
{
    ApplyWindowLoop(x, window, out, count);
}

float spectrumkernels::detail::LargestPowerSSE2(const float* powers, int32_t count)
{
    return LargestPowerLoop(powers, count);
}

// The sums keep four lanes whatever the register width, so they add the bins in the same order as
// the wider builds.
void spectrumkernels::detail::ComputeLevelsSSE2(SLevelPass& pass)
{
    ComputeLevelsLoop(pass);
}
