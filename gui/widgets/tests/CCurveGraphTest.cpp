#include "GraphTestSupport.h"
#include "WidgetTestSupport.h"

#include "core/TMemberCallback.h"
#include "gui/draw/CFont.h"
#include "gui/widgets/CCurveGraph.h"
#include "gui/widgets/CCurveGrid.h"
#include "gui/widgets/CCurveXScale.h"
#include "gui/widgets/CCurveYScale.h"
#include "params/CCurve.h"
#include "params/CFunctionsLibrary.h"
#include "params/CParamFunctionsComposition.h"
#include "params/TParamFunction.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{

using graph_test::CCountingFunction;
using graph_test::SCanvas;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr SRGBColor kInk{200, 40, 0};
constexpr uint32_t kInkWord = 0xC82800;

const CParamInfo kFrequency("Frequency", ParamTypeReal, 20.0f, 20000.0f, 20.0f, "Hz");
const CParamInfo kGain("Gain", ParamTypeReal, -24.0f, 24.0f, 0.0f, "dB");
const CParamInfo kUnit("Unit", ParamTypeReal, 0.0f, 1.0f, 0.0f);

/** A curve with its axes, a binding of it and its graph, of the given size. */
struct SGraph
{
    SGraph(const CParamInfo& x, const CParamInfo& y, const IParamFunction& function, SGUISize size)
        : graph(binding)
    {
        curve.GetCurveInfo().GetXAxis().CopyFrom(x);
        curve.GetCurveInfo().GetYAxis().CopyFrom(y);
        curve.SetValue(&function);
        binding.SetCurve(&curve);
        graph.SetSize(size);
        graph.SetColor(kInk);
    }

    CCurve curve;
    CCurveBinding binding;
    CCurveGraphDrawable graph;
};

/** The response of a peak biquad at 48 kHz in dB, as an equalizer publishes it: magnitude, then TodB. */
class CPeakResponse
{
public:
    CPeakResponse(double centre, double gainDb, double q, int* evaluations)
        : m_magnitude(
              [centre, gainDb, q](float f)
              { return static_cast<float>(graph_test::PeakMagnitude(f, centre, gainDb, q, 48000.0)); },
              evaluations),
          m_decibels(2)
    {
        m_decibels.SetAt(0, &m_magnitude);
        m_decibels.SetAt(1, TParamFunction<&CFunctionsLibrary::TodB>::GetInstance());
    }
    const IParamFunction& Function() const { return m_decibels; }

private:
    CCountingFunction m_magnitude;
    CParamFunctionsComposition m_decibels;
};

/** The rows of column x that differ from white. */
std::set<int> InkedRows(const SCanvas& canvas, int x, int height)
{
    std::set<int> rows;
    for (int y = 0; y < height; ++y)
    {
        if (canvas.At(x, y) != kWhite)
        {
            rows.insert(y);
        }
    }
    return rows;
}

/** The first and last inked rows of column x, or (-1, -1) when none is. */
std::pair<int, int> InkedSpan(const SCanvas& canvas, int x, int height)
{
    const std::set<int> rows = InkedRows(canvas, x, height);
    return rows.empty() ? std::make_pair(-1, -1) : std::make_pair(*rows.begin(), *rows.rbegin());
}

class CCurveGraphTest : public widget_test::WidgetTest
{
};

TEST_F(CCurveGraphTest, ItSamplesTheCurveOncePerPixelOrPerDiscretePosition)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        int width;
        float sampleRate;
        int xPositions;
        float xZoom;
        int evaluations;
        float lastFrequency;
    };
    const Case cases[] = {
        {"one sample per pixel", 200, 1.0f, -1, 1.0f, 200, 20000.0f},
        {"half a sample per pixel", 200, 0.5f, -1, 1.0f, 100, 20000.0f},
        {"eleven discrete positions, whatever the width", 200, 1.0f, 11, 1.0f, 11, 20000.0f},
        {"zoom 2 shows the first half of the range", 200, 1.0f, -1, 2.0f, 200, 632.456f},
        {"a skin's rate of 1e9 is bounded", 200, 1e9f, -1, 1.0f,
         200 * static_cast<int>(CCurveGraphDrawable::kMaxSampleRate), 20000.0f},
        {"a NaN rate samples once per pixel", 200, nan, -1, 1.0f, 200, 20000.0f},
        {"a negative rate draws nothing", 200, -3.0f, -1, 1.0f, 0, 0.0f},
        {"one pixel wide draws nothing", 1, 1.0f, -1, 1.0f, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int evaluations = 0;
        std::vector<float> frequencies;
        CCountingFunction flat(
            [&frequencies](float f)
            {
                frequencies.push_back(f);
                return 0.0f;
            },
            &evaluations);
        SGraph g(kFrequency, kGain, flat, SGUISize{c.width, 100});
        g.binding.GetXScale().SetExponential(true);
        g.binding.GetXScale().SetPositionsCount(c.xPositions);
        g.binding.GetXScale().SetZoom(c.xZoom);
        g.graph.SetSampleRate(c.sampleRate);
        SCanvas canvas(c.width, 100, kWhite);
        g.graph.Draw(*canvas.context, nullptr);
        EXPECT_EQ(evaluations, c.evaluations);
        if (c.evaluations > 0)
        {
            EXPECT_FLOAT_EQ(frequencies.front(), 20.0f);
            EXPECT_NEAR(frequencies.back(), c.lastFrequency, c.lastFrequency * 1e-5f);
        }
    }
}

TEST_F(CCurveGraphTest, ALineRunsThroughTheSamplesWithPositionOneAtTheTop)
{
    // y = x on 0..1: the rising diagonal, one sample per pixel, without anti-aliasing.
    struct Case
    {
        const char* what;
        bool reverse;
        bool vertical;
        SGUISize size;
    };
    const Case cases[] = {
        {"normal", false, false, SGUISize{21, 11}},
        {"a reversed y scale draws upside down", true, false, SGUISize{21, 11}},
        {"vertical: x runs upwards, values to the right", false, true, SGUISize{11, 21}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        int evaluations = 0;
        CCountingFunction ramp([](float x) { return x; }, &evaluations);
        SGraph g(kUnit, kUnit, ramp, c.size);
        g.binding.GetYScale().SetState(c.reverse);
        g.binding.SetVertical(c.vertical);
        g.graph.SetAntiAlias(false);
        // 21 samples whatever the size.
        g.binding.GetXScale().SetPositionsCount(21);
        SCanvas canvas(c.size.width, c.size.height, kWhite);
        g.graph.Draw(*canvas.context, nullptr);
        // 21 samples, one pixel apart along x; GDI leaves the last one out.
        for (int i = 0; i < 21; ++i)
        {
            const float p = static_cast<float>(i) / 20.0f;
            const float q = c.reverse ? 1.0f - p : p;
            if (c.vertical)
            {
                const int y = 20 - i;
                const int x = static_cast<int>(10.0f * q + 0.5f);
                for (int column = 0; column < 11; ++column)
                {
                    EXPECT_EQ(canvas.At(column, y), i < 20 && column == x ? kInkWord : kWhite)
                        << "row " << y << " column " << column;
                }
            }
            else
            {
                const std::set<int> expected =
                    i < 20 ? std::set<int>{10 - static_cast<int>(10.0f * q + 0.5f)} : std::set<int>{};
                EXPECT_EQ(InkedRows(canvas, i, 11), expected) << "column " << i;
            }
        }
    }
}

TEST_F(CCurveGraphTest, BarsGrowFromTheDefaultValueUpAndDown)
{
    // From -10 to +10 over 11 samples, on an axis of -10 .. +10 whose default is 0: the base is row 10 of 21.
    int evaluations = 0;
    CCountingFunction ramp([](float x) { return 20.0f * x - 10.0f; }, &evaluations);
    const CParamInfo level("Level", ParamTypeReal, -10.0f, 10.0f, 0.0f);
    SGraph g(kUnit, level, ramp, SGUISize{11, 21});
    g.graph.SetGraphStyle(CCurveGraphDrawable::EGraphStyle::Bars);
    g.graph.SetAntiAlias(false);
    SCanvas canvas(11, 21, kWhite);
    g.graph.Draw(*canvas.context, nullptr);
    for (int i = 0; i < 11; ++i)
    {
        // The sample's row: 20 − r(20 q) with q = i / 10.
        const int sample = 20 - 2 * i;
        std::set<int> expected;
        if (sample == 10)
        {
            expected.insert(10);
        }
        for (int y = std::min(sample + 1, 10); y <= std::max(sample - 1, 10) && sample != 10; ++y)
        {
            expected.insert(y);
        }
        EXPECT_EQ(InkedRows(canvas, i, 21), expected) << "column " << i;
    }

    // Anti-aliased bars reach as far, on the same side of the base.
    g.graph.SetAntiAlias(true);
    SCanvas smooth(11, 21, kWhite);
    g.graph.Draw(*smooth.context, nullptr);
    EXPECT_EQ(InkedRows(smooth, 5, 21), (std::set<int>{10}));
    EXPECT_EQ(InkedSpan(smooth, 8, 21), std::make_pair(4, 10));
    EXPECT_EQ(InkedSpan(smooth, 1, 21), std::make_pair(10, 18));
}

TEST_F(CCurveGraphTest, SamplesTheCurveCannotGiveAreDrawnOnTheEdgeOfTheAxis)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 21 samples: silence (−inf dB) at sample 4, NaN at 10, +inf at 14, 1e30 dB at 17, else 0 dB.
    int evaluations = 0;
    CCountingFunction broken(
        [=](float x)
        {
            const int i = static_cast<int>(x * 20.0f + 0.5f);
            return i == 4 ? -inf : i == 10 ? nan : i == 14 ? inf : i == 17 ? 1e30f : 0.0f;
        },
        &evaluations);
    SGraph g(kUnit, kGain, broken, SGUISize{21, 11});
    g.graph.SetAntiAlias(false);
    SCanvas line(21, 11, kWhite);
    g.graph.Draw(*line.context, nullptr);
    const struct
    {
        int column;
        int row;
    } vertices[] = {{0, 5}, {4, 10}, {10, 10}, {14, 0}, {19, 5}};
    for (const auto& vertex : vertices)
    {
        EXPECT_EQ(line.At(vertex.column, vertex.row), kInkWord) << "column " << vertex.column;
    }
    // Toward 1e30 dB the line leaves through the top: the columns beside it reach row 0.
    EXPECT_EQ(InkedSpan(line, 16, 11).first, 0);

    // Bars from 0 dB to the bottom edge for silence; anti-aliased, both kinds reach the edges.
    for (bool antiAlias : {false, true})
    {
        SCOPED_TRACE(antiAlias ? "anti-aliased bars" : "bars");
        g.graph.SetGraphStyle(CCurveGraphDrawable::EGraphStyle::Bars);
        g.graph.SetAntiAlias(antiAlias);
        SCanvas bars(21, 11, kWhite);
        g.graph.Draw(*bars.context, nullptr);
        EXPECT_EQ(InkedSpan(bars, 4, 11), std::make_pair(5, antiAlias ? 10 : 9));
        EXPECT_EQ(InkedSpan(bars, 10, 11), std::make_pair(5, antiAlias ? 10 : 9));
        EXPECT_EQ(InkedSpan(bars, 14, 11), std::make_pair(antiAlias ? 0 : 1, 5));
        EXPECT_EQ(InkedSpan(bars, 17, 11), std::make_pair(0, 5));
    }
}

TEST_F(CCurveGraphTest, ATargetWithoutPixelMemoryGetsTheSamePixelsThroughAnOffscreenSection)
{
    int evaluations = 0;
    CPeakResponse peak(1000.0, 12.0, 1.0, &evaluations);
    SGraph g(kFrequency, kGain, peak.Function(), SGUISize{120, 60});
    g.binding.GetXScale().SetExponential(true);
    const SRGBColor paper{30, 60, 90};
    SCanvas direct(120, 60, 0x1E3C5A);
    g.graph.Draw(*direct.context, nullptr);

    CGUICompatibleBitmap device(nullptr, SGUISize{120, 60});
    ASSERT_EQ(device.GetBits(), nullptr);
    std::unique_ptr<IGUIDrawContext> context(device.CreateDrawContext(nullptr));
    context->FillRect(SGUIRect{0, 0, 120, 60}, paper);
    g.graph.Draw(*context, nullptr);
    EXPECT_EQ(headless::CaptureBitmap(device.GetHandle()).pixels, direct.Image().pixels);

    // A partial repaint changes only the area asked for; lines cut at its edges end there, so the
    // pixels along its border may differ from those of a whole repaint.
    context->FillRect(SGUIRect{0, 0, 120, 60}, paper);
    const SGUIRect area{50, 5, 30, 40};
    g.graph.Draw(*context, &area);
    const headless::Image partial = headless::CaptureBitmap(device.GetHandle());
    const headless::Image whole = direct.Image();
    int inked = 0;
    for (int y = 0; y < 60; ++y)
    {
        for (int x = 0; x < 120; ++x)
        {
            const bool inside = x >= 50 && x < 80 && y >= 5 && y < 45;
            const bool border = inside && (x == 50 || x == 79 || y == 5 || y == 44);
            if (!border)
            {
                const uint32_t expected = inside ? whole.At(x, y) : 0x1E3C5A;
                ASSERT_EQ(partial.At(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << ", " << y;
            }
            inked += inside && !border && (whole.At(x, y) & 0xFFFFFF) != 0x1E3C5A;
        }
    }
    EXPECT_GT(inked, 20);
}

TEST_F(CCurveGraphTest, ThroughAnOffscreenSectionLinesAndBarsKeepTheirPixelsWhereverTheyReach)
{
    // A curve high in the view: the lines keep to a band near the top, the bars grow to it from the bottom;
    // and one that steps from low to high between the 48th and 49th pixels, where runs of samples meet.
    int evaluations = 0;
    CCountingFunction high([](float f) { return 0.75f + 0.1f * std::sin(f / 700.0f); }, &evaluations);
    CCountingFunction step([](float f) { return f < 8000.0f ? 0.1f : 0.9f; }, &evaluations);
    struct SStyle
    {
        CCurveGraphDrawable::EGraphStyle style;
        bool antiAlias;
        bool vertical;
    };
    const SStyle styles[] = {
        {CCurveGraphDrawable::EGraphStyle::Line, true, false},
        {CCurveGraphDrawable::EGraphStyle::Line, false, false},
        {CCurveGraphDrawable::EGraphStyle::Bars, true, false},
        {CCurveGraphDrawable::EGraphStyle::Bars, false, false},
        {CCurveGraphDrawable::EGraphStyle::Bars, true, true},
        {CCurveGraphDrawable::EGraphStyle::Bars, false, true},
    };
    for (const CCountingFunction* function : {&high, &step})
    {
        for (const SStyle& style : styles)
        {
            SCOPED_TRACE(std::string(function == &step ? "step, " : "") +
                         (style.style == CCurveGraphDrawable::EGraphStyle::Bars ? "bars" : "line") +
                         (style.antiAlias ? ", anti-aliased" : "") + (style.vertical ? ", vertical" : ""));
            SGraph g(kFrequency, kUnit, *function, SGUISize{120, 60});
            g.binding.SetVertical(style.vertical);
            g.graph.SetGraphStyle(style.style);
            g.graph.SetAntiAlias(style.antiAlias);
            SCanvas direct(120, 60, 0x1E3C5A);
            g.graph.Draw(*direct.context, nullptr);

            CGUICompatibleBitmap device(nullptr, SGUISize{120, 60});
            std::unique_ptr<IGUIDrawContext> context(device.CreateDrawContext(nullptr));
            context->FillRect(SGUIRect{0, 0, 120, 60}, SRGBColor{30, 60, 90});
            g.graph.Draw(*context, nullptr);
            EXPECT_EQ(headless::CaptureBitmap(device.GetHandle()).pixels, direct.Image().pixels);

            // A partial repaint stays inside the area asked for.
            context->FillRect(SGUIRect{0, 0, 120, 60}, SRGBColor{30, 60, 90});
            const SGUIRect area{50, 5, 30, 40};
            g.graph.Draw(*context, &area);
            const headless::Image partial = headless::CaptureBitmap(device.GetHandle());
            int inked = 0;
            for (int y = 0; y < 60; ++y)
            {
                for (int x = 0; x < 120; ++x)
                {
                    const bool inside = x >= 50 && x < 80 && y >= 5 && y < 45;
                    const bool paper = (partial.At(x, y) & 0xFFFFFF) == 0x1E3C5A;
                    ASSERT_TRUE(inside || paper) << x << ", " << y;
                    inked += paper ? 0 : 1;
                }
            }
            EXPECT_GT(inked, 10);
        }
    }
}

TEST_F(CCurveGraphTest, HitsFallWithinTwoPixelsOfTheLineOrOnABar)
{
    int evaluations = 0;
    CCountingFunction half([](float) { return 0.5f; }, &evaluations);
    SGraph g(kUnit, kUnit, half, SGUISize{11, 11});
    // y_c = 0.5 × 10 + 0.5: row 5; the line hits rows 3 to 6.
    std::set<int> hits;
    for (int y = 0; y < 11; ++y)
    {
        if (g.graph.HitTest(SGUIPoint{4, y}))
        {
            hits.insert(y);
        }
    }
    EXPECT_EQ(hits, (std::set<int>{3, 4, 5, 6}));
    // Bars from the default 0 (row 10): above the base from the curve's row down.
    g.graph.SetGraphStyle(CCurveGraphDrawable::EGraphStyle::Bars);
    hits.clear();
    for (int y = 0; y < 11; ++y)
    {
        if (g.graph.HitTest(SGUIPoint{4, y}))
        {
            hits.insert(y);
        }
    }
    EXPECT_EQ(hits, (std::set<int>{5, 6, 7, 8, 9}));
}

TEST_F(CCurveGraphTest, TheWidgetRepaintsWhenItsCurveChangesAndReportsItsZoomedPixels)
{
    int evaluations = 0;
    CCountingFunction low([](float) { return 0.25f; }, &evaluations);
    CCountingFunction high([](float) { return 0.75f; }, &evaluations);
    CCurve curve;
    curve.SetValue(&low);
    curve.GetCurveInfo().GetXAxis().CopyFrom(kUnit);
    curve.GetCurveInfo().GetYAxis().CopyFrom(kUnit);
    CCurveGraph widget;
    widget.GetGraphDrawable().SetColor(SRGBColor{255, 255, 255});
    widget.SetCurve(&curve);
    CreateIn(widget, 10, 10, 101, 41);
    // The brightest row of the middle column: an anti-aliased line of one-pixel segments is never quite
    // white.
    const auto rowOfLine = [this]()
    {
        const headless::Image window = headless::CaptureWindow(host);
        int row = -1;
        uint32_t brightest = 0;
        for (int y = 0; y < 41; ++y)
        {
            if ((window.At(10 + 50, 10 + y) & 0xFF) > brightest)
            {
                brightest = window.At(10 + 50, 10 + y) & 0xFF;
                row = y;
            }
        }
        return row;
    };
    EXPECT_EQ(rowOfLine(), 30);
    curve.SetValue(&high);
    headless::PumpUntilIdle();
    EXPECT_EQ(rowOfLine(), 10);

    int extraChanges = 0;
    struct SCounter
    {
        int* count;
        void Count() { ++*count; }
    } counter{&extraChanges};
    TMemberCallback<SCounter> listener(&counter, &SCounter::Count);
    widget.GetExtraPixelsNotifier().AddListener(&listener);
    widget.GetBinding().GetXScale().SetZoom(3.0f);
    EXPECT_EQ(extraChanges, 1);
    EXPECT_EQ(widget.GetXExtraPixels(), 202.0f);
    EXPECT_EQ(widget.GetYExtraPixels(), 0.0f);
    widget.SetSize(SGUISize{51, 41});
    headless::PumpUntilIdle();
    EXPECT_EQ(extraChanges, 2);
    EXPECT_EQ(widget.GetXExtraPixels(), 102.0f);
    widget.GetExtraPixelsNotifier().RemoveListener(&listener);
}

/**
 * An equalizer's display: a peak of +12 dB at 1 kHz (Q 1) over 20 Hz ..
 * 20 kHz and ±24 dB, as an anti-aliased line over a grid with both
 * rulers, and as bars from 0 dB below it. tests/data holds the picture as
 * seen.
 */
TEST_F(CCurveGraphTest, AResponseCurveMatchesItsSnapshot)
{
    int evaluations = 0;
    CPeakResponse peak(1000.0, 12.0, 1.0, &evaluations);
    CCurve curve;
    curve.GetCurveInfo().GetXAxis().CopyFrom(kFrequency);
    curve.GetCurveInfo().GetYAxis().CopyFrom(kGain);
    curve.SetValue(&peak.Function());

    CFont font;
    font.SetFaceName("DejaVu Sans");
    font.SetHeight(-10);
    font.SetQuality(3);
    // The graphs sample a continuous frequency axis; the grid and the rulers mark its decades.
    CCurveGrid grid;
    grid.SetCurve(&curve);
    grid.GetBinding().GetXScale().SetExponential(true);
    grid.GetBinding().GetXScale().SetPositionsCount(4);
    grid.GetBinding().GetYScale().SetPositionsCount(9);
    grid.GetGridDrawable().SetGridPen(SRGBColor{60, 70, 82}, 0);
    grid.GetGridDrawable().SetOriginPen(SRGBColor{110, 120, 132}, 0);
    grid.GetGridDrawable().SetSubdivisionPen(SRGBColor{40, 48, 58}, 0);
    grid.GetGridDrawable().SetSubdivisionCount(CGridDrawable::XAxis, 2);
    CCurveGraph line;
    line.SetCurve(&curve);
    line.GetBinding().GetXScale().SetExponential(true);
    line.GetGraphDrawable().SetColor(SRGBColor{250, 180, 40});
    CCurveYScale yRuler;
    yRuler.SetCurve(&curve);
    yRuler.GetBinding().GetYScale().SetPositionsCount(5);
    yRuler.GetRulerDrawable().GetFormatter().SetNumberFormat("%+.0f");
    yRuler.GetRulerDrawable().SetFont(&font);
    yRuler.GetRulerDrawable().SetMargin(6);
    yRuler.SetTextColor(SRGBColor{170, 180, 190});
    CCurveXScale xRuler;
    xRuler.SetCurve(&curve);
    xRuler.GetBinding().GetXScale().SetExponential(true);
    xRuler.GetBinding().GetXScale().SetPositionsCount(4);
    xRuler.GetRulerDrawable().GetFormatter().SetNumberFormat("%.0f");
    xRuler.GetRulerDrawable().GetFormatter().SetTemplate("{value}");
    xRuler.GetRulerDrawable().GetFormatter().SetSIPrefixes(true);
    xRuler.GetRulerDrawable().SetFont(&font);
    xRuler.GetRulerDrawable().SetMargin(20);
    xRuler.SetTextColor(SRGBColor{170, 180, 190});
    CCurveGraph bars;
    bars.SetCurve(&curve);
    bars.GetBinding().GetXScale().SetExponential(true);
    bars.GetGraphDrawable().SetGraphStyle(CCurveGraphDrawable::EGraphStyle::Bars);
    bars.GetGraphDrawable().SetSampleRate(0.25f);
    bars.GetGraphDrawable().SetColor(SRGBColor{90, 170, 250});

    CreateIn(grid, 50, 10, 300, 150);
    CreateIn(line, 50, 10, 300, 150);
    // The rulers reach past the graph by their margins, so that their positions line up with its pixels.
    CreateIn(yRuler, 4, 4, 44, 162);
    CreateIn(xRuler, 30, 162, 340, 16);
    CreateIn(bars, 50, 185, 300, 100);
    const headless::Image window = headless::CaptureWindow(host);

    // The top of the peak: 1 kHz is at 0.566 of the width, +12 dB at row 37.25 of the line graph.
    const int column = 50 + static_cast<int>(299.0 * std::log(50.0) / std::log(1000.0));
    int brightest = -1;
    uint32_t red = 0;
    for (int y = 0; y < 150; ++y)
    {
        if ((window.At(column, 10 + y) >> 16 & 0xFF) > red)
        {
            red = window.At(column, 10 + y) >> 16 & 0xFF;
            brightest = y;
        }
    }
    EXPECT_GE(brightest, 36);
    EXPECT_LE(brightest, 38);
    // Its bar rises from the 0 dB row (49.5) to about +12 dB (row 24.75); beside the peak none rises.
    const auto blue = [&window](int x, int y) { return window.At(50 + x, 185 + y) & 0xFF; };
    EXPECT_GT(blue(170, 30), 150u);
    EXPECT_GT(blue(170, 45), 150u);
    EXPECT_LT(blue(170, 20), 100u);
    EXPECT_LT(blue(170, 55), 100u);
    EXPECT_LT(blue(10, 45), 100u);

    graph_test::ExpectMatchesPng(graph_test::Crop(window, 0, 0, 380, 290), "CCurveGraph-response.png", 2);
}

} // namespace
