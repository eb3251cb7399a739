/*
 * Feeds constant levels, silence and one falling threshold to a compressor and checks the output
 * samples, the follower's envelope and the published gain. MakeCompressor fixes the parameter
 * order the tests rely on: attack and release in seconds, threshold in dB, slope above the
 * threshold, knee in dB. The soft-knee test takes its expected levels from ExpectedLevel, which
 * works the static curve out separately in double precision. State carries over between RunModule
 * calls on one compressor, so the timing test depends on the order of its blocks.
 */
#include "testing/DSPTestSupport.h"

#include "plugin/dsp/dynamics/CFastCompressor.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
CFastCompressor MakeCompressor(std::initializer_list<float> values, double rate = 48000.0)
{
    CFastCompressor compressor;
    compressor.Initialize(rate, nullptr, true);
    compressor.SetParameters(Values(values));
    return compressor;
}

/** The steady output level for a steady input level e, from the static curve. */
double ExpectedLevel(double e, double thresholdDb, double slope, double kneeDb)
{
    const double t = std::pow(10.0, thresholdDb / 20.0);
    const double k = std::pow(10.0, kneeDb / 20.0);
    // Half the knee's width in linear amplitude. A knee of 0 dB gives k = 1 and w = 0, and then
    // the knee branch, which divides by w, is never reached.
    const double w = t - t / k;
    if (e > t + w)
    {
        return t + (e - t) * slope;
    }
    if (e > t - w)
    {
        // The parabola meets both straight parts. At e = t - w, d is 0 and the result is e; at e =
        // t + w, d is 2w and the result is t + w * slope, just as the upper branch gives.
        const double d = e - (t - w);
        return e + d * d * (slope - 1.0) / (4.0 * w);
    }
    return e;
}
} // namespace

TEST(FastCompressor, DefaultsLimitHardAtTheThreshold)
{
    CFastCompressor compressor = MakeCompressor({0.0f, 0.0f, -12.0f, 0.0f, 0.0f});
    const double t = std::pow(10.0, -12.0 / 20.0);
    for (float level : {0.3f, 0.5f, 1.0f, 2.0f})
    {
        const auto output = RunModule(compressor, std::vector<float>(16, level), 16);
        EXPECT_NEAR(t, output[15], 1e-6) << level;
    }
    const auto quiet = RunModule(compressor, std::vector<float>(16, 0.1f), 16);
    // Compared exactly, since below the threshold the gain has to be 1 and not merely close to it.
    EXPECT_EQ(0.1f, quiet[15]);
    compressor.UpdateOutputs();
    EXPECT_NEAR(0.0f, compressor.GetOutputValues().GetValue(0), 1e-4);
}

TEST(FastCompressor, SoftKneeJoinsTheIdentityAndTheSlope)
{
    // Threshold -20 dB, slope 0.25 (ratio 4), knee parameter 6 dB.
    const float thresholdDb = -20.0f;
    const float slope = 0.25f;
    const float kneeDb = 6.0f;
    CFastCompressor compressor = MakeCompressor({0.0f, 0.0f, thresholdDb, slope, kneeDb});
    // With t = 0.1 and w about 0.05 the knee spans roughly 0.05 to 0.15, so these levels cover the
    // identity, both halves of the knee and the slope.
    for (float level : {0.02f, 0.06f, 0.09f, 0.1f, 0.12f, 0.2f, 0.5f, 1.0f})
    {
        const auto output = RunModule(compressor, std::vector<float>(4, level), 4);
        EXPECT_NEAR(ExpectedLevel(level, thresholdDb, slope, kneeDb), output[3], 2e-6) << level;
    }
    compressor.UpdateOutputs();
    // The last level was 1.0, so the output level equals the gain: 0.1 + 0.9 * 0.25 = 0.325, about
    // -9.8 dB.
    EXPECT_NEAR(ToDb(ExpectedLevel(1.0, thresholdDb, slope, kneeDb)),
                compressor.GetOutputValues().GetValue(0), 0.01);
}

TEST(FastCompressor, FollowerTimesCountInSeconds)
{
    // Attack 10 ms, release 50 ms at 48 kHz: 480 and 2400 samples.
    CFastCompressor compressor = MakeCompressor({0.01f, 0.05f, 0.0f, 1.0f, 0.0f});
    RunModule(compressor, std::vector<float>(480, 1.0f), 480);
    EXPECT_NEAR(0.9f, compressor.GetFollower().GetEnvelope(), 1e-4) << "20 dB closer per attack time";
    // A hundred attack times bring the envelope to full scale, so that the release below starts
    // from 1.
    RunModule(compressor, std::vector<float>(48000, 1.0f), 512);
    RunModule(compressor, std::vector<float>(2400, 0.0f), 512);
    EXPECT_NEAR(0.1f, compressor.GetFollower().GetEnvelope(), 1e-4) << "20 dB lower per release time";
    EXPECT_EQ(2400, compressor.GetFollower().GetReleaseSamples());
}

TEST(FastCompressor, IntervalExponentAppliesMovingParametersEverySixteenSamples)
{
    CFastCompressor compressor = MakeCompressor({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    compressor.SetIntervalExponent(4);
    // The threshold falls 1 dB per sample from 0 dB; the input stays at full scale.
    const CValueVectorSet ramp = Sources({{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f, 0.0f}});
    const auto output = RunModule(compressor, std::vector<float>(40, 1.0f), 40, &ramp);
    // Sample i is limited to the threshold last applied: at 0 (after sample 0: -1 dB),
    // then after sample 16 (-17 dB) and after sample 32 (-33 dB).
    EXPECT_NEAR(1.0, output[0], 1e-6);
    for (int32_t i = 1; i <= 16; ++i)
    {
        EXPECT_NEAR(-1.0, ToDb(output[i]), 1e-4) << i;
    }
    for (int32_t i = 17; i <= 32; ++i)
    {
        EXPECT_NEAR(-17.0, ToDb(output[i]), 1e-4) << i;
    }
    EXPECT_NEAR(-33.0, ToDb(output[33]), 1e-4);

    CFastCompressor everySample = MakeCompressor({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    // Without the exponent the threshold moves after every sample, so sample 5 is held to the -5
    // dB applied after sample 4.
    const auto fine = RunModule(everySample, std::vector<float>(8, 1.0f), 8, &ramp);
    EXPECT_NEAR(-5.0, ToDb(fine[5]), 1e-4);
}

TEST(FastCompressor, ClipFlagSurvivesUntilResetState)
{
    CFastCompressor compressor = MakeCompressor({0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    // The two zeros after the peak show that later quiet samples do not clear the flag.
    RunModule(compressor, {1.5f, 0.0f, 0.0f}, 3);
    EXPECT_TRUE(compressor.GetFollower().IsClipped());
    compressor.ResetState();
    EXPECT_FALSE(compressor.GetFollower().IsClipped());
    EXPECT_EQ(1.0f, compressor.GetGain());
}
