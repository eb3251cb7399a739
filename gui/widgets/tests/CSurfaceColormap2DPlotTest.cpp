/*
 * Checks how a function of x and y becomes a coloured picture. A surface holds the function and
 * its three axes, a binding turns positions on the x and y scales into a position on the z scale,
 * and the colour map samples the binding and stretches the samples over its area, choosing colours
 * between a low and a high one. The first tests read the binding's notifications, the number of
 * evaluations and single canvas pixels. The last two create widgets in a host window, where a
 * change of the surface has to lead to a repaint, and compare a spectrogram with a stored picture.
 */
#include "GraphTestSupport.h"
#include "WidgetTestSupport.h"

#include "core/INotifier.h"
#include "gui/draw/HsvColor.h"
#include "gui/widgets/CColorScale.h"
#include "gui/widgets/CSurfaceColormap2DPlot.h"
#include "params/CSurface.h"

#include <cmath>
#include <limits>

namespace
{

using graph_test::CCounting2Function;
using graph_test::CTagListener;
using graph_test::SCanvas;

// With the limits 0 and 1, a function's result is at the same time its position on the z axis.
const CParamInfo kUnitAxis("Unit", ParamTypeReal, 0.0f, 1.0f, 0.0f);

/** A surface over 0..1 on all three axes, a binding of it and its colour map, of the given size. */
struct SPlot
{
    // The map is initialised from the binding, which works because the binding is declared before
    // it. Members go in reverse order, so the map is destroyed before the binding and the binding
    // before the surface.
    SPlot(const I2ParamsFunction& function, SGUISize size) : map(binding)
    {
        surface.GetSurfaceInfo().GetXAxis().CopyFrom(kUnitAxis);
        surface.GetSurfaceInfo().GetYAxis().CopyFrom(kUnitAxis);
        surface.GetSurfaceInfo().GetZAxis().CopyFrom(kUnitAxis);
        surface.SetValue(&function);
        binding.SetSurface(&surface);
        map.SetSize(size);
    }

    CSurface surface;
    CSurfaceBinding binding;
    CSurfaceColormapDrawable map;
};

class CSurfaceColormap2DPlotTest : public widget_test::WidgetTest
{
};

TEST_F(CSurfaceColormap2DPlotTest, TheBindingFollowsTheSurfaceAndItsThreeScales)
{
    int evaluations = 0;
    CCounting2Function product([](float x, float y) { return x * y; }, &evaluations);
    CSurface surface;
    surface.GetSurfaceInfo().GetXAxis().CopyFrom(CParamInfo("x", ParamTypeReal, 0.0f, 2.0f, 0.0f));
    surface.GetSurfaceInfo().GetYAxis().CopyFrom(CParamInfo("y", ParamTypeReal, 0.0f, 4.0f, 0.0f));
    surface.GetSurfaceInfo().GetZAxis().CopyFrom(CParamInfo("z", ParamTypeReal, 0.0f, 8.0f, 0.0f));
    surface.SetValue(&product);
    CSurfaceBinding binding;
    // The listeners append a letter for each kind of notification to this one string, so a single
    // comparison checks which ones came and in what order.
    std::string log;
    CTagListener changed(&log, "c");
    CTagListener mapping(&log, "m");
    CTagListener zoom(&log, "z");
    CTagListener begin(&log, "[");
    CTagListener end(&log, "]");
    binding.GetChangeNotifier()->AddListener(&changed);
    binding.GetMappingChangeNotifier()->AddListener(&mapping);
    binding.GetZoomChangeNotifier()->AddListener(&zoom);
    binding.GetBeginChangeNotifier()->AddListener(&begin);
    binding.GetEndChangeNotifier()->AddListener(&end);

    binding.SetSurface(&surface);
    EXPECT_EQ(log, "mcmcmc");
    EXPECT_EQ(binding.GetZScale().GetParamInfo(), surface.GetInfo()->GetZInfo());
    // (0.75 × 2) × (0.5 × 4) = 3 of 8.
    EXPECT_FLOAT_EQ(binding.GetZPosition(0.75f, 0.5f, false), 0.375f);
    EXPECT_EQ(evaluations, 1);

    log.clear();
    surface.SetValue(&product);
    binding.GetZScale().SetZoom(2.0f);
    binding.GetXScale().SetState(true);
    surface.BeginChange();
    EXPECT_TRUE(binding.IsChanging());
    surface.EndChange();
    // In pieces: "c" for the new value, though it is the same function as before; "zmc" for the
    // zoom, which is a change of mapping too; "mc" for the reversal; and "[]" for the surface's
    // gesture passed on.
    EXPECT_EQ(log, "czmcmc[]");
    // Zoomed twice onto the lower half of z, reversed in x: (0.25 × 2) × 2 = 1 of 8, at 0.25; 2 × 4 = 8
    // lies at 2 and clamps to 1.
    EXPECT_FLOAT_EQ(binding.GetZPosition(0.75f, 0.5f, false), 0.25f);
    // The last argument decides whether the result is clamped to 0 to 1.
    EXPECT_FLOAT_EQ(binding.GetZPosition(0.0f, 1.0f, false), 2.0f);
    EXPECT_FLOAT_EQ(binding.GetZPosition(0.0f, 1.0f, true), 1.0f);

    binding.SetSurface(nullptr);
    // Cleared after the unbinding, so the check covers just the former surface, whose changes must
    // no longer arrive.
    log.clear();
    surface.SetValue(&product);
    EXPECT_EQ(log, "");
    EXPECT_EQ(binding.GetZPosition(0.5f, 0.5f, true), 0.0f);
    binding.GetChangeNotifier()->RemoveListener(&changed);
    binding.GetMappingChangeNotifier()->RemoveListener(&mapping);
    binding.GetZoomChangeNotifier()->RemoveListener(&zoom);
    binding.GetBeginChangeNotifier()->RemoveListener(&begin);
    binding.GetEndChangeNotifier()->RemoveListener(&end);
}

TEST_F(CSurfaceColormap2DPlotTest, SamplesPerPaintFollowTheRateOrTheDiscretePositionsWithinBounds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        SGUISize size;
        float sampleRate;
        int yPositions;
        int nx;
        int ny;
    };
    // Samples are pixels times rate, so 100 × 50 at 0.5 gives 50 × 25. A count of y positions
    // replaces the rate on that axis, and -1 stands for none. The rate of 1e9 ends at four samples
    // per pixel, 400 × 200, and the billion positions end at kMaxSamples.
    const Case cases[] = {
        {"100 × 50 at rate 0.5", SGUISize{100, 50}, 0.5f, -1, 50, 25},
        {"8 discrete y positions, whatever the height", SGUISize{100, 50}, 1.0f, 8, 100, 8},
        {"rate 2 on a plot taller than wide", SGUISize{40, 80}, 2.0f, -1, 80, 160},
        {"a skin's rate of 1e9 is bounded", SGUISize{100, 50}, 1e9f, -1, 400, 200},
        {"a NaN rate samples once per pixel", SGUISize{100, 50}, nan, -1, 100, 50},
        {"a negative rate samples nothing", SGUISize{100, 50}, -1.0f, -1, 0, 0},
        {"a skin's billion y positions are bounded", SGUISize{10, 10}, 1.0f, 1000000000, 10,
         CSurfaceColormapDrawable::kMaxSamples},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int evaluations = 0;
        // No colours are set here, so 0.5 lies between black and white: 127.5, cut to 0x7F in each
        // channel.
        CCounting2Function half([](float, float) { return 0.5f; }, &evaluations);
        SPlot plot(half, c.size);
        plot.map.SetSampleRate(c.sampleRate);
        plot.binding.GetYScale().SetPositionsCount(c.yPositions);
        EXPECT_EQ(plot.map.GetXSamplesCount(), c.nx);
        EXPECT_EQ(plot.map.GetYSamplesCount(), c.ny);
        // The canvas starts in a colour that no case expects, so a pixel left unpainted fails the
        // check.
        SCanvas canvas(c.size.width, c.size.height, 0x123456);
        plot.map.Draw(*canvas.context, nullptr);
        EXPECT_EQ(evaluations, c.nx * c.ny);
        if (c.nx > 1)
        {
            ASSERT_NE(plot.map.GetSampleBitmap(), nullptr);
            // The bitmap may be larger than the samples need, but not smaller.
            EXPECT_GE(plot.map.GetSampleBitmap()->GetSize().width, c.nx);
            EXPECT_GE(plot.map.GetSampleBitmap()->GetSize().height, c.ny);
        }
        // Stretched over the whole plot, or the low colour when nothing was sampled.
        const uint32_t expected = c.nx > 1 ? 0x7F7F7Fu : 0u;
        EXPECT_EQ(canvas.At(0, 0), expected);
        EXPECT_EQ(canvas.At(c.size.width - 1, c.size.height - 1), expected);
    }
}

TEST_F(CSurfaceColormap2DPlotTest, ZChoosesTheColourBetweenLowAndHighInHueSaturationAndValue)
{
    SRGBColor orange;
    // The hue circle has six parts here, with red at 0. Halfway between 0.5 and 5.5 is 3, which is
    // cyan, 0x00FFFF; the short way round would pass through red instead.
    HsvToRgb(orange, 0.5f, 1.0f, 255.0f);
    SRGBColor pink;
    HsvToRgb(pink, 5.5f, 1.0f, 255.0f);
    struct Case
    {
        const char* what;
        SRGBColor low;
        SRGBColor high;
        float z;
        uint32_t colour;
    };
    const Case cases[] = {
        {"z 0 is black", SRGBColor{0, 0, 0}, SRGBColor{255, 255, 255}, 0.0f, 0x000000},
        {"z 0.5 is grey 127", SRGBColor{0, 0, 0}, SRGBColor{255, 255, 255}, 0.5f, 0x7F7F7F},
        {"z 1 is white", SRGBColor{0, 0, 0}, SRGBColor{255, 255, 255}, 1.0f, 0xFFFFFF},
        {"above the z range: the high colour", SRGBColor{0, 0, 0}, SRGBColor{255, 255, 255}, 7.0f, 0xFFFFFF},
        {"below it: the low colour", SRGBColor{0, 0, 0}, SRGBColor{255, 255, 255}, -7.0f, 0x000000},
        {"-inf: the low colour", SRGBColor{0, 0, 0}, SRGBColor{255, 255, 255},
         -std::numeric_limits<float>::infinity(), 0x000000},
        {"hues pass between the two, not across red", orange, pink, 0.5f, 0x00FFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int evaluations = 0;
        const float z = c.z;
        CCounting2Function constant([z](float, float) { return z; }, &evaluations);
        SPlot plot(constant, SGUISize{20, 10});
        plot.map.SetLowColor(c.low);
        plot.map.SetHighColor(c.high);
        SCanvas canvas(20, 10, 0x123456);
        plot.map.Draw(*canvas.context, nullptr);
        EXPECT_EQ(canvas.At(0, 0), c.colour);
        EXPECT_EQ(canvas.At(19, 9), c.colour);
    }
}

TEST_F(CSurfaceColormap2DPlotTest, XRunsToTheRightAndYUpwards)
{
    // White in the top right quarter only: x ≥ 0.5 and y ≥ 0.5.
    int evaluations = 0;
    CCounting2Function corner([](float x, float y) { return x >= 0.5f && y >= 0.5f ? 1.0f : 0.0f; },
                              &evaluations);
    SPlot plot(corner, SGUISize{40, 20});
    SCanvas canvas(40, 20, 0x123456);
    plot.map.Draw(*canvas.context, nullptr);
    // Rows count from the top while y counts from the bottom: row 2 of 20 is at about 0.9, row 17
    // at about 0.15. With one white quarter, a flip of either axis would show.
    EXPECT_EQ(canvas.At(35, 2), 0xFFFFFFu);
    EXPECT_EQ(canvas.At(5, 2), 0x000000u);
    EXPECT_EQ(canvas.At(35, 17), 0x000000u);
    EXPECT_EQ(canvas.At(5, 17), 0x000000u);
}

TEST_F(CSurfaceColormap2DPlotTest, TheWidgetRepaintsWhenItsSurfaceChangesAndReportsItsZoomedPixels)
{
    int evaluations = 0;
    CCounting2Function dark([](float, float) { return 0.0f; }, &evaluations);
    CCounting2Function bright([](float, float) { return 1.0f; }, &evaluations);
    CSurface surface;
    surface.GetSurfaceInfo().GetZAxis().CopyFrom(kUnitAxis);
    surface.SetValue(&dark);
    CSurfaceColormap2DPlot widget;
    widget.SetLowColor(SRGBColor{0, 0, 128});
    widget.SetHighColor(SRGBColor{255, 255, 0});
    widget.SetSurface(&surface);
    CreateIn(widget, 10, 10, 100, 50);
    const auto at = [this](int x, int y)
    { return headless::CaptureWindow(host).At(10 + x, 10 + y) & 0xFFFFFF; };
    EXPECT_EQ(at(50, 25), 0x000080u);
    surface.SetValue(&bright);
    headless::PumpUntilIdle();
    EXPECT_EQ(at(50, 25), 0xFFFF00u);

    // Zoomed 1.5 times, the 50 pixels of height stand for 75, which is 25 more than are visible.
    // The x scale is not zoomed and adds none.
    widget.GetBinding().GetYScale().SetZoom(1.5f);
    EXPECT_EQ(widget.GetXExtraPixels(), 0.0f);
    EXPECT_EQ(widget.GetYExtraPixels(), 25.0f);
}

/**
 * A spectrogram: a tone gliding from 100 Hz up to 5 kHz over 10 s with
 * its level falling, on a frequency axis of 20 Hz .. 20 kHz and a level
 * axis of -60 .. 0 dB, sampled at half the pixels, beside a colour scale
 * of the level axis in the same colours. tests/data holds the picture as
 * seen.
 */
TEST_F(CSurfaceColormap2DPlotTest, ASpectrogramBesideItsColourScaleMatchesItsSnapshot)
{
    int evaluations = 0;
    CCounting2Function glide(
        [](float seconds, float hertz)
        {
            // Distance of a frequency from the tone in octaves. The tone rises by 0.56 octaves a
            // second, so after 10 s it is at 100 × 2^5.6, about 4850 Hz.
            const float octaves = std::log2(hertz / (100.0f * std::exp2(seconds * 0.56f)));
            // On the tone the last two terms cancel, leaving 0 dB at the start and -6 dB after 10
            // s. One octave away the exponential is 0.135, which gives about -52 dB at the start.
            // Far from the tone the level sinks below -60 dB, beyond the axis, and takes the low
            // colour.
            return -6.0f * seconds / 10.0f - 60.0f + 60.0f * std::exp(-octaves * octaves * 2.0f);
        },
        &evaluations);
    CParamInfo level("Level", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB");
    CSurface surface;
    surface.GetSurfaceInfo().GetXAxis().CopyFrom(CParamInfo("Time", ParamTypeReal, 0.0f, 10.0f, 0.0f, "s"));
    surface.GetSurfaceInfo().GetYAxis().CopyFrom(
        CParamInfo("Frequency", ParamTypeReal, 20.0f, 20000.0f, 20.0f, "Hz"));
    surface.GetSurfaceInfo().GetZAxis().CopyFrom(level);
    surface.SetValue(&glide);
    const SRGBColor low{0, 0, 80};
    const SRGBColor high{255, 255, 0};
    CSurfaceColormap2DPlot map;
    map.SetSurface(&surface);
    // Gives each octave the same height. The axis spans a factor of 1000, so 100 Hz lies at log 5
    // / log 1000 = 0.233; on a linear scale it would sit at 0.004.
    map.GetBinding().GetYScale().SetExponential(true);
    map.SetLowColor(low);
    map.SetHighColor(high);
    map.GetColormapDrawable().SetSampleRate(0.5f);
    CColorScale scale(&level);
    scale.GetColorScaleDrawable().SetOrientation(CColorScaleDrawable::Vertical);
    scale.GetColorScaleDrawable().SetLowColor(low);
    scale.GetColorScaleDrawable().SetHighColor(high);
    CreateIn(map, 10, 10, 240, 120);
    CreateIn(scale, 260, 10, 16, 120);
    const headless::Image window = headless::CaptureWindow(host);
    // Every paint takes 120 × 60 samples of the 240 × 120 pixels.
    EXPECT_GT(evaluations, 0);
    // Taking the remainder leaves open how often the window was painted, but not how many samples
    // a paint takes.
    EXPECT_EQ(evaluations % (120 * 60), 0);

    // The scale runs from the low colour at the bottom to the high one at the top.
    EXPECT_EQ(window.At(268, 129) & 0xFFFFFF, 0x000050u);
    EXPECT_EQ(window.At(268, 10) & 0xFFFFFF, 0xFFFF00u);
    // The tone starts at 100 Hz (0.233 of the height from the bottom) near 0 dB; an octave off it is dark.
    const auto green = [&window](int x, int y) { return window.At(10 + x, 10 + y) >> 8 & 0xFF; };
    // Green is 0 in the low colour and 255 in the high one, so it tells loud from quiet. Row 91 of
    // 120 is about 0.24 from the bottom, on the tone; row 60 is near 630 Hz, more than two octaves
    // above it.
    EXPECT_GT(green(2, 91), 190u);
    EXPECT_LT(green(2, 60), 40u);

    // The crop holds both widgets and a border of 10 pixels: 260 + 16 + 10 = 286 wide and 10 + 120
    // + 10 = 140 high.
    graph_test::ExpectMatchesPng(graph_test::Crop(window, 0, 0, 286, 140),
                                 "CSurfaceColormap2DPlot-spectrogram.png", 2);
}

} // namespace
