/*
 * Routes four spectrum operations to the widest SIMD version the processor supports. The choice is
 * made once into a constant table of function pointers, and the public functions forward their
 * arguments through it unchanged, so a call costs one indirect jump and no feature test.
 */
#include "products/analyzer/detail/SpectrumKernels.h"

#include "plugin/dsp/ProcessorFeatures.h"

namespace
{
struct SKernels
{
    // Typed from the SSE2 functions, so the AVX2 and AVX-512 versions must keep identical
    // signatures or ChooseKernels won't compile.
    decltype(&spectrumkernels::detail::SmoothPowersSSE2) smoothPowers;
    decltype(&spectrumkernels::detail::ApplyWindowSSE2) applyWindow;
    decltype(&spectrumkernels::detail::LargestPowerSSE2) largestPower;
    decltype(&spectrumkernels::detail::ComputeLevelsSSE2) computeLevels;
};

SKernels ChooseKernels()
{
    using namespace spectrumkernels::detail;
    // Widest first: processors with AVX-512 also have AVX2, so testing AVX2 earlier would hide
    // this branch.
    if (processorfeatures::HasAVX512())
    {
        return {SmoothPowersAVX512, ApplyWindowAVX512, LargestPowerAVX512, ComputeLevelsAVX512};
    }
    if (processorfeatures::HasAVX2())
    {
        return {SmoothPowersAVX2, ApplyWindowAVX2, LargestPowerAVX2, ComputeLevelsAVX2};
    }
    // Needs no test, since SSE2 is part of baseline x86-64.
    return {SmoothPowersSSE2, ApplyWindowSSE2, LargestPowerSSE2, ComputeLevelsSSE2};
}

// Chosen while the library loads, so the audio thread never meets a first-use guard.
const SKernels g_kernels = ChooseKernels();
} // namespace

// Must not be called from another file's static initialiser, where the table may still hold null
// pointers.
void spectrumkernels::SmoothPowers(const double* packed, float* powers, int32_t begin, int32_t end,
                                   double scale, float attack, float release)
{
    g_kernels.smoothPowers(packed, powers, begin, end, scale, attack, release);
}

void spectrumkernels::ApplyWindow(const float* x, const double* window, double* out, int32_t count)
{
    g_kernels.applyWindow(x, window, out, count);
}

float spectrumkernels::LargestPower(const float* powers, int32_t count)
{
    return g_kernels.largestPower(powers, count);
}

void spectrumkernels::ComputeLevels(SLevelPass& pass)
{
    g_kernels.computeLevels(pass);
}
