// Compiled with -mavx2 (no -mfma) and without fused multiply-adds.
#include "products/analyzer/detail/TSpectrumKernelLoops.h"

// Each vector of four doubles fills one 32-byte AVX2 register. Bins after the last full four go
// one by one through the scalar loop: of 10 bins, 8 are vectored and 2 are not.
void spectrumkernels::detail::SmoothPowersAVX2(const double* packed, float* powers, int32_t begin,
                                               int32_t end, double scale, float attack, float release)
{
    SmoothPowersLoop(packed, powers, begin, end, scale, attack, release);
}

void spectrumkernels::detail::ApplyWindowAVX2(const float* x, const double* window, double* out,
                                              int32_t count)
{
    ApplyWindowLoop(x, window, out, count);
}

float spectrumkernels::detail::LargestPowerAVX2(const float* powers, int32_t count)
{
    return LargestPowerLoop(powers, count);
}

void spectrumkernels::detail::ComputeLevelsAVX2(SLevelPass& pass)
{
    ComputeLevelsLoop(pass);
}
