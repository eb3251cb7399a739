// The analyzer's two deliverables as a host sees them, and the stereo one's editor as it shows a tone (places
// in its picture are its factory skin's, docs/images/lumbrae_st.png).

#include "DeliverableTestSupport.h"
#include "deliverables/tests/EditorHostSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
int FindParameter(const CPluginHost& host, const std::string& name)
{
    for (int i = 0; i < host.Effect()->numParams; ++i)
        if (host.ParameterName(i) == name)
            return i;
    return -1;
}
} // namespace

TEST(Lumbrae, IdentityAndParameterCounts)
{
    struct Case
    {
        const char* name;
        int32_t uniqueId;
        int channels;
        int parameters;
    };
    for (const Case& c : {Case{"lumbrae_st", VstFourCC('8', 'u', '3', 's'), 2, 48},
                          Case{"lumbrae_mono", VstFourCC('x', '2', '5', '8'), 1, 30}})
    {
        CPluginHost host;
        ASSERT_TRUE(host.Load(BuiltDeliverablePath(c.name))) << host.Error();
        EXPECT_EQ(c.uniqueId, host.Effect()->uniqueID) << c.name;
        EXPECT_EQ(c.channels, host.Effect()->numInputs) << c.name;
        EXPECT_EQ(c.channels, host.Effect()->numOutputs) << c.name;
        EXPECT_EQ(c.parameters, host.Effect()->numParams) << c.name;
        EXPECT_EQ("Torvane's Lumbrae Pro", host.EffectName()) << c.name;
    }
}

TEST(Lumbrae, PassesSoundThroughAndReadsTheSinesPitch)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("lumbrae_mono"))) << host.Error();
    SignalChannels sine(1, std::vector<float>(44100));
    for (size_t i = 0; i < sine[0].size(); ++i)
        sine[0][i] =
            static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 44100.0));
    const SignalChannels output = ProcessInBlocks(host, sine, {512});
    EXPECT_EQ(sine[0], output[0]);

    // The earlier generations show the plain number: MIDI note 69 is A 440 Hz.
    const int pitch = FindParameter(host, "OUT:Center Pitch");
    ASSERT_GE(pitch, 0);
    EXPECT_NEAR(69.0, std::stod(host.ParameterDisplay(pitch)), 0.05);
    const double low = std::stod(host.ParameterDisplay(FindParameter(host, "OUT:Min Freq")));
    const double high = std::stod(host.ParameterDisplay(FindParameter(host, "OUT:Max Freq")));
    EXPECT_LT(low, 440.0);
    EXPECT_GT(high, 440.0);
}

TEST(Lumbrae, AfterAToneAndAPauseEveryFrequencyReadsZero)
{
    // Offset and slope raise the curves: their fall to the floor takes longer than the plain release. Without
    // release the curves fall at the first silent frame, after which no frame completes before the tail ends.
    const struct
    {
        const char* what;
        float offset;
        float slope;
        float release;
    } cases[] = {{"flat", 0.5f, 0.5f, 0.1f},
                 {"offset +40 dB", 1.0f, 0.5f, 0.1f},
                 {"slope +6 dB/oct", 0.5f, 0.8f, 0.1f},
                 {"flat without release", 0.5f, 0.5f, 0.0f}};
    for (const char* name : {"lumbrae_st", "lumbrae_mono"})
        for (const auto& c : cases)
        {
            CPluginHost host;
            ASSERT_TRUE(host.Load(BuiltDeliverablePath(name))) << host.Error();
            AEffect* effect = host.Effect();
            effect->setParameter(effect, FindParameter(host, "Offset"), c.offset);
            effect->setParameter(effect, FindParameter(host, "Slope"), c.slope);
            effect->setParameter(effect, FindParameter(host, "Release"), c.release);
            // A second of a full-scale 1 kHz tone, then six seconds of silence.
            SignalChannels input(static_cast<size_t>(effect->numInputs), std::vector<float>(7 * 44100, 0.0f));
            for (auto& channel : input)
                for (int i = 0; i < 44100; ++i)
                    channel[i] = static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 44100.0));
            ProcessInBlocks(host, input, {512});
            int frequencies = 0;
            for (int i = 0; i < effect->numParams; ++i)
            {
                const std::string parameter = host.ParameterName(i);
                if (parameter.rfind("OUT:", 0) == 0 && parameter.find(" Freq") != std::string::npos)
                {
                    ++frequencies;
                    EXPECT_EQ(0.0, std::stod(host.ParameterDisplay(i)))
                        << name << ", " << c.what << ": " << parameter;
                }
            }
            EXPECT_EQ(effect->numInputs == 2 ? 9 : 3, frequencies);
        }
}

TEST_F(CPlayingEditorFixture, LumbraeStShowsA1kHzSineAtIts1kHzGridLineAndNamesItsNote)
{
    Open("lumbrae_st");
    Play(600, 1000.0, 0.5);
    const headless::Image shown = ShownEditor();
    // The spectrum's grid: 700 x 301 pixels from 10 Hz to 22 kHz on a log scale, its top left at (52, 72).
    const int left = 52;
    const int top = 72;
    const int line1k =
        left + static_cast<int>(std::lround(699.0 * std::log(1000.0 / 10.0) / std::log(2200.0)));
    // The instant spectrum's line (#40C8E8) is drawn over the others: its highest point is the peak.
    int peakX = -1;
    int peakY = 1 << 30;
    for (int x = left; x < left + 700; ++x)
        for (int y = top; y < top + 301 && y < peakY; ++y)
            if (NearColour(shown.At(x, y), 0x40C8E8, 40))
            {
                peakX = x;
                peakY = y;
            }
    EXPECT_NEAR(line1k, peakX, 2) << "the instant spectrum's peak, at the height " << peakY;
    EXPECT_LT(peakY, top + 100) << "a sine at -6 dB stands out above -40 dB";

    // The centroid's notes of the left, right and both channels (the strips of the Frequencies panel's first
    // row, their top left corners at (854, 105), (918, 105) and (982, 105)) name 1 kHz's note, B5 (note 83;
    // frame n of the strip names note n, in the blue of the frame's marked corner).
    std::vector<int> notes;
    for (int x : {854, 918, 982})
    {
        const uint32_t corner = shown.At(x, 105);
        EXPECT_EQ(kEditorFrameMarker, corner >> 8 & 0xFFFF) << "a strip's corner at " << x;
        notes.push_back(static_cast<int>(corner & 0xFF));
    }
    EXPECT_EQ((std::vector<int>{83, 83, 83}), notes);
}
