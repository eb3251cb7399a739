#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

/**
 * A peak envelope follower on linear amplitudes: the envelope moves toward a
 * louder |x| with the attack coefficient, holds for the hold count, then moves
 * toward |x| with the release coefficient. A coefficient of 10^(-1/t) shrinks
 * the remaining distance by 20 dB every t samples. It also remembers any
 * sample above 1.0 (the clip flag) until cleared.
 * Audio thread; no allocation.
 */
class CPeakFollower
{
public:
    /**
     * Times in samples; a time of 0 gives a coefficient of 0 (the envelope
     * jumps to its target). The release time is also kept as an integer for
     * tail computations.
     */
    void SetTimes(float attackSamples, int32_t holdCount, float releaseSamples);

    /** Takes the other follower's attack, hold and release; the envelope and counters stay. */
    void CopyTimes(const CPeakFollower& other)
    {
        m_release = other.m_release;
        m_attack = other.m_attack;
        m_holdCount = other.m_holdCount;
        m_releaseSamples = other.m_releaseSamples;
    }

    /**
     * Feeds one sample; the envelope is flushed to 0 when it falls to a zero or denormal float.
     * Always inlined: detectors call it several times per sample.
     */
    [[gnu::always_inline]] void Process(float x)
    {
        // The envelope is worked on in a register and stored once: the flush test reads its bits
        // without a round trip through memory.
        const float a = x < 0.0f ? -x : x;
        float envelope = m_envelope;
        if (a > envelope)
        {
            m_holdCounter = 0;
            envelope = a + (envelope - a) * m_attack;
        }
        else if (m_holdCounter < m_holdCount)
        {
            ++m_holdCounter;
        }
        else
        {
            envelope = a + (envelope - a) * m_release;
        }
        if (a > 1.0f)
        {
            m_clip = true;
        }
        uint32_t bits;
        std::memcpy(&bits, &envelope, sizeof bits);
        if ((bits & 0x7f800000u) == 0)
        {
            envelope = 0.0f;
        }
        m_envelope = envelope;
    }

    /**
     * `count` samples, `stride` apart, each as Process: the same envelope, bit
     * for bit, with the state in locals and no data-dependent branch.
     */
    void ProcessBlock(const float* x, int32_t stride, int32_t count)
    {
        SState state = Load();
        for (int32_t i = 0; i < count; ++i)
        {
            Advance(state, x[i * stride]);
        }
        Store(state);
    }
    /**
     * `first` over `a` and `second` over `b` (unit stride, `count` each) in
     * one loop, so the two envelopes' recursions overlap; each ends as its own
     * ProcessBlock would.
     */
    static void ProcessPair(CPeakFollower& first, const float* a, CPeakFollower& second, const float* b,
                            int32_t count)
    {
        CPeakFollower* followers[2] = {&first, &second};
        SNoCompanion none;
        SRowsIO<2, false> io{{a, b, a, b}, {nullptr, nullptr, nullptr, nullptr}};
        Run<2>(followers, io, nullptr, count, none);
    }
    /**
     * Four followers, each over its own input (unit stride, `count` samples),
     * in one loop; each ends as its own ProcessBlock would. After sample i,
     * follower k's envelope is envelopes[k][i], and peaks[k] is the largest
     * envelope it had over the block (0 for an empty block).
     */
    static void ProcessQuad(CPeakFollower* const* followers, const float* const* inputs,
                            float* const* envelopes, float* peaks, int32_t count)
    {
        SNoCompanion none;
        SRowsIO<4, true> io{{inputs[0], inputs[1], inputs[2], inputs[3]},
                            {envelopes[0], envelopes[1], envelopes[2], envelopes[3]}};
        Run<4>(followers, io, peaks, count, none);
    }
    /**
     * ProcessQuad with the companion's Step(state, i) in the same loop after
     * sample i (its state taken from its Begin and handed back to its Keep):
     * another recursion (an RMS window's sum) overlaps the envelopes'.
     */
    template <class TCompanion>
    static void ProcessQuad(CPeakFollower* const* followers, const float* const* inputs,
                            float* const* envelopes, float* peaks, int32_t count, TCompanion& companion)
    {
        SRowsIO<4, true> io{{inputs[0], inputs[1], inputs[2], inputs[3]},
                            {envelopes[0], envelopes[1], envelopes[2], envelopes[3]}};
        Run<4>(followers, io, peaks, count, companion);
    }
    /**
     * ProcessQuad on samples that come two to a sample (a stereo pair): followers 0 and 1 over the pairs
     * of `low` (low[2i], low[2i + 1]) and 2 and 3 over those of `high`, with the companion's Step in the
     * same loop. After sample i, followers 2 and 3's envelopes are highEnvelopes[2i] and
     * highEnvelopes[2i + 1] where that is not null (the others are not kept), and peaks[k] is the largest
     * envelope follower k had over the block. Each ends as its own ProcessBlock would.
     */
    template <class TCompanion>
    static void ProcessQuadPairs(CPeakFollower* const* followers, const float* low, const float* high,
                                 float* highEnvelopes, float* peaks, int32_t count, TCompanion& companion)
    {
        SPairsIO io{low, high, highEnvelopes};
        Run<4>(followers, io, peaks, count, companion);
    }

    /** Envelope 0, hold counter 0, clip flag cleared; the times stay. */
    void Reset()
    {
        m_envelope = 0.0f;
        m_holdCounter = 0;
        m_clip = false;
    }
    void ClearClip() { m_clip = false; }
    /**
     * Once per block: an envelope that a NaN or infinite sample made
     * non-finite starts again from 0 (hold counter too); the clip flag stays.
     */
    void RecoverNonFinite()
    {
        if (!std::isfinite(m_envelope))
        {
            m_envelope = 0.0f;
            m_holdCounter = 0;
        }
    }

    /** Envelope, hold counter and clip flag as another loop left them; the times stay. */
    void SetState(float envelope, int32_t holdCounter, bool clip)
    {
        m_envelope = envelope;
        m_holdCounter = holdCounter;
        m_clip = clip;
    }

    /**
     * True when silent samples leave the follower as it is: the envelope exactly +0, the hold run out and a
     * finite release (a silent sample then takes the release path to +0 again).
     */
    bool RestsOnSilence() const
    {
        uint32_t bits;
        std::memcpy(&bits, &m_envelope, sizeof bits);
        return bits == 0 && m_holdCounter >= m_holdCount && std::isfinite(m_release);
    }

    float GetEnvelope() const { return m_envelope; }
    int32_t GetHoldCounter() const { return m_holdCounter; }
    bool IsClipped() const { return m_clip; }
    int32_t GetHoldCount() const { return m_holdCount; }
    int32_t GetReleaseSamples() const { return m_releaseSamples; }
    float GetAttackCoefficient() const { return m_attack; }
    float GetReleaseCoefficient() const { return m_release; }

private:
    /**
     * ProcessPair's and ProcessQuad's loop. The envelopes share SSE2 lanes:
     * one recursion of a subtraction, a product, a sum and (with a hold) a
     * select per sample for all of them. Branches on noise mispredict, so the
     * selects are masks; the coefficient is chosen before the product
     * (attacked and released are the same expression), and only the flush
     * stays a branch, rarely taken and off the recursion. Without a hold
     * anywhere no follower ever holds (a counter never lies below a count of
     * 0 or less), and the recursion loses its last select.
     */
    struct SNoCompanion
    {
        struct SState
        {
        };
        SState Begin() const { return SState{}; }
        void Step(SState&, int32_t) {}
        void Keep(const SState&) {}
    };

    typedef float Float4 __attribute__((vector_size(16)));
    typedef int32_t Int4 __attribute__((vector_size(16)));

    /** The lanes' samples from one row each, their envelopes to one row each (with Writes). */
    template <int32_t Lanes, bool Writes> struct SRowsIO
    {
        static constexpr bool kPeaks = Writes;
        const float* inputs[4];
        float* envelopes[4];

        [[gnu::always_inline]] Float4 Load(int32_t i) const
        {
            return Lanes > 2 ? Float4{inputs[0][i], inputs[1][i], inputs[2][i], inputs[3][i]}
                             : Float4{inputs[0][i], inputs[1][i], 0.0f, 0.0f};
        }
        [[gnu::always_inline]] void Store(int32_t i, Float4 next) const
        {
            if constexpr (Writes)
            {
                envelopes[0][i] = next[0];
                envelopes[1][i] = next[1];
                if constexpr (Lanes > 2)
                {
                    envelopes[2][i] = next[2];
                    envelopes[3][i] = next[3];
                }
            }
        }
    };
    /** Four lanes' samples from two rows of pairs; the upper pair's envelopes to a row of pairs, if any. */
    struct SPairsIO
    {
        static constexpr bool kPeaks = true;
        const float* low;
        const float* high;
        float* highEnvelopes;

        [[gnu::always_inline]] Float4 Load(int32_t i) const
        {
            // A pair is one 64-bit load.
            const __m128 pairs =
                _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), PairAt(low, i)), PairAt(high, i));
            return reinterpret_cast<Float4>(pairs);
        }
        [[gnu::always_inline]] void Store(int32_t i, Float4 next) const
        {
            if (highEnvelopes != nullptr)
            {
                _mm_storeh_pi(reinterpret_cast<__m64*>(highEnvelopes + 2 * i),
                              reinterpret_cast<__m128>(next));
            }
        }
        [[gnu::always_inline]] static const __m64* PairAt(const float* pairs, int32_t i)
        {
            return reinterpret_cast<const __m64*>(pairs + 2 * i);
        }
    };

    template <int32_t Lanes, class TIO, class TCompanion>
    static void Run(CPeakFollower* const* followers, const TIO& io, float* peaks, int32_t count,
                    TCompanion& companion)
    {
        bool holds = false;
        for (int32_t k = 0; k < Lanes; ++k)
        {
            holds = holds || followers[k]->m_holdCount > 0;
        }
        if (holds)
        {
            RunLanes<Lanes, true>(followers, io, peaks, count, companion);
        }
        else
        {
            RunLanes<Lanes, false>(followers, io, peaks, count, companion);
        }
    }

    template <int32_t Lanes, bool Holds, class TIO, class TCompanion>
    static void RunLanes(CPeakFollower* const* followers, const TIO io, float* peaks, int32_t count,
                         TCompanion& companion)
    {
        static_assert(Lanes == 2 || Lanes == 4, "two or four lanes");
        constexpr bool Writes = TIO::kPeaks;
        const Int4 magnitude = Int4{} + 0x7fffffff;
        const Int4 exponent = Int4{} + 0x7f800000;
        Float4 attack{}, release{}, envelope{};
        Int4 holdCount{}, counter{}, clip{};
        for (int32_t k = 0; k < Lanes; ++k)
        {
            const CPeakFollower& f = *followers[k];
            attack[k] = f.m_attack;
            release[k] = f.m_release;
            holdCount[k] = f.m_holdCount;
            envelope[k] = f.m_envelope;
            counter[k] = f.m_holdCounter;
            clip[k] = f.m_clip ? -1 : 0;
        }
        const Float4 one = Float4{} + 1.0f;
        const Float4 smallest = Float4{} + 0x1p-126f;
        // Envelopes are never negative: the largest starts from 0.
        Float4 highest{};
        typename TCompanion::SState companionState = companion.Begin();
        for (int32_t i = 0; i < count; ++i)
        {
            const Float4 x = io.Load(i);
            const Float4 m = reinterpret_cast<Float4>(reinterpret_cast<Int4>(x) & magnitude);
            const Int4 rising = m > envelope;
            const Float4 coefficient = rising ? attack : release;
            Float4 next = m + (envelope - m) * coefficient;
            if constexpr (Holds)
            {
                const Int4 holding = ~rising & (counter < holdCount);
                next = holding ? envelope : next;
                counter = rising ? Int4{} : counter - holding;
            }
            else
            {
                counter &= ~rising;
            }
            clip |= m > one;
            // Anything below the smallest normal float but +0 might flush: the exact test decides.
            const Int4 suspect = (next < smallest) & (reinterpret_cast<Int4>(next) != 0);
            if (__builtin_expect(_mm_movemask_ps(reinterpret_cast<__m128>(suspect)) != 0, 0))
            {
                next = (reinterpret_cast<Int4>(next) & exponent) == 0 ? Float4{} : next;
            }
            envelope = next;
            if constexpr (Writes)
            {
                highest = next > highest ? next : highest;
            }
            io.Store(i, next);
            companion.Step(companionState, i);
        }
        companion.Keep(companionState);
        for (int32_t k = 0; k < Lanes; ++k)
        {
            CPeakFollower& f = *followers[k];
            f.m_envelope = envelope[k];
            f.m_holdCounter = counter[k];
            f.m_clip = clip[k] != 0;
            if constexpr (Writes)
            {
                peaks[k] = highest[k];
            }
        }
    }

    struct SState
    {
        float envelope;
        int32_t holdCounter;
        bool clip;
    };
    SState Load() const { return SState{m_envelope, m_holdCounter, m_clip}; }
    void Store(const SState& state)
    {
        m_envelope = state.envelope;
        m_holdCounter = state.holdCounter;
        m_clip = state.clip;
    }
    /** Process's step on local state: both candidates by its own expressions, then selects. */
    void Advance(SState& state, float x) const
    {
        const float a = std::fabs(x);
        const float attacked = a + (state.envelope - a) * m_attack;
        const float released = a + (state.envelope - a) * m_release;
        const bool rising = a > state.envelope;
        const bool holding = !rising && state.holdCounter < m_holdCount;
        const float envelope = rising ? attacked : holding ? state.envelope : released;
        state.holdCounter = rising ? 0 : holding ? state.holdCounter + 1 : state.holdCounter;
        state.clip = state.clip || a > 1.0f;
        uint32_t bits;
        std::memcpy(&bits, &envelope, sizeof bits);
        state.envelope = (bits & 0x7f800000u) == 0 ? 0.0f : envelope;
    }

    float m_release = 0.0f;
    float m_attack = 0.0f;
    int32_t m_holdCount = 0;
    int32_t m_releaseSamples = 0;
    float m_envelope = 0.0f;
    int32_t m_holdCounter = 0;
    bool m_clip = false;
};
