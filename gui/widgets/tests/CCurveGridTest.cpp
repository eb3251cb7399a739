#include "GraphTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/draw/CGUIDrawContext.h"
#include "gui/widgets/CCurveGrid.h"
#include "gui/widgets/CCurveXScale.h"
#include "gui/widgets/CCurveYScale.h"
#include "params/CCurve.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace
{

using graph_test::SCanvas;

constexpr uint32_t kCurveGridWhite = 0xFFFFFF;

constexpr SRGBColor kOriginColour{255, 0, 0};
constexpr uint32_t kOrigin = 0xFF0000;
constexpr uint32_t kGrid = 0x000000;

/** The colours of column 3, by row, where a line crosses it. */
std::map<int, uint32_t> LineRows(CGridDrawable& grid, int height)
{
    SCanvas canvas(7, height, kCurveGridWhite);
    grid.Draw(*canvas.context, nullptr);
    std::map<int, uint32_t> rows;
    for (int y = 0; y < height; ++y)
    {
        if (canvas.At(3, y) != kCurveGridWhite)
        {
            rows[y] = canvas.At(3, y);
        }
    }
    return rows;
}

class CCurveGridTest : public widget_test::WidgetTest
{
};

TEST_F(CCurveGridTest, TheGridFollowsTheAxesOfItsCurve)
{
    using Rows = std::map<int, uint32_t>;
    CCurve gain;
    gain.GetCurveInfo().GetYAxis().CopyFrom(CParamInfo("Gain", ParamTypeReal, -24.0f, 24.0f, 0.0f, "dB"));
    CCurve level;
    level.GetCurveInfo().GetYAxis().CopyFrom(CParamInfo("Level", ParamTypeReal, -60.0f, 0.0f, -60.0f, "dB"));
    CCurveGrid grid;
    grid.GetGridDrawable().SetOriginPen(kOriginColour, 0);
    grid.GetGridDrawable().SetSize(SGUISize{7, 49});
    EXPECT_EQ(LineRows(grid.GetGridDrawable(), 49), Rows{}) << "no curve, no axes";

    // ±24 dB in steps of 12 from the 0 dB origin in the middle; two x positions put lines at both ends
    // only, none across column 3.
    grid.SetCurve(&gain);
    grid.GetBinding().GetXScale().SetPositionsCount(2);
    grid.GetBinding().GetYScale().SetPositionsCount(5);
    EXPECT_EQ(LineRows(grid.GetGridDrawable(), 49),
              (Rows{{0, kGrid}, {12, kGrid}, {24, kOrigin}, {36, kGrid}, {48, kGrid}}));
    // The axis changes under the bound curve: 0 dB is now its top.
    gain.GetCurveInfo().GetYAxis().SetMin(-48.0f);
    gain.GetCurveInfo().GetYAxis().SetMax(0.0f);
    EXPECT_EQ(LineRows(grid.GetGridDrawable(), 49),
              (Rows{{0, kOrigin}, {12, kGrid}, {24, kGrid}, {36, kGrid}, {48, kGrid}}));
    // Zoomed onto the upper half (-24 .. 0 dB), the window holds three of the five positions.
    grid.GetBinding().GetYScale().SetZoom(2.0f);
    grid.GetBinding().GetYScale().SetOffset(1.0f);
    EXPECT_EQ(LineRows(grid.GetGridDrawable(), 49), (Rows{{0, kOrigin}, {24, kGrid}, {48, kGrid}}));
    grid.GetBinding().GetYScale().SetZoom(1.0f);
    // Another curve, whose default lies at the bottom.
    grid.SetCurve(&level);
    grid.GetBinding().GetXScale().SetPositionsCount(2);
    EXPECT_EQ(LineRows(grid.GetGridDrawable(), 49),
              (Rows{{0, kGrid}, {12, kGrid}, {24, kGrid}, {36, kGrid}, {48, kOrigin}}));
    grid.GetBinding().GetYScale().SetPositionsCount(3);
    EXPECT_EQ(LineRows(grid.GetGridDrawable(), 49), (Rows{{0, kGrid}, {24, kGrid}, {48, kOrigin}}));
}

TEST_F(CCurveGridTest, TheCurveRulersLabelItsXAxisAlongTheWidthAndItsYAxisUpTheHeight)
{
    CCurve curve;
    curve.GetCurveInfo().GetXAxis().CopyFrom(
        CParamInfo("Frequency", ParamTypeReal, 0.0f, 400.0f, 0.0f, "Hz"));
    curve.GetCurveInfo().GetYAxis().CopyFrom(CParamInfo("Gain", ParamTypeReal, -6.0f, 6.0f, 0.0f, "dB"));
    CCurveXScale xRuler;
    xRuler.SetCurve(&curve);
    CCurveYScale yRuler;
    yRuler.SetCurve(&curve);
    for (CCurveBinding* binding : {&xRuler.GetBinding(), &yRuler.GetBinding()})
    {
        binding->GetXScale().SetPositionsCount(3);
        binding->GetYScale().SetPositionsCount(3);
    }
    struct Case
    {
        const char* what;
        CRulerDrawable& ruler;
        IParamInfo* axis;
        CRulerDrawable::EOrientation orientation;
        SGUISize size;
    };
    const Case cases[] = {
        {"x", xRuler.GetRulerDrawable(), curve.GetInfo()->GetXInfo(), CRulerDrawable::Horizontal,
         SGUISize{161, 16}},
        {"y", yRuler.GetRulerDrawable(), curve.GetInfo()->GetYInfo(), CRulerDrawable::Vertical,
         SGUISize{60, 81}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.ruler.GetOrientation(), c.orientation);
        // The same as a ruler of that orientation over a scale of the axis.
        CValueScale scale(c.axis);
        scale.SetPositionsCount(3);
        CRulerDrawable reference(scale);
        reference.SetOrientation(c.orientation);
        reference.SetSize(c.size);
        c.ruler.SetSize(c.size);
        SCanvas drawn(c.size.width, c.size.height, kCurveGridWhite);
        c.ruler.Draw(*drawn.context, nullptr);
        SCanvas expected(c.size.width, c.size.height, kCurveGridWhite);
        reference.Draw(*expected.context, nullptr);
        EXPECT_EQ(drawn.Image().pixels, expected.Image().pixels);
        EXPECT_NE(drawn.Image().pixels, SCanvas(c.size.width, c.size.height, kCurveGridWhite).Image().pixels);
    }
}

/** A curve over axes 0..1 (real, defaults at 0) whose function is `f`, counting its evaluations. */
struct SBandCurve
{
    explicit SBandCurve(std::function<float(float)> f) : function(std::move(f), &evaluations)
    {
        curve.GetCurveInfo().GetXAxis().CopyFrom(CParamInfo("x", ParamTypeReal, 0.0f, 1.0f, 0.0f));
        curve.GetCurveInfo().GetYAxis().CopyFrom(CParamInfo("y", ParamTypeReal, 0.0f, 1.0f, 0.0f));
        curve.SetValue(&function);
    }
    int evaluations = 0;
    graph_test::CCountingFunction function;
    CCurve curve;
};

/** The rows of column x that the drawable's hit test takes. */
std::vector<int> HitRows(IGUIDrawable& drawable, int x, int height)
{
    std::vector<int> rows;
    for (int y = 0; y < height; ++y)
    {
        if (drawable.HitTest(SGUIPoint{x, y}))
        {
            rows.push_back(y);
        }
    }
    return rows;
}

TEST_F(CCurveGridTest, OlderGenerationTheScalesAndTheGridHitOnlyInABandAroundTheirCurve)
{
    // A y scale 101 pixels high over a curve at 0.5 everywhere: rows 49 and 50, whatever the column.
    SBandCurve flat([](float) { return 0.5f; });
    CCurveYScale yScale;
    yScale.SetCurve(&flat.curve);
    yScale.SetHitTest(ECurveHitTest::CurveBand);
    EXPECT_TRUE(yScale.IsMouseSensitive());
    yScale.GetRulerDrawable().SetSize(SGUISize{40, 101});
    for (const int x : {0, 20, 39})
    {
        EXPECT_EQ(HitRows(yScale.GetRulerDrawable(), x, 101), (std::vector<int>{49, 50})) << x;
    }

    // A grid over the rising diagonal: on the curve's row and the one above it.
    SBandCurve rising([](float x) { return x; });
    CCurveGrid grid;
    grid.SetCurve(&rising.curve);
    grid.SetHitTest(ECurveHitTest::CurveBand);
    grid.GetGridDrawable().SetSize(SGUISize{101, 101});
    for (const int x : {0, 37, 50, 99})
    {
        EXPECT_EQ(HitRows(grid.GetGridDrawable(), x, 101), (std::vector<int>{99 - x, 100 - x})) << x;
    }
    EXPECT_EQ(HitRows(grid.GetGridDrawable(), 100, 101), (std::vector<int>{0}));

    // A click on an x scale's label away from the curve (at 0: the bottom rows) misses; the current
    // generation's scale takes it.
    SBandCurve low([](float) { return 0.0f; });
    CCurveXScale xScale;
    xScale.SetCurve(&low.curve);
    xScale.GetBinding().GetXScale().SetPositionsCount(3);
    xScale.GetRulerDrawable().SetSize(SGUISize{161, 16});
    EXPECT_TRUE(xScale.GetRulerDrawable().HitTest(SGUIPoint{80, 4}));
    EXPECT_FALSE(xScale.IsMouseSensitive());
    xScale.SetHitTest(ECurveHitTest::CurveBand);
    EXPECT_FALSE(xScale.GetRulerDrawable().HitTest(SGUIPoint{80, 4}));
    EXPECT_EQ(HitRows(xScale.GetRulerDrawable(), 80, 16), (std::vector<int>{14, 15}));
    xScale.SetHitTest(ECurveHitTest::Everywhere);
    EXPECT_TRUE(xScale.GetRulerDrawable().HitTest(SGUIPoint{80, 4}));
}

TEST_F(CCurveGridTest, OlderGenerationAnAxisDrawsWithTwoVisiblePositionsAndAContinuousYScaleCountsItsHeight)
{
    CCurve curve;
    curve.GetCurveInfo().GetXAxis().CopyFrom(
        CParamInfo("Frequency", ParamTypeReal, 0.0f, 400.0f, 0.0f, "Hz"));
    curve.GetCurveInfo().GetYAxis().CopyFrom(CParamInfo("Gain", ParamTypeReal, -6.0f, 6.0f, 0.0f, "dB"));
    const auto blank = [](const SGUISize& size) { return SCanvas(size.width, size.height, kCurveGridWhite); };
    const auto drawn = [&blank](CRulerDrawable& ruler)
    {
        SCanvas canvas = blank(ruler.GetSize());
        ruler.Draw(*canvas.context, nullptr);
        return canvas.Image().pixels;
    };
    /** A vertical ruler over the y axis with `count` positions, as a continuous scale counting them draws. */
    const auto counted = [&curve, &drawn](int count, const SGUISize& size)
    {
        CValueScale scale(curve.GetInfo()->GetYInfo());
        scale.SetPositionsCount(count);
        CRulerDrawable reference(scale);
        reference.SetOrientation(CRulerDrawable::Vertical);
        reference.SetSize(size);
        return drawn(reference);
    };
    const struct
    {
        ECurveGraduations rule;
        bool zoomedDraws;
        int continuousCount;
    } cases[] = {{ECurveGraduations::MoreThanOne, true, 31}, {ECurveGraduations::AtLeastTwo, false, 121}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rule == ECurveGraduations::AtLeastTwo ? "at least two" : "more than one");
        // Two positions zoomed by 1.5 show 1.67 of them: lines and labels at most one step apart.
        CCurveGrid grid;
        grid.SetCurve(&curve);
        grid.SetGraduations(c.rule);
        grid.GetGridDrawable().SetOriginPen(kOriginColour, 0);
        grid.GetGridDrawable().SetSize(SGUISize{7, 49});
        grid.GetBinding().GetXScale().SetPositionsCount(2);
        grid.GetBinding().GetYScale().SetPositionsCount(2);
        grid.GetBinding().GetYScale().SetZoom(1.5f);
        EXPECT_EQ(!LineRows(grid.GetGridDrawable(), 49).empty(), c.zoomedDraws);
        grid.GetBinding().GetYScale().SetZoom(1.0f);
        EXPECT_FALSE(LineRows(grid.GetGridDrawable(), 49).empty());

        CCurveXScale xScale;
        xScale.SetCurve(&curve);
        xScale.SetGraduations(c.rule);
        xScale.GetBinding().GetXScale().SetPositionsCount(2);
        xScale.GetBinding().GetXScale().SetZoom(1.5f);
        xScale.GetRulerDrawable().SetSize(SGUISize{161, 16});
        EXPECT_EQ(drawn(xScale.GetRulerDrawable()) != blank(SGUISize{161, 16}).Image().pixels, c.zoomedDraws);

        // A continuous y scale 31 pixels wide and 121 high: a label per pixel of its width or of its height
        // (odd counts, so that the default of the reference's discrete positions is the same 0.5).
        CCurveYScale yScale;
        yScale.SetCurve(&curve);
        yScale.SetGraduations(c.rule);
        yScale.GetBinding().GetYScale().SetPositionsCount(-1);
        const SGUISize size{31, 121};
        yScale.GetRulerDrawable().SetSize(size);
        EXPECT_EQ(drawn(yScale.GetRulerDrawable()), counted(c.continuousCount, size));
        EXPECT_NE(counted(31, size), counted(121, size));
    }
}

TEST_F(CCurveGridTest, AScaleReachingItsLastPositionBySummedStepsStillLabelsPositionOne)
{
    // Position k of n is k × (1 / (n - 1)) in single precision, which can pass 1 by a rounding.
    for (const int n : {3, 7, 10, 11, 13, 49, 101})
    {
        int evaluations = 0;
        graph_test::CCountingFunction forward([](float x) { return x; }, &evaluations);
        CParamInfo info("x", ParamTypeReal, 0.0f, 1.0f, 0.0f);
        CValueScale scale(&info);
        scale.SetRules(SValueScaleRules{SValueScaleRules::EZoom::AnyPositive,
                                        SValueScaleRules::ETrigger::NearestInteger,
                                        SValueScaleRules::EEmptyRange::Maximum});
        scale.SetResponseFunctions(&forward, nullptr);
        scale.SetPositionsCount(n);
        CRulerDrawable ruler(scale);
        ruler.SetSize(SGUISize{401, 16});
        SCanvas canvas(401, 16, kCurveGridWhite);
        evaluations = 0;
        ruler.Draw(*canvas.context, nullptr);
        // One value per label: the positions 0 to 1 and no more.
        EXPECT_EQ(evaluations, n) << n;
    }
}

/** Counts the lines of the pens it makes and the texts it draws; drawing goes on into the bitmap. */
class CCountingContext : public CGUIMemoryDrawContext
{
public:
    explicit CCountingContext(IGUIBitmap* bitmap) : CGUIMemoryDrawContext(nullptr, bitmap) {}
    IGUIPen* CreatePen(const SRGBColor& colour, int32_t style, const SGUIPoint& width) override
    {
        return new CCountingPen(CGUIMemoryDrawContext::CreatePen(colour, style, width), &steps);
    }
    void DrawText(const char* text, const SGUIPoint& point) override
    {
        ++steps;
        CGUIMemoryDrawContext::DrawText(text, point);
    }
    void DrawTextInRect(const char* text, const SGUIRect& rect, const STextFormat& format) override
    {
        ++steps;
        CGUIMemoryDrawContext::DrawTextInRect(text, rect, format);
    }

    int steps = 0;

private:
    class CCountingPen : public IGUIPen
    {
    public:
        CCountingPen(IGUIPen* pen, int* steps) : m_pen(pen), m_steps(steps) {}
        void DrawLine(const SGUIPoint& from, const SGUIPoint& to) override
        {
            ++*m_steps;
            m_pen->DrawLine(from, to);
        }
        void DrawPolyline(const SGUIPoint* points, int32_t count) override
        {
            ++*m_steps;
            m_pen->DrawPolyline(points, count);
        }
        void DrawPoint(const SGUIPoint& point) override
        {
            ++*m_steps;
            m_pen->DrawPoint(point);
        }

    private:
        std::unique_ptr<IGUIPen> m_pen;
        int* m_steps;
    };
};

TEST_F(CCurveGridTest, HostileZoomsCountsAndSizesEndWithinABoundedNumberOfSteps)
{
    // Every walk of the scales and the grid visits at most 4 × 8192 + 16 graduations.
    constexpr int kWalk = 4 * 8192 + 16;
    const float zooms[] = {0.0f, -1.0f, 1e-30f, NAN};
    const int32_t counts[] = {0, 1, 2147483647};
    const SGUISize sizes[] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
    std::set<std::tuple<float, int32_t, int32_t, int32_t>> drawnCases;
    // The older rules let zooms below 1 through; the current ones store them as 1.
    for (const bool older : {true})
    {
        for (const float zoom : zooms)
        {
            for (const int32_t count : counts)
            {
                for (const SGUISize& size : sizes)
                {
                    SCOPED_TRACE(::testing::Message()
                                 << (older ? "older" : "current") << " zoom " << zoom << " count " << count
                                 << " size " << size.width << "x" << size.height);
                    SBandCurve rising([](float x) { return x; });
                    CCurveGrid grid;
                    CCurveXScale xScale;
                    CCurveYScale yScale;
                    grid.SetCurve(&rising.curve);
                    xScale.SetCurve(&rising.curve);
                    yScale.SetCurve(&rising.curve);
                    for (CCurveBinding* binding :
                         {&grid.GetBinding(), &xScale.GetBinding(), &yScale.GetBinding()})
                    {
                        for (CValueScale* scale : {&binding->GetXScale(), &binding->GetYScale()})
                        {
                            if (older)
                            {
                                scale->SetRules(SValueScaleRules{SValueScaleRules::EZoom::AnyPositive,
                                                                 SValueScaleRules::ETrigger::NearestInteger,
                                                                 SValueScaleRules::EEmptyRange::Maximum});
                            }
                            scale->SetPositionsCount(count);
                            scale->SetZoom(zoom);
                            scale->SetOffset(0.5f);
                            EXPECT_TRUE(scale->GetZoom() > 0.0f && std::isfinite(scale->GetZoom()));
                            EXPECT_FALSE(std::isnan(scale->GetWindowPositionsCount()));
                        }
                    }
                    // Labels without text: the steps are what counts here, not the glyphs.
                    xScale.GetRulerDrawable().GetFormatter().SetTemplate("");
                    yScale.GetRulerDrawable().GetFormatter().SetTemplate("");
                    grid.SetHitTest(ECurveHitTest::CurveBand);
                    xScale.SetHitTest(ECurveHitTest::CurveBand);
                    yScale.SetHitTest(ECurveHitTest::CurveBand);
                    grid.GetGridDrawable().SetSubdivisionCount(CGridDrawable::XAxis, 1);
                    // Zooms stored alike draw alike: each distinct case is drawn once.
                    const float stored = grid.GetBinding().GetXScale().GetZoom();
                    if (!drawnCases.insert(std::make_tuple(stored, count, size.width, size.height)).second)
                    {
                        continue;
                    }
                    CGUIDIBSection bitmap(SGUISize{101, 51}, 32);
                    CGUIDrawable* drawables[] = {&grid.GetGridDrawable(), &xScale.GetRulerDrawable(),
                                                 &yScale.GetRulerDrawable()};
                    for (CGUIDrawable* drawable : drawables)
                    {
                        drawable->SetSize(size);
                        CCountingContext context(&bitmap);
                        rising.evaluations = 0;
                        drawable->Draw(context, nullptr);
                        // Grid lines with their subdivisions, or labels.
                        EXPECT_LE(context.steps, 2 * 2 * 4 * kWalk + 2);
                        // The band looks the curve up once per point.
                        for (const SGUIPoint point : {SGUIPoint{0, 0}, SGUIPoint{-5, 7}, SGUIPoint{100, 50}})
                        {
                            rising.evaluations = 0;
                            drawable->HitTest(point);
                            EXPECT_LE(rising.evaluations, 1);
                        }
                    }
                    // The mapping itself is a fixed number of steps: a value at most per call.
                    CValueScale& x = grid.GetBinding().GetXScale();
                    for (const float p : {0.0f, 0.5f, 1.0f, NAN})
                    {
                        EXPECT_FALSE(std::isnan(x.PositionFromValue(x.ValueFromPosition(p), true)));
                    }
                }
            }
        }
    }
}

TEST_F(CCurveGridTest, OlderGenerationADashedCurveGridOnItsOffscreenSectionStaysDashed)
{
    SBandCurve rising([](float x) { return x; });
    CCurveGrid grid;
    grid.SetCurve(&rising.curve);
    grid.SetIntegerPens(EIntegerPens::AsRequested);
    grid.GetBinding().GetXScale().SetPositionsCount(3);
    grid.GetBinding().GetYScale().SetPositionsCount(3);
    grid.GetGridDrawable().SetGridPen(SRGBColor{0, 0, 0}, PS_DASH);
    grid.GetGridDrawable().SetOriginPen(kOriginColour, PS_DASH);
    CreateIn(grid, 10, 10, 101, 61);
    headless::PumpUntilIdle();
    const headless::Image shown = headless::CaptureWindow(host);
    // The middle grid line (row 30 of the grid) runs dashed across the width: some of it drawn, some not.
    int drawn = 0;
    for (int x = 0; x < 101; ++x)
    {
        drawn += (shown.At(10 + x, 10 + 30) & 0xFFFFFF) == 0 ? 1 : 0;
    }
    EXPECT_GT(drawn, 20);
    EXPECT_LT(drawn, 90);
}

/** An older curve grid with its two scales, as a skin puts them together; tests/data holds the picture. */
TEST_F(CCurveGridTest, SnapshotOfAnOlderCurveGridWithBothScales)
{
    CCurve curve;
    curve.GetCurveInfo().GetXAxis().CopyFrom(
        CParamInfo("Frequency", ParamTypeReal, 0.0f, 400.0f, 0.0f, "Hz"));
    curve.GetCurveInfo().GetYAxis().CopyFrom(CParamInfo("Gain", ParamTypeReal, -24.0f, 24.0f, 0.0f, "dB"));
    CCurveGrid grid;
    CCurveXScale xScale;
    CCurveYScale yScale;
    grid.SetCurve(&curve);
    xScale.SetCurve(&curve);
    yScale.SetCurve(&curve);
    for (CCurveBinding* binding : {&grid.GetBinding(), &xScale.GetBinding(), &yScale.GetBinding()})
    {
        binding->GetXScale().SetPositionsCount(5);
        binding->GetYScale().SetPositionsCount(5);
    }
    grid.SetIntegerPens(EIntegerPens::AsRequested);
    grid.GetGridDrawable().SetGridPen(SRGBColor{90, 90, 90}, PS_DOT);
    grid.GetGridDrawable().SetOriginPen(kOriginColour, 0);
    grid.GetGridDrawable().SetSubdivisionPen(SRGBColor{200, 200, 200}, 0);
    grid.GetGridDrawable().SetSubdivisionCount(CGridDrawable::XAxis, 1);
    for (CRulerDrawable* ruler : {&xScale.GetRulerDrawable(), &yScale.GetRulerDrawable()})
    {
        ruler->GetFormatter().SetTemplate("{value}");
        ruler->SetMargin(0);
    }
    CreateIn(yScale, 0, 0, 50, 101);
    CreateIn(grid, 50, 0, 161, 101);
    CreateIn(xScale, 50, 101, 161, 16);
    headless::PumpUntilIdle();
    graph_test::ExpectMatchesPng(graph_test::Crop(headless::CaptureWindow(host), 0, 0, 220, 120),
                                 "older_curve_grid.png", 0);
}

} // namespace
