/*
 * Checks grid, ruler and colour scale widgets built from small XML skins. Attribute tests pass
 * tables of values to CheckRows, which gets readers that render widget state as text for
 * comparison. The other tests declare PARAM elements, bind a widget to the description found under
 * the PARAM's id plus ".info", and check registry objects or the colours of a captured image. The
 * PARAM therefore comes before the widget that refers to it, and pictures are taken through
 * Snapshot, which lets pending painting finish first.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/widgets/CColorScale.h"
#include "gui/widgets/CGridWidget.h"
#include "gui/widgets/CRuler.h"
#include "params/INonModifiableParam.h"
#include "params/IParamInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// GRID, RULER and COLOR_SCALE: their attributes, their bindings to parameter
// descriptions, and where they draw their graduations.

namespace
{

// Lower-case and without '#', unlike the attribute values: #00A000 reads back as 00a000. Eight
// chars are enough for six digits and the terminator, given channels of at most 255.
std::string GridHex(const SRGBColor& colour)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// Hue counts sixths of the colour circle, so red is 0 and blue is 4, while saturation runs to 1
// and value to 255: pure blue reads 4.00 1.00 255. Rounding keeps float noise out of the
// comparison.
std::string GridHsv(const CColorScaleDrawable::SHsv& colour)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f %.2f %.0f", colour.hue, colour.saturation, colour.value);
    return text;
}

std::string GridSize(const SGUISize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

class CGridElementTest : public SkinTest
{
protected:
    /** The host's pixels (0xRRGGBB) after every pending paint. */
    headless::Image Snapshot()
    {
        headless::PumpUntilIdle();
        return headless::CaptureWindow(host);
    }
};

TEST_F(CGridElementTest, GridAttributes)
{
    typedef std::function<std::string(CGridWidget&)> Reader;
    // Reports the three pens together, so a row that sets one of them also shows whether the
    // others moved.
    const Reader pens = [](CGridWidget& grid)
    {
        CGridDrawable& lines = grid.GetGridDrawable();
        return "origin " + GridHex(lines.GetOriginColor()) + "/" + std::to_string(lines.GetOriginStyle()) +
               " main " + GridHex(lines.GetGridColor()) + "/" + std::to_string(lines.GetGridStyle()) +
               " subdiv " + GridHex(lines.GetSubdivisionColor()) + "/" +
               std::to_string(lines.GetSubdivisionStyle());
    };
    // Gives x and then y, so "3 0" says that x_subdiv_count left the other axis alone.
    const Reader subdivisions = [](CGridWidget& grid)
    {
        return std::to_string(grid.GetGridDrawable().GetSubdivisionCount(CGridDrawable::XAxis)) + " " +
               std::to_string(grid.GetGridDrawable().GetSubdivisionCount(CGridDrawable::YAxis));
    };
    // Gives the positions count and then the zoom of each axis; -1 appears where no count was set.
    // The cast drops the fraction of a zoom, so rows read through this need whole numbers.
    const Reader scales = [](CGridWidget& grid)
    {
        return "x " + std::to_string(grid.GetXScale().GetScalePositionsCount()) + " " +
               std::to_string(static_cast<int>(grid.GetXScale().GetZoom())) + " y " +
               std::to_string(grid.GetYScale().GetScalePositionsCount()) + " " +
               std::to_string(static_cast<int>(grid.GetYScale().GetZoom()));
    };
    const Reader size = [](CGridWidget& grid) { return GridSize(grid.GetSize()); };
    const std::map<std::string, Reader> readers = {
        {"color", pens},
        {"origin_color", pens},
        {"subdiv_color", pens},
        {"pen_style", pens},
        {"origin_pen_style", pens},
        {"subdiv_pen_style", pens},
        {"x_subdiv_count", subdivisions},
        {"y_subdiv_count", subdivisions},
        {"x_positions_count", scales},
        {"y_zoom", scales},
        {"width", size},
    };
    // The rows pin down the parsing: a colour needs its '#', pen names are case-sensitive and
    // unknown ones give 0, and a subdivision count is held within 0 .. 1024, so -4 becomes 0 and
    // 99999 becomes 1024. The main colour carries over to the subdivisions, the main pen style
    // does not.
    const std::vector<SSkinAttributeRow> rows = {
        // Every pen takes the inherited text colour unless told otherwise; subdivisions follow the main
        // lines' colour.
        {"color", nullptr, "origin 102030/0 main 102030/0 subdiv 102030/0"},
        {"color", "#808080", "origin 102030/0 main 808080/0 subdiv 808080/0"},
        {"color", "808080", "origin 102030/0 main 102030/0 subdiv 102030/0"},
        {"origin_color", "#00A000", "origin 00a000/0 main 102030/0 subdiv 102030/0"},
        {"subdiv_color", "#0000C0", "origin 102030/0 main 102030/0 subdiv 0000c0/0"},
        {"pen_style", "dash", "origin 102030/0 main 102030/1 subdiv 102030/0"},
        {"pen_style", "dot", "origin 102030/0 main 102030/2 subdiv 102030/0"},
        {"pen_style", "dash_dot", "origin 102030/0 main 102030/3 subdiv 102030/0"},
        {"pen_style", "dash_dot_dot", "origin 102030/0 main 102030/4 subdiv 102030/0"},
        {"pen_style", "dashdot", "origin 102030/0 main 102030/0 subdiv 102030/0"},
        {"pen_style", "Dash", "origin 102030/0 main 102030/0 subdiv 102030/0"},
        {"origin_pen_style", "dot", "origin 102030/2 main 102030/0 subdiv 102030/0"},
        {"subdiv_pen_style", "dash_dot_dot", "origin 102030/0 main 102030/0 subdiv 102030/4"},
        {"x_subdiv_count", nullptr, "0 0"},
        {"x_subdiv_count", "3", "3 0"},
        {"x_subdiv_count", "many", "0 0"},
        {"x_subdiv_count", "-4", "0 0"},
        {"x_subdiv_count", "99999", "1024 0"},
        {"y_subdiv_count", "2", "0 2"},
        // The value scales take the x_ and y_ attributes, each its own.
        {"x_positions_count", "5", "x 5 1 y -1 1"},
        {"y_zoom", "3", "x -1 1 y -1 3"},
        {"width", "120", "120x40"},
    };
    CheckRows<CGridWidget>("GRID", R"(text_color="#102030" height="40")", rows, readers);
}

TEST_F(CGridElementTest, AGridWithAnIdPublishesItsExtraPixelsReadOnly)
{
    // Zoom 3 on 100 columns gives (3 - 1) x 100 = 200 extra pixels, and y at its default zoom of 1
    // gives 0. The second grid has no id, and the empty Lines(0) shows that it causes no registry
    // message.
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="p"/>
        <GRID id="g" x_param_info_id="p.info" y_param_info_id="p.info" width="100" height="50" x_zoom="3"/>
        <GRID x_param_info_id="p.info" y_param_info_id="p.info" width="10" height="10"/>
        <PERSISTENT_OBJECTS object_ids="g.x_extra_pixels;g.y_extra_pixels"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
    CObjectRegistry& registry = window->model.GetRegistry();
    EXPECT_EQ(nullptr, registry.GetParameter("g.x_extra_pixels")) << "read-only";
    const struct
    {
        const char* id;
        float pixels;
    } published[] = {{"g.x_extra_pixels", 200.0f}, {"g.y_extra_pixels", 0.0f}};
    for (const auto& p : published)
    {
        INonModifiableParam* extra = registry.GetNonModifiableParameter(p.id);
        ASSERT_NE(nullptr, extra) << p.id;
        EXPECT_EQ(p.pixels, extra->GetValue()) << p.id;
        const IParamInfo* info = extra->GetInfo();
        EXPECT_STREQ(p.id, info->GetName());
        EXPECT_EQ(ParamTypeInteger, info->GetType());
        EXPECT_EQ(0.0f, info->GetMin());
        EXPECT_EQ(2147483648.0f, info->GetMax());
        // The default is the value the parameter has after the build, 200 for x, and not a
        // constant.
        EXPECT_EQ(p.pixels, info->GetDefault());
    }
    // The value follows the zoom.
    INonModifiableParam* x = registry.GetNonModifiableParameter("g.x_extra_pixels");
    CCountingListener heard;
    x->GetChangeNotifier()->AddListener(&heard);
    // The grid with the id is the first of the two, so it is taken from the front and not with
    // Last.
    auto* grid = dynamic_cast<CGridWidget*>(window->owned.front().get());
    ASSERT_NE(nullptr, grid);
    // The extra pixels drop to (2 - 1) x 100 = 100 at once. The listener has to hear at least one
    // notice; several for one change of zoom are accepted.
    grid->GetXScale().SetZoom(2.0f);
    EXPECT_EQ(100.0f, x->GetValue());
    EXPECT_LE(1, heard.count);
    x->GetChangeNotifier()->RemoveListener(&heard);
}

// The first grid lacks the id attribute and the second has an empty one; both must count as having
// no id. The message lines are not checked, since PERSISTENT_OBJECTS asks here for ids that are
// expected not to exist.
TEST_F(CGridElementTest, AGridWithoutIdOrWithAnEmptyOnePublishesNothing)
{
    // Published under an empty id, the objects would be named by their suffixes alone.
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="p"/>
        <GRID x_param_info_id="p.info" y_param_info_id="p.info" width="100" height="50" x_zoom="3"/>
        <GRID id="" x_param_info_id="p.info" y_param_info_id="p.info" width="100" height="50"/>
        <PERSISTENT_OBJECTS object_ids=".x_extra_pixels;.y_extra_pixels"/></SKIN>)"));
    EXPECT_EQ(nullptr, window->model.GetRegistry().GetNonModifiableParameter(".x_extra_pixels"));
    EXPECT_EQ(nullptr, window->model.GetRegistry().GetNonModifiableParameter(".y_extra_pixels"));
}

TEST_F(CGridElementTest, AGridDrawsItsLinesWhereItsBoundDescriptionsPutThem)
{
    // x: an integer description 0..4, five positions of its own, its origin at the default 2 (position
    // 0.5); y: three positions, the origin at the bottom.
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="fx" type="integer" min="0" max="4" default="2"/>
        <PARAM id="fy" min="0" max="1" default="0"/>
        <GRID x_param_info_id="fx.info" y_param_info_id="fy.info" y_positions_count="3" width="101"
              height="51" color="#C00000" origin_color="#00A000"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    auto* grid = Last<CGridWidget>();
    ASSERT_NE(nullptr, grid);
    ASSERT_EQ(5, grid->GetXScale().GetScalePositionsCount()) << "bound to fx's description";
    const SGUIPoint at = grid->GetScreenPosition();
    const headless::Image image = Snapshot();
    // Takes coordinates relative to the grid. The mask drops the byte above the 24 colour bits, so
    // that whole colours can be compared.
    const auto pixel = [&](int x, int y) { return image.At(at.x + x, at.y + y) & 0xFFFFFFu; };
    // Row 7 and column 7 cross no line of the other axis.
    for (int x = 0; x < 101; ++x)
    {
        // Over 101 columns the five positions lie 100 / 4 = 25 apart: 0, 25, 50, 75 and 100.
        // Column 50 is also the origin, whose colour must win over the main lines. Zero is not an
        // expected colour but means "no line here": the background is only required to be neither
        // line colour.
        const uint32_t expected = x == 50 ? 0x00A000u : (x % 25 == 0 ? 0xC00000u : 0u);
        if (expected != 0u)
        {
            EXPECT_EQ(expected, pixel(x, 7)) << "column " << x;
        }
        else
        {
            EXPECT_NE(0xC00000u, pixel(x, 7)) << "column " << x;
            EXPECT_NE(0x00A000u, pixel(x, 7)) << "column " << x;
        }
    }
    for (int y = 0; y < 51; ++y)
    {
        // Rows count downwards, so y's default 0, its origin, is the bottom row 50, and the other
        // two of its three positions are rows 25 and 0.
        const uint32_t expected = y == 50 ? 0x00A000u : (y == 0 || y == 25 ? 0xC00000u : 0u);
        if (expected != 0u)
        {
            EXPECT_EQ(expected, pixel(7, y)) << "row " << y;
        }
        else
        {
            EXPECT_NE(0xC00000u, pixel(7, y)) << "row " << y;
        }
    }
}

TEST_F(CGridElementTest, RulerAttributes)
{
    typedef std::function<std::string(CRuler&)> Reader;
    // The ruler has a single margin, so this text shows which of the margin attributes took
    // effect: on a horizontal ruler h_margin 9 gives 9, while v_margin 9 leaves 0.
    const Reader layout = [](CRuler& ruler)
    {
        CRulerDrawable& labels = ruler.GetRulerDrawable();
        return std::string(labels.GetOrientation() == CRulerDrawable::Vertical ? "vertical" : "horizontal") +
               " margin " + std::to_string(labels.GetMargin()) +
               (labels.GetCenterLabels() ? " centred" : " from the start");
    };
    const Reader text = [](CRuler& ruler)
    {
        CParamTextFormatter& formatter = ruler.GetRulerDrawable().GetFormatter();
        // Redraw comes before GetValue so that the text read is the one made with the row's
        // format.
        formatter.Redraw();
        return std::string(formatter.GetValue());
    };
    const std::map<std::string, Reader> readers = {
        {"orientation", layout},
        {"margin", layout},
        {"h_margin", layout},
        {"v_margin", layout},
        {"text_h_align", layout},
        {"text_v_align", layout},
        {"color", [](CRuler& ruler) { return GridHex(ruler.GetRulerDrawable().GetTextColor()); }},
        {"value_format", text},
        {"positions_count",
         [](CRuler& ruler) { return std::to_string(ruler.GetScale().GetScalePositionsCount()); }},
    };
    const std::vector<SSkinAttributeRow> rows = {
        {"orientation", nullptr, "horizontal margin 0 from the start"},
        {"orientation", "vertical", "vertical margin 0 from the start"},
        {"orientation", "Vertical", "horizontal margin 0 from the start"},
        {"margin", "6", "horizontal margin 6 from the start"},
        {"margin", "x", "horizontal margin 0 from the start"},
        {"h_margin", "9", "horizontal margin 9 from the start"},
        {"v_margin", "9", "horizontal margin 0 from the start"},
        {"text_h_align", "center", "horizontal margin 0 centred"},
        {"text_h_align", "centre", "horizontal margin 0 from the start"},
        {"text_v_align", "center", "horizontal margin 0 from the start"},
        {"color", nullptr, "102030"},
        {"color", "#FF8000", "ff8000"},
        // The fallback description's unit follows the number.
        {"value_format", nullptr, "0.0 ?"},
        {"value_format", ".3", "0.000 ?"},
        {"positions_count", "7", "7"},
    };
    CheckRows<CRuler>("RULER", R"(text_color="#102030" width="50" height="20")", rows, readers);
    // A vertical ruler reads v_margin and text_v_align and ignores their horizontal twins.
    const std::vector<SSkinAttributeRow> vertical = {
        {"margin", "6", "vertical margin 6 from the start"},
        {"v_margin", "9", "vertical margin 9 from the start"},
        {"h_margin", "9", "vertical margin 0 from the start"},
        {"text_v_align", "center", "vertical margin 0 centred"},
        {"text_h_align", "center", "vertical margin 0 from the start"},
    };
    // The orientation moves into the fixed attributes because a row varies just one attribute,
    // which is why these cases need a table of their own. The plain margin works in both
    // orientations.
    CheckRows<CRuler>("RULER", R"(orientation="vertical" width="50" height="20")", vertical, readers);
}

/** The centres of the runs of columns in which some pixel of the band [top, top + height) is `ink`. */
std::vector<int> InkCentres(const headless::Image& image, int left, int width, int top, int height,
                            const std::function<bool(uint32_t)>& ink)
{
    std::vector<int> centres;
    // The first column of the open run, or -1 while none is open; last has no meaning during that
    // time.
    int start = -1;
    int last = -1;
    // Goes one column past the band. That column counts as blank and is not read from the image,
    // because the inner loop tests x before it calls At.
    for (int x = left; x <= left + width; ++x)
    {
        bool inked = false;
        // One inked pixel settles the column, so the scan down stops there.
        for (int y = top; x < left + width && y < top + height && !inked; ++y)
        {
            inked = ink(image.At(x, y) & 0xFFFFFFu);
        }
        // A run is closed at the fourth blank column after its last ink, so gaps of up to three
        // columns, as between the characters of a label, do not split it: ink at 10 and 14 is one
        // run, ink at 10 and 15 is two.
        if (inked)
        {
            start = start < 0 ? x : start;
            last = x;
        }
        else if (start >= 0 && x - last > 3)
        {
            // Relative to the left edge, with halves rounded down: ink from left + 7 to left + 12
            // gives 9.
            centres.push_back((start + last) / 2 - left);
            start = -1;
        }
    }
    return centres;
}

TEST_F(CGridElementTest, ARulerCentresItsLabelsOnThePositionsOfItsBoundDescription)
{
    // An integer description 0..4 has five positions of its own; the margin leaves 200 pixels between
    // the first and the last label: positions 0, 0.25 ... 1 at columns 10, 60, 110, 160, 210.
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="steps" type="integer" min="0" max="4" default="0"/>
        <RULER param_info_id="steps.info" width="221" height="24" h_margin="10" text_h_align="center"
               value_format=".0" color="#FF0000"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    auto* ruler = Last<CRuler>();
    ASSERT_NE(nullptr, ruler);
    const SGUIPoint at = ruler->GetScreenPosition();
    // Strong red with little green counts as ink, so many smoothed glyph edges are included while
    // a white background, with its full green, is not. The shift by 16 yields red alone because
    // InkCentres has masked off the top byte.
    const std::vector<int> centres =
        InkCentres(Snapshot(), at.x, 221, at.y, 24,
                   [](uint32_t pixel) { return (pixel >> 16) > 0x80u && (pixel >> 8 & 0xFF) < 0x60u; });
    // Has to hold before the centres are indexed; a missing, split or merged label would change
    // the count.
    ASSERT_EQ(5u, centres.size());
    // 221 columns less one and less two margins of 10 leave 200 pixels, which four steps divide
    // into 50 each, starting at the margin.
    const int expected[] = {10, 60, 110, 160, 210};
    for (size_t i = 0; i < 5; ++i)
    {
        // The slack is there because the ink of a digit need not be symmetric about the middle of
        // its label.
        EXPECT_NEAR(expected[i], centres[i], 2) << "label " << i;
    }
}

TEST_F(CGridElementTest, ColorScaleAttributes)
{
    typedef std::function<std::string(CColorScale&)> Reader;
    // Reads both ends for either attribute, so setting the low colour also shows that the high end
    // stays white, and setting the high one that the low end stays black.
    const Reader colours = [](CColorScale& scale)
    {
        return GridHsv(scale.GetColorScaleDrawable().GetLowColor()) + " to " +
               GridHsv(scale.GetColorScaleDrawable().GetHighColor());
    };
    const std::map<std::string, Reader> readers = {
        {"low_color", colours},
        {"high_color", colours},
        {"orientation",
         [](CColorScale& scale)
         {
             return scale.GetColorScaleDrawable().GetOrientation() == CColorScaleDrawable::Vertical
                        ? "vertical"
                        : "horizontal";
         }},
        {"reverse", [](CColorScale& scale) { return scale.GetScale().IsReversed() ? "1" : "0"; }},
        {"height", [](CColorScale& scale) { return GridSize(scale.GetSize()); }},
    };
    const std::vector<SSkinAttributeRow> rows = {
        {"low_color", nullptr, "0.00 0.00 0 to 0.00 0.00 255"},
        {"low_color", "#FF0000", "0.00 1.00 255 to 0.00 0.00 255"},
        {"high_color", "#0000FF", "0.00 0.00 0 to 4.00 1.00 255"},
        {"high_color", "blue", "0.00 0.00 0 to 0.00 0.00 255"},
        {"orientation", nullptr, "horizontal"},
        {"orientation", "vertical", "vertical"},
        {"orientation", "horizontal", "horizontal"},
        {"reverse", "true", "1"},
        {"height", "12", "30x12"},
    };
    CheckRows<CColorScale>("COLOR_SCALE", R"(width="30")", rows, readers);
}

TEST_F(CGridElementTest, AColorScaleShowsOneBandPerPositionOfItsBoundDescription)
{
    // An integer description 0..2 has three positions: red, then the hue halfway to blue (green), then
    // blue. Unbound, the gradient would be continuous and column 20 already orange.
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="band" type="integer" min="0" max="2" default="0"/>
        <COLOR_SCALE param_info_id="band.info" width="99" height="8" low_color="#FF0000"
                     high_color="#0000FF"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    auto* scale = Last<CColorScale>();
    ASSERT_NE(nullptr, scale);
    const SGUIPoint at = scale->GetScreenPosition();
    const headless::Image image = Snapshot();
    // With three equal bands of 33 columns, 20, 49 and 78 fall into the first, second and third.
    // The hue runs from 0 (red) to 4 (blue) in sixths of the circle, so halfway is 2, which is
    // pure green.
    const struct
    {
        int column;
        uint32_t colour;
    } probes[] = {{20, 0xFF0000u}, {49, 0x00FF00u}, {78, 0x0000FFu}};
    for (const auto& probe : probes)
    {
        // Row 4 lies in the middle of the 8 rows, away from the upper and lower edges.
        const uint32_t seen = image.At(at.x + probe.column, at.y + 4);
        // Blue, green and red are compared one at a time, since a tolerance of 2 on the packed
        // value would excuse differences in blue alone. It leaves room for rounding when hue,
        // saturation and value become RGB.
        for (int shift : {0, 8, 16})
        {
            EXPECT_NEAR(static_cast<int>(probe.colour >> shift & 0xFF),
                        static_cast<int>(seen >> shift & 0xFF), 2)
                << "column " << probe.column;
        }
    }
}

} // namespace
