#pragma once

#include "plugin/dsp/filters/CBiquadSection.h"

#include <cstdint>

/**
 * Up to kMaxSections second-order sections in series on one channel, run in
 * one pass over the block. The results are those of running each section's
 * Process over the block in turn, bit for bit: the vector kernels keep each
 * section's sum in its order and run the sections in lanes at staggered
 * sample offsets, section k one sample behind section k - 1, so the
 * sections' recursions overlap instead of waiting on one another. The
 * sections of a cascade share one flush rule, the first one's; under
 * FlushBelowDoubleMinimum (the older products, whose chains are short) a
 * cascade holds at most kMaxOlderRuleSections, which keeps the kernels'
 * code small.
 *
 * Load the sections, Process the blocks, Store the states back. The kernel
 * is chosen at run time from what the processor offers. Audio thread; no
 * allocation.
 */
class CBiquadCascade
{
public:
    static constexpr int32_t kMaxSections = 16;
    static constexpr int32_t kMaxOlderRuleSections = 4;

    enum EKernel : int32_t
    {
        /** CBiquadSection::Process section after section: the reference. */
        KernelReference = 0,
        KernelSSE2 = 1,
        KernelAVX2 = 2,
        KernelAVX512 = 3,
        KernelCount = 4
    };

    /** The best kernel this processor runs. */
    static EKernel BestKernel();
    static bool IsSupported(EKernel kernel);
    static const char* KernelName(EKernel kernel);
    /**
     * The kernel every cascade of the process runs from now on (tests and
     * benchmarks force one this way); ignored when the processor lacks its
     * instructions. Starts at BestKernel().
     */
    static void SetKernel(EKernel kernel);
    static EKernel GetKernel();

    /** No sections. */
    void Clear() { m_count = 0; }
    /**
     * Appends a section's coefficients and state; false (nothing added) when
     * full or when its flush rule differs from the sections' before it.
     */
    bool Add(const CBiquadSection& section);
    int32_t GetCount() const { return m_count; }
    /**
     * After a Clear: the first `count` sections back as the lanes hold them (coefficients, states and
     * pipeline as the last pass left them), without loading them again. Only while the sections they
     * came from have not changed since; false (nothing taken back) when fewer were loaded.
     */
    bool Reload(int32_t count)
    {
        if (count < 0 || count > m_written)
        {
            return false;
        }
        m_count = count;
        return true;
    }
    CBiquadSection::EFlushRule GetFlushRule() const { return m_rule; }
    /** Section `index`'s state back into `section`. */
    void Store(int32_t index, CBiquadSection& section) const
    {
        if (index < 0 || index >= m_count)
        {
            return;
        }
        section.SetState(m_lanes.s[0][index], m_lanes.s[1][index], m_lanes.s[2][index], m_lanes.s[3][index]);
    }
    /**
     * True when the last pass left every section's x1 + x2 + y1 + y2 finite
     * and knew it without reading the states back (a joint pass that carried
     * its pipeline over); false when that is not known.
     */
    bool StatesKnownFinite() const { return m_lanes.statesFinite; }
    /**
     * Every section's state back into sections[0 .. GetCount() - 1], as Store does one by one; false when
     * some section's x1 + x2 + y1 + y2 is not finite (its state then needs recovering).
     */
    bool StoreAll(CBiquadSection* const* sections) const;

    /** Runs the block through every section, in place; `data` has unit stride. */
    void Process(float* data, int32_t count);
    /**
     * first.Process(firstData, count) and second.Process(secondData, count),
     * bit for bit, with both channels in one pass where the kernel has lanes
     * to spare (AVX2, AVX-512): two independent channels then cost little
     * more than one.
     */
    static void ProcessPair(CBiquadCascade& first, float* firstData, CBiquadCascade& second,
                            float* secondData, int32_t count)
    {
        ProcessPair(first, firstData, second, secondData, count, nullptr, nullptr);
    }

    /**
     * ProcessPair on the blocks that `firstSource` and `secondSource` hold,
     * the results into the data: as copying the sources to the data first, bit
     * for bit. Each source is its own data or shares no sample with any other
     * of the four buffers. A joint pass that carries its pipeline over reads
     * the sources as it goes, with no copy.
     */
    static void ProcessPairFrom(CBiquadCascade& first, const float* firstSource, float* firstData,
                                CBiquadCascade& second, const float* secondSource, float* secondData,
                                int32_t count)
    {
        RunPair(first, firstSource, firstData, second, secondSource, secondData, count, nullptr, nullptr);
    }

    /**
     * A peak envelope fed with a channel's results as they leave, in order:
     * each result x moves it to |x| + (envelope - |x|) * attack when |x| is
     * above it and by the release coefficient otherwise, and to 0 when it
     * falls to a zero or denormal float; a rise clears the hold counter (no
     * hold is counted) and |x| above 1 sets the clip flag. The arithmetic of
     * a peak follower without a hold, bit for bit.
     */
    struct SPeakTap
    {
        float attack;
        float release;
        float envelope;
        int32_t holdCounter;
        bool clip;
    };
    /**
     * ProcessPair, and then `firstTap` fed with first's results and
     * `secondTap` with second's (both or neither). The joint pass feeds them
     * as it writes its results, where their recursions cost nothing beside
     * the sections'.
     */
    static void ProcessPair(CBiquadCascade& first, float* firstData, CBiquadCascade& second,
                            float* secondData, int32_t count, SPeakTap* firstTap, SPeakTap* secondTap)
    {
        RunPair(first, firstData, firstData, second, secondData, secondData, count, firstTap, secondTap);
    }
    /** ProcessPairFrom, feeding the taps as ProcessPair with taps does. */
    static void ProcessPairFrom(CBiquadCascade& first, const float* firstSource, float* firstData,
                                CBiquadCascade& second, const float* secondSource, float* secondData,
                                int32_t count, SPeakTap* firstTap, SPeakTap* secondTap)
    {
        RunPair(first, firstSource, firstData, second, secondSource, secondData, count, firstTap, secondTap);
    }

    /**
     * Lane storage: coefficients c0..c4 and states x1, x2, y1, y2, padded to the widest vector. The joint
     * pass also leaves its pipeline as it stood at the block's end, before the lanes behind the first
     * finished their last samples one by one: lane j's state two samples per lane earlier (pipe, for
     * `piped` sections; 0 when there is none). While coefficients and states come back as the block left
     * them, the next joint pass starts from that pipeline with every lane busy: the lanes behind redo
     * their last samples, which ends in the very states they were left in, instead of waiting for the
     * pipeline to fill. The pipeline is kept as the pass's vectors hold it, both channels' lanes side by
     * side, with the coefficients so arranged: in the first channel's lanes, for the second channel's
     * lanes `pipePartner` (whose `piped` still counts its own sections).
     */
    struct SLanes
    {
        alignas(64) double c[5][kMaxSections];
        alignas(64) double s[4][kMaxSections];
        /** Rows x1, x2, y1, y2, then c0..c4, each in the joint pass's order. */
        alignas(64) double pipe[9][2 * kMaxSections];
        int32_t piped;
        const SLanes* pipePartner;
        /** The peak envelope the joint pass feeds with this channel's results, for one call; or null. */
        SPeakTap* tap;
        /**
         * For one single-channel call with `tap`: a second envelope fed +0 beside each result (a channel
         * at rest on +0 whose cascade is skipped), in the same loop.
         */
        SPeakTap* restingTap;
        /**
         * For one joint call: where this channel's block is read, when not from its data. Apart from every
         * other buffer of the call, or the data itself.
         */
        const float* source;
        /**
         * Set by a joint pass whose last store of the states came from its vectors: whether x1 + x2 + y1 + y2
         * of every state it stored, both channels', is finite. False when not known.
         */
        bool statesFinite;
        /**
         * While `piped`: the entry of the joint pass that left the pipeline, for its section counts, which
         * runs the next block beside the same partner without choosing again (RunPair calls it for the kernel
         * and rule that set it).
         */
        void (*carried)(SLanes& a, float* dataA, SLanes& b, float* dataB, int32_t count);
    };

private:
    static void RunPair(CBiquadCascade& first, const float* firstSource, float* firstData,
                        CBiquadCascade& second, const float* secondSource, float* secondData, int32_t count,
                        SPeakTap* firstTap, SPeakTap* secondTap);
    /** The joint kernel's choice of pass for the cascades' section counts. */
    static void PairKernel(EKernel kernel, CBiquadCascade& first, float* firstData, CBiquadCascade& second,
                           float* secondData, int32_t count);
    void ProcessReference(float* data, int32_t count);
    /** True when every kept state and every sample of the block is +0 (all bits clear). */
    bool IsAtRestOnZeros(const float* data, int32_t count) const;
    /** The lanes from m_count to m_written back to zero coefficients and a zero state. */
    void RestUnusedLanes()
    {
        if (m_written > m_count)
        {
            ClearUnusedLanes();
        }
    }
    void ClearUnusedLanes();
    /**
     * Whether the joint pass beside `second` takes a block of `count` in less time than two single passes.
     * A short block spends most of its steps filling and draining the pipeline, which the joint pass does
     * more slowly than the single ones, unless it carries its pipeline from block to block: with both
     * channels of the same sections and whole fours of frames, a block with steps to spare beyond the
     * pipeline's length keeps it for the next one, which then starts with every lane busy and only
     * drains. With the sections' recursions side by side that drain is paid once for both channels.
     */
    bool JointPays(const CBiquadCascade& second, int32_t count, EKernel kernel) const
    {
        constexpr int32_t kJointMinimum = 32;
        return count >= kJointMinimum || (second.m_count == m_count && (count & 3) == 0 &&
                                          (count >= 2 * m_count + 2 || CarriesOver(second, count, kernel)));
    }
    /** The joint pass beside `second` may start from SLanes::carried. */
    bool CarriesOver(const CBiquadCascade& second, int32_t count, EKernel kernel) const
    {
        return m_lanes.carried != nullptr && m_carriedKernel == kernel && m_carriedRule == m_rule &&
               second.m_count == m_count && m_lanes.piped == m_count && second.m_lanes.piped == m_count &&
               m_lanes.pipePartner == &second.m_lanes && (count & 3) == 0 && count >= 2 * (m_count - 1);
    }

    int32_t m_count = 0;
    CBiquadSection::EFlushRule m_rule = CBiquadSection::FlushWithOutput;
    /** Lanes from here on are zero (coefficients and state). */
    int32_t m_written = 0;
    /** The kernel and the rule of the pass that set SLanes::carried. */
    EKernel m_carriedKernel = KernelReference;
    CBiquadSection::EFlushRule m_carriedRule = CBiquadSection::FlushWithOutput;
    SLanes m_lanes{};
};
