#pragma once
// The spectrum engine's bin passes on four (or, where a file asks for them, eight) bins at a time, included
// by one file per instruction set and compiled there without fused multiply-adds, so every set rounds alike.
// Internal linkage only: a function with external linkage would be compiled once per instruction set and the
// linker would keep any one.

#include "products/analyzer/detail/SpectrumKernels.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
/** W bins' vectors: their powers and levels in floats, the arithmetic on them in doubles. */
template <int W> struct SpectrumLanes
{
    typedef double Doubles __attribute__((vector_size(8 * W)));
    typedef int64_t Longs __attribute__((vector_size(8 * W)));
    typedef float Floats __attribute__((vector_size(4 * W)));
    typedef int32_t Ints __attribute__((vector_size(4 * W)));
};
typedef SpectrumLanes<4>::Doubles Doubles;
typedef SpectrumLanes<4>::Longs Longs;
typedef SpectrumLanes<4>::Floats Floats;
typedef SpectrumLanes<4>::Ints Ints;

#define SPECTRUM_INLINE [[gnu::always_inline]] inline

template <class V> SPECTRUM_INLINE V LoadVector(const void* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V> SPECTRUM_INLINE void StoreVector(void* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

SPECTRUM_INLINE Doubles LoadDoubles(const double* p)
{
    return LoadVector<Doubles>(p);
}

SPECTRUM_INLINE Floats LoadFloats(const float* p)
{
    return LoadVector<Floats>(p);
}

SPECTRUM_INLINE void StoreFloats(float* p, Floats v)
{
    StoreVector(p, v);
}

/** Whether any lane of a mask is set. */
template <class V> SPECTRUM_INLINE bool AnyLane(V mask)
{
    int64_t halves[sizeof(V) / 8];
    std::memcpy(halves, &mask, sizeof halves);
    int64_t any = 0;
    for (int64_t half : halves)
    {
        any |= half;
    }
    return any != 0;
}

/** 0, 1, .., W - 1 plus `first`. */
template <class V, int... I> SPECTRUM_INLINE V Positions(double first, std::integer_sequence<int, I...>)
{
    return V{static_cast<double>(I)...} + first;
}

/** The even lanes of a and b, then their odd ones: the real and imaginary parts of packed values. */
template <class L, int... I> constexpr typename L::Longs EvenLanes(std::integer_sequence<int, I...>)
{
    return typename L::Longs{(2 * I)...};
}

/** Zero, subnormal and NaN values become 0, infinite ones the largest float. */
template <class F, class I> SPECTRUM_INLINE F FlushedLanes(F x)
{
    const I bits = reinterpret_cast<I>(x);
    const I exponent = bits & 0x7f800000;
    const I tiny = exponent == 0;
    const I special = exponent == 0x7f800000;
    const I nan = special & ((bits & 0x007fffff) != 0);
    const I infinite = special & ~nan;
    const F largest = F{} + FLT_MAX;
    F y = (tiny | nan) ? F{} : x;
    return infinite ? largest : y;
}

SPECTRUM_INLINE Floats Flushed(Floats x)
{
    return FlushedLanes<Floats, Ints>(x);
}

/**
 * The natural logarithm of positive, normal, finite values, within about one
 * unit in the last place: the mantissa is reduced to [sqrt(1/2), sqrt(2)) and
 * log(1 + f) taken as 2 atanh(f / (2 + f)) with a minimax polynomial in its
 * square (the classic single-argument scheme of the freely distributed C
 * libraries).
 */
template <class D, class L> SPECTRUM_INLINE D Log(D x)
{
    const L bits = reinterpret_cast<L>(x);
    L exponent = ((bits >> 52) & 0x7ff) - 1023;
    D m = reinterpret_cast<D>((bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL);
    const L high = m > 1.4142135623730951;
    m = high ? m * 0.5 : m;
    exponent -= high;
    const D f = m - 1.0;
    const D s = f / (2.0 + f);
    const D z = s * s;
    const D w = z * z;
    const D t1 =
        w * (3.999999999940941908e-01 + w * (2.222219843214978396e-01 + w * 1.531383769920937332e-01));
    const D t2 =
        z * (6.666666666666735130e-01 +
             w * (2.857142874366239149e-01 + w * (1.818357216161805012e-01 + w * 1.479819860511658591e-01)));
    const D r = t2 + t1;
    const D hfsq = 0.5 * f * f;
    // The exponent as a double without a conversion instruction per lane (AVX2 has none for 64 bits):
    // placed in the mantissa of 1.5 x 2^52, which is then taken away again.
    const D k = reinterpret_cast<D>(exponent + 0x4338000000000000LL) - 6755399441055744.0;
    return k * 6.93147180369123816490e-01 - ((hfsq - (s * (hfsq + r) + k * 1.90821492927058770002e-10)) - f);
}

template <int W = 4>
void SmoothPowersLoop(const double* packed, float* powers, int32_t begin, int32_t end, double scale,
                      float attack, float release)
{
    typedef SpectrumLanes<W> L;
    typedef typename L::Doubles D;
    typedef typename L::Floats F;
    const F attacks = F{} + attack;
    const F releases = F{} + release;
    constexpr typename L::Longs even = EvenLanes<L>(std::make_integer_sequence<int, W>());
    int32_t k = begin;
    for (; k + W <= end; k += W)
    {
        const D a = LoadVector<D>(packed + 2 * k);
        const D b = LoadVector<D>(packed + 2 * k + W);
        const D re = __builtin_shuffle(a, b, even);
        const D im = __builtin_shuffle(a, b, even + 1);
        const F e = __builtin_convertvector((re * re + im * im) * scale, F);
        const F f = LoadVector<F>(powers + k);
        const F c = e < f ? releases : attacks;
        StoreVector(powers + k, FlushedLanes<F, typename L::Ints>(e + c * (f - e)));
    }
    if constexpr (W > 4)
    {
        SmoothPowersLoop<4>(packed, powers, k, end, scale, attack, release);
        return;
    }
    for (; k < end; ++k)
    {
        const double squared = packed[2 * k] * packed[2 * k] + packed[2 * k + 1] * packed[2 * k + 1];
        const float e = static_cast<float>(squared * scale);
        const float f = powers[k];
        const float c = e < f ? release : attack;
        const Floats one = {e + c * (f - e), 0.0f, 0.0f, 0.0f};
        powers[k] = Flushed(one)[0];
    }
}

template <int W = 4> void ApplyWindowLoop(const float* x, const double* window, double* out, int32_t count)
{
    typedef SpectrumLanes<W> L;
    int32_t i = 0;
    for (; i + W <= count; i += W)
    {
        const typename L::Doubles product =
            __builtin_convertvector(LoadVector<typename L::Floats>(x + i), typename L::Doubles) *
            LoadVector<typename L::Doubles>(window + i);
        StoreVector(out + i, product);
    }
    for (; i < count; ++i)
    {
        out[i] = x[i] * window[i];
    }
}

template <int W = 4> float LargestPowerLoop(const float* powers, int32_t count)
{
    typedef typename SpectrumLanes<W>::Floats F;
    F largest = {};
    int32_t k = 0;
    for (; k + W <= count; k += W)
    {
        const F p = LoadVector<F>(powers + k);
        largest = p > largest ? p : largest;
    }
    float lanes[W];
    std::memcpy(lanes, &largest, sizeof lanes);
    float result = 0.0f;
    for (int32_t lane = 0; lane < W; ++lane)
    {
        result = lanes[lane] > result ? lanes[lane] : result;
    }
    for (; k < count; ++k)
    {
        result = powers[k] > result ? powers[k] : result;
    }
    return result;
}

/** The loud lanes' arguments of the logarithm: v where it reaches the threshold, else 1 (harmless). */
template <class D, class L> SPECTRUM_INLINE D Argument(D v, D threshold, L& loud)
{
    loud = v >= threshold;
    return loud ? v : D{} + 1.0;
}

constexpr int32_t kChunk = 256;

/** Lanes 4 Q .. 4 Q + 3 of a vector of doubles. */
template <int Q, class D> SPECTRUM_INLINE Doubles Quarter(D v)
{
    if constexpr (sizeof(D) == sizeof(Doubles))
    {
        return v;
    }
    else
    {
        return __builtin_shufflevector(v, v, 4 * Q, 4 * Q + 1, 4 * Q + 2, 4 * Q + 3);
    }
}

/**
 * Levels and their powers for `count` bins (a multiple of four, at most kChunk) from bin `begin` on,
 * whose powers, slope factors and levels the pointers address, W at a time (then four): first the
 * logarithms (long chains, but independent from bin to bin), then the rest. The sums stay in four lanes,
 * each taking its bins in the order of a four-lane pass.
 */
template <int W = 4>
SPECTRUM_INLINE void LevelsOfChunk(const spectrumkernels::SLevelPass& pass, const float* powers,
                                   const double* slopeFactors, float* levels, int32_t count, int32_t begin,
                                   Doubles& sum, Doubles& weighted)
{
    typedef SpectrumLanes<W> L;
    typedef typename L::Doubles D;
    typedef typename L::Longs Lo;
    typedef typename L::Floats F;
    typedef typename L::Ints I;
    const int32_t wide = count / W * W;
    const D threshold = D{} + pass.threshold;
    const D offset = D{} + pass.offset;
    auto power = [&](int32_t j)
    {
        D v = __builtin_convertvector(LoadVector<F>(powers + j), D) * offset;
        if (slopeFactors != nullptr)
        {
            v *= LoadVector<D>(slopeFactors + j);
        }
        return v;
    };
    alignas(64) double logarithms[kChunk];
    for (int32_t j = 0; j < wide; j += W)
    {
        Lo loud;
        const D y = Log<D, Lo>(Argument(power(j), threshold, loud)) * 4.342944819032518277;
        StoreVector(logarithms + j, y);
    }
    const F floorLevel = F{} + pass.floor;
    const D floorDouble = D{} + static_cast<double>(pass.floor);
    const D floorPower = D{} + pass.floorPower;
    D position = Positions<D>(static_cast<double>(begin), std::make_integer_sequence<int, W>());
    for (int32_t j = 0; j < wide; j += W)
    {
        Lo loud;
        const D argument = Argument(power(j), threshold, loud);
        const D y = LoadVector<D>(logarithms + j);
        F level = __builtin_convertvector(y, F);
        // The C library's 10 log10 differs from y by a few units of its last place at most: where an
        // interval a thousand times wider still rounds to one float, both give this float. Otherwise
        // (about once in a hundred million bins) the library decides.
        const D margin = (y < 0.0 ? -y : y) * 1e-13 + 1e-300;
        const F below = __builtin_convertvector(y - margin, F);
        const F above = __builtin_convertvector(y + margin, F);
        const I loudInts = __builtin_convertvector(loud, I);
        const I undecided = (below != above) & loudInts;
        if (__builtin_expect(AnyLane(undecided), 0))
        {
            float levelLanes[W];
            int32_t undecidedLanes[W];
            double arguments[W];
            std::memcpy(levelLanes, &level, sizeof levelLanes);
            std::memcpy(undecidedLanes, &undecided, sizeof undecidedLanes);
            std::memcpy(arguments, &argument, sizeof arguments);
            for (int32_t lane = 0; lane < W; ++lane)
            {
                if (undecidedLanes[lane] != 0)
                {
                    levelLanes[lane] = static_cast<float>(10.0 * std::log10(arguments[lane]));
                }
            }
            std::memcpy(&level, levelLanes, sizeof level);
        }
        level = loudInts ? level : floorLevel;
        StoreVector(levels + j, level);
        // 10^(level / 10) is the power itself times 10^((level - y) / 10), a factor within a millionth of 1
        // (level is y rounded to a float): two terms of its series leave an error near the last place.
        const D levelDoubles = __builtin_convertvector(level, D);
        const D u = (levelDoubles - y) * 0.23025850929940456840;
        D p = argument * (1.0 + u * (1.0 + 0.5 * u));
        p = levelDoubles == floorDouble ? floorPower : p;
        const D weight = position * p;
        sum += Quarter<0>(p);
        weighted += Quarter<0>(weight);
        if constexpr (W > 4)
        {
            static_assert(W == 8, "four or eight lanes");
            sum += Quarter<1>(p);
            weighted += Quarter<1>(weight);
        }
        position += static_cast<double>(W);
    }
    if constexpr (W > 4)
    {
        if (wide < count)
        {
            LevelsOfChunk<4>(pass, powers + wide, slopeFactors != nullptr ? slopeFactors + wide : nullptr,
                             levels + wide, count - wide, begin + wide, sum, weighted);
        }
    }
}

template <int W = 4> void ComputeLevelsLoop(spectrumkernels::SLevelPass& pass)
{
    Doubles sum = {};
    Doubles weighted = {};
    const int32_t count = pass.count;
    const int32_t whole = count & ~3;
    for (int32_t k = 0; k < whole; k += kChunk)
    {
        const int32_t n = whole - k > kChunk ? kChunk : whole - k;
        LevelsOfChunk<W>(pass, pass.powers + k,
                         pass.slopeFactors != nullptr ? pass.slopeFactors + k : nullptr, pass.levels + k, n,
                         k, sum, weighted);
    }
    if (whole < count)
    {
        // The last bins through the same arithmetic, padded with silent bins at the floor; the padding
        // adds the floor's power, which is taken away again lane by lane.
        float powers[4] = {};
        double factors[4] = {1.0, 1.0, 1.0, 1.0};
        float levels[4] = {};
        for (int32_t lane = 0; whole + lane < count; ++lane)
        {
            powers[lane] = pass.powers[whole + lane];
            if (pass.slopeFactors != nullptr)
            {
                factors[lane] = pass.slopeFactors[whole + lane];
            }
        }
        Doubles tailSum = {};
        Doubles tailWeighted = {};
        LevelsOfChunk(pass, powers, pass.slopeFactors != nullptr ? factors : nullptr, levels, 4, whole,
                      tailSum, tailWeighted);
        const Longs valid = Longs{0, 1, 2, 3} < static_cast<int64_t>(count - whole);
        sum += valid ? tailSum : Doubles{};
        weighted += valid ? tailWeighted : Doubles{};
        for (int32_t lane = 0; whole + lane < count; ++lane)
        {
            pass.levels[whole + lane] = levels[lane];
        }
    }
    pass.sum = (sum[0] + sum[1]) + (sum[2] + sum[3]);
    pass.weighted = (weighted[0] + weighted[1]) + (weighted[2] + weighted[3]);
    // The loudest bins of a spectrum usually sit near its ends: both searches stop early.
    const float floor = pass.floor;
    pass.first = -1;
    pass.last = -1;
    for (int32_t k = 0; k < count; ++k)
    {
        if (pass.levels[k] > floor)
        {
            pass.first = k;
            break;
        }
    }
    for (int32_t k = count - 1; k >= 0 && pass.first >= 0; --k)
    {
        if (pass.levels[k] > floor)
        {
            pass.last = k;
            break;
        }
    }
}
} // namespace
