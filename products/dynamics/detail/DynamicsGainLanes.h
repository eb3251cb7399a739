#pragma once

#include "products/dynamics/CdBCompFunction.h"

#include <cmath>
#include <cstdint>
#include <cstring>

/**
 * The dynamics processors' gain of an envelope, W envelopes at a time: 20
 * log10 of the envelope, the static curve, and the curve's gain in dB back to
 * a linear factor. The logarithm and the power of two are polynomials
 * (errors near 2e-8 and 2e-9, below a float's rounding), so the gain lies
 * within 1e-5 dB of the curve for usual curves and within 2e-4 dB where a
 * slope-30 gate multiplies the float rounding of the level: inside the 1e-3
 * dB the processors promise. The gain is limited to -120..+120 dB (a NaN
 * takes -120) and is exactly 1 wherever the curve is the identity. The curve
 * is CdBCompFunction's, its knees' quotients taken once.
 *
 * Every lane is computed by the same operations in the same order, without
 * contraction into fused multiply-adds, so a lane's result depends neither on
 * its neighbours nor on the width or the instruction set: the four-lane SSE2
 * form (the frame path) and the eight-lane AVX2 form (DynamicsGainKernels.h)
 * agree bit for bit. A file compiled for another instruction set uses only
 * its own width, so no inline copy built for it can stand in for another.
 */
namespace dynamicsgain
{
template <int32_t W> struct TLanes
{
    typedef float Floats __attribute__((vector_size(4 * W)));
    typedef int32_t Ints __attribute__((vector_size(4 * W)));

    [[gnu::always_inline]] static Floats Broadcast(float x) { return Floats{} + x; }

    [[gnu::always_inline]] static Floats Select(Ints mask, Floats a, Floats b)
    {
        return reinterpret_cast<Floats>((mask & reinterpret_cast<Ints>(a)) |
                                        (~mask & reinterpret_cast<Ints>(b)));
    }

    /** Whether every lane of a mask is set. */
    [[gnu::always_inline]] static bool All(Ints mask)
    {
        int32_t lanes[W];
        std::memcpy(lanes, &mask, sizeof lanes);
        int32_t all = -1;
        for (int32_t k = 0; k < W; ++k)
        {
            all &= lanes[k];
        }
        return all != 0;
    }

    /** log2 x for positive normal x: exponent plus a polynomial of the mantissa taken in [sqrt 0.5, sqrt 2).
     */
    [[gnu::always_inline]] static Floats Log2(Floats x)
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
        // The exponent as a float through the bits of 1.5 * 2^23 + exponent (exact for small integers).
        const Floats e = reinterpret_cast<Floats>(exponent + 0x4b400000) - 12582912.0f;
        return e + r * p;
    }

    /** 2^t for |t| below 126: 2^round(t) in the exponent, a polynomial for the rest in [-0.5, 0.5]. */
    [[gnu::always_inline]] static Floats Exp2(Floats t)
    {
        // Adding and taking away 1.5 * 2^23 rounds to the nearest integer.
        const Floats magic = Broadcast(12582912.0f);
        const Floats shifted = t + magic;
        const Floats n = shifted - magic;
        const Floats f = t - n;
        Floats p = Broadcast(0.0001546144469856913f);
        p = p * f + 0.0013400428177615838f;
        p = p * f + 0.009618056678524637f;
        p = p * f + 0.05550327226670302f;
        p = p * f + 0.24022650922288757f;
        p = p * f + 0.6931472067028326f;
        p = p * f + 1.0f;
        // round(t) is in the low bits of the shifted value.
        const Ints scale = (reinterpret_cast<Ints>(shifted) - 0x4b400000 + 127) << 23;
        return p * reinterpret_cast<Floats>(scale);
    }
};

/** The envelope floor, so the logarithm never sees 0. */
constexpr float kEnvelopeFloor = 1.0e-10f;
constexpr float kDecibelsPerOctave = 6.020599913279624f;
constexpr float kOctavesPerDecibel = 0.16609640474436813f;
constexpr float kLowestDecibels = -120.0f;
constexpr float kHighestDecibels = 120.0f;

/**
 * The curve's settings as the lanes read them: thresholds and knee edges,
 * and each knee's blend x + k d^2 with k = (ratio - 1) / (4 knee) taken once
 * (0 without a knee, where the blend is never chosen).
 */
struct SCurveSettings
{
    explicit SCurveSettings(const CoreDSP::CdBCompFunction& c)
        : downEnd(c.downThres + c.downKnee), downStart(c.downThres - c.downKnee), downThres(c.downThres),
          downRatio(c.downRatio),
          downBlend(c.downKnee > 0.0f ? (1.0f - c.downRatio) / (4.0f * c.downKnee) : 0.0f),
          upStart(c.upThres - c.upKnee), upEnd(c.upThres + c.upKnee), upThres(c.upThres), upRatio(c.upRatio),
          upBlend(c.upKnee > 0.0f ? (c.upRatio - 1.0f) / (4.0f * c.upKnee) : 0.0f)
    {
        // At or above the downward knee's end and at or below the upward knee's start, pulled in by 1e-5 so
        // that no envelope whose logarithm rounds across an edge counts; empty when the knees overlap.
        const double low = static_cast<double>(c.downThres) + c.downKnee;
        const double high = static_cast<double>(c.upThres) - c.upKnee;
        if (low <= high)
        {
            identityLow = static_cast<float>(std::pow(10.0, low / 20.0) * (1.0 + 1e-5));
            identityHigh = static_cast<float>(std::pow(10.0, high / 20.0) * (1.0 - 1e-5));
        }
    }

    float downEnd, downStart, downThres, downRatio, downBlend;
    float upStart, upEnd, upThres, upRatio, upBlend;
    /**
     * Envelopes (linear) from identityLow to identityHigh lie where the curve is the identity, away from
     * its edges by more than the logarithm's rounding, so that the lanes give them a gain of exactly 1:
     * GainsOf and the frame path take that for granted there. Low above high: none.
     */
    float identityLow = 1.0f;
    float identityHigh = 0.0f;
};

/** The gain computation on W lanes, the settings spread over them once. */
template <int32_t W> struct TGainLanes
{
    typedef TLanes<W> L;
    typedef typename L::Floats Floats;

    explicit TGainLanes(const SCurveSettings& s)
        : downEnd(L::Broadcast(s.downEnd)), downStart(L::Broadcast(s.downStart)),
          downThres(L::Broadcast(s.downThres)), downRatio(L::Broadcast(s.downRatio)),
          downBlend(L::Broadcast(s.downBlend)), upStart(L::Broadcast(s.upStart)),
          upEnd(L::Broadcast(s.upEnd)), upThres(L::Broadcast(s.upThres)), upRatio(L::Broadcast(s.upRatio)),
          upBlend(L::Broadcast(s.upBlend)), identityLow(L::Broadcast(s.identityLow)),
          identityHigh(L::Broadcast(s.identityHigh))
    {
    }

    /** CdBCompFunction::GetValue on each lane: the downward section, then the upward one on its result. */
    [[gnu::always_inline]] Floats Curve(Floats x) const
    {
        const Floats dd = x - downEnd;
        const Floats y = L::Select(
            x >= downEnd, x,
            L::Select(x > downStart, x + downBlend * dd * dd, downThres + (x - downThres) * downRatio));
        const Floats du = y - upStart;
        return L::Select(y <= upStart, y,
                         L::Select(y < upEnd, y + upBlend * du * du, upThres + (y - upThres) * upRatio));
    }

    /** The linear gains of W envelopes (linear, not yet floored); `floored` receives the floored envelopes.
     */
    [[gnu::always_inline]] Floats Gains(Floats envelope, Floats& floored) const
    {
        const Floats floor = L::Broadcast(kEnvelopeFloor);
        const Floats e = L::Select(envelope > floor, envelope, floor);
        floored = e;
        const Floats level = kDecibelsPerOctave * L::Log2(e);
        Floats decibels = Curve(level) - level;
        const Floats lowest = L::Broadcast(kLowestDecibels);
        const Floats highest = L::Broadcast(kHighestDecibels);
        decibels = L::Select(decibels > lowest, decibels, lowest);
        decibels = L::Select(decibels < highest, decibels, highest);
        return L::Exp2(decibels * kOctavesPerDecibel);
    }

    /** One envelope's gain, in lane 0. */
    [[gnu::always_inline]] float Gain(float envelope, float& floored) const
    {
        Floats e;
        const Floats g = Gains(L::Broadcast(envelope), e);
        floored = e[0];
        return g[0];
    }

    /**
     * `count` gains of `envelopes` into `gains`, 2W at a time in two
     * independent chains; the floored envelopes go back into `envelopes`.
     */
    void GainsOf(float* envelopes, float* gains, int32_t count) const
    {
        int32_t i = 0;
        for (; i + 2 * W <= count; i += 2 * W)
        {
            Floats a, b, fa, fb;
            std::memcpy(&a, envelopes + i, sizeof a);
            std::memcpy(&b, envelopes + i + W, sizeof b);
            // Inside the identity part the envelopes stay (they lie far above the floor) and the gains are 1.
            const typename L::Ints inside =
                (a >= identityLow) & (a <= identityHigh) & (b >= identityLow) & (b <= identityHigh);
            if (L::All(inside))
            {
                const Floats one = L::Broadcast(1.0f);
                std::memcpy(gains + i, &one, sizeof one);
                std::memcpy(gains + i + W, &one, sizeof one);
                continue;
            }
            const Floats ga = Gains(a, fa);
            const Floats gb = Gains(b, fb);
            std::memcpy(envelopes + i, &fa, sizeof fa);
            std::memcpy(envelopes + i + W, &fb, sizeof fb);
            std::memcpy(gains + i, &ga, sizeof ga);
            std::memcpy(gains + i + W, &gb, sizeof gb);
        }
        for (; i < count; ++i)
        {
            gains[i] = Gain(envelopes[i], envelopes[i]);
        }
    }

    Floats downEnd, downStart, downThres, downRatio, downBlend;
    Floats upStart, upEnd, upThres, upRatio, upBlend;
    Floats identityLow, identityHigh;
};

/** One envelope's gain on the four SSE2 lanes (the frame path). */
inline float Gain(float envelope, const TGainLanes<4>& lanes, float& floored)
{
    return lanes.Gain(envelope, floored);
}

/**
 * `count` gains of `envelopes` into `gains` on the widest lanes the processor
 * offers (chosen at load); the floored envelopes go back into `envelopes`.
 */
void GainsOf(float* envelopes, float* gains, int32_t count, const SCurveSettings& settings);
} // namespace dynamicsgain
