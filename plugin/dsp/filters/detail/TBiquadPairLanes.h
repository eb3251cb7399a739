#pragma once
// The two-channel cascade kernel's lane layout: both channels' sections side by
// side in the lanes of one vector, the shuffles that hand a step's outputs on,
// and the loads and stores between lanes and the channels' rows. Included by the
// instruction-set files after the single-channel kernel: the same compile options
// (no contraction into fused multiply-adds) and internal linkage.

#include "plugin/dsp/filters/detail/TBiquadCascadeKernel.h"

namespace
{
/** The last two lanes of the first vector, then all but the last two of the second. */
template <int W, int... I> constexpr auto PairShiftMask(std::integer_sequence<int, I...>)
{
    return typename SVector<W>::VL{(W - 2 + I)...};
}

/** The first two lanes of the first vector, then all but the last two of the second. */
template <int W, int... I> constexpr auto PairEntryMask(std::integer_sequence<int, I...>)
{
    return typename SVector<W>::VL{(I < 2 ? I : W + I - 2)...};
}

/** The two channels' samples as doubles in lanes 0 and 1; the other lanes are not read. */
template <int W> inline typename SVector<W>::VD PairInput(float a, float b)
{
    typedef typename SVector<W>::VD VD;
    const __m128d ab = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(a), _mm_set_ss(b)));
    if constexpr (W == 2)
    {
        return reinterpret_cast<VD>(ab);
    }
#ifdef __AVX2__
    else if constexpr (W == 4)
    {
        return reinterpret_cast<VD>(_mm256_castpd128_pd256(ab));
    }
#endif
#ifdef __AVX512F__
    else if constexpr (W == 8)
    {
        return reinterpret_cast<VD>(_mm512_castpd128_pd512(ab));
    }
#endif
    else
    {
        VD v{};
        v[0] = ab[0];
        v[1] = ab[1];
        return v;
    }
}

/**
 * What a step hands from each section to the next: the results rounded to
 * float, and from them each vector's inputs, the top pair of the vector
 * before it (for the first, the channels' new samples) beneath its own
 * results but the top pair. Rounding, shuffling and widening lie on the path
 * from a section's result to its neighbour's sum two steps later: shuffled in
 * double lanes that path outlasted a step, so where the instruction set
 * allows, the results stay in float lanes, move up by one pair there and
 * widen once.
 */
template <int W> struct SHandOver
{
    typedef typename SVector<W>::VD VD;
    typedef VD Type;

    static Type Zero() { return Type{}; }
    /** The two channels' new samples, where Inputs<true> takes them from. */
    static Type Samples(float a, float b) { return PairInput<W>(a, b); }
    /** Results `y` as handed on. */
    static Type Of(VD y) { return SVector<W>::RoundToFloat(y); }
    template <bool First> static VD Inputs(Type before, Type out)
    {
        constexpr auto shift = PairShiftMask<W>(std::make_integer_sequence<int, W>());
        constexpr auto entry = PairEntryMask<W>(std::make_integer_sequence<int, W>());
        return First ? __builtin_shuffle(before, out, entry) : __builtin_shuffle(before, out, shift);
    }
};

#if defined(__AVX512F__) && defined(__AVX512VL__)
template <> struct SHandOver<8>
{
    typedef SVector<8>::VD VD;
    typedef __m256 Type;

    static Type Zero() { return _mm256_setzero_ps(); }
    /** The pair in every 64-bit lane, so that the first vector takes it like any top pair. */
    static Type Samples(float a, float b)
    {
        return _mm256_castpd_ps(
            _mm256_broadcastsd_pd(_mm_castps_pd(_mm_unpacklo_ps(_mm_set_ss(a), _mm_set_ss(b)))));
    }
    static Type Of(VD y) { return _mm512_cvtpd_ps(reinterpret_cast<__m512d>(y)); }
    template <bool> static VD Inputs(Type before, Type out)
    {
        const __m256i moved = _mm256_alignr_epi64(_mm256_castps_si256(out), _mm256_castps_si256(before), 3);
        return reinterpret_cast<VD>(_mm512_cvtps_pd(_mm256_castsi256_ps(moved)));
    }
};
#endif

#ifdef __AVX2__
template <> struct SHandOver<4>
{
    typedef SVector<4>::VD VD;
    typedef __m128 Type;

    static Type Zero() { return _mm_setzero_ps(); }
    /** The pair in both 64-bit lanes, so that the first vector takes it like any top pair. */
    static Type Samples(float a, float b)
    {
        const __m128 pair = _mm_unpacklo_ps(_mm_set_ss(a), _mm_set_ss(b));
        return _mm_movelh_ps(pair, pair);
    }
    static Type Of(VD y) { return _mm256_cvtpd_ps(reinterpret_cast<__m256d>(y)); }
    template <bool> static VD Inputs(Type before, Type out)
    {
        const __m128i moved = _mm_alignr_epi8(_mm_castps_si128(out), _mm_castps_si128(before), 8);
        return reinterpret_cast<VD>(_mm256_cvtps_pd(_mm_castsi128_ps(moved)));
    }
};
#endif

/**
 * Lanes `lane` and `lane` + 1 (`lane` even) rounded to float into `*a` and `*b`; returns them in lanes 0
 * and 1 (lanes 2 and 3 at 0).
 */
template <int W> inline __m128 StoreLanePair(float* a, float* b, typename SVector<W>::VD v, int lane)
{
    __m128d pair;
    if constexpr (W == 2)
    {
        pair = reinterpret_cast<__m128d>(v);
    }
#ifdef __AVX2__
    else if constexpr (W == 4)
    {
        pair = lane == 0 ? _mm256_castpd256_pd128(reinterpret_cast<__m256d>(v))
                         : _mm256_extractf128_pd(reinterpret_cast<__m256d>(v), 1);
    }
#endif
#ifdef __AVX512F__
    else if constexpr (W == 8)
    {
        const __m512d wide = reinterpret_cast<__m512d>(v);
        pair = lane == 0   ? _mm512_castpd512_pd128(wide)
               : lane == 2 ? _mm512_extractf64x2_pd(wide, 1)
               : lane == 4 ? _mm512_extractf64x2_pd(wide, 2)
                           : _mm512_extractf64x2_pd(wide, 3);
    }
#endif
    else
    {
        pair = _mm_set_pd(v[lane + 1], v[lane]);
    }
    const __m128 rounded = _mm_cvtpd_ps(pair);
    _mm_store_ss(a, rounded);
    _mm_store_ss(b, _mm_shuffle_ps(rounded, rounded, 1));
    return rounded;
}

template <int W, int... I> constexpr auto InterleaveMask(std::integer_sequence<int, I...>)
{
    return typename SVector<W>::VL{(I % 2 == 0 ? I / 2 : W + I / 2)...};
}

template <int W, int... I> constexpr auto DeinterleaveMask(std::integer_sequence<int, I...>)
{
    return typename SVector<W>::VL{(I < W / 2 ? 2 * I : 2 * (I - W / 2) + 1)...};
}

/** W / 2 doubles in the low lanes; the high lanes are not read. */
template <int W> inline typename SVector<W>::VD LoadHalf(const double* values)
{
    typedef typename SVector<W>::VD VD;
    if constexpr (W == 2)
    {
        return reinterpret_cast<VD>(_mm_load_sd(values));
    }
#ifdef __AVX2__
    else if constexpr (W == 4)
    {
        return reinterpret_cast<VD>(_mm256_castpd128_pd256(_mm_loadu_pd(values)));
    }
#endif
#ifdef __AVX512F__
    else if constexpr (W == 8)
    {
        return reinterpret_cast<VD>(_mm512_castpd256_pd512(_mm256_loadu_pd(values)));
    }
#endif
    else
    {
        VD v{};
        for (int i = 0; i < W / 2; ++i)
        {
            v[i] = values[i];
        }
        return v;
    }
}

/**
 * Vector `p` of a row of the kept pipeline, in one load: the rows are aligned to the widest vector. Copied
 * into place in halves, as a copy of unknown alignment is, the vector read back whole stalled on store
 * forwarding, at the start of every block that carries its pipeline.
 */
template <int W>
inline typename SVector<W>::VD PipeRow(const double (&row)[2 * CBiquadCascade::kMaxSections], int p)
{
    typedef typename SVector<W>::VD VD;
    static_assert(alignof(CBiquadCascade::SLanes) % sizeof(VD) == 0 && sizeof(row) % sizeof(VD) == 0,
                  "rows aligned to the vectors");
    VD v;
    std::memcpy(&v, __builtin_assume_aligned(row + W * p, sizeof(VD)), sizeof v);
    return v;
}

/** W / 2 doubles from `a` in the even lanes and W / 2 from `b` in the odd ones. */
template <int W> inline typename SVector<W>::VD Interleave(const double* a, const double* b)
{
    constexpr auto mask = InterleaveMask<W>(std::make_integer_sequence<int, W>());
    return __builtin_shuffle(LoadHalf<W>(a), LoadHalf<W>(b), mask);
}

/** The even lanes' first `countA` values to `a`, the odd lanes' first `countB` to `b`. */
template <int W>
inline void Deinterleave(typename SVector<W>::VD v, double* a, int32_t countA, double* b, int32_t countB)
{
    constexpr auto mask = DeinterleaveMask<W>(std::make_integer_sequence<int, W>());
    const auto split = __builtin_shuffle(v, mask);
#ifdef __AVX512F__
    if constexpr (W == 8)
    {
        // Each channel's half in one masked store: lane by lane, the extractions and stores took as long as
        // one of the pass's steps.
        const __m512d halves = reinterpret_cast<__m512d>(split);
        _mm256_mask_storeu_pd(a, static_cast<__mmask8>((1u << countA) - 1u), _mm512_castpd512_pd256(halves));
        _mm256_mask_storeu_pd(b, static_cast<__mmask8>((1u << countB) - 1u),
                              _mm512_extractf64x4_pd(halves, 1));
        return;
    }
#endif
#ifdef __AVX2__
    if constexpr (W == 4)
    {
        // Each channel's half in one store of both its lanes or of the first: taken lane by lane, the
        // compiler copied the vector out through memory and read the lanes back one at a time.
        const __m256d halves = reinterpret_cast<__m256d>(split);
        const __m128d halfA = _mm256_castpd256_pd128(halves);
        const __m128d halfB = _mm256_extractf128_pd(halves, 1);
        if (countA >= 2)
        {
            _mm_storeu_pd(a, halfA);
        }
        else if (countA == 1)
        {
            _mm_store_sd(a, halfA);
        }
        if (countB >= 2)
        {
            _mm_storeu_pd(b, halfB);
        }
        else if (countB == 1)
        {
            _mm_store_sd(b, halfB);
        }
        return;
    }
#endif
    // Lane by lane from the register: copied out through memory, the narrow reloads of a wide store
    // stalled on store forwarding.
#pragma GCC unroll 4
    for (int i = 0; i < W / 2; ++i)
    {
        if (i < countA)
        {
            a[i] = split[i];
        }
        if (i < countB)
        {
            b[i] = split[W / 2 + i];
        }
    }
}
} // namespace
