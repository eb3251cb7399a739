// Compiled with -mavx2 (no -mfma) and without fused multiply-adds: the four-lane pair kernel
// for 1 to 8 sections, one part of it (see BiquadCascadeKernels.h).
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"
#include "plugin/dsp/filters/detail/TBiquadPairKernel.h"

void BiquadCascadePairAVX2Sections1To8(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                       CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                       int32_t count, CBiquadSection::EFlushRule rule)
{
    RunPairKernel<4, 0, 8>(a, sectionsA, dataA, b, sectionsB, dataB, count, rule);
}
