// Compiled with -mavx2 -mfma: every multiply-add is fused.
#include "products/older/detail/SymmetricFIRKernels.h"
#include "products/older/detail/TSymmetricFIRKernel.h"

#include <immintrin.h>

namespace
{
struct SFusedMultiplyAdd
{
    typedef SFloatVector<8>::V V;
    V operator()(V a, V b, V c) const
    {
        return reinterpret_cast<V>(_mm256_fmadd_ps(reinterpret_cast<__m256>(a), reinterpret_cast<__m256>(b),
                                                   reinterpret_cast<__m256>(c)));
    }
};
} // namespace

void SymmetricFIRBlockAVX2(const float* folded, int32_t half, const float* centre, float gain, float* out,
                           int32_t count)
{
    // Four vectors of outputs in two chains each: eight independent chains of fused multiply-adds cover
    // their latency.
    FilterBlockKernel<8, 4>(folded, half, centre, gain, out, count, SFusedMultiplyAdd());
}

float SymmetricFIRAdvanceAVX2(float* folded, const float* step, int32_t half, const float* centre)
{
    return FilterAndAdvanceKernel<8>(folded, step, half, centre, SFusedMultiplyAdd());
}
