// Compiled with AVX-512 (F, DQ, VL; no fused multiply-adds): the passes on eight bins at a time.
#include "products/analyzer/detail/TSpectrumKernelLoops.h"

void spectrumkernels::detail::SmoothPowersAVX512(const double* packed, float* powers, int32_t begin,
                                                 int32_t end, double scale, float attack, float release)
{
    SmoothPowersLoop<8>(packed, powers, begin, end, scale, attack, release);
}

void spectrumkernels::detail::ApplyWindowAVX512(const float* x, const double* window, double* out,
                                                int32_t count)
{
    ApplyWindowLoop<8>(x, window, out, count);
}

float spectrumkernels::detail::LargestPowerAVX512(const float* powers, int32_t count)
{
    return LargestPowerLoop<16>(powers, count);
}

void spectrumkernels::detail::ComputeLevelsAVX512(SLevelPass& pass)
{
    ComputeLevelsLoop<8>(pass);
}
