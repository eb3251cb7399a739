#include "GraphTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CCurveGrid.h"
#include "gui/widgets/CCurveXScale.h"
#include "gui/widgets/CCurveYScale.h"
#include "params/CCurve.h"

#include <map>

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

} // namespace
