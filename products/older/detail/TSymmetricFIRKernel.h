#pragma once
// The symmetric convolution's kernels over W-lane float vectors, included by
// one file per instruction set with its multiply-add (fused or not). The
// templates have internal linkage, so each file keeps the code it was
// compiled for.

#include <cstdint>
#include <cstring>

namespace
{
// Vector types are spelt out per width: GCC drops the attribute on a typedef that depends on a template
// argument.
template <int W> struct SFloatVectorTypes;
template <> struct SFloatVectorTypes<4>
{
    typedef float V __attribute__((vector_size(16)));
    typedef int32_t VI __attribute__((vector_size(16)));
};
template <> struct SFloatVectorTypes<8>
{
    typedef float V __attribute__((vector_size(32)));
    typedef int32_t VI __attribute__((vector_size(32)));
};

template <int W> struct SFloatVector : SFloatVectorTypes<W>
{
    typedef typename SFloatVectorTypes<W>::V V;
    typedef typename SFloatVectorTypes<W>::VI VI;

    static V Load(const float* p)
    {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void Store(float* p, V v) { std::memcpy(p, &v, sizeof v); }
    static V Splat(float x) { return V{} + x; }
    /** The lanes in the opposite order. */
    static V Reverse(V v)
    {
        if constexpr (W == 4)
        {
            return __builtin_shuffle(v, VI{3, 2, 1, 0});
        }
        else
        {
            return __builtin_shuffle(v, VI{7, 6, 5, 4, 3, 2, 1, 0});
        }
    }
    /** Lanes summed pairwise, lower half to upper half, down to one. */
    static float Sum(V v)
    {
        float lanes[W];
        std::memcpy(lanes, &v, sizeof lanes);
        for (int width = W / 2; width >= 1; width /= 2)
        {
            for (int k = 0; k < width; ++k)
            {
                lanes[k] += lanes[k + width];
            }
        }
        return lanes[0];
    }
};

/**
 * J vectors of W consecutive outputs, their windows centred on centre[0] ..
 * centre[J W - 1]. Each output sums its pairs in two chains, even m and odd
 * m, each in order, and then the two: shorter chains round less. MulAdd(a, b,
 * c) is a x b + c, fused or not.
 */
template <int W, int J, class MulAdd>
__attribute__((always_inline)) inline void
FilterVectors(const float* folded, int32_t half, const float* centre, float gain, float* out, MulAdd mulAdd)
{
    typedef SFloatVector<W> F;
    typedef typename F::V V;
    V even[J], odd[J];
#pragma GCC unroll 16
    for (int j = 0; j < J; ++j)
    {
        even[j] = V{};
        odd[j] = V{};
    }
    for (int32_t m = 0; m < half; m += 2)
    {
        const V tapEven = F::Splat(folded[m]);
        const V tapOdd = F::Splat(folded[m + 1]);
#pragma GCC unroll 16
        for (int j = 0; j < J; ++j)
        {
            const float* c = centre + j * W;
            even[j] = mulAdd(tapEven, F::Load(c + m) + F::Load(c - m), even[j]);
            odd[j] = mulAdd(tapOdd, F::Load(c + m + 1) + F::Load(c - m - 1), odd[j]);
        }
    }
    const V g = F::Splat(gain);
#pragma GCC unroll 16
    for (int j = 0; j < J; ++j)
    {
        F::Store(out + j * W, (even[j] + odd[j]) * g);
    }
}

/** CSymmetricFIR::FilterBlock: J vectors at a time, then one, the last one's surplus outputs dropped. */
template <int W, int J, class MulAdd>
void FilterBlockKernel(const float* folded, int32_t half, const float* centre, float gain, float* out,
                       int32_t count, MulAdd mulAdd)
{
    int32_t i = 0;
    for (; i + J * W <= count; i += J * W)
    {
        FilterVectors<W, J>(folded, half, centre + i, gain, out + i, mulAdd);
    }
    for (; i + W <= count; i += W)
    {
        FilterVectors<W, 1>(folded, half, centre + i, gain, out + i, mulAdd);
    }
    if (i < count)
    {
        float last[W];
        FilterVectors<W, 1>(folded, half, centre + i, gain, last, mulAdd);
        std::memcpy(out + i, last, static_cast<size_t>(count - i) * sizeof(float));
    }
}

/**
 * CSymmetricFIR::FilterAndAdvance: the taps in lanes, two interleaved sums
 * (taps m with m / W even, and odd), then the lanes' sum; Advance: the taps
 * move on by their steps.
 */
template <int W, bool Advance, class MulAdd>
float FilterOneKernel(float* folded, const float* step, int32_t half, const float* centre, MulAdd mulAdd)
{
    typedef SFloatVector<W> F;
    typedef typename F::V V;
    V even{}, odd{};
    auto one = [&](int32_t m, V sum)
    {
        const V tap = F::Load(folded + m);
        const V pair = F::Load(centre + m) + F::Reverse(F::Load(centre - m - (W - 1)));
        if constexpr (Advance)
        {
            F::Store(folded + m, tap + F::Load(step + m));
        }
        return mulAdd(tap, pair, sum);
    };
    int32_t m = 0;
    for (; m + 2 * W <= half; m += 2 * W)
    {
        even = one(m, even);
        odd = one(m + W, odd);
    }
    for (; m < half; m += W)
    {
        even = one(m, even);
    }
    return F::Sum(even + odd);
}

template <int W, class MulAdd>
float FilterAndAdvanceKernel(float* folded, const float* step, int32_t half, const float* centre,
                             MulAdd mulAdd)
{
    return step != nullptr ? FilterOneKernel<W, true>(folded, step, half, centre, mulAdd)
                           : FilterOneKernel<W, false>(folded, step, half, centre, mulAdd);
}
} // namespace
