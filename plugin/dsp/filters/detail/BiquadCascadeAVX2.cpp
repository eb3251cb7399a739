// Compiled with -mavx2 (no -mfma) and without fused multiply-adds.
// The pair kernels are built in parts (BiquadCascadePairAVX2Sections*.cpp).
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"

void BiquadCascadeAVX2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count,
                       CBiquadSection::EFlushRule rule)
{
    RunKernel<4>(lanes, sections, data, count, rule);
}

void BiquadCascadePairAVX2(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                           CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                           CBiquadSection::EFlushRule rule)
{
    RunPairKernelPart(&BiquadCascadePairAVX2Sections1To8, &BiquadCascadePairAVX2Sections9To12,
                      &BiquadCascadePairAVX2Sections13To16, a, sectionsA, dataA, b, sectionsB, dataB, count,
                      rule);
}
