/*
 * Checks a grid drawable and the widget around it at pixel level. Two value scales say where the
 * lines go; the drawable paints them on an off-screen canvas, where one row and one column of
 * pixels are compared with computed expectations. A second context counts line calls instead, to
 * hold the cost of a paint to the pixel size rather than to the requested counts. The last test
 * puts the widget into a window and follows a zoom change through to the pixels and to the
 * notifier of the extra pixels.
 */
#include "GraphTestSupport.h"
#include "WidgetTestSupport.h"

#include "core/TMemberCallback.h"
#include "gui/widgets/CGridWidget.h"
#include "params/CParamInfo.h"

#include "gui/draw/CGUIDrawContext.h"

#include <memory>
#include <set>

namespace
{

using graph_test::SCanvas;

constexpr uint32_t kGridWhite = 0xFFFFFF;
constexpr SRGBColor kGridLine{192, 0, 0};
constexpr SRGBColor kSubdivision{0, 0, 192};
constexpr SRGBColor kGridOrigin{0, 160, 0};

// Packs a colour with red in the high byte, as the canvas pixels are compared: {192, 0, 0} becomes
// 0xC00000.
uint32_t GridWord(const SRGBColor& colour)
{
    return static_cast<uint32_t>(colour.red) << 16 | static_cast<uint32_t>(colour.green) << 8 | colour.blue;
}

/** The colour each of `count` pixels should have: origin, grid, subdivision or background. */
std::vector<uint32_t> Expected(int count, int origin, const std::set<int>& grid,
                               const std::set<int>& subdivisions)
{
    // Later writes win, in the order subdivision, grid, origin, so a pixel named twice takes the
    // stronger kind. A negative origin means that the line is out of view; every other index must
    // lie below `count`.
    std::vector<uint32_t> expected(static_cast<size_t>(count), kGridWhite);
    for (int i : subdivisions)
    {
        expected[static_cast<size_t>(i)] = GridWord(kSubdivision);
    }
    for (int i : grid)
    {
        expected[static_cast<size_t>(i)] = GridWord(kGridLine);
    }
    if (origin >= 0)
    {
        expected[static_cast<size_t>(origin)] = GridWord(kGridOrigin);
    }
    return expected;
}

class CGridWidgetTest : public widget_test::WidgetTest
{
};

/** A context over a bitmap whose pens count the lines they draw. */
class CLineCountingContext : public CGUIMemoryDrawContext
{
public:
    explicit CLineCountingContext(IGUIBitmap* bitmap) : CGUIMemoryDrawContext(nullptr, bitmap) {}
    // Wraps the base class's pen, which the counting pen then owns and deletes. A failed creation
    // stays null instead of becoming a wrapper around nothing. The wrapper keeps a reference to
    // `lines`, so a pen must not be used after its context is gone.
    IGUIPen* CreatePen(const SRGBColor& colour, int32_t style, const SGUIPoint& width) override
    {
        IGUIPen* pen = CGUIMemoryDrawContext::CreatePen(colour, style, width);
        return pen != nullptr ? new CCountingPen(pen, lines) : nullptr;
    }

    int lines = 0;

private:
    class CCountingPen : public IGUIPen
    {
    public:
        CCountingPen(IGUIPen* pen, int& lines) : m_pen(pen), m_lines(lines) {}
        void DrawLine(const SGUIPoint& from, const SGUIPoint& to) override
        {
            ++m_lines;
            m_pen->DrawLine(from, to);
        }
        void DrawPolyline(const SGUIPoint* points, int32_t count) override
        {
            // A polyline through n points has n - 1 segments, so it costs as much in the count as
            // drawing them one by one.
            m_lines += count - 1;
            m_pen->DrawPolyline(points, count);
        }
        // Points are passed on without being counted; the totals are of lines only.
        void DrawPoint(const SGUIPoint& point) override { m_pen->DrawPoint(point); }

    private:
        std::unique_ptr<IGUIPen> m_pen;
        int& m_lines;
    };
};

/** The lines one paint of a grid of `size` draws over scales of these counts and subdivisions. */
int LinesOfOnePaint(const SGUISize& size, int32_t xPositions, int32_t yPositions, int32_t xSubdivisions,
                    int32_t ySubdivisions)
{
    // The default of 0.5 puts the origin in the middle of both axes, so the lines step outward in
    // both directions.
    CParamInfo info("x", ParamTypeReal, 0.0f, 1.0f, 0.5f);
    CValueScale x(&info);
    CValueScale y(&info);
    x.SetPositionsCount(xPositions);
    y.SetPositionsCount(yPositions);
    CGridDrawable grid(x, y);
    grid.SetSize(size);
    grid.SetSubdivisionCount(CGridDrawable::XAxis, xSubdivisions);
    grid.SetSubdivisionCount(CGridDrawable::YAxis, ySubdivisions);
    CGUIDIBSection bitmap(size, 32);
    CLineCountingContext context(&bitmap);
    grid.Draw(context, nullptr);
    return context.lines;
}

TEST_F(CGridWidgetTest, LinesAndSubdivisionsLieWhereTheScalesPutThem)
{
    struct Case
    {
        const char* what;
        int xPositions;
        float xDefault;
        int xSubdivisions;
        float xZoom;
        float xOffset;
        int yPositions;
        float yDefault;
        int ySubdivisions;
        int originColumn;
        std::set<int> gridColumns;
        std::set<int> subdivisionColumns;
        int originRow;
        std::set<int> gridRows;
        std::set<int> subdivisionRows;
    };
    // Five positions on 101 columns are 25 apart: 0, 25, 50, 75, 100. Rows run upward, so value 0
    // is row 50 and value 1 is row 0. Halves are rounded towards the origin: one subdivision lies
    // 12.5 from it, giving column 12 but row 50 - 12 = 38. With the origin at column 50 and three
    // subdivisions the step is 6.25: 56.25 gives 56, 62.5 gives 62 and 68.75 gives 69, while on
    // the other side 37.5 gives 38.
    const Case cases[] = {
        {"defaults at 0", 5, 0.0f, 0, 1.0f, 0.0f, 3, 0.0f, 0, 0, {25, 50, 75, 100}, {}, 50, {25, 0}, {}},
        {"one subdivision",
         5,
         0.0f,
         1,
         1.0f,
         0.0f,
         3,
         0.0f,
         1,
         0,
         {25, 50, 75, 100},
         {12, 37, 62, 87},
         50,
         {25, 0},
         {13, 38}},
        {"defaults in the middle, stepping outward both ways",
         5,
         0.5f,
         3,
         1.0f,
         0.0f,
         3,
         0.5f,
         0,
         50,
         {0, 25, 75, 100},
         {6, 13, 19, 31, 38, 44, 56, 62, 69, 81, 87, 94},
         25,
         {0, 50},
         {}},
        // Window positions 0.25 and 0.75 (origin at -0.25, out of view); the subdivision of the line
        // beyond the right edge still falls inside.
        {"zoom 2 at offset 0.25",
         5,
         0.0f,
         1,
         2.0f,
         0.25f,
         3,
         0.0f,
         0,
         -1,
         {25, 75},
         {0, 50, 100},
         50,
         {25, 0},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The parameter's default decides where the origin line goes: 0.5 puts it at column 50.
        CParamInfo xInfo("x", ParamTypeReal, 0.0f, 1.0f, c.xDefault);
        CParamInfo yInfo("y", ParamTypeReal, 0.0f, 1.0f, c.yDefault);
        CValueScale x(&xInfo);
        CValueScale y(&yInfo);
        x.SetPositionsCount(c.xPositions);
        x.SetZoom(c.xZoom);
        x.SetOffset(c.xOffset);
        y.SetPositionsCount(c.yPositions);
        CGridDrawable grid(x, y);
        // One pixel more than a multiple of the spacing, so that position 1 falls on the last
        // column, 100, and the last row distance, 50.
        grid.SetSize(SGUISize{101, 51});
        grid.SetGridPen(kGridLine, 0);
        grid.SetSubdivisionPen(kSubdivision, 0);
        grid.SetOriginPen(kGridOrigin, 0);
        grid.SetSubdivisionCount(CGridDrawable::XAxis, c.xSubdivisions);
        grid.SetSubdivisionCount(CGridDrawable::YAxis, c.ySubdivisions);
        SCanvas canvas(101, 51, kGridWhite);
        grid.Draw(*canvas.context, nullptr);

        // Row 7 and column 7 cross no line of another kind in any case.
        const std::vector<uint32_t> columns =
            Expected(101, c.originColumn, c.gridColumns, c.subdivisionColumns);
        for (int column = 0; column < 101; ++column)
        {
            EXPECT_EQ(canvas.At(column, 7), columns[static_cast<size_t>(column)]) << "column " << column;
        }
        const std::vector<uint32_t> rows = Expected(51, c.originRow, c.gridRows, c.subdivisionRows);
        for (int row = 0; row < 51; ++row)
        {
            // Column 7 lies on no vertical line: only horizontal ones cross it.
            EXPECT_EQ(canvas.At(7, row), rows[static_cast<size_t>(row)]) << "row " << row;
        }
        // The x origin line is drawn last, over the horizontal lines.
        if (c.originColumn >= 0)
        {
            // The smallest grid row is 0 in each case, so this looks at the crossing in the top
            // row, where a later horizontal line would show the grid colour instead.
            EXPECT_EQ(canvas.At(c.originColumn, *c.gridRows.begin()), GridWord(kGridOrigin));
        }
    }
}

TEST_F(CGridWidgetTest, CountsFromASkinAreBoundedBeforeTheyAreDrawn)
{
    CParamInfo info("x", ParamTypeReal, 0.0f, 1.0f, 0.0f);
    CValueScale x(&info);
    CValueScale y(&info);
    // A real description takes any count: a billion positions would be a billion lines per paint.
    x.SetPositionsCount(1000000000);
    y.SetPositionsCount(3);
    CGridDrawable grid(x, y);
    grid.SetSize(SGUISize{101, 51});
    grid.SetGridPen(kGridLine, 0);
    grid.SetOriginPen(kGridOrigin, 0);
    grid.SetSubdivisionCount(CGridDrawable::YAxis, 1000000000);
    // Too large a count is cut to the maximum and a negative one becomes 0; the getter returns the
    // bounded value, not the requested one.
    EXPECT_EQ(grid.GetSubdivisionCount(CGridDrawable::YAxis), CGridDrawable::kMaxSubdivisions);
    grid.SetSubdivisionCount(CGridDrawable::XAxis, -4);
    EXPECT_EQ(grid.GetSubdivisionCount(CGridDrawable::XAxis), 0);
    SCanvas canvas(101, 51, kGridWhite);
    grid.Draw(*canvas.context, nullptr);
    // Denser than the pixels: every column is a line.
    for (int column = 0; column < 101; ++column)
    {
        // Only "not white" is asked, because the origin at column 0 has a colour of its own among
        // the grid lines.
        EXPECT_NE(canvas.At(column, 7), kGridWhite) << column;
    }
}

TEST_F(CGridWidgetTest, OnePaintDrawsAtMostOneLinePerPixelWhateverTheCounts)
{
    // The worst a skin can ask for: a million positions and the most subdivisions on both axes.
    const SGUISize size{800, 400};
    // The bound is 800 + 400 + 2 = 1202 lines: one for each column and row, and two to spare.
    EXPECT_LE(LinesOfOnePaint(size, 1 << 20, 1 << 20, CGridDrawable::kMaxSubdivisions,
                              CGridDrawable::kMaxSubdivisions),
              size.width + size.height + 2);
    // Five positions on 101 pixels are 25 pixels apart: 12 subdivisions would be 1.9 pixels apart and are not
    // drawn, 11 are 2.1 apart and are.
    const int plain = LinesOfOnePaint(SGUISize{101, 51}, 5, 2, 0, 0);
    EXPECT_EQ(plain, LinesOfOnePaint(SGUISize{101, 51}, 5, 2, 12, 0));
    // Five positions leave four gaps, and 11 subdivisions in each make 44 extra lines. Asking for
    // more than 40 leaves a little room at the borders.
    EXPECT_LT(plain + 40, LinesOfOnePaint(SGUISize{101, 51}, 5, 2, 11, 0));
}

TEST_F(CGridWidgetTest, TheWidgetShowsItsLinesOverWhatLiesBelowAndFollowsTheZoom)
{
    CParamInfo xInfo("x", ParamTypeReal, 0.0f, 1.0f, 0.0f);
    CParamInfo yInfo("y", ParamTypeReal, 0.0f, 1.0f, 0.0f);
    CGridWidget widget(&xInfo, &yInfo);
    widget.GetXScale().SetPositionsCount(5);
    widget.GetYScale().SetPositionsCount(3);
    widget.GetGridDrawable().SetGridPen(kGridLine, 0);
    widget.GetGridDrawable().SetOriginPen(kGridOrigin, 0);
    CreateIn(widget, 10, 10, 101, 51);
    // Takes widget coordinates; the widget sits at (10, 10) in the host.
    const auto at = [this](int x, int y)
    { return headless::CaptureWindow(host).At(10 + x, 10 + y) & 0xFFFFFF; };
    EXPECT_EQ(at(25, 7), GridWord(kGridLine));
    EXPECT_EQ(at(50, 7), GridWord(kGridLine));
    // Column 30 lies between two lines, so the host's background must show through. COLORREF keeps
    // red in the low byte, hence the conversion before the comparison.
    EXPECT_EQ(at(30, 7), GridWord(SRGBColor::FromCOLORREF(kHostBackground)));
    EXPECT_EQ(widget.GetXExtraPixels(), 0.0f);

    int extraChanges = 0;
    struct SCounter
    {
        int* count;
        void Count() { ++*count; }
    } counter{&extraChanges};
    TMemberCallback<SCounter> listener(&counter, &SCounter::Count);
    widget.GetExtraPixelsNotifier().AddListener(&listener);
    // Zoomed twice: positions 0, 0.5 and 1 of the window hold the first half's three grid lines.
    widget.GetXScale().SetZoom(2.0f);
    widget.GetYScale().SetZoom(1.5f);
    headless::PumpUntilIdle();
    EXPECT_GT(extraChanges, 0);
    // The extra pixels are size x (zoom - 1): 101 x 1 = 101 across and 51 x 0.5 = 25.5 down.
    EXPECT_EQ(widget.GetXExtraPixels(), 101.0f);
    EXPECT_EQ(widget.GetYExtraPixels(), 25.5f);
    // The spacing has doubled from 25 to 50 columns, so the line that was at column 25 is now at
    // 50 and leaves a gap behind.
    EXPECT_NE(at(25, 7), GridWord(kGridLine));
    EXPECT_EQ(at(50, 7), GridWord(kGridLine));
    EXPECT_EQ(at(100, 7), GridWord(kGridLine));
    // `listener` is declared after the widget and destroyed before it, so it is taken out of the
    // notifier while both still exist.
    widget.GetExtraPixelsNotifier().RemoveListener(&listener);
}

} // namespace
