#pragma once
// The staggered cascade kernel, included by one file per instruction set. Its
// templates have internal linkage, so each file keeps the code it was compiled
// for. Those files are compiled with -ffp-contract=off: every product is
// rounded before its sum, as in CBiquadSection::Process.

#include "plugin/dsp/filters/CBiquadCascade.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
/**
 * A section's sum in CBiquadSection::Process's order, the feedback term
 * first, for doubles and vectors of doubles: SectionTerm<0> starts it and
 * each next term adds one product. Kernels that interleave several sums take
 * the terms in this order one at a time. Kept here rather than shared with
 * the section: a function with external linkage would be compiled once per
 * instruction set and the linker would keep any one of them.
 */
template <int K, class T>
inline T SectionTerm(T sum, T c0, T c1, T c2, T c3, T c4, T x, T x1, T x2, T y1, T y2)
{
    static_assert(K >= 0 && K < 5, "a section's sum has five terms");
    if constexpr (K == 0)
    {
        return c3 * y1;
    }
    else if constexpr (K == 1)
    {
        return sum + c2 * x2;
    }
    else if constexpr (K == 2)
    {
        return sum + c1 * x1;
    }
    else if constexpr (K == 3)
    {
        return sum + c0 * x;
    }
    else
    {
        return sum + c4 * y2;
    }
}

template <class T> inline T SectionSum(T c0, T c1, T c2, T c3, T c4, T x, T x1, T x2, T y1, T y2)
{
    T y = SectionTerm<0>(T{}, c0, c1, c2, c3, c4, x, x1, x2, y1, y2);
    y = SectionTerm<1>(y, c0, c1, c2, c3, c4, x, x1, x2, y1, y2);
    y = SectionTerm<2>(y, c0, c1, c2, c3, c4, x, x1, x2, y1, y2);
    y = SectionTerm<3>(y, c0, c1, c2, c3, c4, x, x1, x2, y1, y2);
    return SectionTerm<4>(y, c0, c1, c2, c3, c4, x, x1, x2, y1, y2);
}

/** The sections' flush rule, a kernel's template argument. */
typedef CBiquadSection::EFlushRule ERule;
constexpr ERule kWithOutput = CBiquadSection::FlushWithOutput;
constexpr ERule kBelowDoubleMinimum = CBiquadSection::FlushBelowDoubleMinimum;

/**
 * One section's coefficients and state in locals: Step is a sample through
 * it, the section's sum in its order, the float rounding and the flush of
 * output and kept y by rule R. The same arithmetic as CBiquadSection::Process.
 */
struct SLane
{
    double c0, c1, c2, c3, c4, x1, x2, y1, y2;

    static SLane Load(const CBiquadCascade::SLanes& l, int32_t j)
    {
        return SLane{l.c[0][j], l.c[1][j], l.c[2][j], l.c[3][j], l.c[4][j],
                     l.s[0][j], l.s[1][j], l.s[2][j], l.s[3][j]};
    }
    void Store(CBiquadCascade::SLanes& l, int32_t j) const
    {
        l.s[0][j] = x1;
        l.s[1][j] = x2;
        l.s[2][j] = y1;
        l.s[3][j] = y2;
    }

    template <ERule R> float Step(float input)
    {
        const double x = input;
        double y = SectionSum<double>(c0, c1, c2, c3, c4, x, x1, x2, y1, y2);
        if constexpr (R == kBelowDoubleMinimum)
        {
            uint64_t wide;
            std::memcpy(&wide, &y, sizeof wide);
            if ((wide & 0x7fe0000000000000ull) == 0)
            {
                y = 0.0;
            }
        }
        float out = static_cast<float>(y);
        uint32_t bits;
        std::memcpy(&bits, &out, sizeof bits);
        if ((bits & 0x7f800000u) == 0)
        {
            out = 0.0f;
            if constexpr (R == kWithOutput)
            {
                y = 0.0;
            }
        }
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return out;
    }
};

/** Lane j (section j) one step. */
template <ERule R> inline float LaneStep(CBiquadCascade::SLanes& l, int32_t j, float input)
{
    SLane lane = SLane::Load(l, j);
    const float out = lane.template Step<R>(input);
    lane.Store(l, j);
    return out;
}

/** Lane j over `count` inputs in turn, its state in locals; `out` may be `in`. */
template <ERule R>
inline void LaneRun(CBiquadCascade::SLanes& l, int32_t j, const float* in, float* out, int32_t count)
{
    SLane lane = SLane::Load(l, j);
    for (int32_t i = 0; i < count; ++i)
    {
        out[i] = lane.template Step<R>(in[i]);
    }
    lane.Store(l, j);
}

/** What a section whose kept y is `y` handed on: the float, 0 when that is zero or denormal. */
inline float HandedOutput(double y)
{
    float out = static_cast<float>(y);
    uint32_t bits;
    std::memcpy(&bits, &out, sizeof bits);
    return (bits & 0x7f800000u) == 0 ? 0.0f : out;
}

/**
 * The first `steps` steps of a pipeline whose lane j works two samples behind
 * lane j - 1, for one channel of `sections` sections, one lane after the
 * other: lane j takes samples 0 .. steps - 1 - 2j, and the last lane's results
 * go to the block. Afterwards the pipeline stands as after those steps run in
 * the lanes together. `steps` is at most 2 (kMaxSections - 1) + 3.
 */
template <ERule R> void FillPipeline(CBiquadCascade::SLanes& l, int32_t sections, float* data, int32_t steps)
{
    float samples[2 * CBiquadCascade::kMaxSections + 4];
    std::memcpy(samples, data, static_cast<size_t>(steps) * sizeof(float));
    for (int32_t j = 0; j < sections; ++j)
    {
        const int32_t taken = steps - 2 * j;
        if (taken <= 0)
        {
            return;
        }
        LaneRun<R>(l, j, samples, samples, taken);
        if (j == sections - 1)
        {
            std::memcpy(data, samples, static_cast<size_t>(taken) * sizeof(float));
        }
    }
}

/**
 * The rest of the block after a pipeline as FillPipeline leaves it ran to step
 * `first` (at most four steps before the block's end), one lane after the
 * other: lane j still takes samples first - 2j .. count - 1, the first two of
 * them what lane j - 1 handed on in its last two steps.
 */
template <ERule R>
void DrainPipeline(CBiquadCascade::SLanes& l, int32_t sections, float* data, int32_t count, int32_t first)
{
    constexpr int32_t kRoom = 2 * CBiquadCascade::kMaxSections + 4;
    float buffers[2][kRoom];
    float* samples = buffers[0];
    float* next = buffers[1];
    const int32_t left = count - first;
    std::memcpy(samples, data + first, static_cast<size_t>(left) * sizeof(float));
    for (int32_t j = 0; j < sections; ++j)
    {
        const int32_t taken = left + 2 * j;
        // Lane j + 1's inputs: lane j's results of the last two steps, then the ones to come.
        next[0] = HandedOutput(l.s[3][j]);
        next[1] = HandedOutput(l.s[2][j]);
        LaneRun<R>(l, j, samples, next + 2, taken);
        if (j == sections - 1)
        {
            std::memcpy(data + count - taken, next + 2, static_cast<size_t>(taken) * sizeof(float));
        }
        std::swap(samples, next);
    }
}

/**
 * Step t of the pipeline, one lane at a time: lane j works on sample t - j
 * when that lies in the block; pipe[j] holds lane j's last output, lane S - 1
 * writes the block's result.
 */
template <ERule R>
inline void ScalarStep(CBiquadCascade::SLanes& l, int32_t sections, float* data, int32_t count, int32_t t,
                       float* pipe)
{
    for (int32_t j = sections - 1; j >= 0; --j)
    {
        const int32_t sample = t - j;
        if (sample < 0 || sample >= count)
        {
            continue;
        }
        pipe[j] = LaneStep<R>(l, j, j == 0 ? data[t] : pipe[j - 1]);
        if (j == sections - 1)
        {
            data[sample] = pipe[j];
        }
    }
}

/**
 * Two peak taps in lanes 0 and 1 of SSE vectors (lanes 2 and 3 idle at 0):
 * Feed gives both one result each, as a peak follower without a hold does,
 * with the coefficient chosen before the product and the flush a rarely
 * taken branch off the recursion.
 */
struct SPeakTapLanes
{
    __m128 attack = _mm_setzero_ps(), release = _mm_setzero_ps(), envelope = _mm_setzero_ps();
    __m128i counter = _mm_setzero_si128(), clip = _mm_setzero_si128();
    /** The largest magnitude fed (NaNs passed over), while `instant`. */
    __m128 peak = _mm_setzero_ps();
    /**
     * Both attack at once (coefficient 0) and neither counter runs: the envelope is then the larger of the
     * magnitude and its release step, the counters stay 0 and the clip flags follow the largest magnitude.
     */
    bool instant = false;
    /** Whether an envelope might come near the float flush bound within the feeds Load was told of. */
    bool mayFlush = true;

    /** The taps' states, for at most `feeds` feeds. */
    void Load(const CBiquadCascade::SPeakTap& a, const CBiquadCascade::SPeakTap& b, int32_t feeds)
    {
        attack = _mm_setr_ps(a.attack, b.attack, 0.0f, 0.0f);
        release = _mm_setr_ps(a.release, b.release, 0.0f, 0.0f);
        envelope = _mm_setr_ps(a.envelope, b.envelope, 0.0f, 0.0f);
        counter = _mm_setr_epi32(a.holdCounter, b.holdCounter, 0, 0);
        clip = _mm_setr_epi32(a.clip ? -1 : 0, b.clip ? -1 : 0, 0, 0);
        peak = _mm_setzero_ps();
        instant = a.attack == 0.0f && b.attack == 0.0f && a.holdCounter == 0 && b.holdCounter == 0;
        // While instant, no step falls below the release step, and each rounding in it loses at most a
        // part in 2^24: after n feeds an envelope is at least e * (release * (1 - 2^-24)^3)^n, which half
        // of e * release^n bounds for any block a host sends.
        const double release = std::min(a.release, b.release);
        mayFlush = !instant || !(release >= 0.0 && release < 1.0) || feeds < 0 || feeds > (1 << 20);
        if (!mayFlush)
        {
            // release^feeds by squaring: each product rounds by a part in 2^53, far inside the half.
            double power = 1.0, square = release;
            for (int32_t n = feeds; n != 0; n >>= 1)
            {
                power = (n & 1) != 0 ? power * square : power;
                square *= square;
            }
            mayFlush = !(0.5 * std::min(a.envelope, b.envelope) * power >= 0x1p-126);
        }
    }
    void Store(CBiquadCascade::SPeakTap& a, CBiquadCascade::SPeakTap& b) const
    {
        alignas(16) float envelopes[4];
        alignas(16) int32_t counters[4], clips[4];
        _mm_store_ps(envelopes, envelope);
        _mm_store_si128(reinterpret_cast<__m128i*>(counters), counter);
        _mm_store_si128(reinterpret_cast<__m128i*>(clips),
                        _mm_or_si128(clip, _mm_castps_si128(_mm_cmpgt_ps(peak, _mm_set1_ps(1.0f)))));
        a.envelope = envelopes[0];
        b.envelope = envelopes[1];
        a.holdCounter = counters[0];
        b.holdCounter = counters[1];
        a.clip = clips[0] != 0;
        b.clip = clips[1] != 0;
    }
    /** Lanes 0 and 1 of `x` (the others 0). */
    __attribute__((always_inline)) void Feed(__m128 x)
    {
        const __m128 m = _mm_and_ps(x, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
        __m128 next;
        if (__builtin_expect(instant, 1))
        {
            // Rising, m + (e - m) * 0 is m, and m + (e - m) * release is at most m; falling, it is at least
            // m. An infinite or NaN m makes the step NaN, which the maximum passes on as the product does.
            next = _mm_max_ps(m, _mm_add_ps(m, _mm_mul_ps(_mm_sub_ps(envelope, m), release)));
            peak = _mm_max_ps(m, peak);
        }
        else
        {
            const __m128 rising = _mm_cmpgt_ps(m, envelope);
            const __m128 coefficient = _mm_or_ps(_mm_and_ps(rising, attack), _mm_andnot_ps(rising, release));
            next = _mm_add_ps(m, _mm_mul_ps(_mm_sub_ps(envelope, m), coefficient));
            counter = _mm_andnot_si128(_mm_castps_si128(rising), counter);
            clip = _mm_or_si128(clip, _mm_castps_si128(_mm_cmpgt_ps(m, _mm_set1_ps(1.0f))));
        }
        if (!mayFlush)
        {
            envelope = next;
            return;
        }
        // Anything below the smallest normal float but +0 might flush: the exact test decides.
        const __m128i bits = _mm_castps_si128(next);
#ifdef __AVX512VL__
        const bool suspect =
            _mm_mask_cmpneq_epi32_mask(_mm_cmp_ps_mask(next, _mm_set1_ps(0x1p-126f), _CMP_LT_OQ), bits,
                                       _mm_setzero_si128()) != 0;
#else
        const bool suspect =
            _mm_movemask_ps(_mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(bits, _mm_setzero_si128())),
                                          _mm_cmplt_ps(next, _mm_set1_ps(0x1p-126f)))) != 0;
#endif
        if (__builtin_expect(suspect, 0))
        {
            const __m128i exponent = _mm_and_si128(bits, _mm_set1_epi32(0x7f800000));
            next = _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(exponent, _mm_setzero_si128())), next);
        }
        envelope = next;
    }
};

/** Taps `a` and `b` fed with samples from .. to - 1 of their channels. */
inline void RunPeakTaps(CBiquadCascade::SPeakTap& a, const float* dataA, CBiquadCascade::SPeakTap& b,
                        const float* dataB, int32_t from, int32_t to)
{
    SPeakTapLanes lanes;
    lanes.Load(a, b, to - from);
    for (int32_t i = from; i < to; ++i)
    {
        lanes.Feed(_mm_setr_ps(dataA[i], dataB[i], 0.0f, 0.0f));
    }
    lanes.Store(a, b);
}

/** A float rounds to 0 or a denormal exactly when |y| is below this (round to nearest). */
constexpr double kFloatFlushBound = 0x1.fffffep-127;
/** A double's exponent field is 0 or 1 exactly when |y| is below this. */
constexpr double kDoubleFlushBound = 0x1p-1021;

template <int W> struct SVectorTypes;
template <> struct SVectorTypes<2>
{
    typedef double VD __attribute__((vector_size(16)));
    typedef int64_t VL __attribute__((vector_size(16)));
    typedef float VF __attribute__((vector_size(8)));
};
template <> struct SVectorTypes<4>
{
    typedef double VD __attribute__((vector_size(32)));
    typedef int64_t VL __attribute__((vector_size(32)));
    typedef float VF __attribute__((vector_size(16)));
};
template <> struct SVectorTypes<8>
{
    typedef double VD __attribute__((vector_size(64)));
    typedef int64_t VL __attribute__((vector_size(64)));
    typedef float VF __attribute__((vector_size(32)));
};

template <int W> struct SVector : SVectorTypes<W>
{
    typedef typename SVectorTypes<W>::VL VL;

    typedef typename SVectorTypes<W>::VD VD;

    /** Every lane `x`. */
    static VD Splat(double x)
    {
        if constexpr (W == 2)
        {
            return reinterpret_cast<VD>(_mm_set1_pd(x));
        }
#ifdef __AVX2__
        else if constexpr (W == 4)
        {
            return reinterpret_cast<VD>(_mm256_set1_pd(x));
        }
#endif
#ifdef __AVX512F__
        else if constexpr (W == 8)
        {
            return reinterpret_cast<VD>(_mm512_set1_pd(x));
        }
#endif
        else
        {
            VD v;
            for (int i = 0; i < W; ++i)
            {
                v[i] = x;
            }
            return v;
        }
    }

    /** Each lane rounded to float (to nearest) and back: the value a section hands on. */
    static VD RoundToFloat(VD y)
    {
        if constexpr (W == 2)
        {
            return reinterpret_cast<VD>(_mm_cvtps_pd(_mm_cvtpd_ps(reinterpret_cast<__m128d>(y))));
        }
#ifdef __AVX2__
        else if constexpr (W == 4)
        {
            return reinterpret_cast<VD>(_mm256_cvtps_pd(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(y))));
        }
#endif
#ifdef __AVX512F__
        else if constexpr (W == 8)
        {
            return reinterpret_cast<VD>(_mm512_cvtps_pd(_mm512_cvtpd_ps(reinterpret_cast<__m512d>(y))));
        }
#endif
        else
        {
            typedef typename SVectorTypes<W>::VF VF;
            return __builtin_convertvector(__builtin_convertvector(y, VF), VD);
        }
    }

    /** The lanes whose value rounds to a float zero or denormal: the ones a section flushes. */
    static VL RoundsToFloatZero(VD y)
    {
        const VL magnitude = VL{} + INT64_C(0x7fffffffffffffff);
        return reinterpret_cast<VD>(reinterpret_cast<VL>(y) & magnitude) < Splat(kFloatFlushBound);
    }

    /** `y` with the lanes a section flushes set to +0. */
    static VD Flushed(VD y)
    {
        return reinterpret_cast<VD>(reinterpret_cast<VL>(y) & ~RoundsToFloatZero(y));
    }

    /** The lanes below 2^-1021 (double exponent field 0 or 1): those whose kept y the older rule flushes. */
    static VL BelowDoubleMinimum(VD y)
    {
        const VL magnitude = VL{} + INT64_C(0x7fffffffffffffff);
        return reinterpret_cast<VD>(reinterpret_cast<VL>(y) & magnitude) < Splat(kDoubleFlushBound);
    }

    /** `y` with the lanes whose kept value rule R flushes set to +0. */
    template <ERule R> static VD KeptFlushed(VD y)
    {
        if constexpr (R == kWithOutput)
        {
            return Flushed(y);
        }
        else
        {
            return reinterpret_cast<VD>(reinterpret_cast<VL>(y) & ~BelowDoubleMinimum(y));
        }
    }

    /** Whether any lane of `a` is below the same lane of `b` (no NaN): one compare into a mask. */
    static bool AnyBelow(VD a, VD b)
    {
        if constexpr (W == 2)
        {
            return _mm_movemask_pd(
                       _mm_cmplt_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b))) != 0;
        }
#ifdef __AVX2__
        else if constexpr (W == 4)
        {
            return _mm256_movemask_pd(_mm256_cmp_pd(reinterpret_cast<__m256d>(a),
                                                    reinterpret_cast<__m256d>(b), _CMP_LT_OQ)) != 0;
        }
#endif
#ifdef __AVX512F__
        else if constexpr (W == 8)
        {
            return _mm512_cmp_pd_mask(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b),
                                      _CMP_LT_OQ) != 0;
        }
#endif
        else
        {
            return Any(a < b);
        }
    }

    static bool Any(VL mask)
    {
        if constexpr (W == 2)
        {
            return _mm_movemask_pd(reinterpret_cast<__m128d>(mask)) != 0;
        }
#ifdef __AVX2__
        else if constexpr (W == 4)
        {
            return _mm256_movemask_pd(reinterpret_cast<__m256d>(mask)) != 0;
        }
#endif
#ifdef __AVX512F__
        else if constexpr (W == 8)
        {
            return _mm512_test_epi64_mask(reinterpret_cast<__m512i>(mask), reinterpret_cast<__m512i>(mask)) !=
                   0;
        }
#endif
        else
        {
            int64_t any = 0;
            for (int i = 0; i < W; ++i)
            {
                any |= mask[i];
            }
            return any != 0;
        }
    }
};

/** Lane by lane the smaller of two vectors holding no NaN. */
template <int W> inline typename SVector<W>::VD Min(typename SVector<W>::VD a, typename SVector<W>::VD b)
{
    typedef typename SVector<W>::VD VD;
    if constexpr (W == 2)
    {
        return reinterpret_cast<VD>(_mm_min_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)));
    }
#ifdef __AVX2__
    else if constexpr (W == 4)
    {
        return reinterpret_cast<VD>(
            _mm256_min_pd(reinterpret_cast<__m256d>(a), reinterpret_cast<__m256d>(b)));
    }
#endif
#ifdef __AVX512F__
    else if constexpr (W == 8)
    {
        return reinterpret_cast<VD>(
            _mm512_min_pd(reinterpret_cast<__m512d>(a), reinterpret_cast<__m512d>(b)));
    }
#endif
    else
    {
        return a < b ? a : b;
    }
}

/** Vector p's lanes back to a state row, only those of the S sections: the lanes past the last stay at rest.
 */
template <int W, int S, class VD> inline void StoreSectionLanes(double* row, int p, const VD& v)
{
    const int lanes = S - p * W < W ? S - p * W : W;
    std::memcpy(row + p * W, &v, static_cast<size_t>(lanes) * sizeof(double));
}

template <int W, int... I> constexpr auto ShiftMask(std::integer_sequence<int, I...>)
{
    typedef typename SVector<W>::VL VL;
    return VL{(W - 1 + I)...};
}

/**
 * Lanes of `flush` (the active lanes whose output rounds to a float zero or
 * denormal) flushed by rule R: `y`, the kept value, and `handed`, what the
 * section outputs (y itself unless the rule keeps a y that it does not hand
 * on).
 */
template <ERule R, int W>
inline void FlushLanes(typename SVector<W>::VD& y, typename SVector<W>::VD& handed,
                       typename SVector<W>::VL flush, typename SVector<W>::VL active)
{
    typedef typename SVector<W>::VD VD;
    typedef typename SVector<W>::VL VL;
    if constexpr (R == kWithOutput)
    {
        y = reinterpret_cast<VD>(reinterpret_cast<VL>(y) & ~flush);
        handed = y;
    }
    else
    {
        handed = reinterpret_cast<VD>(reinterpret_cast<VL>(y) & ~flush);
        y = reinterpret_cast<VD>(reinterpret_cast<VL>(y) & ~(SVector<W>::BelowDoubleMinimum(y) & active));
    }
}

/** Steps `first`..`last` - 1 with every lane active, S sections in P vectors of W lanes. */
template <ERule R, int W, int S>
void VectorSteps(CBiquadCascade::SLanes& l, float* data, int32_t first, int32_t last, float* pipe)
{
    typedef SVector<W> V;
    typedef typename V::VD VD;
    typedef typename V::VL VL;
    constexpr int P = (S + W - 1) / W;
    constexpr VL shift = ShiftMask<W>(std::make_integer_sequence<int, W>());

    VD c0[P], c1[P], c2[P], c3[P], c4[P], x1[P], x2[P], y1[P], y2[P], o[P];
    VL active[P];
    for (int p = 0; p < P; ++p)
    {
        std::memcpy(&c0[p], &l.c[0][p * W], sizeof(VD));
        std::memcpy(&c1[p], &l.c[1][p * W], sizeof(VD));
        std::memcpy(&c2[p], &l.c[2][p * W], sizeof(VD));
        std::memcpy(&c3[p], &l.c[3][p * W], sizeof(VD));
        std::memcpy(&c4[p], &l.c[4][p * W], sizeof(VD));
        std::memcpy(&x1[p], &l.s[0][p * W], sizeof(VD));
        std::memcpy(&x2[p], &l.s[1][p * W], sizeof(VD));
        std::memcpy(&y1[p], &l.s[2][p * W], sizeof(VD));
        std::memcpy(&y2[p], &l.s[3][p * W], sizeof(VD));
        for (int i = 0; i < W; ++i)
        {
            o[p][i] = p * W + i < S ? static_cast<double>(pipe[p * W + i]) : 0.0;
            active[p][i] = p * W + i < S ? -1 : 0;
        }
    }
    for (int32_t t = first; t < last; ++t)
    {
        VD in[P];
        in[0] = __builtin_shuffle(V::Splat(static_cast<double>(data[t])), o[0], shift);
#pragma GCC unroll 16
        for (int p = 1; p < P; ++p)
        {
            in[p] = __builtin_shuffle(o[p - 1], o[p], shift);
        }
#pragma GCC unroll 16
        for (int p = 0; p < P; ++p)
        {
            VD y = SectionSum(c0[p], c1[p], c2[p], c3[p], c4[p], in[p], x1[p], x2[p], y1[p], y2[p]);
            VD handed = y;
            const VL flush = V::RoundsToFloatZero(y);
            const VL flushActive = flush & active[p];
            if (__builtin_expect(V::Any(flushActive), 0))
            {
                FlushLanes<R, W>(y, handed, flushActive, active[p]);
            }
            x2[p] = x1[p];
            x1[p] = in[p];
            y2[p] = y1[p];
            y1[p] = y;
            o[p] = V::RoundToFloat(handed);
        }
        data[t - (S - 1)] = static_cast<float>(o[(S - 1) / W][(S - 1) % W]);
    }
    for (int p = 0; p < P; ++p)
    {
        StoreSectionLanes<W, S>(l.s[0], p, x1[p]);
        StoreSectionLanes<W, S>(l.s[1], p, x2[p]);
        StoreSectionLanes<W, S>(l.s[2], p, y1[p]);
        StoreSectionLanes<W, S>(l.s[3], p, y2[p]);
        for (int i = 0; i < W && p * W + i < S; ++i)
        {
            pipe[p * W + i] = static_cast<float>(o[p][i]);
        }
    }
}

template <ERule R, int W, int S>
void RunCascadeScalarEnds(CBiquadCascade::SLanes& l, float* data, int32_t count)
{
    // The baseline's registers are few: the pipeline fills and drains lane by lane in scalar code.
    float pipe[CBiquadCascade::kMaxSections] = {};
    const int32_t steps = count + S - 1;
    // The pipeline fills lane by lane, runs with every lane busy, and drains.
    const int32_t full = count >= S ? S - 1 : steps;
    int32_t t = 0;
    for (; t < full && t < steps; ++t)
    {
        ScalarStep<R>(l, S, data, count, t, pipe);
    }
    if (count >= S)
    {
        VectorSteps<R, W, S>(l, data, t, count, pipe);
        t = count;
    }
    for (; t < steps; ++t)
    {
        ScalarStep<R>(l, S, data, count, t, pipe);
    }
}

/** Lanes of `mask` from `value`, the others from `old`. */
template <class VD, class VL> inline VD Select(VL mask, VD value, VD old)
{
    // A blend where the instruction set has one, and, and-not and or otherwise.
    return mask != 0 ? value : old;
}

/**
 * The whole block, S sections in P vectors of W lanes, the state in
 * registers. Step t has lane j (section j) on sample t - 2j: a lane takes
 * what the lane before it handed on two steps earlier, so the float rounding
 * and the shift between lanes have a whole step of slack and only each
 * section's own recursion bounds the step. While the
 * pipeline fills and drains, lanes outside the block compute but keep their
 * state; in between every lane is busy and nothing is masked.
 */
template <ERule R, int W, int S> void RunCascade(CBiquadCascade::SLanes& l, float* data, int32_t count)
{
    // With taps (CBiquadCascade::SLanes::restingTap), each result and a +0 beside it feed them in order.
    const bool tapping = l.tap != nullptr && l.restingTap != nullptr;
    SPeakTapLanes tapLanes;
    if (tapping)
    {
        tapLanes.Load(*l.tap, *l.restingTap, count);
    }
    if constexpr (W == 2)
    {
        RunCascadeScalarEnds<R, W, S>(l, data, count);
        if (tapping)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                tapLanes.Feed(_mm_setr_ps(data[i], 0.0f, 0.0f, 0.0f));
            }
            tapLanes.Store(*l.tap, *l.restingTap);
        }
        return;
    }
    typedef SVector<W> V;
    typedef typename V::VD VD;
    typedef typename V::VL VL;
    constexpr int P = (S + W - 1) / W;
    constexpr VL shift = ShiftMask<W>(std::make_integer_sequence<int, W>());

    constexpr int32_t kLag = 2;
    VD c0[P], c1[P], c2[P], c3[P], c4[P], x1[P], x2[P], y1[P], y2[P], o[P], older[P];
    VD lane[P];
    for (int p = 0; p < P; ++p)
    {
        older[p] = VD{};
        std::memcpy(&c0[p], &l.c[0][p * W], sizeof(VD));
        std::memcpy(&c1[p], &l.c[1][p * W], sizeof(VD));
        std::memcpy(&c2[p], &l.c[2][p * W], sizeof(VD));
        std::memcpy(&c3[p], &l.c[3][p * W], sizeof(VD));
        std::memcpy(&c4[p], &l.c[4][p * W], sizeof(VD));
        std::memcpy(&x1[p], &l.s[0][p * W], sizeof(VD));
        std::memcpy(&x2[p], &l.s[1][p * W], sizeof(VD));
        std::memcpy(&y1[p], &l.s[2][p * W], sizeof(VD));
        std::memcpy(&y2[p], &l.s[3][p * W], sizeof(VD));
        o[p] = VD{};
        for (int i = 0; i < W; ++i)
        {
            lane[p][i] = p * W + i;
        }
    }

    // One step; Masked: only the lanes whose sample lies in the block keep their results.
    auto step = [&](int32_t t, auto masked) __attribute__((always_inline))
    {
        VL active[P];
        for (int p = 0; p < P; ++p)
        {
            if constexpr (decltype(masked)::value)
            {
                // Double compares: the baseline has no 64-bit integer compare.
                const VD at = kLag * lane[p];
                active[p] = (at <= V::Splat(t)) & (at > V::Splat(t - count)) & (lane[p] < V::Splat(S));
            }
            else
            {
                active[p] = lane[p] < V::Splat(S);
            }
        }
        VD in[P];
        in[0] = __builtin_shuffle(V::Splat(t < count ? static_cast<double>(data[t]) : 0.0), older[0], shift);
#pragma GCC unroll 16
        for (int p = 1; p < P; ++p)
        {
            in[p] = __builtin_shuffle(older[p - 1], older[p], shift);
        }
#pragma GCC unroll 16
        for (int p = 0; p < P; ++p)
        {
            older[p] = o[p];
        }
#pragma GCC unroll 16
        for (int p = 0; p < P; ++p)
        {
            VD y = SectionSum(c0[p], c1[p], c2[p], c3[p], c4[p], in[p], x1[p], x2[p], y1[p], y2[p]);
            VD handed = y;
            // The flush stays off the recursion: a rarely taken branch.
            const VL flush = V::RoundsToFloatZero(y);
            const VL flushActive = flush & active[p];
            if (__builtin_expect(V::Any(flushActive), 0))
            {
                FlushLanes<R, W>(y, handed, flushActive, active[p]);
            }
            if constexpr (decltype(masked)::value)
            {
                x2[p] = Select(active[p], x1[p], x2[p]);
                x1[p] = Select(active[p], in[p], x1[p]);
                y2[p] = Select(active[p], y1[p], y2[p]);
                y1[p] = Select(active[p], y, y1[p]);
            }
            else
            {
                x2[p] = x1[p];
                x1[p] = in[p];
                y2[p] = y1[p];
                y1[p] = y;
            }
            o[p] = V::RoundToFloat(handed);
        }
        if (t >= kLag * (S - 1))
        {
            const float result = static_cast<float>(o[(S - 1) / W][(S - 1) % W]);
            data[t - kLag * (S - 1)] = result;
            if (tapping)
            {
                tapLanes.Feed(_mm_set_ss(result));
            }
        }
    };

    const int32_t steps = count + kLag * (S - 1);
    const int32_t busyFirst = kLag * (S - 1);
    const int32_t busyLast = count;
    int32_t t = 0;
    for (; t < steps && (t < busyFirst || busyFirst >= busyLast); ++t)
    {
        step(t, std::true_type());
    }
    for (; t < busyLast; ++t)
    {
        step(t, std::false_type());
    }
    for (; t < steps; ++t)
    {
        step(t, std::true_type());
    }
    if (tapping)
    {
        tapLanes.Store(*l.tap, *l.restingTap);
    }
    for (int p = 0; p < P; ++p)
    {
        StoreSectionLanes<W, S>(l.s[0], p, x1[p]);
        StoreSectionLanes<W, S>(l.s[1], p, x2[p]);
        StoreSectionLanes<W, S>(l.s[2], p, y1[p]);
        StoreSectionLanes<W, S>(l.s[3], p, y2[p]);
    }
}

template <ERule R, int W, int... S>
void DispatchSections(CBiquadCascade::SLanes& l, int32_t sections, float* data, int32_t count,
                      std::integer_sequence<int, S...>)
{
    ((sections == S + 1 ? RunCascade<R, W, S + 1>(l, data, count) : void()), ...);
}

template <int W>
void RunKernel(CBiquadCascade::SLanes& l, int32_t sections, float* data, int32_t count, ERule rule)
{
    if (rule == kBelowDoubleMinimum)
    {
        DispatchSections<kBelowDoubleMinimum, W>(
            l, sections, data, count,
            std::make_integer_sequence<int, CBiquadCascade::kMaxOlderRuleSections>());
        return;
    }
    DispatchSections<kWithOutput, W>(l, sections, data, count,
                                     std::make_integer_sequence<int, CBiquadCascade::kMaxSections>());
}
} // namespace
