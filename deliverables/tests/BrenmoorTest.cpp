// The dynamics processor's two deliverables as a host sees them, and the stereo one's editor as it follows
// its settings and a tone (places in its picture are its factory skin's, docs/images/brenmoor_st.png).

#include "DeliverableTestSupport.h"
#include "deliverables/tests/EditorHostSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

TEST(Brenmoor, EveryProgramOfBothEditionsProcessesARecordingToFiniteSound)
{
    struct Case
    {
        const char* name;
        int32_t uniqueId;
        int channels;
        int programs;
    };
    for (const Case& c : {Case{"brenmoor_st", VstFourCC('9', 'y', 'd', '1'), 2, 28},
                          Case{"brenmoor_mono", VstFourCC('4', '8', '0', 'e'), 1, 26}})
    {
        CPluginHost host;
        ASSERT_TRUE(host.Load(BuiltDeliverablePath(c.name))) << host.Error();
        EXPECT_EQ(c.uniqueId, host.Effect()->uniqueID) << c.name;
        EXPECT_EQ(c.channels, host.Effect()->numInputs) << c.name;
        EXPECT_EQ("Brenmoor", host.ProductString()) << c.name;
        ASSERT_EQ(c.programs, host.Effect()->numPrograms) << c.name;
        EXPECT_EQ("Default", host.ProgramName(0)) << c.name;
        EXPECT_EQ("Reset", host.ProgramName(1)) << c.name;
        const SignalChannels recording = Recording(16384, c.channels);
        for (int32_t program = 0; program < c.programs; ++program)
        {
            host.Dispatch(effSetProgram, 0, program);
            const SignalChannels output = ProcessInBlocks(host, recording, {512, 333});
            for (const auto& channel : output)
                for (float sample : channel)
                    ASSERT_TRUE(std::isfinite(sample)) << c.name << ", " << host.ProgramName(program);
        }
    }
}

namespace
{
/** A setting of the gain curve's upward section. */
struct SGainCurveCase
{
    float threshold;
    float ratio;
};

} // namespace

TEST_F(CPlayingEditorFixture, BrenmoorStsGainCurveFollowsThresholdAndRatioAndItsMeterReadsTheGain)
{
    Open("brenmoor_st");
    // Without automatic makeup the static curve is the input level below the threshold and
    // threshold + (level - threshold) * ratio above it.
    Set("Auto-Gain", 0.0f, 0.0f, 1.0f);
    // The gain curve's grid: 301 x 301 pixels, -60 to 0 dB in (left to right) and out (bottom to top), 5
    // pixels a dB, its top left at (48, 71).
    const int left = 48;
    const int top = 71;
    for (const SGainCurveCase& setting :
         {SGainCurveCase{-20.0f, 0.5f}, SGainCurveCase{-36.0f, 0.25f}, SGainCurveCase{-12.0f, 0.0f}})
    {
        Set("Up Threshold", setting.threshold, -60.0f, 0.0f);
        Set("Up Ratio", setting.ratio, 0.0f, 2.0f);
        Play(100, 1000.0, 0.0);
        const headless::Image shown = ShownEditor();
        for (float level = -55.0f; level <= -5.0f; level += 5.0f)
        {
            const float out = level < setting.threshold
                                  ? level
                                  : setting.threshold + (level - setting.threshold) * setting.ratio;
            const int x = left + static_cast<int>(std::lround((level + 60.0f) * 5.0f));
            // The curve (#40C8E8, drawn smooth over the dark grid) where it crosses this column: its rows
            // averaged, each by how much of the curve's green it shows.
            int rows = 0;
            double sum = 0.0;
            double weights = 0.0;
            for (int y = top; y < top + 301; ++y)
            {
                const uint32_t pixel = shown.At(x, y);
                const int r = static_cast<int>(pixel >> 16 & 0xFF);
                const int g = static_cast<int>(pixel >> 8 & 0xFF);
                const int b = static_cast<int>(pixel & 0xFF);
                if (b > r + 40 && g > 40)
                {
                    ++rows;
                    sum += y * (g - 40.0);
                    weights += g - 40.0;
                }
            }
            ASSERT_GT(rows, 0) << "no curve at " << level << " dB in, threshold " << setting.threshold;
            EXPECT_NEAR(top - out * 5.0, sum / weights, 2.0)
                << level << " dB in, threshold " << setting.threshold << ", ratio " << setting.ratio;
        }
    }

    // A steady sine at -6 dB over a threshold of -30 dB at 2:1: the left channel's gain-reduction meter
    // (8 x 120 pixels from (728, 87), 5 pixels a dB, amber from the top down to the gain) reads the gain the
    // plug-in reports to the host as "OUT:Comp(L)" (-60 to +60 dB).
    Set("Up Threshold", -30.0f, -60.0f, 0.0f);
    Set("Up Ratio", 0.5f, 0.0f, 2.0f);
    Play(1500, 1000.0, 0.5);
    const headless::Image shown = ShownEditor();
    int lit = 0;
    for (int y = 87; y < 87 + 120; ++y)
        if (NearColour(shown.At(731, y), 0xF0A030, 40))
            lit = y - 87 + 1;
    const int32_t comp = host.FindParameter("OUT:Comp(L)");
    ASSERT_GE(comp, 0);
    const float reported = -60.0f + 120.0f * host.Effect()->getParameter(host.Effect(), comp);
    EXPECT_LT(reported, -6.0f) << "the tone is compressed";
    EXPECT_NEAR(reported, -lit / 5.0f, 1.0f) << "the meter's amber rows: " << lit;
}
