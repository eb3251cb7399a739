// Compiled with -mavx512f -mavx512vl -mavx512dq (no -mfma) and without fused multiply-adds.
#include "plugin/dsp/filters/detail/BiquadCascadeKernels.h"
#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"

void BiquadCascadeAVX512(CBiquadCascade::SLanes& lanes, int32_t sections, float* data, int32_t count)
{
    RunKernel<8>(lanes, sections, data, count);
}
