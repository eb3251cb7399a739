// Compiled with -mavx2 (no -mfma) and without fused multiply-adds.
#include "products/dynamics/detail/DynamicsDetection.h"

#include <immintrin.h>

#include <cstring>

namespace
{
using dynamicsdetection::SHalf;

/** Both halves' four lanes side by side, a's in the low half. */
template <class T> void Joined(const T (&a)[4], const T (&b)[4], T (&out)[8])
{
    // Lanes 0 to 3 come from a and 4 to 7 from b. The loop that writes the states back at the end
    // of Run undoes exactly this split, so the two must change together.
    for (int32_t k = 0; k < 4; ++k)
    {
        out[k] = a[k];
        out[4 + k] = b[k];
    }
}

/** Two pairs of floats, one from each half's row, as four. */
__m128 PairsOf(const float* a, const float* b, int32_t i)
{
    // For i = 3 the result is a[6], a[7], b[6], b[7]. The half loads need no alignment.
    return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(a + 2 * i)),
                        reinterpret_cast<const __m64*>(b + 2 * i));
}

// Loads both halves' states into registers, runs every step there and writes the states back once
// at the end. Holds compiles the hold logic in or out, and RunBothAVX2 picks the form. With a
// count of 0 the states return unchanged and `highest` is 0.
template <bool Holds> void Run(SHalf& a, SHalf& b, int32_t count)
{
    // The aligned loads and stores below fault on addresses that are not multiples of 32.
    alignas(32) float attack[8], release[8], envelope[8];
    alignas(32) int32_t holdCount[8], counter[8], clip[8];
    Joined(a.followers.attack, b.followers.attack, attack);
    Joined(a.followers.release, b.followers.release, release);
    Joined(a.followers.envelope, b.followers.envelope, envelope);
    Joined(a.followers.holdCount, b.followers.holdCount, holdCount);
    Joined(a.followers.holdCounter, b.followers.holdCounter, counter);
    Joined(a.followers.clip, b.followers.clip, clip);
    const __m256 attacks = _mm256_load_ps(attack);
    const __m256 releases = _mm256_load_ps(release);
    const __m256i holdCounts = _mm256_load_si256(reinterpret_cast<const __m256i*>(holdCount));
    __m256 e = _mm256_load_ps(envelope);
    __m256i counters = _mm256_load_si256(reinterpret_cast<const __m256i*>(counter));
    __m256i clips = _mm256_load_si256(reinterpret_cast<const __m256i*>(clip));
    // Envelopes are never negative: the largest starts from 0.
    __m256 highest = _mm256_setzero_ps();
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256i exponent = _mm256_set1_epi32(0x7f800000);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 smallest = _mm256_set1_ps(0x1p-126f);
    // The windows' sums: a's pair in lanes 0 and 1, b's in 2 and 3.
    __m256d sum = _mm256_setr_pd(a.windows.sum[0], a.windows.sum[1], b.windows.sum[0], b.windows.sum[1]);
    __m256d fresh =
        _mm256_setr_pd(a.windows.fresh[0], a.windows.fresh[1], b.windows.fresh[0], b.windows.fresh[1]);
    int32_t restartA = a.windows.restart;
    int32_t restartB = b.windows.restart;
    // The nearer of the two restarts, so that an ordinary step needs only one comparison.
    int32_t restart = restartA < restartB ? restartA : restartB;
    const float* const lowA = a.low;
    const float* const highA = a.high;
    const float* const lowB = b.low;
    const float* const highB = b.high;
    float* const envelopesA = a.highEnvelopes;
    const float* const squaresA = a.windows.squares;
    const float* const squaresB = b.windows.squares;
    const float* const leavingA = a.windows.leaving;
    const float* const leavingB = b.windows.leaving;
    double* const sumsA = a.windows.sums;
    for (int32_t i = 0; i < count; ++i)
    {
        // Lane order is a's low pair, a's high pair, b's low pair, b's high pair, which matches
        // the followers as Joined lays them out.
        const __m256 x =
            _mm256_insertf128_ps(_mm256_castps128_ps256(PairsOf(lowA, highA, i)), PairsOf(lowB, highB, i), 1);
        const __m256 m = _mm256_and_ps(x, magnitude);
        // An equal magnitude does not count as rising, and neither does a NaN, because the
        // comparison is ordered.
        const __m256 rising = _mm256_cmp_ps(m, e, _CMP_GT_OQ);
        const __m256 coefficient = _mm256_blendv_ps(releases, attacks, rising);
        // The envelope keeps `coefficient` of its distance to the input: from 1.0 toward 0.5 with
        // 0.9 it goes to 0.5 + 0.5 * 0.9 = 0.95. A coefficient of 0 lands on the input at once.
        // Product and sum stay separate, since a fused form would round differently.
        __m256 next = _mm256_add_ps(m, _mm256_mul_ps(_mm256_sub_ps(e, m), coefficient));
        const __m256i risingInts = _mm256_castps_si256(rising);
        if constexpr (Holds)
        {
            // All ones (-1) in lanes that are not rising and have hold steps left.
            const __m256i holding = _mm256_andnot_si256(risingInts, _mm256_cmpgt_epi32(holdCounts, counters));
            next = _mm256_blendv_ps(next, e, _mm256_castsi256_ps(holding));
            // Subtracting the -1 mask adds one to each holding lane, and a rising lane restarts at
            // 0. With a hold count of 2, two falling steps keep the envelope (counter 0, 1, 2) and
            // the third releases.
            counters = _mm256_andnot_si256(risingInts, _mm256_sub_epi32(counters, holding));
        }
        else
        {
            // Nothing counts here, but a rise must still clear a counter left from an earlier run
            // with a hold.
            counters = _mm256_andnot_si256(risingInts, counters);
        }
        // Flags are only ever set in this loop. A magnitude of exactly 1.0 does not set one.
        clips = _mm256_or_si256(clips, _mm256_castps_si256(_mm256_cmp_ps(m, one, _CMP_GT_OQ)));
        // Anything below the smallest normal float but +0 might flush: the exact test decides.
        const __m256i bits = _mm256_castps_si256(next);
        // Leaving +0 out keeps silence, where envelopes rest at 0, from taking the slow branch on
        // every step.
        const __m256 suspect =
            _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(bits, _mm256_setzero_si256())),
                             _mm256_cmp_ps(next, smallest, _CMP_LT_OQ));
        if (__builtin_expect(_mm256_movemask_ps(suspect) != 0, 0))
        {
            // Exponent bits of zero mean a subnormal or a signed zero, and both become +0.
            const __m256i zeroExponent =
                _mm256_cmpeq_epi32(_mm256_and_si256(bits, exponent), _mm256_setzero_si256());
            next = _mm256_andnot_ps(_mm256_castsi256_ps(zeroExponent), next);
        }
        e = next;
        // The operand order matters: max returns its second operand when either is NaN, so
        // `highest` survives a NaN envelope.
        highest = _mm256_max_ps(next, highest);
        // Only a's envelopes and, below, a's sums are stored. The half whose rows are wanted has
        // to be passed as a.
        if (envelopesA != nullptr)
        {
            _mm_storeh_pi(reinterpret_cast<__m64*>(envelopesA + 2 * i), _mm256_castps256_ps128(next));
        }
        // The windows: (sum + square) - leaving, the second sum + square, restarts where due.
        const __m256d square = _mm256_cvtps_pd(PairsOf(squaresA, squaresB, i));
        const __m256d leaving = _mm256_cvtps_pd(PairsOf(leavingA, leavingB, i));
        // Keep this order of addition and subtraction: regrouping would change the rounding and so
        // the bits of the sums.
        sum = _mm256_sub_pd(_mm256_add_pd(sum, square), leaving);
        fresh = _mm256_add_pd(fresh, square);
        // `fresh` only ever adds, so putting it in place of `sum` drops the rounding error that
        // adding and subtracting built up. With restart 40 and window 100 this happens after steps
        // 40 and 140.
        if (__builtin_expect(i == restart, 0))
        {
            // Both windows of a half restart together, so each flag fills two lanes.
            const __m256d mask =
                _mm256_castsi256_pd(_mm256_setr_epi64x(i == restartA ? -1 : 0, i == restartA ? -1 : 0,
                                                       i == restartB ? -1 : 0, i == restartB ? -1 : 0));
            sum = _mm256_blendv_pd(sum, fresh, mask);
            fresh = _mm256_andnot_pd(mask, fresh);
            restartA += i == restartA ? a.windows.window : 0;
            restartB += i == restartB ? b.windows.window : 0;
            restart = restartA < restartB ? restartA : restartB;
        }
        // Stored after any restart, so the row holds the sum that the next step continues from.
        if (sumsA != nullptr)
        {
            _mm_storeu_pd(sumsA + 2 * i, _mm256_castpd256_pd128(sum));
        }
    }
    _mm256_store_ps(envelope, e);
    _mm256_store_si256(reinterpret_cast<__m256i*>(counter), counters);
    _mm256_store_si256(reinterpret_cast<__m256i*>(clip), clips);
    alignas(32) float highs[8];
    _mm256_store_ps(highs, highest);
    alignas(32) double sums[4], freshes[4];
    _mm256_store_pd(sums, sum);
    _mm256_store_pd(freshes, fresh);
    for (int32_t k = 0; k < 4; ++k)
    {
        a.followers.envelope[k] = envelope[k];
        b.followers.envelope[k] = envelope[4 + k];
        a.followers.holdCounter[k] = counter[k];
        b.followers.holdCounter[k] = counter[4 + k];
        a.followers.clip[k] = clip[k];
        b.followers.clip[k] = clip[4 + k];
        a.followers.highest[k] = highs[k];
        b.followers.highest[k] = highs[4 + k];
    }
    for (int32_t k = 0; k < 2; ++k)
    {
        a.windows.sum[k] = sums[k];
        b.windows.sum[k] = sums[2 + k];
        a.windows.fresh[k] = freshes[k];
        b.windows.fresh[k] = freshes[2 + k];
    }
    // Still counted from this run's first step, and not shifted for a following run.
    a.windows.restart = restartA;
    b.windows.restart = restartB;
}
} // namespace

// A single lane with a hold count above 0 sends all eight through the holding form. Lanes without
// a hold get the same result there, as their count never exceeds their counter.
void dynamicsdetection::RunBothAVX2(SHalf& a, SHalf& b, int32_t count)
{
    bool holds = false;
    for (int32_t k = 0; k < 4; ++k)
    {
        holds = holds || a.followers.holdCount[k] > 0 || b.followers.holdCount[k] > 0;
    }
    if (holds)
    {
        Run<true>(a, b, count);
    }
    else
    {
        Run<false>(a, b, count);
    }
}
