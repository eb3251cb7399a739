#pragma once

#include "products/dynamics/CdBCompFunction.h"

#include <cstdint>
#include <cstring>

/**
 * The dynamics processors' gain of an envelope, four envelopes at a time:
 * 20 log10 of the envelope, the static curve, and the curve's gain in dB back
 * to a linear factor, on SSE2 lanes. The logarithm and the power of two are
 * polynomials (relative errors near 1e-8 and 2e-9, below a float's rounding),
 * so the gain lies within 1e-5 dB of the curve over the whole range, far
 * inside the 1e-3 dB the processors promise. The gain is limited to
 * -120..+120 dB (a NaN takes -120) and is exactly 1 wherever the curve is the
 * identity. The curve is CdBCompFunction's, its knees' quotients taken once.
 * Every lane is computed by the same operations in the same order,
 * so a lane's result never depends on its neighbours or on the path (block or
 * frame) that asked.
 */
namespace dynamicsgain
{
typedef float Floats __attribute__((vector_size(16)));
typedef int32_t Ints __attribute__((vector_size(16)));

/** The envelope floor, so the logarithm never sees 0. */
constexpr float kEnvelopeFloor = 1.0e-10f;
constexpr float kDecibelsPerOctave = 6.020599913279624f;
constexpr float kOctavesPerDecibel = 0.16609640474436813f;
constexpr float kLowestDecibels = -120.0f;
constexpr float kHighestDecibels = 120.0f;

[[gnu::always_inline]] inline Floats Broadcast(float x)
{
    return Floats{} + x;
}

[[gnu::always_inline]] inline Floats Select(Ints mask, Floats a, Floats b)
{
    return reinterpret_cast<Floats>((mask & reinterpret_cast<Ints>(a)) | (~mask & reinterpret_cast<Ints>(b)));
}

/** log2 x for positive normal x: exponent plus a polynomial of the mantissa taken in [sqrt 0.5, sqrt 2). */
[[gnu::always_inline]] inline Floats Log2(Floats x)
{
    const Ints bits = reinterpret_cast<Ints>(x);
    Ints exponent = ((bits >> 23) & 0xff) - 127;
    Floats m = reinterpret_cast<Floats>((bits & 0x007fffff) | 0x3f800000);
    const Ints high = m > Broadcast(1.41421356f);
    m = Select(high, m * 0.5f, m);
    exponent -= high; // a true mask is -1
    const Floats r = m - 1.0f;
    Floats p = Broadcast(0.1231096846719146f);
    p = p * r + -0.20586188051276055f;
    p = p * r + 0.21607822552243777f;
    p = p * r + -0.2391698814010418f;
    p = p * r + 0.28790326092450147f;
    p = p * r + -0.36069326813533614f;
    p = p * r + 0.48091075345941253f;
    p = p * r + -0.7213474682495624f;
    p = p * r + 1.4426950035679822f;
    return __builtin_convertvector(exponent, Floats) + r * p;
}

/** 2^t for |t| below 126: 2^round(t) in the exponent, a polynomial for the rest in [-0.5, 0.5]. */
[[gnu::always_inline]] inline Floats Exp2(Floats t)
{
    // Adding and taking away 1.5 * 2^23 rounds to the nearest integer.
    const Floats magic = Broadcast(12582912.0f);
    const Floats n = (t + magic) - magic;
    const Floats f = t - n;
    Floats p = Broadcast(0.0001546144469856913f);
    p = p * f + 0.0013400428177615838f;
    p = p * f + 0.009618056678524637f;
    p = p * f + 0.05550327226670302f;
    p = p * f + 0.24022650922288757f;
    p = p * f + 0.6931472067028326f;
    p = p * f + 1.0f;
    const Ints scale = (__builtin_convertvector(n, Ints) + 127) << 23;
    return p * reinterpret_cast<Floats>(scale);
}

/**
 * The curve of CdBCompFunction::GetValue, its settings spread over the lanes
 * once per stretch. Each knee's blend is x + k d^2 with k = (ratio - 1) / (4
 * knee) taken once (0 without a knee, where the blend is never chosen).
 */
struct SCurveLanes
{
    explicit SCurveLanes(const CoreDSP::CdBCompFunction& c)
        : downEnd(Broadcast(c.downThres + c.downKnee)), downStart(Broadcast(c.downThres - c.downKnee)),
          downThres(Broadcast(c.downThres)), downRatio(Broadcast(c.downRatio)),
          downBlend(Broadcast(c.downKnee > 0.0f ? (1.0f - c.downRatio) / (4.0f * c.downKnee) : 0.0f)),
          upStart(Broadcast(c.upThres - c.upKnee)), upEnd(Broadcast(c.upThres + c.upKnee)),
          upThres(Broadcast(c.upThres)), upRatio(Broadcast(c.upRatio)),
          upBlend(Broadcast(c.upKnee > 0.0f ? (c.upRatio - 1.0f) / (4.0f * c.upKnee) : 0.0f))
    {
    }

    [[gnu::always_inline]] Floats operator()(Floats x) const
    {
        const Floats dd = x - downEnd;
        const Floats y =
            Select(x >= downEnd, x,
                   Select(x > downStart, x + downBlend * dd * dd, downThres + (x - downThres) * downRatio));
        const Floats du = y - upStart;
        return Select(y <= upStart, y,
                      Select(y < upEnd, y + upBlend * du * du, upThres + (y - upThres) * upRatio));
    }

    Floats downEnd, downStart, downThres, downRatio, downBlend;
    Floats upStart, upEnd, upThres, upRatio, upBlend;
};

/** The linear gains of four envelopes (linear, not yet floored); `floored` receives the floored envelopes. */
[[gnu::always_inline]] inline Floats Gains(Floats envelope, const SCurveLanes& curve, Floats& floored)
{
    const Floats floor = Broadcast(kEnvelopeFloor);
    const Floats e = Select(envelope > floor, envelope, floor);
    floored = e;
    const Floats level = kDecibelsPerOctave * Log2(e);
    Floats decibels = curve(level) - level;
    const Floats lowest = Broadcast(kLowestDecibels);
    const Floats highest = Broadcast(kHighestDecibels);
    decibels = Select(decibels > lowest, decibels, lowest);
    decibels = Select(decibels < highest, decibels, highest);
    return Exp2(decibels * kOctavesPerDecibel);
}

/** One envelope's gain, lane 0 of the four-lane computation. */
inline float Gain(float envelope, const SCurveLanes& curve, float& floored)
{
    Floats e;
    const Floats g = Gains(Broadcast(envelope), curve, e);
    floored = e[0];
    return g[0];
}

/**
 * `count` gains of `envelopes` into `gains`, eight at a time in two
 * independent chains; the floored envelopes go back into `envelopes`.
 */
inline void GainsOf(float* envelopes, float* gains, int32_t count, const SCurveLanes& curve)
{
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        Floats a, b, fa, fb;
        std::memcpy(&a, envelopes + i, sizeof a);
        std::memcpy(&b, envelopes + i + 4, sizeof b);
        const Floats ga = Gains(a, curve, fa);
        const Floats gb = Gains(b, curve, fb);
        std::memcpy(envelopes + i, &fa, sizeof fa);
        std::memcpy(envelopes + i + 4, &fb, sizeof fb);
        std::memcpy(gains + i, &ga, sizeof ga);
        std::memcpy(gains + i + 4, &gb, sizeof gb);
    }
    for (; i < count; ++i)
    {
        gains[i] = Gain(envelopes[i], curve, envelopes[i]);
    }
}
} // namespace dynamicsgain
