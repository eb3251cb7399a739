// Compiled for the baseline (SSE2) without fused multiply-adds.
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"
#include "plugin/dsp/filters/detail/TBiquadPairKernel.h"

void BiquadCascadeSSE2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count,
                       CBiquadSection::EFlushRule rule)
{
    RunKernel<2>(lanes, sections, data, count, rule);
}

void BiquadCascadePairSSE2(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                           CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                           CBiquadSection::EFlushRule rule)
{
    RunPairKernel<2>(a, sectionsA, dataA, b, sectionsB, dataB, count, rule);
}

void BiquadCascadePairPortable8(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                                CBiquadSection::EFlushRule rule)
{
    RunPairKernel<8>(a, sectionsA, dataA, b, sectionsB, dataB, count, rule);
}
