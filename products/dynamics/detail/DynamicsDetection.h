#pragma once

#include <cstdint>

/**
 * The stereo dynamics processor's detection loop on eight lanes, where the
 * processor has AVX2: the four followers of one stretch's input detectors
 * (both channels' meters and peak followers) beside the four of the stretch
 * before's output detectors, and both pairs of RMS windows in one vector of
 * four sums, all in one recursion. Lanes, sums and flushes follow
 * CPeakFollower::ProcessQuadPairs and CRMSDetector::TLockstepPair step for
 * step, so every state takes the same values, bit for bit. The engine hands
 * the states over as plain values and takes them back.
 */
namespace dynamicsdetection
{
/** Four followers, lane by lane: coefficients, hold count and state; `highest` is an output. */
struct SFollowers
{
    float attack[4];
    float release[4];
    float envelope[4];
    int32_t holdCount[4];
    int32_t holdCounter[4];
    /** -1 for a set clip flag, 0 for none. */
    int32_t clip[4];
    /** The largest envelope of each follower over the run (0 for none). */
    float highest[4];
};

/** A lockstep window pair's run as CRMSDetector::TLockstepPair prepares it, and the sums it carries. */
struct SWindows
{
    /** Two to a step: the squares that enter and those that leave. */
    const float* squares;
    const float* leaving;
    /** Two to a step: the sums after every step, or null. */
    double* sums;
    double sum[2];
    double fresh[2];
    /** The step after which the second sums next restart, and then every window. */
    int32_t restart;
    int32_t window;
};

/** One half of the loop: followers 0 and 1 over the pairs of `low`, 2 and 3 over those of `high`. */
struct SHalf
{
    SFollowers followers;
    const float* low;
    const float* high;
    /** Two to a step: followers 2 and 3's envelopes after every step, or null. */
    float* highEnvelopes;
    SWindows windows;
};

/** Whether RunBoth runs on this processor. */
bool Available();

/** `count` steps of both halves in one loop. */
void RunBoth(SHalf& a, SHalf& b, int32_t count);

void RunBothAVX2(SHalf& a, SHalf& b, int32_t count);
} // namespace dynamicsdetection
