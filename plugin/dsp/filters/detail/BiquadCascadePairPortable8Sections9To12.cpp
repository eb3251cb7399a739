// Compiled for the baseline (SSE2) without fused multiply-adds: the eight-lane pair kernel from portable
// vectors for 9 to 12 sections, one part of it (see BiquadCascadeKernels.h).
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"
#include "plugin/dsp/filters/detail/TBiquadPairKernel.h"

void BiquadCascadePairPortable8Sections9To12(CBiquadCascade::SLanes& a, int32_t sectionsA, float* dataA,
                                             CBiquadCascade::SLanes& b, int32_t sectionsB, float* dataB,
                                             int32_t count, CBiquadSection::EFlushRule rule)
{
    RunPairKernel<8, 8, 12>(a, sectionsA, dataA, b, sectionsB, dataB, count, rule);
}
