#pragma once
// The two-channel cascade kernel, included by the instruction-set files after
// the single-channel kernel: the same compile options (no contraction into
// fused multiply-adds) and internal linkage. Its entry chooses the joint pass
// (TBiquadPairCascade.h) for the two channels' section counts.

#include "plugin/dsp/filters/detail/TBiquadPairCascade.h"

namespace
{
/**
 * The block of a joint pass that carries the pipeline the last one left in `a` beside `b`, both channels with
 * S sections, `count` a multiple of four: what DispatchPair chooses then, as the entry that pass left
 * (SLanes::carried).
 */
template <ERule R, int W, int S>
void RunCarriedPair(CBiquadCascade::SLanes& a, float* da, CBiquadCascade::SLanes& b, float* db, int32_t count)
{
    typedef SPairCascade<R, W, S> Pair;
    Pair pair(typename Pair::SCarried(), a, da, db, count);
    pair.source[0] = a.source != nullptr ? a.source : da;
    pair.source[1] = b.source != nullptr ? b.source : db;
    pair.template RunKept<true>(a, b, 0, true);
}

template <ERule R, int W, int First, int... S>
void DispatchPair(CBiquadCascade::SLanes& a, int32_t sa, float* da, CBiquadCascade::SLanes& b, int32_t sb,
                  float* db, int32_t count, std::integer_sequence<int, S...>)
{
    const int32_t sections = sa > sb ? sa : sb;
    (
        [&]
        {
            if (sections == First + S + 1)
            {
                typedef SPairCascade<R, W, First + S + 1> Pair;
                const int32_t busy = Pair::BusyCount(count);
                // Peak taps are fed as the results are written where both channels have S sections, and
                // over the results in order where they are not.
                const bool tapped = a.tap != nullptr && b.tap != nullptr;
                auto tapAfter = [&](int32_t from)
                {
                    if (tapped)
                    {
                        RunPeakTaps(*a.tap, da, *b.tap, db, from, count);
                    }
                };
                // A pass that carries its pipeline reads the sources as it goes; the others work in place.
                const float* const sourceA = a.source != nullptr ? a.source : da;
                const float* const sourceB = b.source != nullptr ? b.source : db;
                auto copySources = [&]
                {
                    if (sourceA != da)
                    {
                        std::memmove(da, sourceA, static_cast<size_t>(count) * sizeof(float));
                    }
                    if (sourceB != db)
                    {
                        std::memmove(db, sourceB, static_cast<size_t>(count) * sizeof(float));
                    }
                };
                if (busy == 0)
                {
                    copySources();
                    a.piped = 0;
                    b.piped = 0;
                    a.carried = nullptr;
                    Pair pair(a, sa, da, b, sb, db, count);
                    pair.RunMasked();
                    pair.StoreBack(a, b);
                    tapAfter(0);
                    return;
                }
                // A pipeline carried over from the last block: every lane busy from the first step.
                const int32_t carried = count & ~3;
                const bool piped = sa == sb && a.piped == sa && b.piped == sb && a.pipePartner == &b &&
                                   carried >= Pair::kBusyFirst;
                // Otherwise the pipeline fills one lane at a time: with few lanes busy, a lane's own loop
                // is faster than a masked step of all of them. It fills up to three steps further, so
                // that the busy steps (in fours) end with the block and leave the pipeline for the next.
                const int32_t filled = count - busy;
                if (!piped)
                {
                    copySources();
                    FillPipeline<R>(a, sa, da, filled);
                    FillPipeline<R>(b, sb, db, filled);
                }
                Pair pair(a, sa, da, b, sb, db, count, piped);
                const int32_t last = piped ? carried : count;
                if (tapped && sa == sb && !piped)
                {
                    // The results the lanes filled one by one come first.
                    RunPeakTaps(*a.tap, da, *b.tap, db, 0, filled - Pair::kBusyFirst);
                }
                if (piped)
                {
                    pair.source[0] = sourceA;
                    pair.source[1] = sourceB;
                }
                // The pipeline at the block's end is the next block's start: the lanes behind then finish the
                // block together in the same pass, each state taken after its last sample.
                const bool keep = sa == sb && last == count;
                a.piped = keep ? sa : 0;
                b.piped = keep ? sb : 0;
                a.carried = keep ? &RunCarriedPair<R, W, First + S + 1> : nullptr;
                if (keep)
                {
                    pair.RunKept(a, b, piped ? 0 : filled, piped);
                    return;
                }
                if (tapped && sa == sb)
                {
                    pair.taps[0] = a.tap;
                    pair.taps[1] = b.tap;
                }
                if (piped)
                {
                    pair.template BusySteps<true>(0, carried);
                }
                else
                {
                    pair.Busy(filled, count);
                }
                // Lane by lane, the samples after the busy steps taken in place as the lanes take them.
                if (piped)
                {
                    const size_t tail = static_cast<size_t>(count - last) * sizeof(float);
                    std::memmove(da + last, sourceA + last, tail);
                    std::memmove(db + last, sourceB + last, tail);
                }
                pair.StoreBack(a, b);
                DrainPipeline<R>(a, sa, da, count, last);
                DrainPipeline<R>(b, sb, db, count, last);
                tapAfter(sa == sb ? last - Pair::kBusyFirst : 0);
            }
        }(),
        ...);
}

/**
 * Both channels' cascades (1 to kMaxSections sections each, of one flush rule) in
 * one pass. Only the larger section counts First + 1 to Last are compiled in
 * (others do nothing), so that a kernel may be built in parts, one file each.
 */
template <int W, int First = 0, int Last = CBiquadCascade::kMaxSections>
void RunPairKernel(CBiquadCascade::SLanes& a, int32_t sa, float* da, CBiquadCascade::SLanes& b, int32_t sb,
                   float* db, int32_t count, ERule rule)
{
    static_assert(0 <= First && First < Last && Last <= CBiquadCascade::kMaxSections,
                  "a range of section counts");
    if (rule == kBelowDoubleMinimum)
    {
        constexpr int kOlderLast =
            Last < CBiquadCascade::kMaxOlderRuleSections ? Last : CBiquadCascade::kMaxOlderRuleSections;
        if constexpr (First < kOlderLast)
        {
            DispatchPair<kBelowDoubleMinimum, W, First>(
                a, sa, da, b, sb, db, count, std::make_integer_sequence<int, kOlderLast - First>());
        }
        return;
    }
    DispatchPair<kWithOutput, W, First>(a, sa, da, b, sb, db, count,
                                        std::make_integer_sequence<int, Last - First>());
}
} // namespace
