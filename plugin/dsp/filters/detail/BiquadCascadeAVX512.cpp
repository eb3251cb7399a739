// Compiled with -mavx512f -mavx512vl -mavx512dq (no -mfma) and without fused multiply-adds.
// The pair kernels are built in parts (BiquadCascadePairAVX512Sections*.cpp).
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"

void BiquadCascadeAVX512(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count,
                         CBiquadSection::EFlushRule rule)
{
    RunKernel<8>(lanes, sections, data, count, rule);
}

void BiquadCascadePairAVX512(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                             CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB, int32_t count,
                             CBiquadSection::EFlushRule rule)
{
    RunPairKernelPart(&BiquadCascadePairAVX512Sections1To8, &BiquadCascadePairAVX512Sections9To12,
                      &BiquadCascadePairAVX512Sections13To16, a, sectionsA, dataA, b, sectionsB, dataB, count,
                      rule);
}
