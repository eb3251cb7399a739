/*
 * Builds small skins in memory and checks what their attributes leave behind. PLACEHOLDER elements
 * yield real widgets, collected in made, while a PROBE element calls the probe function, through
 * which a test runs one attribute reader on an object of its own. The probe has to be set before
 * the build, and what it captures by reference has to live as long as it can be called. Messages
 * gather in the log over several builds until it is cleared. Tests that publish objects under an
 * id dispose of the model while their local objects still exist.
 */
#include "core/IDynamicObject.h"
#include "gui/draw/CGUITextLabel.h"
#include "gui/skin/SkinControlAttributes.h"
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/widgets/CParamControl.h"
#include "gui/widgets/IParamControl.h"
#include "params/CParamInfo.h"
#include "params/CParamTextFormatter.h"
#include "params/CParameter.h"
#include "params/CValueScale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// The attributes every widget element shares, each row built from a skin in
// memory: {attribute, text, what the widget or reader ends up with}.

using testing::ElementsAre;

namespace
{
using SkinAttributesTest = SkinTest;

/** One placeholder with the attributes given, inside a skin. */
std::string OnePlaceholder(const std::string& attributes)
{
    return "<SKIN><PLACEHOLDER " + attributes + "/></SKIN>";
}
} // namespace

TEST_F(SkinAttributesTest, WindowAttributes)
{
    struct SCase
    {
        const char* attributes;
        bool sensitive;
        bool visible;
        bool enabled;
        float opacity;
        int offscreenType;
    };
    // The rows show that flags are matched by exact spelling: "FALSE", "0" and "no" leave the
    // default. Opacity is a fraction or a percentage held between 0 and 1, so "150%" gives 1 and
    // "-1" gives 0, while a lone "%" has no number and stays opaque. An anti_flicker of "false"
    // beats the memory buffer and gives kind 0, while "true" leaves kind 2.
    const SCase cases[] = {
        // No common attribute: sensitive (this element's default), shown, enabled, opaque, buffer kind 1.
        {"", true, true, true, 1.0f, 1},
        {R"(mouse_sensitive="false")", false, true, true, 1.0f, 1},
        {R"(mouse_sensitive="FALSE")", true, true, true, 1.0f, 1},
        {R"(visible="false")", true, false, true, 1.0f, 1},
        {R"(visible="0")", true, true, true, 1.0f, 1},
        {R"(enabled="false")", true, true, false, 1.0f, 1},
        {R"(enabled="no")", true, true, true, 1.0f, 1},
        {R"(opacity="0.5")", true, true, true, 0.5f, 1},
        {R"(opacity="50%")", true, true, true, 0.5f, 1},
        {R"(opacity="150%")", true, true, true, 1.0f, 1},
        {R"(opacity="3")", true, true, true, 1.0f, 1},
        {R"(opacity="-1")", true, true, true, 0.0f, 1},
        {R"(opacity="%")", true, true, true, 1.0f, 1},
        {R"(offscreen_type="memory")", true, true, true, 1.0f, 2},
        {R"(offscreen_type="none")", true, true, true, 1.0f, 0},
        {R"(offscreen_type="memory" anti_flicker="false")", true, true, true, 1.0f, 0},
        {R"(offscreen_type="memory" anti_flicker="true")", true, true, true, 1.0f, 2},
    };
    for (const SCase& c : cases)
    {
        // Emptied for each row, so that the single widget found below is the one this row built.
        made.clear();
        ASSERT_TRUE(Build(OnePlaceholder(c.attributes))) << c.attributes;
        ASSERT_EQ(1u, made.size());
        CPlaceholderWidget& widget = *made[0];
        EXPECT_EQ(c.sensitive, widget.IsMouseSensitive()) << c.attributes;
        EXPECT_EQ(c.visible, widget.GetVisible()) << c.attributes;
        EXPECT_EQ(c.enabled, widget.IsEnabled()) << c.attributes;
        EXPECT_FLOAT_EQ(c.opacity, widget.GetOpacity()->GetOpacity()) << c.attributes;
        EXPECT_EQ(c.offscreenType, widget.offscreenType) << c.attributes;
    }
    // Checked after the loop because the log covers all rows: even the values that fall back to a
    // default do so without a message. The front line is read only when the check fails, so an
    // empty list is no problem.
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
}

TEST_F(SkinAttributesTest, CursorsAreSystemCursorsByExactNameOrCursorFiles)
{
    // The names differ in case on purpose: "hand" is known and "Hand" is not. The last element has
    // an empty cursor, which is not reported.
    ASSERT_TRUE(Build(R"(<SKIN><PLACEHOLDER cursor="system::Ibeam"/><PLACEHOLDER cursor="system::hand"/>
        <PLACEHOLDER cursor="system::Hand"/><PLACEHOLDER cursor="missing.cur"/><PLACEHOLDER cursor=""/></SKIN>)"));
    ASSERT_EQ(5u, made.size());
    // Windows hands out one shared handle for each system cursor, so comparing handles is enough
    // to identify them.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_IBEAM), made[0]->GetCursor()->GetHandle());
    EXPECT_EQ(LoadCursorA(nullptr, IDC_HAND), made[1]->GetCursor()->GetHandle());
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), made[2]->GetCursor()->GetHandle()) << "unchanged";
    // The messages follow the order of the elements, and a cursor file is named by its full path
    // in the skin's folder.
    EXPECT_THAT(Lines(1), ElementsAre("'Hand': unknown system cursor. Using default cursor instead.",
                                      "'" + Folder() +
                                          "/missing.cur': could not load cursor. Using default "
                                          "cursor instead."));
}

TEST_F(SkinAttributesTest, CursorFilesAreDecodedOnceAndChargedToTheImageBudget)
{
    // 48 x 40 pixels; 8192 x 8000 pixels take 16 MB of file and would decode to 250 MiB.
    ASSERT_TRUE(drawing_test::WriteCursor(Folder() + "/small.cur", 48, 40));
    // The pixel data is what counts, not the file size: 8192 x 8000 pixels at 4 bytes each are
    // 262144000 bytes, or 250 MiB, well over the 64 MiB the skin's images may take.
    ASSERT_TRUE(drawing_test::WriteCursor(Folder() + "/huge.cur", 8192, 8000));
    std::string skin = "<SKIN>";
    // Small and huge cursors alternate, so widgets with an even index got the small file and those
    // with an odd index the huge one.
    for (int i = 0; i < 8; ++i)
    {
        skin += R"(<PLACEHOLDER cursor="small.cur"/><PLACEHOLDER cursor="huge.cur"/>)";
    }
    ASSERT_TRUE(Build(skin + "</SKIN>"));
    ASSERT_EQ(16u, made.size());
    const HCURSOR small = made[0]->GetCursor()->GetHandle();
    for (size_t i = 0; i < made.size(); i += 2)
    {
        // The same handle on all eight widgets shows that the file was decoded once and shared;
        // the refused file leaves the arrow in place.
        EXPECT_EQ(small, made[i]->GetCursor()->GetHandle()) << i;
        EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), made[i + 1]->GetCursor()->GetHandle()) << i;
    }
    // The one entry is the small cursor; a refused file takes no place among the resources.
    EXPECT_EQ(1, resources.GetEntryCount());
    // Eight elements ask for the huge file, yet its refusal is reported a single time.
    EXPECT_THAT(Lines(1),
                ElementsAre("PLACEHOLDER, 'huge.cur': the skin's images would take more than 64 MiB; "
                            "cursor not loaded"));
}

TEST_F(SkinAttributesTest, ValueFormatsAreUsedOnlyWhenSafe)
{
    // The attribute carries the part of a number format between the percent sign and the
    // conversion letter. "+8.3" gives a sign, three decimals and a width of 8, so 1.23456 becomes
    // "+1.235" with two spaces in front. Text with a further conversion, such as ".2f%s%n", must
    // never reach the formatter.
    const struct
    {
        const char* attributes;
        const char* text;
    } cases[] = {
        {R"(value_format=".1")", "1.2"},          {R"(value_format="+8.3")", "  +1.235"},
        {R"(value_format="x.1")", "1.23456"},     {R"(value_format="")", "1.23456"},
        {R"(value_format=".2f%s%n")", "1.23456"}, {R"(value_format="999")", "1.23456"},
        {R"(content="[{value}]")", "[1.23456]"},  {R"(value_format=".0" value_suffix="true")", "1"},
    };
    CParameter parameter;
    parameter.GetModifiableInfo().SetMax(10000.0f);
    parameter.SetValue(1.23456f);
    for (const auto& c : cases)
    {
        // A new formatter for each row starts from five decimals, so a refused format shows up as
        // "1.23456" and nothing carries over from the row before.
        CParamTextFormatter formatter(&parameter);
        formatter.SetTemplate("{value}");
        formatter.SetNumberFormat("%.5f");
        probe = [&formatter](CSkinBuilder& builder, const IXMLAttributeList* attributes)
        { ReadValueFormatAttributes(builder, attributes, formatter); };
        ASSERT_TRUE(Build(std::string("<SKIN><PROBE ") + c.attributes + "/></SKIN>"));
        EXPECT_STREQ(c.text, formatter.GetValue()) << c.attributes;
    }
    // One warning for each refused row, in table order; the empty format is refused too, whereas
    // the row that has only a content attribute is not reported.
    EXPECT_THAT(Lines(1), ElementsAre("PROBE, 'x.1' : Invalid value format. Using default.",
                                      "PROBE, '' : Invalid value format. Using default.",
                                      "PROBE, '.2f%s%n' : Invalid value format. Using default.",
                                      "PROBE, '999' : Invalid value format. Using default."));
}

TEST_F(SkinAttributesTest, TextLabelsTakeTheInheritedStyleAndTheirLayout)
{
    // Supplies a fixed text, since the label needs a source; the tests below look at font and
    // format only.
    class CText : public ITextSource
    {
    public:
        const char* GetText() const override { return "Gain"; }
        INotifier& GetChangeNotifier() override { return m_changed; }

    private:
        CListenerList m_changed;
    } text;
    CGUITextLabel label(text);
    probe = [&label](CSkinBuilder& builder, const IXMLAttributeList* attributes)
    { ApplyTextLabelAttributes(builder, label, attributes); };
    // The font height stands on the enclosing COLUMN and not on the PROBE, so finding it on the
    // label proves that the style is inherited.
    ASSERT_TRUE(
        Build(R"(<SKIN><COLUMN font_height="17" text_color="#112233">)"
              R"(<PROBE multiline="true" word_break="true" text_h_align="left" text_v_align="Bottom"/>)"
              R"(</COLUMN></SKIN>)"));
    EXPECT_EQ(17, label.GetFont().GetHeight());
    EXPECT_EQ(STextFormat::WORD_BREAK, label.GetFormat().flags);
    EXPECT_EQ(STextFormat::LEFT, label.GetFormat().horizontal);
    // "Bottom" with a capital is not recognized as an alignment, and the text ends up centred
    // vertically.
    EXPECT_EQ(STextFormat::VCENTER, label.GetFormat().vertical);
    // The same label is used again: without multiline it goes back to a single line, so the word
    // break of the first build does not stick.
    ASSERT_TRUE(Build(R"(<SKIN><PROBE text_h_align="right" text_v_align="top"/></SKIN>)"));
    EXPECT_EQ(STextFormat::SINGLE_LINE, label.GetFormat().flags);
    EXPECT_EQ(STextFormat::RIGHT, label.GetFormat().horizontal);
    EXPECT_EQ(STextFormat::TOP, label.GetFormat().vertical);
}

TEST_F(SkinAttributesTest, ValueScaleAttributesWithTheirPrefix)
{
    CParamInfo info("gain", ParamTypeReal, 0.0f, 10.0f, 0.0f, "", "");
    CValueScale scale(&info);
    // Both values differ from what the reader would set by default, which shows below which of
    // them it leaves alone and which it overwrites.
    scale.SetPositionsCount(5);
    scale.SetZoom(3.0f);
    probe = [&scale](CSkinBuilder& builder, const IXMLAttributeList* attributes)
    { ReadValueScaleAttributes(builder, attributes, scale, "x_"); };

    // Absent: the count stays, zoom and offset are set all the same.
    ASSERT_TRUE(Build(R"(<SKIN><PROBE positions_count="7" x_positions_count="-1"/></SKIN>)"));
    // The 7 lacks the prefix and is not read, and the -1 is no usable count, so the 5 set above
    // survives, while the zoom of 3 falls back to 1.
    EXPECT_EQ(5, scale.GetPositionsCount());
    EXPECT_EQ(1.0f, scale.GetZoom());
    EXPECT_EQ(0.0f, scale.GetOffset());
    EXPECT_FALSE(scale.IsReversed());
    EXPECT_TRUE(scale.GetZoomPositions());
    EXPECT_FALSE(scale.IsExponential());

    ASSERT_TRUE(Build(R"(<SKIN><PROBE x_positions_count="11" x_reverse="true" x_zoom="4" x_offset="0.5"
        x_zoom_positions="false" x_scale="log" x_response_curve="exp"/></SKIN>)"));
    EXPECT_EQ(11, scale.GetPositionsCount());
    EXPECT_TRUE(scale.IsReversed());
    EXPECT_EQ(4.0f, scale.GetZoom());
    EXPECT_EQ(0.5f, scale.GetOffset());
    EXPECT_FALSE(scale.GetZoomPositions());
    // The scale remembers that a logarithmic mapping was asked for even where its range does not
    // allow one; the next check asks for the mapping really in use.
    EXPECT_TRUE(scale.IsExponential());
    // Over a range from 0 the scale maps linearly, which the skin is told once its bindings are known.
    EXPECT_FALSE(scale.MapsLogarithmically());
    EXPECT_EQ(
        std::vector<std::string>{"PROBE, x_scale 'log': the range of 'gain' (0 to 10) touches or crosses 0; "
                                 "using a linear scale"},
        Lines(1));
    // Emptied so that the next comparison sees only the messages of its own build.
    log.Clear();

    // Out of range: clamped, never used as given.
    ASSERT_TRUE(
        Build(R"(<SKIN><PROBE x_positions_count="99999999999" x_zoom="1e30" x_offset="-1e30"/></SKIN>)"));
    // The count given does not even fit into 32 bits, yet it ends at the upper limit instead of
    // wrapping round to some other number.
    EXPECT_EQ(SkinLimits::kMaxPositionsCount, scale.GetPositionsCount());
    EXPECT_EQ(SkinLimits::kMaxZoom, scale.GetZoom());
    EXPECT_EQ(-SkinLimits::kMaxOffset, scale.GetOffset());
    EXPECT_EQ((std::vector<std::string>{"PROBE, x_positions_count '99999999999': out of range, using 1048576",
                                        "PROBE, x_zoom '1e30': out of range, using 1e+06",
                                        "PROBE, x_offset '-1e30': out of range, using -1e+06"}),
              Lines(1));
    log.Clear();
    // Not a number: the default, told.
    ASSERT_TRUE(Build(R"(<SKIN><PROBE x_zoom="inf" x_offset="nan"/></SKIN>)"));
    EXPECT_EQ(1.0f, scale.GetZoom());
    EXPECT_EQ(0.0f, scale.GetOffset());
    EXPECT_EQ((std::vector<std::string>{"PROBE, x_zoom 'inf': out of range, using 1",
                                        "PROBE, x_offset 'nan': out of range, using 0"}),
              Lines(1));
    log.Clear();

    // With an id, the scale's objects in their order, each with its description.
    ASSERT_TRUE(
        Build(R"(<SKIN><PROBE id="g" x_zoom="2" x_max_zoom="8" x_reverse="true"/>)"
              R"(<PERSISTENT_OBJECTS object_ids="g.x_reverse;g.x_positions_count;g.x_zoom;g.x_offset"/>)"
              R"(</SKIN>)"));
    // Objects are named by the id, a dot and the prefixed attribute. x_max_zoom becomes the upper
    // end of the published range, 1 is the lower end, and the zoom given in the skin is the
    // default.
    IParam* zoom = Published("g.x_zoom");
    ASSERT_NE(nullptr, zoom);
    EXPECT_EQ(1.0f, zoom->GetInfo()->GetMin());
    EXPECT_EQ(8.0f, zoom->GetInfo()->GetMax());
    EXPECT_EQ(2.0f, zoom->GetInfo()->GetDefault());
    // Writing to the published object changes the scale at once, with no further build.
    zoom->SetValue(6.0f);
    EXPECT_EQ(6.0f, scale.GetZoom());
    ASSERT_NE(nullptr, Published("g.x_offset"));
    ASSERT_NE(nullptr, Published("g.x_positions_count"));
    EXPECT_EQ(ParamTypeInteger, Published("g.x_positions_count")->GetInfo()->GetType());
    IParam* reverse = Published("g.x_reverse");
    ASSERT_NE(nullptr, reverse);
    // The skin set x_reverse to true, so a 0 written here has to turn it off again.
    reverse->SetValue(0.0f);
    EXPECT_FALSE(scale.IsReversed());
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
    // The published objects act on the local scale, so they have to go before it does at the end
    // of the test.
    DisposeModel();
}

namespace
{
/** A scale that keeps the zoom it was last asked for, whatever it takes itself. */
class CZoomRecordingScale : public CValueScale
{
public:
    using CValueScale::CValueScale;
    // Notes the value before the base class can limit it, since GetZoom would show only what the
    // scale accepted.
    void SetZoom(float zoom) override
    {
        asked = zoom;
        CValueScale::SetZoom(zoom);
    }
    float asked = 0.0f;
};
} // namespace

TEST_F(SkinAttributesTest, TheOlderValueScaleRulesSetAnyZoomAndReadNoZoomPositionsOrScale)
{
    CParamInfo info("gain", ParamTypeReal, 0.0f, 10.0f, 0.0f, "", "");
    CZoomRecordingScale scale(&info);
    probe = [&scale](CSkinBuilder& builder, const IXMLAttributeList* attributes)
    { ReadValueScaleAttributes(builder, attributes, scale, ""); };
    const std::string text = R"(<SKIN><PROBE zoom="0.5" zoom_positions="false" scale="log"/></SKIN>)";

    SGenerationRules older;
    older.valueScaleAttributes = SGenerationRules::EValueScaleAttributes::Older;
    {
        // The parser is made by hand because the rules are passed in through the language
        // description. That description holds the address of older, which therefore lives outside
        // this block and outlasts the parser.
        CSkinParser parser(
            &log, window.get(), &resources,
            SSkinLanguage{&SXMLDialect::Current(), &elements, &CModelBuilder::GetModelElements(), &older});
        const std::string path = Folder() + "/skin.xml";
        ASSERT_TRUE(parser.ParseText(text.data(), text.size(), path.c_str()));
    }
    // Under the older rules the 0.5 arrives as written, while zoom_positions and scale are
    // ignored, leaving the scale's own defaults.
    EXPECT_EQ(0.5f, scale.asked);
    EXPECT_TRUE(scale.GetZoomPositions());
    EXPECT_FALSE(scale.IsExponential());

    // The same text and probe under the current rules: the zoom is raised to 1 before SetZoom is
    // called, and the other two attributes now take effect.
    ASSERT_TRUE(Build(text));
    EXPECT_EQ(1.0f, scale.asked);
    EXPECT_FALSE(scale.GetZoomPositions());
    EXPECT_TRUE(scale.IsExponential());
}

namespace
{
/** A curve binding's axes. */
class CFakeAxes
{
public:
    // Both scales receive the address of info, so info has to stay declared before them: members
    // are constructed in order of declaration.
    CFakeAxes() : x(&info), y(&info) {}
    CValueScale* GetXScale() { return &x; }
    CValueScale* GetYScale() { return &y; }
    bool IsVertical() const { return vertical; }
    void SetVertical(bool value) { vertical = value; }

    // The range starts above 0, so a logarithmic scale is possible and asking for one logs no
    // warning.
    CParamInfo info{"f", ParamTypeReal, 20.0f, 20000.0f, 1000.0f, "Hz", ""};
    CValueScale x;
    CValueScale y;
    bool vertical = false;
};
} // namespace

TEST_F(SkinAttributesTest, DragControlsMeterAndAxesPublishTheirObjects)
{
    CParameter gain;
    gain.GetModifiableInfo().SetMax(10.0f);
    // Control and meter work on the same parameter, so a value written through the one can be read
    // back from the other.
    CParamControl control(&gain);
    CParamFunctionValue meter(&gain);
    CFakeAxes axes;
    probe = [&](CSkinBuilder& builder, const IXMLAttributeList* attributes)
    {
        // The string built from kind needs a value that is not null, so each PROBE in this skin
        // has to carry the attribute.
        const char* kind = attributes->GetAttribute("kind");
        if (std::string(kind) == "control")
        {
            ReadDragControlAttributes<IParamControl>(builder, attributes, control, "y_");
        }
        else if (std::string(kind) == "meter")
        {
            ReadMeterAttributes(builder, attributes, meter);
        }
        else
        {
            ReadAxesAttributes(builder, attributes, axes);
        }
    };
    // The skin names objects of both forms: parts of an element as id, dot and attribute, as in
    // "knob.y_value", and the control itself as prefix and id, "y_knob".
    ASSERT_TRUE(Build(
        R"(<SKIN><PROBE kind="control" id="knob" y_fine_ratio="0" y_positions_count="3"/>)"
        R"(<PROBE kind="meter" id="vu"/><PROBE kind="axes" id="eq" orientation="vertical" x_scale="log"/>)"
        R"(<PERSISTENT_OBJECTS object_ids="knob.y_value;vu.value;eq.orientation;y_knob"/></SKIN>)"));
    EXPECT_EQ(1, control.GetFineRatio()) << "a ratio below 1 becomes 1";
    EXPECT_EQ(3, control.GetPositionsCount());
    // The casts select the IChangeState within the control's CParamFunctionValue base, so that the
    // very pointer the window noted is compared. The meter and the axes add no entry of their own.
    EXPECT_THAT(window->editNotifiers,
                ElementsAre(static_cast<IChangeState*>(static_cast<CParamFunctionValue*>(&control))));
    // The control itself, under the prefix and the id, as its control interface.
    IDynamicObject* registered = window->model.GetRegistry().Find("y_knob");
    ASSERT_NE(nullptr, registered);
    EXPECT_EQ(static_cast<IParamControl*>(&control), registered->QueryInterface(IParamControl::INTERFACE_ID));
    EXPECT_TRUE(axes.vertical);
    EXPECT_TRUE(axes.x.IsExponential());
    EXPECT_FALSE(axes.y.IsExponential());
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();

    IParam* value = Published("knob.y_value");
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(ParamTypeInteger, value->GetInfo()->GetType());
    CCountingListener begun;
    value->GetBeginChangeNotifier()->AddListener(&begun);
    // One begin and one end enclose the write. The listener has to hear a single begin, and
    // afterwards the parameter must not be left in the changing state.
    value->BeginChange();
    value->SetValue(0.5f);
    value->EndChange();
    EXPECT_EQ(1, begun.count);
    // The published value is a position from 0 to 1, so 0.5 on a parameter that goes up to 10
    // gives 5.
    EXPECT_FLOAT_EQ(5.0f, gain.GetValue()) << "written through the control's position";
    EXPECT_FALSE(gain.IsChanging());

    IParam* vu = Published("vu.value");
    EXPECT_EQ(nullptr, vu) << "the meter's value is read-only";
    // A value that cannot be written is looked up by its own call; the lookup for modifiable
    // parameters gives null for it.
    INonModifiableParam* vuRead = window->model.GetRegistry().GetNonModifiableParameter("vu.value");
    ASSERT_NE(nullptr, vuRead);
    // The meter reports a position as well: the 5 written through the control, out of 10, reads as
    // 0.5.
    EXPECT_FLOAT_EQ(0.5f, vuRead->GetValue());

    IParam* orientation = Published("eq.orientation");
    ASSERT_NE(nullptr, orientation);
    // Vertical is 1 and horizontal 0; the default is taken from the orientation given in the skin.
    EXPECT_EQ(1.0f, orientation->GetInfo()->GetDefault());
    orientation->SetValue(0.0f);
    EXPECT_FALSE(axes.vertical);
    DisposeModel();
}
