// The older meters' and remote controls' editors with their factory skins, as a host drives them and reads
// them on their pixels: the peak bars against their scale while a sine plays and after it stopped, and each
// of the 64 controls of the largest remote control dragged and showing its mirrored output. (Their pictures
// and the re-render after a host's setting are the factory editor test's, in QuadrellEditorTest.cpp.)

#include "DeliverableTestSupport.h"
#include "deliverables/tests/EditorHostSupport.h"

#include "platform/headless/driver/Headless.h"
#include "plugin/vst/VstInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The level meters' bars (the art's LevelBar): 240 rows for 0 dB at the top row down to -60 dB, 4 rows a dB,
// lit in these colours; nothing else in their skins is drawn in them.
constexpr int kBarRows = 240;
constexpr int kBarRowsPerDecibel = 4;

bool IsLitBar(uint32_t pixel)
{
    return pixel == 0x40D060 || pixel == 0xE8D040 || pixel == 0xF04040;
}

/** Where a lit bar shows in a picture: its column and the rows of its top (0 dB) and of its highest lit row.
 */
struct SLitBar
{
    int x = -1;
    int top = -1;
    int litTop = -1;
};

/**
 * The leftmost lit bar of the picture (a channel's peak bar): its bottom row is lit at any level above the
 * floor, so the top of the bar is kBarRows - 1 rows above its lowest lit row.
 */
SLitBar LeftmostLitBar(const headless::Image& image)
{
    SLitBar bar;
    for (int x = 0; x < image.width && bar.x < 0; ++x)
        for (int y = 0; y < image.height && bar.x < 0; ++y)
            if (IsLitBar(image.At(x, y)))
                bar.x = x + 3; // inside the bar, clear of its rounded edge
    if (bar.x < 0)
        return bar;
    int bottom = -1;
    for (int y = 0; y < image.height; ++y)
    {
        if (IsLitBar(image.At(bar.x, y)))
        {
            bar.litTop = bar.litTop < 0 ? y : bar.litTop;
            bottom = y;
        }
    }
    bar.top = bottom - (kBarRows - 1);
    return bar;
}

/** The count of lit bar pixels in columns [left, right) of the picture. */
int LitBarPixels(const headless::Image& image, int left, int right)
{
    int lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = left; x < right; ++x)
            lit += IsLitBar(image.At(x, y)) ? 1 : 0;
    return lit;
}

using OlderMeterEditor = CPlayingEditorFixture;

TEST_F(OlderMeterEditor, TheMonoPeakBarReadsASineAtMinus6DBAndFallsToTheBottomAfterItsRelease)
{
    Open("ostrel_mono");
    // -6 dBFS for 300 ms: the peak bar's lit top is at the scale's -6 mark (24 rows under 0 dB).
    Play(300, 1000.0, std::pow(10.0, -6.0 / 20.0));
    const headless::Image playing = ShownEditor();
    const SLitBar bar = LeftmostLitBar(playing);
    ASSERT_GE(bar.x, 0) << "no lit bar";
    EXPECT_NEAR(bar.litTop, bar.top + 6 * kBarRowsPerDecibel, 2);
    // Silence: the release (700 ms for each 20 dB) takes 54 dB down to the floor in under 2 s; then nothing
    // of the bar is lit.
    Play(2100, 1000.0, 0.0);
    EXPECT_EQ(0, LitBarPixels(ShownEditor(), bar.x - 3, bar.x + 11)) << "lit pixels of the peak bar";
}

TEST_F(OlderMeterEditor, TheMidSidePeakBarOfMidReadsItsOutputWithinOneSegment)
{
    Open("vimbrel_ms");
    // A sine on both channels: all of it is mid.
    Play(300, 1000.0, 0.3);
    AEffect* e = host.Effect();
    const int32_t peak = host.FindParameter("OUT::Peak (M)");
    ASSERT_GE(peak, 0);
    const float decibels = -60.0f + 60.0f * e->getParameter(e, peak);
    ASSERT_GT(decibels, -20.0f);
    const SLitBar bar = LeftmostLitBar(ShownEditor());
    ASSERT_GE(bar.x, 0) << "no lit bar";
    // A segment of the bar is 3 rows (0.75 dB).
    EXPECT_NEAR(bar.litTop, bar.top - decibels * kBarRowsPerDecibel, 3) << decibels << " dB";
}

using OlderRemoteEditor = CPlayingEditorFixture;

/**
 * The places of [left, right) x [top, bottom) where one picture shows ink (any colour but the panel's) and
 * the other does not, the second area `dy` rows under the first.
 */
int InkDiffering(const headless::Image& a, const headless::Image& b, int left, int top, int right, int bottom,
                 int dy)
{
    int differing = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            differing += (a.At(x, y) != 0x232932) != (b.At(x, y + dy) != 0x232932) ? 1 : 0;
    return differing;
}

TEST_F(OlderRemoteEditor, Each64ControlIsReachedByADragAndItsOutputShowsTheValueTheHostSets)
{
    Open("corvask_64");
    // The knobs at 0 show frame 0 (the panel's pixels read as frame 50); the bypass switch, also at frame 0,
    // is in the title row above them. The rest, from the top and from the left, are C 1 to C 64.
    const headless::Image shown = ShownEditor();
    std::vector<std::pair<int, int>> knobs = EditorFramesShowing(shown, 0); // each knob's top-left pixel
    ASSERT_EQ(65u, knobs.size());
    knobs.erase(knobs.begin());
    // The host window, which shows the editor at its top-left corner, is at (100, 100) on the screen.
    constexpr int kKnob = 36;
    constexpr int kWindow = 100;
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        host.calls.clear();
        DragUp(kWindow + knobs[i].first + kKnob / 2, kWindow + knobs[i].second + kKnob / 2);
        EXPECT_TRUE(IsOneGesture(host, static_cast<int32_t>(i + 1))) << "C " << i + 1;
    }

    // Each control at a value of its own: 100 ms later the output under it shows what its input shows (the
    // same text in another colour), which is not what it showed before.
    AEffect* e = host.Effect();
    for (int32_t n = 1; n <= 64; ++n)
        e->setParameter(e, n, static_cast<float>(n) * 0.015f);
    Play(100, 1000.0, 0.0);
    const headless::Image after = ShownEditor();
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // The value's line and the output's under the knob, across the control's column of 56 pixels.
        const int left = knobs[i].first + kKnob / 2 - 28;
        const int value = knobs[i].second + kKnob + 1;
        const int output = value + 15;
        EXPECT_EQ(0, InkDiffering(after, after, left, value, left + 56, value + 14, output - value))
            << "C " << i + 1 << ": places where its value and its output differ";
        EXPECT_GT(InkDiffering(shown, after, left, output, left + 56, output + 14, 0), 0)
            << "C " << i + 1 << ": its output as before";
    }
}
} // namespace
