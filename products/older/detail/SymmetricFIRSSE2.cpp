// Compiled for the baseline (SSE2) without fused multiply-adds: a product, then its sum.
#include "products/older/detail/SymmetricFIRKernels.h"
#include "products/older/detail/TSymmetricFIRKernel.h"

namespace
{
struct SMultiplyThenAdd
{
    typedef SFloatVector<4>::V V;
    V operator()(V a, V b, V c) const { return a * b + c; }
};
} // namespace

void SymmetricFIRBlockSSE2(const float* folded, int32_t half, const float* centre, float gain, float* out,
                           int32_t count)
{
    FilterBlockKernel<4, 2>(folded, half, centre, gain, out, count, SMultiplyThenAdd());
}

float SymmetricFIRAdvanceSSE2(float* folded, const float* step, int32_t half, const float* centre)
{
    return FilterAndAdvanceKernel<4>(folded, step, half, centre, SMultiplyThenAdd());
}
