// Compiled with -mavx2 (no -mfma) and without fused multiply-adds.
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"

void BiquadCascadeAVX2(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count)
{
    RunKernel<4>(lanes, sections, data, count);
}
