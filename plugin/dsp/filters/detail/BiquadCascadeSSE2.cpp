// Compiled for the baseline (SSE2) without fused multiply-adds.
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"

void BiquadCascadeSSE2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count)
{
    RunKernel<2>(lanes, sections, data, count);
}
