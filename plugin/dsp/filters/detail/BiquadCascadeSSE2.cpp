// Compiled for the baseline (SSE2) without fused multiply-adds.
// The pair kernels are built in parts (BiquadCascadePairSSE2Sections*.cpp and
// BiquadCascadePairPortable8Sections*.cpp).
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"

void BiquadCascadeSSE2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count,
                       CBiquadSection::EFlushRule rule)
{
    // With two lanes each section runs one sample behind the one before: 4 sections over 64
    // samples take 67 steps, the first and last 3 in scalar code. A section count without an
    // instantiation leaves the data untouched.
    RunKernel<2>(lanes, sections, data, count, rule);
}

void BiquadCascadePairSSE2(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                           CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                           CBiquadSection::EFlushRule rule)
{
    // The larger count picks the part for both channels: 5 and 13 sections go to Sections13To16.
    RunPairKernelPart(&BiquadCascadePairSSE2Sections1To8, &BiquadCascadePairSSE2Sections9To12,
                      &BiquadCascadePairSSE2Sections13To16, a, sectionsA, dataA, b, sectionsB, dataB, count,
                      rule);
}

void BiquadCascadePairPortable8(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                                CBiquadSection::EFlushRule rule)
{
    // Built without __AVX512F__, SVector<8> takes its generic branches, so no AVX-512 intrinsic is
    // needed.
    RunPairKernelPart(&BiquadCascadePairPortable8Sections1To8, &BiquadCascadePairPortable8Sections9To12,
                      &BiquadCascadePairPortable8Sections13To16, a, sectionsA, dataA, b, sectionsB, dataB,
                      count, rule);
}

void BiquadPeakTapsSSE2(CBiquadCascade::SPeakTap& a, const float* dataA, CBiquadCascade::SPeakTap& b,
                        const float* dataB, int32_t from, int32_t to)
{
    // Both taps take the quicker path only if each has attack 0 and hold counter 0. An empty range
    // leaves them as they were.
    RunPeakTaps(a, dataA, b, dataB, from, to);
}
