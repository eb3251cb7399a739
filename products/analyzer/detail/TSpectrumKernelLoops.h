#pragma once
// The spectrum engine's bin passes on four bins at a time, included by one file per instruction set and
// compiled there without fused multiply-adds, so every set rounds alike. Internal linkage only: a function
// with external linkage would be compiled once per instruction set and the linker would keep any one.

#include "products/analyzer/detail/SpectrumKernels.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
typedef double Doubles __attribute__((vector_size(32)));
typedef int64_t Longs __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(16)));
typedef int32_t Ints __attribute__((vector_size(16)));

#define SPECTRUM_INLINE [[gnu::always_inline]] inline

SPECTRUM_INLINE Doubles LoadDoubles(const double* p)
{
    Doubles v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

SPECTRUM_INLINE Floats LoadFloats(const float* p)
{
    Floats v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

SPECTRUM_INLINE void StoreFloats(float* p, Floats v)
{
    std::memcpy(p, &v, sizeof v);
}

SPECTRUM_INLINE bool AnyLane(Ints mask)
{
    int64_t halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

/** Zero, subnormal and NaN values become 0, infinite ones the largest float. */
SPECTRUM_INLINE Floats Flushed(Floats x)
{
    const Ints bits = reinterpret_cast<Ints>(x);
    const Ints exponent = bits & 0x7f800000;
    const Ints tiny = exponent == 0;
    const Ints special = exponent == 0x7f800000;
    const Ints nan = special & ((bits & 0x007fffff) != 0);
    const Ints infinite = special & ~nan;
    const Floats largest = Floats{} + FLT_MAX;
    Floats y = (tiny | nan) ? Floats{} : x;
    return infinite ? largest : y;
}

/**
 * The natural logarithm of positive, normal, finite values, within about one
 * unit in the last place: the mantissa is reduced to [sqrt(1/2), sqrt(2)) and
 * log(1 + f) taken as 2 atanh(f / (2 + f)) with a minimax polynomial in its
 * square (the classic single-argument scheme of the freely distributed C
 * libraries).
 */
SPECTRUM_INLINE Doubles Log(Doubles x)
{
    const Longs bits = reinterpret_cast<Longs>(x);
    Longs exponent = ((bits >> 52) & 0x7ff) - 1023;
    Doubles m = reinterpret_cast<Doubles>((bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL);
    const Longs high = m > 1.4142135623730951;
    m = high ? m * 0.5 : m;
    exponent -= high;
    const Doubles f = m - 1.0;
    const Doubles s = f / (2.0 + f);
    const Doubles z = s * s;
    const Doubles w = z * z;
    const Doubles t1 =
        w * (3.999999999940941908e-01 + w * (2.222219843214978396e-01 + w * 1.531383769920937332e-01));
    const Doubles t2 =
        z * (6.666666666666735130e-01 +
             w * (2.857142874366239149e-01 + w * (1.818357216161805012e-01 + w * 1.479819860511658591e-01)));
    const Doubles r = t2 + t1;
    const Doubles hfsq = 0.5 * f * f;
    // The exponent as a double without a conversion instruction per lane (AVX2 has none for 64 bits):
    // placed in the mantissa of 1.5 x 2^52, which is then taken away again.
    const Doubles k = reinterpret_cast<Doubles>(exponent + 0x4338000000000000LL) - 6755399441055744.0;
    return k * 6.93147180369123816490e-01 - ((hfsq - (s * (hfsq + r) + k * 1.90821492927058770002e-10)) - f);
}

void SmoothPowersLoop(const double* packed, float* powers, int32_t begin, int32_t end, double scale,
                      float attack, float release)
{
    const Floats attacks = Floats{} + attack;
    const Floats releases = Floats{} + release;
    int32_t k = begin;
    for (; k + 4 <= end; k += 4)
    {
        const Doubles a = LoadDoubles(packed + 2 * k);
        const Doubles b = LoadDoubles(packed + 2 * k + 4);
        const Doubles re = __builtin_shuffle(a, b, Longs{0, 2, 4, 6});
        const Doubles im = __builtin_shuffle(a, b, Longs{1, 3, 5, 7});
        const Floats e = __builtin_convertvector((re * re + im * im) * scale, Floats);
        const Floats f = LoadFloats(powers + k);
        const Floats c = e < f ? releases : attacks;
        StoreFloats(powers + k, Flushed(e + c * (f - e)));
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

void ApplyWindowLoop(const float* x, const double* window, double* out, int32_t count)
{
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const Doubles product = __builtin_convertvector(LoadFloats(x + i), Doubles) * LoadDoubles(window + i);
        std::memcpy(out + i, &product, sizeof product);
    }
    for (; i < count; ++i)
    {
        out[i] = x[i] * window[i];
    }
}

float LargestPowerLoop(const float* powers, int32_t count)
{
    Floats largest = {};
    int32_t k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const Floats p = LoadFloats(powers + k);
        largest = p > largest ? p : largest;
    }
    float result = 0.0f;
    for (int32_t lane = 0; lane < 4; ++lane)
    {
        result = largest[lane] > result ? largest[lane] : result;
    }
    for (; k < count; ++k)
    {
        result = powers[k] > result ? powers[k] : result;
    }
    return result;
}

/** The loud lanes' arguments of the logarithm: v where it reaches the threshold, else 1 (harmless). */
SPECTRUM_INLINE Doubles Argument(Doubles v, Doubles threshold, Longs& loud)
{
    loud = v >= threshold;
    return loud ? v : Doubles{} + 1.0;
}

constexpr int32_t kChunk = 256;

/**
 * Levels and their powers for `count` bins (a multiple of four, at most kChunk) from bin `begin` on,
 * whose powers, slope factors and levels the pointers address: first the logarithms (long chains, but
 * independent from bin to bin), then the rest.
 */
SPECTRUM_INLINE void LevelsOfChunk(const spectrumkernels::SLevelPass& pass, const float* powers,
                                   const double* slopeFactors, float* levels, int32_t count, int32_t begin,
                                   Doubles& sum, Doubles& weighted)
{
    const Doubles threshold = Doubles{} + pass.threshold;
    const Doubles offset = Doubles{} + pass.offset;
    auto power = [&](int32_t j)
    {
        Doubles v = __builtin_convertvector(LoadFloats(powers + j), Doubles) * offset;
        if (slopeFactors != nullptr)
        {
            v *= LoadDoubles(slopeFactors + j);
        }
        return v;
    };
    alignas(32) double logarithms[kChunk];
    for (int32_t j = 0; j < count; j += 4)
    {
        Longs loud;
        const Doubles y = Log(Argument(power(j), threshold, loud)) * 4.342944819032518277;
        std::memcpy(logarithms + j, &y, sizeof y);
    }
    const Floats floorLevel = Floats{} + pass.floor;
    const Doubles floorDouble = Doubles{} + static_cast<double>(pass.floor);
    const Doubles floorPower = Doubles{} + pass.floorPower;
    Doubles position = Doubles{0.0, 1.0, 2.0, 3.0} + static_cast<double>(begin);
    for (int32_t j = 0; j < count; j += 4)
    {
        Longs loud;
        const Doubles argument = Argument(power(j), threshold, loud);
        Doubles y;
        std::memcpy(&y, logarithms + j, sizeof y);
        Floats level = __builtin_convertvector(y, Floats);
        // The C library's 10 log10 differs from y by a few units of its last place at most: where an
        // interval a thousand times wider still rounds to one float, both give this float. Otherwise
        // (about once in a hundred million bins) the library decides.
        const Doubles margin = (y < 0.0 ? -y : y) * 1e-13 + 1e-300;
        const Floats below = __builtin_convertvector(y - margin, Floats);
        const Floats above = __builtin_convertvector(y + margin, Floats);
        const Ints loudInts = __builtin_convertvector(loud, Ints);
        const Ints undecided = (below != above) & loudInts;
        if (__builtin_expect(__builtin_ia32_movmskps(reinterpret_cast<Floats>(undecided)) != 0, 0))
        {
            for (int32_t lane = 0; lane < 4; ++lane)
            {
                if (undecided[lane] != 0)
                {
                    level[lane] = static_cast<float>(10.0 * std::log10(argument[lane]));
                }
            }
        }
        level = loudInts ? level : floorLevel;
        StoreFloats(levels + j, level);
        // 10^(level / 10) is the power itself times 10^((level - y) / 10), a factor within a millionth of 1
        // (level is y rounded to a float): two terms of its series leave an error near the last place.
        const Doubles levelDoubles = __builtin_convertvector(level, Doubles);
        const Doubles u = (levelDoubles - y) * 0.23025850929940456840;
        Doubles p = argument * (1.0 + u * (1.0 + 0.5 * u));
        p = levelDoubles == floorDouble ? floorPower : p;
        sum += p;
        weighted += position * p;
        position += 4.0;
    }
}

void ComputeLevelsLoop(spectrumkernels::SLevelPass& pass)
{
    Doubles sum = {};
    Doubles weighted = {};
    const int32_t count = pass.count;
    const int32_t whole = count & ~3;
    for (int32_t k = 0; k < whole; k += kChunk)
    {
        const int32_t n = whole - k > kChunk ? kChunk : whole - k;
        LevelsOfChunk(pass, pass.powers + k, pass.slopeFactors != nullptr ? pass.slopeFactors + k : nullptr,
                      pass.levels + k, n, k, sum, weighted);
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
