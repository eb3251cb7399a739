/*
 * Pins down a peak follower in two stages, along with the table that turns amplitudes into
 * decibels. The first tests drive Process sample by sample and compare the envelope with closed
 * formulas for attack, hold, release, clipping and flushing. The later ones take Process as the
 * reference and require the block, pair and quad forms to reproduce it bit for bit. There the
 * followers live across many blocks, so state that is carried over wrongly from one call to the
 * next shows up as a mismatch in a later block.
 */
#include "plugin/dsp/dynamics/CPeakFollower.h"
#include "plugin/dsp/LookupTodBLow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
double PeakToDb(double x)
{
    return 20.0 * std::log10(x);
}
} // namespace

TEST(PeakFollower, ZeroAttackJumpsAndReleaseFallsTwentyDbPerReleaseTime)
{
    CPeakFollower follower;
    // The times are attack, hold and release, counted in samples. A release of 100 multiplies the
    // envelope by 10^(-1/100) per silent sample, so 100 of them take 0.5 to 0.05 and the next 100
    // to 0.005.
    follower.SetTimes(0.0f, 0, 100.0f);
    EXPECT_EQ(0.0f, follower.GetAttackCoefficient());
    EXPECT_EQ(100, follower.GetReleaseSamples());
    follower.Process(-0.5f);
    EXPECT_EQ(0.5f, follower.GetEnvelope());
    for (int32_t i = 0; i < 100; ++i)
    {
        follower.Process(0.0f);
    }
    EXPECT_NEAR(PeakToDb(0.5) - 20.0, PeakToDb(follower.GetEnvelope()), 0.01);
    for (int32_t i = 0; i < 100; ++i)
    {
        follower.Process(0.0f);
    }
    EXPECT_NEAR(PeakToDb(0.5) - 40.0, PeakToDb(follower.GetEnvelope()), 0.01);
}

TEST(PeakFollower, NegativeAndNaNTimesFollowAtOnce)
{
    // A ramp that overshoots zero hands over a negative time; 10^(-1/t) would then exceed 1.
    for (const float time : {-0.5f, -1e-7f, -1000.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        CPeakFollower follower;
        // For a time of -0.5 the plain formula would give 10^2 = 100 and the envelope would blow
        // up; a coefficient of 0 makes it land on each new magnitude instead, rising or falling.
        follower.SetTimes(time, 0, time);
        EXPECT_EQ(0.0f, follower.GetAttackCoefficient()) << time;
        EXPECT_EQ(0.0f, follower.GetReleaseCoefficient()) << time;
        for (const float x : {0.5f, 0.25f, -0.125f})
        {
            follower.Process(x);
            EXPECT_EQ(std::fabs(x), follower.GetEnvelope()) << time;
        }
    }
}

TEST(PeakFollower, AttackRisesTwentyDbCloserPerAttackTime)
{
    CPeakFollower follower;
    follower.SetTimes(50.0f, 0, 1000.0f);
    for (int32_t i = 0; i < 50; ++i)
    {
        follower.Process(1.0f);
    }
    // The remaining distance to the target is a tenth of where it started.
    EXPECT_NEAR(0.9, follower.GetEnvelope(), 1e-4);
}

TEST(PeakFollower, HoldKeepsTheEnvelopeForTheHoldCount)
{
    CPeakFollower follower;
    // With no release time the hold alone keeps 0.8 alive: ten lower samples use it up, and the
    // eleventh drops straight to 0.1.
    follower.SetTimes(0.0f, 10, 0.0f);
    follower.Process(0.8f);
    for (int32_t i = 0; i < 10; ++i)
    {
        follower.Process(0.1f);
        EXPECT_EQ(0.8f, follower.GetEnvelope()) << i;
    }
    follower.Process(0.1f);
    EXPECT_EQ(0.1f, follower.GetEnvelope());
}

TEST(PeakFollower, ClipFlagStaysUntilClearedAndDenormalEnvelopeFlushes)
{
    CPeakFollower follower;
    follower.SetTimes(0.0f, 0, 10.0f);
    follower.Process(1.0f);
    // Full scale itself does not count as a clip; the magnitude has to exceed 1, on either side of
    // zero.
    EXPECT_FALSE(follower.IsClipped());
    follower.Process(-1.0001f);
    EXPECT_TRUE(follower.IsClipped());
    // A release of 10 loses a decade every 10 samples, so the envelope passes the smallest normal
    // float, about 1.2e-38, after some 380 samples. From there it has to read exactly 0, never a
    // subnormal.
    for (int32_t i = 0; i < 1000; ++i)
    {
        follower.Process(0.0f);
        ASSERT_TRUE(follower.GetEnvelope() == 0.0f || std::isnormal(follower.GetEnvelope())) << i;
    }
    EXPECT_EQ(0.0f, follower.GetEnvelope());
    // The clip flag is independent of the envelope: it outlasts the decay to 0 and goes with
    // Reset.
    EXPECT_TRUE(follower.IsClipped());
    follower.Reset();
    EXPECT_FALSE(follower.IsClipped());
}

TEST(LookupTodBLow, ClampsToMinusSixtyAndZeroAndMapsNonFiniteToTheLowestEntry)
{
    EXPECT_FLOAT_EQ(-60.0f, LookupTodBLow(0.0f));
    EXPECT_FLOAT_EQ(-60.0f, LookupTodBLow(-3.0f));
    EXPECT_NEAR(0.0f, LookupTodBLow(1.0f), 1e-5);
    EXPECT_NEAR(0.0f, LookupTodBLow(2.0f), 1e-5);
    EXPECT_FLOAT_EQ(-60.0f, LookupTodBLow(std::numeric_limits<float>::quiet_NaN()));
    // Infinity does not clamp to the top as 2.0 does; it reads the lowest entry, like NaN.
    EXPECT_FLOAT_EQ(-60.0f, LookupTodBLow(std::numeric_limits<float>::infinity()));
    EXPECT_FLOAT_EQ(-60.0f, LookupTodBLow(-std::numeric_limits<float>::infinity()));
}

TEST(LookupTodBLow, InterpolatesCloseToTheTrueDecibelsAcrossItsRange)
{
    // The table is linear in amplitude, so it is coarse near its low end and fine above.
    for (float x : {0.5f, 0.25f, 0.1f, 0.0316f, 0.9f})
    {
        EXPECT_NEAR(PeakToDb(x), LookupTodBLow(x), 0.05) << x;
    }
    // The slope of 20 log10 x is 8.69 / x, about 17 dB per unit at 0.5 but over 4300 at 0.002,
    // hence the tenfold tolerance.
    EXPECT_NEAR(PeakToDb(0.002), LookupTodBLow(0.002f), 0.5);
}

// The block form keeps the per-sample envelope bit for bit: attack, hold and
// release, clips, signed zeros and decay into the flush, at unit and wider strides.
TEST(PeakFollowerTest, BlockFormMatchesSampleBySample)
{
    std::vector<float> signal(6000);
    uint32_t seed = 7u;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        // The unsigned product wraps modulo 2^32, which keeps the sequence the same on every run.
        // The top 24 bits fit a float exactly, and dividing by 2^23 and subtracting 1 maps them to
        // -1 up to just below 1.
        seed = seed * 1664525u + 1013904223u;
        const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        const size_t part = i / 1000;
        signal[i] = part == 0   ? 1.5f * white
                    : part == 1 ? 0.0f
                    : part == 2 ? -0.0f
                    : part == 3 ? 1e-30f * white
                                : white;
    }
    for (const int32_t hold : {0, 5})
    {
        for (const int32_t stride : {1, 2})
        {
            CPeakFollower single;
            CPeakFollower block;
            single.SetTimes(3.0f, hold, 200.0f);
            block.SetTimes(3.0f, hold, 200.0f);
            // A stride of 2 reads every other element, so 6000 values give 3000 samples; both
            // loops must index by (first + i) * stride to see the same ones.
            const int32_t count = static_cast<int32_t>(signal.size()) / stride;
            for (int32_t first = 0; first < count; first += 100)
            {
                const int32_t n = std::min(100, count - first);
                for (int32_t i = 0; i < n; ++i)
                {
                    single.Process(signal[static_cast<size_t>((first + i) * stride)]);
                }
                block.ProcessBlock(signal.data() + static_cast<size_t>(first * stride), stride, n);
                const float a = single.GetEnvelope();
                const float b = block.GetEnvelope();
                // Comparing bytes also tells 0.0 from -0.0, which == would treat as equal.
                ASSERT_EQ(0, std::memcmp(&a, &b, sizeof a)) << "hold " << hold << ", stride " << stride;
                ASSERT_EQ(single.IsClipped(), block.IsClipped());
            }
        }
    }
}

// Two followers in one loop end exactly as each alone, whatever their times, including the
// silence after the signal, where the faster release falls through the denormals to 0.
TEST(PeakFollowerTest, PairedFollowersMatchTheirOwnBlocks)
{
    std::vector<float> a(9000), b(9000);
    uint32_t seed = 11u;
    for (size_t i = 0; i < a.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // Noise up to 1.3 clips during the first 1500 samples, then 7500 silent ones follow. At a
        // release of 150 that is 50 decades, enough to reach 0, while a release of 900 loses only
        // about 8 and stays a normal number.
        a[i] = (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) * (i < 1500 ? 1.3f : 0.0f);
        b[i] = i % 7 == 0 ? -a[i] : 0.25f * a[i];
    }
    // With a hold on one follower, and with none on either (the loop without the hold's select).
    for (const int32_t hold : {3, 0})
    {
        CPeakFollower alone[2], paired[2];
        alone[0].SetTimes(2.0f, hold, 150.0f);
        paired[0].SetTimes(2.0f, hold, 150.0f);
        // The second follower has no hold in either round, so a hold of 3 tests a pair in which
        // one follower holds and the other does not.
        alone[1].SetTimes(0.0f, 0, 900.0f);
        paired[1].SetTimes(0.0f, 0, 900.0f);
        for (size_t first = 0; first < a.size(); first += 250)
        {
            alone[0].ProcessBlock(a.data() + first, 1, 250);
            alone[1].ProcessBlock(b.data() + first, 1, 250);
            CPeakFollower::ProcessPair(paired[0], a.data() + first, paired[1], b.data() + first, 250);
            for (int k = 0; k < 2; ++k)
            {
                const float x = alone[k].GetEnvelope();
                const float y = paired[k].GetEnvelope();
                ASSERT_EQ(0, std::memcmp(&x, &y, sizeof x))
                    << "hold " << hold << ", " << k << " at " << first;
                ASSERT_EQ(alone[k].IsClipped(), paired[k].IsClipped());
            }
        }
    }
}

namespace
{
/** A companion that records the order of its steps. */
struct SStepCounter
{
    struct SState
    {
        int32_t next;
    };
    SState Begin() const { return SState{0}; }
    void Step(SState& state, int32_t i)
    {
        // Once an index is out of place the flag stays false, even if later ones match again.
        inOrder = inOrder && i == state.next;
        ++state.next;
    }
    void Keep(const SState& state) { steps = state.next; }
    int32_t steps = 0;
    bool inOrder = true;
};
} // namespace

// Four followers in one loop, as the dynamics processor runs its meters and detectors, on samples in rows
// and on samples two to a sample: each lane's envelope after every sample (the upper pair's, two to a
// sample) and its largest envelope are those of the follower alone, and a companion steps once a sample.
TEST(PeakFollowerTest, QuadFollowersMatchTheirOwnSamples)
{
    const size_t length = 4000;
    std::vector<float> inputs[4];
    uint32_t seed = 13u;
    for (auto& x : inputs)
    {
        x.resize(length);
    }
    for (size_t i = 0; i < length; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float white = (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f) * (i < 1800 ? 1.2f : 0.0f);
        inputs[0][i] = white;
        // Half a square lies between 0 and 0.72, so this lane never clips while the others can;
        // that exposes clip flags shared between lanes.
        inputs[1][i] = 0.5f * white * white;
        inputs[2][i] = i % 5 == 0 ? -white : 0.0f;
        inputs[3][i] = 0.9f * white;
    }
    // Each row holds attack, hold and release in samples. The releases are spread so that in the
    // same 2200 silent samples the third lane falls 440 decades, far past the flush, while the
    // first loses only half a decade.
    const float times[4][3] = {
        {0.0f, 0.0f, 4410.0f}, {3.0f, 4.0f, 80.0f}, {0.0f, 2.0f, 5.0f}, {40.0f, 0.0f, 700.0f}};
    for (const bool hold : {true, false})
    {
        CPeakFollower alone[4], quad[4], pairs[4];
        for (int32_t k = 0; k < 4; ++k)
        {
            const int32_t holdCount = hold ? static_cast<int32_t>(times[k][1]) : 0;
            alone[k].SetTimes(times[k][0], holdCount, times[k][2]);
            quad[k].SetTimes(times[k][0], holdCount, times[k][2]);
            pairs[k].SetTimes(times[k][0], holdCount, times[k][2]);
        }
        CPeakFollower* followers[4] = {&quad[0], &quad[1], &quad[2], &quad[3]};
        CPeakFollower* paired[4] = {&pairs[0], &pairs[1], &pairs[2], &pairs[3]};
        std::vector<float> envelopes[4];
        std::vector<float> low, high, highEnvelopes;
        // 4000 samples make twelve blocks of 333 and a last one of 4, so a very short call is
        // covered too.
        for (size_t first = 0; first < length; first += 333)
        {
            const size_t n = std::min<size_t>(333, length - first);
            const float* in[4];
            float* out[4];
            for (int32_t k = 0; k < 4; ++k)
            {
                // An envelope is a magnitude, so -1 marks an entry that the call failed to write.
                envelopes[k].assign(n, -1.0f);
                in[k] = inputs[k].data() + first;
                out[k] = envelopes[k].data();
            }
            float peaks[4], pairPeaks[4];
            CPeakFollower::ProcessQuad(followers, in, out, peaks, static_cast<int32_t>(n));
            low.resize(2 * n);
            high.resize(2 * n);
            highEnvelopes.assign(2 * n, -1.0f);
            for (size_t i = 0; i < n; ++i)
            {
                // Lanes 0 and 1 alternate in low, lanes 2 and 3 in high, so sample i of a pair
                // sits at 2 * i and 2 * i + 1.
                low[2 * i] = in[0][i];
                low[2 * i + 1] = in[1][i];
                high[2 * i] = in[2][i];
                high[2 * i + 1] = in[3][i];
            }
            SStepCounter counter;
            CPeakFollower::ProcessQuadPairs(paired, low.data(), high.data(), highEnvelopes.data(), pairPeaks,
                                            static_cast<int32_t>(n), counter);
            EXPECT_TRUE(counter.inOrder);
            EXPECT_EQ(static_cast<int32_t>(n), counter.steps);
            for (int32_t k = 0; k < 4; ++k)
            {
                // The maximum starts afresh for each block and covers the envelopes after its
                // samples. In a decay the value carried in from the block before is higher than
                // all of these and must not count as the peak.
                float highest = 0.0f;
                for (size_t i = 0; i < n; ++i)
                {
                    alone[k].Process(in[k][i]);
                    const float e = alone[k].GetEnvelope();
                    highest = std::max(highest, e);
                    ASSERT_EQ(0, std::memcmp(&e, &envelopes[k][i], sizeof e)) << k << " at " << first + i;
                    if (k >= 2)
                    {
                        // Envelopes come back for the upper pair alone: lane 2 at 2 * i and lane 3
                        // at 2 * i + 1, hence the k - 2.
                        ASSERT_EQ(0, std::memcmp(&e, &highEnvelopes[2 * i + k - 2], sizeof e))
                            << k << " at " << first + i;
                    }
                }
                EXPECT_EQ(highest, peaks[k]) << k;
                EXPECT_EQ(highest, pairPeaks[k]) << k;
                ASSERT_EQ(alone[k].IsClipped(), quad[k].IsClipped()) << k;
                ASSERT_EQ(alone[k].IsClipped(), pairs[k].IsClipped()) << k;
                ASSERT_EQ(alone[k].GetEnvelope(), pairs[k].GetEnvelope()) << k;
                // Equal envelopes can hide different hold counters, which would show only when one
                // hold runs out before the other.
                ASSERT_EQ(alone[k].GetHoldCounter(), pairs[k].GetHoldCounter()) << k;
            }
        }
    }
}
