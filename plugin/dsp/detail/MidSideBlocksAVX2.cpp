// Compiled with -mavx2 (no -mfma) and without fused multiply-adds.
#include "plugin/dsp/detail/MidSideBlockKernels.h"
#include "plugin/dsp/detail/TMidSideBlockLoop.h"

// Four doubles fill one 256-bit register; the count % 4 samples left over go through the loop's
// scalar tail with the same formulas.
void EncodeStillAVX2(const float* l, const float* r, float* m, float* s, int32_t count, double plus,
                     double minus)
{
    EncodeStillLoop<4>(l, r, m, s, count, plus, minus);
}

void DecodeStillAVX2(float* a, float* b, int32_t count, double k, double plus, double minus)
{
    DecodeStillLoop<4>(a, b, count, k, plus, minus);
}
