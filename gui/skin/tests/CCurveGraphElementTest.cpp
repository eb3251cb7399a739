/*
 * Builds small XML skins holding curve widgets and checks what their attributes do, which objects
 * a widget with an id adds to the registry, and which pixels a graph paints. The fixture feeds a
 * known peak response into a curve and installs a hook, run by the PROBE element, that registers
 * it as "response", so PROBE must stand before the widgets naming it. Attribute tests hand
 * CheckRows a table of rows and a map of readers that turn widget state into text. The other tests
 * build one skin, then inspect widget, registry and message lines, pumping the event loop before
 * they read pixels or evaluation counts.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/widgets/CCurveGraph.h"
#include "gui/widgets/CCurveGrid.h"
#include "gui/widgets/CCurveXScale.h"
#include "gui/widgets/CCurveYScale.h"
#include "gui/widgets/CSurfaceColormap2DPlot.h"
#include "lang/model/CRegistryEntry.h"
#include "lang/model/ModelRegistration.h"
#include "params/CCurve.h"
#include "params/CFunctionsLibrary.h"
#include "params/CParamFunctionsComposition.h"
#include "params/IParamInfo.h"
#include "params/TParamFunction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <string>
#include <vector>

// CURVE_GRAPH, CURVE_GRID, CURVE_XSCALE, CURVE_YSCALE and
// SURFACE_COLORMAP_2DPLOT: their attributes, bindings and published objects.

using testing::ElementsAre;

namespace
{
/** A magnitude response that counts its evaluations. */
class CCurveTestFunction : public IParamFunction
{
public:
    // The counter is kept as a raw pointer and not owned, so it has to outlive this function and
    // its clones.
    CCurveTestFunction(std::function<float(float)> f, int* evaluations)
        : m_f(std::move(f)), m_count(evaluations)
    {
    }
    float GetValue(float x) const override
    {
        // Counting works in a const method because only the int behind the pointer changes, not
        // the member itself.
        ++*m_count;
        return m_f(x);
    }
    // A clone shares the counter, so evaluations made through a copy still show up in the same
    // total.
    IParamFunction* Clone() const override { return new CCurveTestFunction(m_f, m_count); }
    const char* GetClassID() const override { return "{curve-element-test-function}"; }
    // Nothing is archived: Write and Read report success without touching the archive, and a
    // function read back keeps the response it was constructed with.
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

private:
    std::function<float(float)> m_f;
    int* m_count;
};

// The filter is a 12 dB boost at 1 kHz. The drawn curve and the rows expected by the pixel test
// both come from these values, so a change moves both; the gain has to stay within the -24 .. +24
// dB axis that test assumes.
constexpr double kCurveSampleRate = 48000.0;
constexpr double kCurveCentre = 1000.0;
constexpr double kCurveGainDb = 12.0;
constexpr double kCurveQ = 1.0;

/** The magnitude at f Hz of a peak biquad (bilinear design): |b(e^jw)| / |a(e^jw)|. */
double CurvePeakMagnitude(double f)
{
    // The square root of the linear peak gain: 10^(12/40) = 1.995. At the centre frequency the
    // magnitude comes to a squared, 3.98, which is 12 dB.
    const double a = std::pow(10.0, kCurveGainDb / 40.0);
    const double w0 = 2.0 * M_PI * kCurveCentre / kCurveSampleRate;
    const double alpha = std::sin(w0) / (2.0 * kCurveQ);
    const double b0 = 1.0 + alpha * a;
    // Used in the denominator too, since a peak filter has the same middle coefficient above and
    // below. At 0 Hz both sums are 2 + b1, so the magnitude there is 1, or 0 dB.
    const double b1 = -2.0 * std::cos(w0);
    const double b2 = 1.0 - alpha * a;
    const double a0 = 1.0 + alpha / a;
    const double a2 = 1.0 - alpha / a;
    // The one-sample delay on the unit circle, hence the negative angle. At f = 12000 the angle is
    // -pi/2, so z1 is -j and z2 is -1.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / kCurveSampleRate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs(b0 + b1 * z1 + b2 * z2) / std::abs(a0 + b1 * z1 + a2 * z2);
}

// Gives the tests a curve that shows the peak response in decibels, and a PROBE hook that
// publishes it to the skin being built. The hook works on the fixture's own members through the
// captured this.
class CCurveGraphElementTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        // The 24 is the half range of the gain axis that the pixel test counts on: the 12 dB peak
        // lies at (12 + 24) / 48, three quarters of the way up.
        ShowInDecibels(curve, decibels, &magnitude, 24.0f);
        // PROBE puts the curve in the skin's registry, and with taken="a;b" entries under those names first.
        probe = [this](CSkinBuilder& builder, const IXMLAttributeList* attributes)
        {
            RegisterCurve("response", &curve, builder.GetRegistry());
            // The attribute tables use a plain PROBE without this attribute; the names then start
            // empty and the loop does not run.
            const char* taken = attributes->GetAttribute("taken");
            for (std::string names = taken != nullptr ? taken : ""; !names.empty();)
            {
                // For "a;b" the first pass finds end = 1, registers "a" and erases two characters.
                // The second finds no semicolon, so npos is cut down to the size, "b" is
                // registered, and erase stops at the end of the string.
                const size_t end = std::min(names.find(';'), names.size());
                builder.GetRegistry().Register(names.substr(0, end).c_str(), new CRegistryEntry, true);
                names.erase(0, end + 1);
            }
        };
    }

    /** A skin of PROBE and `body`. */
    bool BuildCurves(const std::string& body, const char* taken = "")
    {
        // PROBE goes ahead of the body so that the curve and the taken names are registered by the
        // time the widgets look them up or publish. Both strings enter the XML unescaped, so the
        // taken names must not contain quotes, ampersands or angle brackets.
        return Build(std::string("<SKIN><PROBE taken=\"") + taken + "\"/>" + body + "</SKIN>");
    }

    // Members are destroyed in reverse order: the curve and its composition go before the function
    // they were set up with, and the function before the counter it points at. Keep this order of
    // declaration.
    int evaluations = 0;
    CCurveTestFunction magnitude{[](float f) { return static_cast<float>(CurvePeakMagnitude(f)); },
                                 &evaluations};
    CParamFunctionsComposition decibels{2};
    CCurve curve;
};

/** The graph and the surface plot read anti_alias and sample_rate alike. */
const std::vector<SSkinAttributeRow> kCurveSamplingRows = {
    {"anti_alias", nullptr, "on"}, {"anti_alias", "no", "on"},    {"anti_alias", "false", "off"},
    {"sample_rate", nullptr, "1"}, {"sample_rate", "0.5", "0.5"}, {"sample_rate", "x", "1"},
};

// Eight chars hold exactly the '#', six digits and the terminator, given channels of at most 255.
// The digits are upper-case, so expected texts must be too.
std::string CurveColour(const SRGBColor& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

// std::to_string writes six decimals, so trailing zeros are cut and then a point left bare:
// 0.500000 becomes 0.5, and 1.000000 becomes "1." and then 1. The point stops the cutting, so
// 100.000000 gives 100.
std::string CurveNumber(float value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
    {
        text.pop_back();
    }
    return text;
}

// Joins both dimensions, so a row that sets one also shows that the other stayed as it was.
std::string CurveSize(IGUIWindow& window)
{
    return std::to_string(window.GetSize().width) + "x" + std::to_string(window.GetSize().height);
}

// A row holds an attribute, a value and the text its reader must return; a null value asks for the
// default. Values that cannot be used expect the default's text: "red" keeps the inherited #102030
// and "dashdot" gives pen 0.
TEST_F(CCurveGraphElementTest, GraphAttributes)
{
    typedef std::function<std::string(CCurveGraph&)> Reader;
    const std::map<std::string, Reader> readers = {
        {"color", [](CCurveGraph& g) { return CurveColour(g.GetGraphDrawable().GetColor()); }},
        {"pen_style", [](CCurveGraph& g) { return std::to_string(g.GetGraphDrawable().GetPenStyle()); }},
        {"graph_style",
         [](CCurveGraph& g) {
             // "bars" is this reader's own word for the enum value. The skin selects it with
             // "bargraph", and the row that passes "bars" as the attribute expects "line".
             return g.GetGraphDrawable().GetGraphStyle() == CCurveGraphDrawable::EGraphStyle::Bars ? "bars"
                                                                                                   : "line";
         }},
        {"anti_alias", [](CCurveGraph& g) { return g.IsAntiAlias() ? "on" : "off"; }},
        {"sample_rate", [](CCurveGraph& g) { return CurveNumber(g.GetGraphDrawable().GetSampleRate()); }},
        {"orientation",
         [](CCurveGraph& g) { return g.GetBinding().IsVertical() ? "vertical" : "horizontal"; }},
        {"x_scale",
         [](CCurveGraph& g) { return g.GetBinding().GetXScale().IsExponential() ? "log" : "linear"; }},
        {"y_zoom", [](CCurveGraph& g) { return CurveNumber(g.GetBinding().GetYScale().GetZoom()); }},
        {"width", [](CCurveGraph& g) { return CurveSize(g); }},
        {"curve_id",
         [this](CCurveGraph& g)
         {
             // The fallback is cast to INonModifiableCurve, the interface in which it is compared
             // with the bound curve. The window is looked up when the reader runs, not when the
             // map is built, so the model is the one current at that moment.
             return g.GetBinding().GetCurve() == &curve ? "response"
                    : g.GetBinding().GetCurve() ==
                            dynamic_cast<INonModifiableCurve*>(window->model.GetFallbackCurve())
                        ? "fallback"
                        : "other";
         }},
    };
    std::vector<SSkinAttributeRow> rows = {
        {"color", nullptr, "#102030"},
        {"color", "#FF8000", "#FF8000"},
        {"color", "red", "#102030"},
        {"pen_style", nullptr, "0"},
        {"pen_style", "dash", "1"},
        {"pen_style", "dot", "2"},
        {"pen_style", "dash_dot", "3"},
        {"pen_style", "dash_dot_dot", "4"},
        {"pen_style", "dashdot", "0"},
        {"graph_style", nullptr, "line"},
        {"graph_style", "bargraph", "bars"},
        {"graph_style", "bars", "line"},
        {"orientation", nullptr, "horizontal"},
        {"orientation", "vertical", "vertical"},
        {"x_scale", nullptr, "linear"},
        {"x_scale", "log", "log"},
        {"y_zoom", "2", "2"},
        {"width", nullptr, "0x40"},
        {"width", "120", "120x40"},
        {"width", "x", "0x40"},
        {"curve_id", nullptr, "fallback"},
        {"curve_id", "response", "response"},
    };
    // Appending the shared rows holds the graph and the surface plot to the same rules: "false"
    // switches smoothing off while "no" leaves it on, and an unreadable rate falls back to 1.
    rows.insert(rows.end(), kCurveSamplingRows.begin(), kCurveSamplingRows.end());
    // The fixed attributes omit the width, which is why a missing or unreadable one yields 0x40.
    // Their text_color is the #102030 that the colour rows fall back to.
    CheckRows<CCurveGraph>("CURVE_GRAPH", R"(text_color="#102030" height="40")", rows, readers, "<PROBE/>");
}

// A curve_id that cannot be resolved does not fail the build: the graph is still created, stays
// bound to the model's fallback curve, and a message is left in Lines(0).
TEST_F(CCurveGraphElementTest, AGraphOfAnUnknownCurveKeepsTheFallbackAndSaysSo)
{
    ASSERT_TRUE(BuildCurves(R"(<CURVE_GRAPH curve_id="nowhere" width="50" height="20"/>)"));
    auto* graph = Last<CCurveGraph>();
    ASSERT_NE(nullptr, graph);
    EXPECT_EQ(dynamic_cast<INonModifiableCurve*>(window->model.GetFallbackCurve()),
              graph->GetBinding().GetCurve());
    EXPECT_FALSE(Lines(0).empty()) << "the registry reports the identifier it cannot find";
}

TEST_F(CCurveGraphElementTest, AGraphOfAPeakResponseDrawsThroughThePixelsItsScalesPredict)
{
    // These repeat the size written in the XML below and must change together with it.
    constexpr int kWidth = 200;
    constexpr int kHeight = 100;
    // Smoothing is off so that the line's pixels carry the pure colour; blended ones would not
    // match the exact comparison with 0xC82800.
    ASSERT_TRUE(
        BuildCurves(R"(<CURVE_GRAPH curve_id="response" x_scale="log" color="#C82800" anti_alias="false"
        width="200" height="100"/>)"));
    // The streamed front() is evaluated only if the expectation fails, and so only when there is a
    // first line to print.
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    auto* graph = Last<CCurveGraph>();
    ASSERT_NE(nullptr, graph);
    ASSERT_EQ(&curve, graph->GetBinding().GetCurve());
    // Painting waits for the event loop, so a capture taken without this could miss the graph.
    headless::PumpUntilIdle();
    const headless::Image shot = headless::CaptureWindow(host);
    const SGUIPoint at = graph->GetScreenPosition();
    // Column c is sample c: frequency 20 × 1000^(c / 199) on the log axis, its gain on -24 .. +24 dB
    // upwards from the bottom row.
    for (const int column : {5, 60, 113, 150, 195})
    {
        SCOPED_TRACE("column " + std::to_string(column));
        // For column 113 the position is 0.568, the frequency about 1010 Hz and the gain just
        // under 12 dB; 36 / 48 of 99 rounds to 74, so the row is 99 - 74 = 25. Dividing by kWidth
        // - 1 puts the last column at position 1, which is 20000 Hz.
        const double position = column / static_cast<double>(kWidth - 1);
        const double frequency = 20.0 * std::pow(1000.0, position);
        const double gain = 20.0 * std::log10(CurvePeakMagnitude(frequency));
        const int row = kHeight - 1 - static_cast<int>(std::lround((gain + 24.0) / 48.0 * (kHeight - 1)));
        std::vector<int> inked;
        for (int y = 0; y < kHeight; ++y)
        {
            if (shot.At(at.x + column, at.y + y) == 0xC82800u)
            {
                inked.push_back(y);
            }
        }
        // Has to hold before front() and back() are used. The predicted row must then lie between
        // the first and the last inked row, which may span three rows at most.
        ASSERT_FALSE(inked.empty());
        EXPECT_LE(inked.front(), row);
        EXPECT_GE(inked.back(), row);
        EXPECT_LE(inked.back() - inked.front(), 2) << "a gentle curve crosses a column in a pixel or two";
    }
}

TEST_F(CCurveGraphElementTest, HalfASamplePerPixelTakesOneHundredSamplesOf200Pixels)
{
    ASSERT_TRUE(BuildCurves(R"(<CURVE_GRAPH curve_id="response" sample_rate="0.5" width="200" height="50"/>
        <CURVE_GRAPH curve_id="response" width="200" height="50"/>)"));
    ASSERT_EQ(2u, window->owned.size());
    // Flushes the first paints, whose evaluations would otherwise be added to those of the redraw
    // measured below.
    headless::PumpUntilIdle();
    for (size_t i = 0; i < 2; ++i)
    {
        auto* graph = dynamic_cast<CCurveGraph*>(window->owned[i].get());
        ASSERT_NE(nullptr, graph);
        // Both graphs draw the same curve and share one counter, so it is reset for each. The
        // exact count, 0.5 x 200 = 100 or 1 x 200 = 200, also shows that the other graph is not
        // redrawn along with it.
        evaluations = 0;
        graph->Redraw();
        headless::PumpUntilIdle();
        EXPECT_EQ(i == 0 ? 100 : 200, evaluations);
    }
}

// PERSISTENT_OBJECTS stands after the graph because it names objects the graph publishes while it
// is built. An empty Lines(1) means that none of those ids was unknown.
TEST_F(CCurveGraphElementTest, AGraphPublishesItsAxesThenItsExtraPixelsThenItsAntiAliasing)
{
    ASSERT_TRUE(BuildCurves(R"(<CURVE_GRAPH id="eq" curve_id="response" x_zoom="3" width="200" height="100"/>
        <PERSISTENT_OBJECTS object_ids="eq.x_extra_pixels;eq.y_extra_pixels;eq.anti_alias;eq.orientation"/>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
    auto* graph = Last<CCurveGraph>();
    ASSERT_NE(nullptr, graph);

    INonModifiableParam* x = window->model.GetRegistry().GetNonModifiableParameter("eq.x_extra_pixels");
    INonModifiableParam* y = window->model.GetRegistry().GetNonModifiableParameter("eq.y_extra_pixels");
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, y);
    EXPECT_EQ(nullptr, Published("eq.x_extra_pixels")) << "read-only";
    for (INonModifiableParam* pixels : {x, y})
    {
        EXPECT_EQ(ParamTypeInteger, pixels->GetInfo()->GetType());
        EXPECT_EQ(0.0f, pixels->GetInfo()->GetMin());
        // 2147483648 is 2^31, which a float holds exactly, so plain equality works here.
        EXPECT_EQ(2147483648.0f, pixels->GetInfo()->GetMax());
    }
    EXPECT_STREQ("eq.x_extra_pixels", x->GetInfo()->GetName());
    EXPECT_FLOAT_EQ(2.0f * 200.0f, x->GetValue()) << "(zoom - 1) x width";
    // No y_zoom is given, so the zoom stays 1 and (1 - 1) x 100 leaves no extra pixels.
    EXPECT_FLOAT_EQ(0.0f, y->GetValue());

    IParam* antiAlias = Published("eq.anti_alias");
    ASSERT_NE(nullptr, antiAlias);
    EXPECT_EQ(ParamTypeBoolean, antiAlias->GetInfo()->GetType());
    EXPECT_EQ(1.0f, antiAlias->GetInfo()->GetDefault());
    EXPECT_EQ(2147483648.0f, antiAlias->GetInfo()->GetMax());
    // The published parameter drives the widget directly: the flag is read back without running
    // the event loop in between.
    antiAlias->SetValue(0.0f);
    EXPECT_FALSE(graph->IsAntiAlias());
    ASSERT_NE(nullptr, Published("eq.orientation"));
    DisposeModel();
}

TEST_F(CCurveGraphElementTest, TakenNamesShowTheOrderOfPublication)
{
    // With every name taken beforehand, the registry refuses each in the order the element publishes them.
    const std::vector<std::string> names = {"eq.x_zoom",         "eq.y_zoom",         "eq.orientation",
                                            "eq.x_extra_pixels", "eq.y_extra_pixels", "eq.anti_alias"};
    // The names are taken in the reverse of the expected order, so refusals that merely followed
    // the order of registration would not match.
    ASSERT_TRUE(
        BuildCurves(R"(<CURVE_GRAPH id="eq" curve_id="response" width="200" height="100"/>)",
                    "eq.anti_alias;eq.y_extra_pixels;eq.x_extra_pixels;eq.orientation;eq.y_zoom;eq.x_zoom"));
    // Filled in the order of the message lines, not of the names, so a missing, repeated or
    // swapped refusal makes the comparison fail.
    std::vector<std::string> refused;
    for (const std::string& line : Lines(0))
    {
        for (const std::string& name : names)
        {
            // rfind from position 0 can match only at the start of the line. The closing quote
            // keeps a name from matching a longer one that begins with it.
            if (line.rfind("'" + name + "'", 0) == 0)
            {
                refused.push_back(name);
            }
        }
    }
    EXPECT_EQ(names, refused);
    ASSERT_NE(nullptr, Last<CCurveGraph>()) << "the graph works on";
    DisposeModel();
}

// The color reader joins two colours because the subdivisions follow the main lines. The
// x_subdiv_count reader shows both axes, so "3 0" also proves that y is untouched.
TEST_F(CCurveGraphElementTest, GridAttributes)
{
    typedef std::function<std::string(CCurveGrid&)> Reader;
    const std::map<std::string, Reader> readers = {
        {"origin_color", [](CCurveGrid& g) { return CurveColour(g.GetGridDrawable().GetOriginColor()); }},
        {"origin_pen_style",
         [](CCurveGrid& g) { return std::to_string(g.GetGridDrawable().GetOriginStyle()); }},
        {"color",
         [](CCurveGrid& g)
         {
             return CurveColour(g.GetGridDrawable().GetGridColor()) + " " +
                    CurveColour(g.GetGridDrawable().GetSubdivisionColor());
         }},
        {"pen_style", [](CCurveGrid& g) { return std::to_string(g.GetGridDrawable().GetGridStyle()); }},
        {"subdiv_color",
         [](CCurveGrid& g) { return CurveColour(g.GetGridDrawable().GetSubdivisionColor()); }},
        {"subdiv_pen_style",
         [](CCurveGrid& g) { return std::to_string(g.GetGridDrawable().GetSubdivisionStyle()); }},
        {"x_subdiv_count",
         [](CCurveGrid& g)
         {
             return std::to_string(g.GetGridDrawable().GetSubdivisionCount(CGridDrawable::XAxis)) + " " +
                    std::to_string(g.GetGridDrawable().GetSubdivisionCount(CGridDrawable::YAxis));
         }},
        {"y_subdiv_count", [](CCurveGrid& g)
         { return std::to_string(g.GetGridDrawable().GetSubdivisionCount(CGridDrawable::YAxis)); }},
        {"orientation",
         [](CCurveGrid& g) { return g.GetBinding().IsVertical() ? "vertical" : "horizontal"; }},
        {"curve_id",
         [this](CCurveGrid& g) { return g.GetBinding().GetCurve() == &curve ? "response" : "other"; }},
    };
    const std::vector<SSkinAttributeRow> rows = {
        {"origin_color", nullptr, "#102030"},
        {"origin_color", "#00FF00", "#00FF00"},
        {"origin_pen_style", "dot", "2"},
        {"origin_pen_style", nullptr, "0"},
        {"color", nullptr, "#102030 #102030"},
        {"color", "#808080", "#808080 #808080"},
        {"pen_style", "dash", "1"},
        {"pen_style", "dashdot", "0"},
        {"subdiv_color", "#0000FF", "#0000FF"},
        {"subdiv_pen_style", "dash_dot_dot", "4"},
        {"x_subdiv_count", nullptr, "0 0"},
        {"x_subdiv_count", "3", "3 0"},
        {"x_subdiv_count", "many", "0 0"},
        {"y_subdiv_count", "2", "2"},
        {"orientation", "vertical", "vertical"},
        {"curve_id", "response", "response"},
    };
    CheckRows<CCurveGrid>("CURVE_GRID", R"(text_color="#102030" width="50" height="40")", rows, readers,
                          "<PROBE/>");
}

// The first grid has zoom 2 on 40 rows, hence (2 - 1) x 40 = 40 extra pixels. The second has no
// id, and building it beside the first leaves no registry message.
TEST_F(CCurveGraphElementTest, AGridWithAnIdPublishesItsExtraPixels)
{
    ASSERT_TRUE(BuildCurves(R"(<CURVE_GRID id="lines" curve_id="response" y_zoom="2" width="50" height="40"/>
        <CURVE_GRID curve_id="response" width="50" height="40"/>
        <PERSISTENT_OBJECTS object_ids="lines.x_extra_pixels;lines.y_extra_pixels"/>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    INonModifiableParam* y = window->model.GetRegistry().GetNonModifiableParameter("lines.y_extra_pixels");
    ASSERT_NE(nullptr, y);
    EXPECT_FLOAT_EQ(40.0f, y->GetValue());
    EXPECT_NE(nullptr, window->model.GetRegistry().GetNonModifiableParameter("lines.x_extra_pixels"));
    DisposeModel();
}

// Both scales draw through a CRulerDrawable, so one set of readers serves them. It has a single
// margin and a single centring flag; the tables show that the h_ attributes reach them on the x
// scale and the v_ ones on the y scale, while the twin for the other axis changes nothing.
TEST_F(CCurveGraphElementTest, ScaleAttributes)
{
    typedef std::function<std::string(CRulerDrawable&)> Reader;
    const std::map<std::string, Reader> readers = {
        {"color", [](CRulerDrawable& r) { return CurveColour(r.GetTextColor()); }},
        {"h_margin", [](CRulerDrawable& r) { return std::to_string(r.GetMargin()); }},
        {"v_margin", [](CRulerDrawable& r) { return std::to_string(r.GetMargin()); }},
        {"text_h_align", [](CRulerDrawable& r) { return r.GetCenterLabels() ? "centred" : "beside"; }},
        {"text_v_align", [](CRulerDrawable& r) { return r.GetCenterLabels() ? "centred" : "beside"; }},
        {"margin", [](CRulerDrawable& r) { return std::to_string(r.GetMargin()); }},
    };
    const std::vector<SSkinAttributeRow> xRows = {
        {"color", nullptr, "#102030"},
        {"color", "#FFFFFF", "#FFFFFF"},
        {"h_margin", nullptr, "0"},
        {"h_margin", "6", "6"},
        {"v_margin", "6", "0"},
        {"margin", "6", "0"},
        {"text_h_align", nullptr, "beside"},
        {"text_h_align", "center", "centred"},
        {"text_h_align", "centre", "beside"},
        {"text_v_align", "center", "beside"},
    };
    const std::vector<SSkinAttributeRow> yRows = {
        {"color", "#FFFFFF", "#FFFFFF"},
        {"v_margin", "7", "7"},
        {"h_margin", "7", "0"},
        {"text_v_align", "center", "centred"},
        {"text_h_align", "center", "beside"},
    };
    std::map<std::string, std::function<std::string(CCurveXScale&)>> xReaders;
    std::map<std::string, std::function<std::string(CCurveYScale&)>> yReaders;
    for (const auto& reader : readers)
    {
        // Each adapter captures its own copy of the reader and so does not depend on the loop
        // variable.
        const Reader read = reader.second;
        xReaders[reader.first] = [read](CCurveXScale& s) { return read(s.GetRulerDrawable()); };
        yReaders[reader.first] = [read](CCurveYScale& s) { return read(s.GetRulerDrawable()); };
    }
    const char* fixed = R"(text_color="#102030" curve_id="response" width="100" height="20")";
    CheckRows<CCurveXScale>("CURVE_XSCALE", fixed, xRows, xReaders, "<PROBE/>");
    CheckRows<CCurveYScale>("CURVE_YSCALE", fixed, yRows, yReaders, "<PROBE/>");

    // The scales follow their curve's axes and publish nothing of their own.
    ASSERT_TRUE(
        BuildCurves(R"(<CURVE_XSCALE id="xs" curve_id="response" x_scale="log" width="100" height="20"/>
        <PERSISTENT_OBJECTS object_ids="xs.orientation;xs.x_extra_pixels"/>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    // ElementsAre demands exactly this one line, so xs.orientation, named in the same list, was
    // accepted.
    EXPECT_THAT(Lines(1), ElementsAre("xs.x_extra_pixels: cannot register object. Unknown object id."));
    auto* scale = Last<CCurveXScale>();
    ASSERT_NE(nullptr, scale);
    EXPECT_TRUE(scale->GetBinding().GetXScale().IsExponential());
    EXPECT_EQ(&curve, scale->GetBinding().GetCurve());
    EXPECT_NE(nullptr, Published("xs.orientation"));
    DisposeModel();
}

// PROBE registers a curve but no surface, so surface_id is checked for its fallback alone. The
// colours default to black and white although text_color is given, so neither end inherits it.
TEST_F(CCurveGraphElementTest, SurfacePlotAttributes)
{
    typedef std::function<std::string(CSurfaceColormap2DPlot&)> Reader;
    const std::map<std::string, Reader> readers = {
        {"low_color",
         [](CSurfaceColormap2DPlot& p) { return CurveColour(p.GetColormapDrawable().GetLowColor()); }},
        {"high_color",
         [](CSurfaceColormap2DPlot& p) { return CurveColour(p.GetColormapDrawable().GetHighColor()); }},
        {"anti_alias",
         [](CSurfaceColormap2DPlot& p) { return p.GetColormapDrawable().IsAntiAlias() ? "on" : "off"; }},
        {"sample_rate",
         [](CSurfaceColormap2DPlot& p) { return CurveNumber(p.GetColormapDrawable().GetSampleRate()); }},
        {"z_zoom",
         [](CSurfaceColormap2DPlot& p) { return CurveNumber(p.GetBinding().GetZScale().GetZoom()); }},
        {"x_zoom",
         [](CSurfaceColormap2DPlot& p) { return CurveNumber(p.GetBinding().GetXScale().GetZoom()); }},
        {"height", [](CSurfaceColormap2DPlot& p) { return CurveSize(p); }},
        {"surface_id",
         [this](CSurfaceColormap2DPlot& p)
         {
             return p.GetBinding().GetSurface() ==
                            dynamic_cast<INonModifiableSurface*>(window->model.GetFallbackSurface())
                        ? "fallback"
                        : "other";
         }},
    };
    std::vector<SSkinAttributeRow> rows = {
        {"low_color", nullptr, "#000000"},
        {"low_color", "#102030", "#102030"},
        {"high_color", nullptr, "#FFFFFF"},
        {"high_color", "#800000", "#800000"},
        {"z_zoom", "4", "4"},
        {"x_zoom", "2", "2"},
        {"height", nullptr, "60x0"},
        {"height", "30", "60x30"},
        {"surface_id", nullptr, "fallback"},
    };
    rows.insert(rows.end(), kCurveSamplingRows.begin(), kCurveSamplingRows.end());
    CheckRows<CSurfaceColormap2DPlot>("SURFACE_COLORMAP_2DPLOT", R"(text_color="#102030" width="60")", rows,
                                      readers, "<PROBE/>");

    ASSERT_TRUE(BuildCurves(R"(<SURFACE_COLORMAP_2DPLOT id="map" x_zoom="2" width="60" height="30"/>
        <PERSISTENT_OBJECTS object_ids="map.x_extra_pixels;map.y_extra_pixels;map.anti_alias"/>)"));
    EXPECT_THAT(Lines(1), ElementsAre("map.anti_alias: cannot register object. Unknown object id."))
        << "only the graph publishes its anti-aliasing";
    INonModifiableParam* x = window->model.GetRegistry().GetNonModifiableParameter("map.x_extra_pixels");
    ASSERT_NE(nullptr, x);
    // The same rule as for the graph and the grid: (2 - 1) x 60.
    EXPECT_FLOAT_EQ(60.0f, x->GetValue());
    EXPECT_NE(nullptr, window->model.GetRegistry().GetNonModifiableParameter("map.y_extra_pixels"));
    DisposeModel();
}
} // namespace
