/*
 * Drives a peak meter through whole blocks and checks its two output values. A small fixture
 * configures the meter, feeds it samples, and calls UpdateOutputs before each read, because the
 * output array is refreshed there and not during processing. Meter state carries over between
 * feeds, so the order of steps inside a test matters.
 */
#include "testing/DSPTestSupport.h"

#include "plugin/dsp/meters/CPeakMeter.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
struct Meter
{
    explicit Meter(float decaySeconds = 0.05f, double rate = 44100.0)
    {
        meter.Initialize(rate, nullptr, true);
        meter.SetParameters(Values({decaySeconds, 0.0f}));
    }
    void Feed(const std::vector<float>& samples) { RunModule(meter, samples, 128); }
    float Envelope()
    {
        meter.UpdateOutputs();
        return meter.GetOutputValues().GetValue(0);
    }
    float Clip()
    {
        meter.UpdateOutputs();
        return meter.GetOutputValues().GetValue(1);
    }
    CPeakMeter meter;
};
} // namespace

TEST(PeakMeter, ReadsTheLevelInDecibelsWithinMinusSixtyAndZero)
{
    Meter m;
    EXPECT_EQ(-60.0f, m.Envelope());
    m.Feed(std::vector<float>(1000, 0.5f));
    // 20 * log10(0.5) is -6.02 dB.
    EXPECT_NEAR(-6.02f, m.Envelope(), 0.005);
    EXPECT_EQ(0.0f, m.Clip());
    m.Feed({2.0f});
    EXPECT_EQ(0.0f, m.Envelope());
    EXPECT_EQ(1.0f, m.Clip());
}

TEST(PeakMeter, FullScaleDoesNotClipAndAnythingBeyondDoes)
{
    Meter m;
    m.Feed({1.0f, -1.0f});
    EXPECT_EQ(0.0f, m.Clip());
    m.Feed({-1.0001f});
    EXPECT_EQ(1.0f, m.Clip());
    m.Feed(std::vector<float>(44100, 0.0f));
    EXPECT_EQ(1.0f, m.Clip()) << "the clip memory holds";
}

TEST(PeakMeter, ResetTriggerClearsTheClipMemoryInEitherDirection)
{
    Meter m;
    m.Feed({1.5f});
    ASSERT_EQ(1.0f, m.Clip());
    m.meter.SetParameters(Values({0.05f, 1.0f}));
    // Read without UpdateOutputs, so SetParameters itself must have cleared the stored value.
    EXPECT_EQ(0.0f, m.meter.GetOutputValues().GetValue(1)) << "cleared at once";
    EXPECT_EQ(0.0f, m.Clip());
    m.Feed({1.5f});
    EXPECT_EQ(1.0f, m.Clip());
    m.meter.SetParameters(Values({0.05f, 1.0f}));
    EXPECT_EQ(1.0f, m.Clip()) << "no crossing, no reset";
    // Through the sources of a block, the way the effect hands values over.
    const CValueVectorSet down = Sources({{0.05f, 0.0f}});
    // The switch goes from 1 back to 0 here, which crosses 0.5 downwards; the 0.1 sample is too
    // small to set the clip memory again.
    RunModule(m.meter, {0.1f}, 1, &down);
    EXPECT_EQ(0.0f, m.Clip());
    m.Feed({1.5f});
    m.meter.ResetState();
    EXPECT_EQ(0.0f, m.Clip());
}

TEST(PeakMeter, EnvelopeFallsTwentyDbPerDecayTimeAndStopsAtMinusSixty)
{
    Meter m(0.1f, 1000.0);
    m.Feed({1.0f});
    m.Feed(std::vector<float>(100, 0.0f));
    // 0.1 s at 1000 Hz is 100 samples per 20 dB.
    EXPECT_NEAR(-20.0f, m.Envelope(), 0.01);
    m.Feed(std::vector<float>(100, 0.0f));
    EXPECT_NEAR(-40.0f, m.Envelope(), 0.01);
    m.Feed(std::vector<float>(1000, 0.0f));
    EXPECT_EQ(-60.0f, m.Envelope());
    // Four release times of 100 samples; the hold count adds nothing here.
    EXPECT_EQ(400, m.meter.GetTailSize());
}
