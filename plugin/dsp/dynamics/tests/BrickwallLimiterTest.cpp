/*
 * Feeds a limiter bursts, sines, constant levels and single peaks, and compares its output, gain,
 * tail and gain reduction meter with values worked out by formula. One helper builds the limiter
 * for every test from a decay in seconds and a knee in dB. A test then runs its whole signal in
 * blocks and calls UpdateOutputs before it reads output value 0, the reduction in dB.
 */
#include "testing/DSPTestSupport.h"

#include "plugin/dsp/dynamics/CBrickwallLimiter.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
CBrickwallLimiter MakeLimiter(float decaySeconds, float kneeDb, double rate = 44100.0)
{
    CBrickwallLimiter limiter;
    limiter.Initialize(rate, nullptr, true);
    limiter.SetParameters(Values({decaySeconds, kneeDb}));
    return limiter;
}
} // namespace

TEST(BrickwallLimiter, NoiseBurstAtPlusTwelveDbfsNeverExceedsFullScale)
{
    for (float knee : {0.0f, 3.0f, 30.0f})
    {
        CBrickwallLimiter limiter = MakeLimiter(0.5f, knee);
        auto burst = Noise(44100, std::pow(10.0, 12.0 / 20.0));
        const auto output = RunModule(limiter, burst, 512);
        float peak = 0.0f;
        for (float y : output)
        {
            peak = std::max(peak, std::abs(y));
        }
        EXPECT_LE(peak, 1.0f) << knee;
        // An amplitude 12 dB over full scale is about 3.98, so the lower bound rules out a limiter
        // that passes by simply muting.
        EXPECT_GT(peak, 0.9f) << knee;
        limiter.UpdateOutputs();
        EXPECT_LT(limiter.GetOutputValues().GetValue(0), -6.0f) << knee;
    }
}

TEST(BrickwallLimiter, QuietSignalsPassWithAHardKnee)
{
    CBrickwallLimiter limiter = MakeLimiter(0.5f, 0.0f);
    const auto input = Sine(440.0, 44100.0, 4410, 0.5);
    EXPECT_EQ(input, RunModule(limiter, input, 64));
    limiter.UpdateOutputs();
    EXPECT_NEAR(0.0f, limiter.GetOutputValues().GetValue(0), 1e-5);
}

TEST(BrickwallLimiter, ThreeDbKneeReducesASteadyLevel)
{
    CBrickwallLimiter limiter = MakeLimiter(0.5f, 3.0f);
    const auto output = RunModule(limiter, std::vector<float>(256, 0.9f), 256);
    const double k = std::pow(10.0, -3.0 / 20.0);
    // With k = 0.7079 the level stands 0.1921 above the knee, giving 0.9 - 0.0369 / 1.1682 =
    // 0.8684, a gain of 0.965 or about -0.31 dB.
    const double expected = 0.9 - (0.9 - k) * (0.9 - k) / (4.0 * (1.0 - k));
    EXPECT_NEAR(expected, output[255], 1e-5);
    EXPECT_NEAR((0.9 - 0.192 * 0.192 / 1.168) / 0.9, limiter.GetGain(), 1e-3);
    limiter.UpdateOutputs();
    EXPECT_NEAR(ToDb(expected / 0.9), limiter.GetOutputValues().GetValue(0), 0.01);
}

TEST(BrickwallLimiter, APeakIsCutToFullScaleAndTheGainRecoversTenfoldPerReleaseTime)
{
    CBrickwallLimiter limiter = MakeLimiter(0.01f, 0.0f, 10000.0);
    std::vector<float> input(301, 0.5f);
    input[0] = 2.0f;
    const auto output = RunModule(limiter, input, 301);
    EXPECT_EQ(1.0f, output[0]);
    // The envelope falls from 2.0 toward 0.5, the distance shrinking tenfold per 100 samples;
    // while it is above 1 the output is 0.5 / envelope, afterwards the signal passes.
    const double envelope = 0.5 + 1.5 * std::pow(10.0, -20.0 / 100.0);
    EXPECT_NEAR(0.5 / envelope, output[20], 1e-4);
    // By sample 100 the envelope is 0.5 + 0.15 = 0.65, below 1, so the sample must pass unscaled.
    EXPECT_EQ(0.5f, output[100]);
}

TEST(BrickwallLimiter, ZeroDecayFollowsEachSample)
{
    CBrickwallLimiter limiter = MakeLimiter(0.0f, 0.0f);
    const auto output = RunModule(limiter, {4.0f, 0.5f, -3.0f, 0.25f}, 4);
    EXPECT_EQ(std::vector<float>({1.0f, 0.5f, -1.0f, 0.25f}), output);
    EXPECT_EQ(0, limiter.GetTailSize());
}

TEST(BrickwallLimiter, MovingReleaseAndKneeAreFollowedEverySample)
{
    CBrickwallLimiter limiter = MakeLimiter(0.1f, 0.0f, 1000.0);
    EXPECT_EQ(400, limiter.GetTailSize());
    // The second pair acts as a step per sample: ten samples move the release from 0.1 to 0.11 s,
    // 110 samples at 1000 Hz, and the knee from 0 to 1 dB. The tail of four release times grows
    // from 400 to 440.
    const CValueVectorSet ramp = Sources({{0.1f, 0.0f}, {0.001f, 0.1f}});
    RunModule(limiter, std::vector<float>(10, 0.1f), 10, &ramp);
    EXPECT_NEAR(110.0f, limiter.WorkingSet(0).releaseSamples, 1e-3);
    EXPECT_NEAR(std::pow(10.0, -1.0 / 20.0), limiter.WorkingSet(0).knee, 1e-5);
    EXPECT_EQ(440, limiter.GetTailSize());
}
