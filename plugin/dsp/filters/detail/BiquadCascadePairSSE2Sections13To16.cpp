// Compiled for the baseline (SSE2) without fused multiply-adds: the two-lane (SSE2) pair kernel
// for 13 to 16 sections, one part of it (see BiquadCascadeKernels.h).
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"
#include "plugin/dsp/filters/detail/TBiquadPairKernel.h"

void BiquadCascadePairSSE2Sections13To16(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                         CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                         int32_t count, CBiquadSection::EFlushRule rule)
{
    RunPairKernel<2, 12, 16>(a, sectionsA, dataA, b, sectionsB, dataB, count, rule);
}
