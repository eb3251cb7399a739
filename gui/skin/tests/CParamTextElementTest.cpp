/*
 * Builds skins with a parameter and a text widget, then compares the widget's text, size, colours
 * and input settings with expected strings. For the attribute tables, CheckTextRows builds one
 * skin per row, takes the newest widget of the wanted type and runs the reader the row names. Some
 * readers switch the number format on the live widget to see whether its size follows the text, so
 * they leave it altered. The other tests build skins of their own for the logged warnings,
 * wrapping, and the link between widget and parameter.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/widgets/CParamText.h"
#include "gui/widgets/CParamTextControl.h"
#include "gui/widgets/MeasureText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// PARAM_TEXT and PARAM_TEXT_CONTROL: value formats, sizing from the text, state colours.

using testing::ElementsAre;

namespace
{
// One row of a table for CheckTextRows. Unlike a row with a single attribute, it can set several
// at once, so the property to read is named separately.
struct STextRow
{
    /** The attributes, as they stand in the element. */
    const char* attributes;
    // Key into the readers map, not an attribute name; rows with quite different attributes can
    // share one reader.
    const char* what;
    const char* expected;
};

class CParamTextElementTest : public SkinTest
{
protected:
    /** The parameter "gain", -10..10 at 0.5, then one element per row; `read` tells what the row checks. */
    template <class W>
    void CheckTextRows(const char* element, const std::vector<STextRow>& rows,
                       const std::map<std::string, std::function<std::string(W&)>>& readers)
    {
        for (const STextRow& row : rows)
        {
            SCOPED_TRACE(std::string(element) + " " + row.attributes);
            ASSERT_TRUE(Build(std::string(R"(<SKIN><PARAM id="gain" min="-10" max="10" default="0.5"/><)") +
                              element + R"( param_id="gain" )" + row.attributes + "/></SKIN>"));
            // Rows build into the same window one after another, so the widget to check is the
            // most recent W, not the first.
            W* widget = Last<W>();
            ASSERT_NE(nullptr, widget);
            // A mistyped key fails here as an assertion with the row in the trace; at() alone
            // would throw std::out_of_range.
            ASSERT_EQ(1u, readers.count(row.what));
            EXPECT_EQ(row.expected, readers.at(row.what)(*widget));
        }
    }
};

std::string TextSize(const SGUISize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

/** The size of `text` in the widget's font and format, without wrapping. */
std::string TextSize(CParamText& widget, const char* text)
{
    return TextSize(
        MeasureText(nullptr, text, widget.GetLabel().GetFormat(), 0, &widget.GetLabel().GetFont()));
}

/** The widget's size before and after the value's text grows to many characters. */
std::string Sizes(CParamText& widget)
{
    const std::string before = TextSize(widget.GetSize());
    // Nine decimals turn 0.5 into 0.500000000, so a widget that sizes itself to its text has to
    // get wider. The size before must be taken ahead of this call.
    widget.GetFormatter().SetNumberFormat("%.9f");
    return before + " " + TextSize(widget.GetSize());
}

// The "sizes" and "measured" readers change the widget they are given, which does no harm because
// each row gets a new one.
const std::map<std::string, std::function<std::string(CParamText&)>> kTextReaders = {
    {"text", [](CParamText& text) { return std::string(text.GetFormatter().GetValue()); }},
    {"sizes", [](CParamText& text) { return Sizes(text); }},
    {"measured",
     [](CParamText& text)
     {
         const std::string before = TextSize(text.GetSize());
         // Compares the size at load with the text as it reads now. A mismatch means the widget
         // was measured with a different text.
         const std::string loaded =
             before == TextSize(text, text.GetFormatter().GetValue()) ? "text size" : "other text's size";
         text.GetFormatter().SetNumberFormat("%.9f");
         const std::string after = TextSize(text.GetSize());
         // The order of the tests matters: a size that matches the new text counts as following,
         // and only then is an unchanged size called fixed. A size that is neither is returned as
         // it is, so the failure message shows it.
         const std::string grown = after == TextSize(text, text.GetFormatter().GetValue()) ? "follows"
                                   : after == before                                       ? "fixed"
                                                                                           : after;
         return loaded + " then " + grown;
     }},
};

TEST_F(CParamTextElementTest, ParamTextAttributes)
{
    // The formatter's value ends in a space, hence "0.5 ". A format of ".2" gives two decimals,
    // while ".2f%s%n", "999" and "x" are refused and keep one. With both dimensions given,
    // auto_size="true" does not free the size. The value is case sensitive: "FALSE" does not
    // switch auto sizing off.
    const std::vector<STextRow> rows = {
        {"", "text", "0.5 "},
        {R"(value_format=".2")", "text", "0.50 "},
        {R"(value_format=".2f%s%n")", "text", "0.5 "},
        {R"(value_format="999")", "text", "0.5 "},
        {R"(value_format="x")", "text", "0.5 "},
        {R"(width="80" height="16")", "sizes", "80x16 80x16"},
        {R"(width="80" height="16" auto_size="true")", "sizes", "80x16 80x16"},
        {"", "measured", "text size then follows"},
        // Measured when the element starts, before the binding resolves: the fallback parameter's text.
        {R"(auto_size="false")", "measured", "other text's size then fixed"},
        {R"(auto_size="FALSE")", "measured", "text size then follows"},
    };
    CheckTextRows<CParamText>("PARAM_TEXT", rows, kTextReaders);
}

TEST_F(CParamTextElementTest, RefusedValueFormatsAreWarningsAndKeepTheFormat)
{
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="gain" min="0" max="1" default="0.25"/>
        <PARAM_TEXT param_id="gain" value_format=".2f%s%n"/>
        <PARAM_TEXT_CONTROL param_id="gain" value_format="999"/>
        <PARAM_TEXT param_id="gain" value_format=".3"/></SKIN>)"));
    // The warnings come in the order of the elements, and the valid ".3" adds none.
    EXPECT_THAT(Lines(1), ElementsAre("PARAM_TEXT, '.2f%s%n' : Invalid value format. Using default.",
                                      "PARAM_TEXT_CONTROL, '999' : Invalid value format. Using default."));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    ASSERT_EQ(3u, window->owned.size());
    // 0.25 is exact in binary, so one decimal is a tie; rounding to even gives 0.2 and not 0.3.
    EXPECT_STREQ("0.2 ", dynamic_cast<CParamText*>(window->owned[0].get())->GetFormatter().GetValue());
    // This element is a PARAM_TEXT_CONTROL; the cast works because its widget derives from
    // CParamText.
    EXPECT_STREQ("0.2 ", dynamic_cast<CParamText*>(window->owned[1].get())->GetFormatter().GetValue());
    EXPECT_STREQ("0.250 ", dynamic_cast<CParamText*>(window->owned[2].get())->GetFormatter().GetValue());
}

TEST_F(CParamTextElementTest, AGivenWidthWrapsTheTextAndTheHeightFollowsIt)
{
    ASSERT_TRUE(
        Build(R"(<SKIN><PARAM id="gain" min="0" max="1" default="0.25"/><PARAM_TEXT param_id="gain" width="30"
        word_break="true" multiline="true" value_format=".2" content="level of the signal: {value}"/></SKIN>)"));
    auto* text = Last<CParamText>();
    ASSERT_NE(nullptr, text);
    const SGUISize size = text->GetSize();
    EXPECT_EQ(30, size.width);
    // One word measured in the widget's own font and format gives the height of a single line, so
    // the checks do not depend on the font in use.
    const SGUISize line =
        MeasureText(nullptr, "level", text->GetLabel().GetFormat(), 0, &text->GetLabel().GetFont());
    EXPECT_GT(size.height, 2 * line.height) << "wrapped over several lines";
    // The template shrinks to the value alone, which fits on one line. The height must shrink with
    // it while the given width of 30 stays.
    text->GetFormatter().SetTemplate("{value}");
    EXPECT_EQ(30, text->GetSize().width);
    EXPECT_EQ(line.height, text->GetSize().height) << "one line now";
}

TEST_F(CParamTextElementTest, ParamTextControlAttributes)
{
    const std::map<std::string, std::function<std::string(CParamTextControl&)>> readers = {
        {"colours",
         [](CParamTextControl& control)
         {
             std::string text;
             for (int32_t state = 0; state < CWidgetState::kStatesCount; ++state)
             {
                 // A state without a colour borrows one. With only hover red, focus and pushed
                 // turn red as well, while disabled and normal stay black. Once focus has green of
                 // its own, pushed takes green too. A plain text_color fills all five.
                 const SRGBColor c = control.GetStateColor(state);
                 // Six hex digits and the terminator take seven of the eight bytes.
                 char hex[8];
                 snprintf(hex, sizeof hex, "%02X%02X%02X", c.red, c.green, c.blue);
                 text += std::string(state > 0 ? " " : "") + hex;
             }
             return text;
         }},
        {"pixel_range",
         [](CParamTextControl& control)
         {
             // Dragging and keys hold their own pixel range, so both are printed: a value of 120
             // must read "120 120", and -1 must leave both at 40.
             return std::to_string(static_cast<int>(control.GetDragControl().GetPixelRange())) + " " +
                    std::to_string(static_cast<int>(control.GetKeyHandler().GetPixelRange()));
         }},
        {"orientation", [](CParamTextControl& control)
         { return control.GetDragControl().IsHorizontal() ? "horizontal" : "vertical"; }},
        {"fine_ratio",
         [](CParamTextControl& control) { return std::to_string(control.GetControl().GetFineRatio()); }},
        {"text", [](CParamTextControl& control) { return std::string(control.GetFormatter().GetValue()); }},
        {"sizes", [](CParamTextControl& control) { return Sizes(control); }},
    };
    // States: disabled, normal, focus, hover, pushed.
    const std::vector<STextRow> rows = {
        {"", "colours", "000000 000000 000000 000000 000000"},
        {R"(text_color="#0000FF")", "colours", "0000FF 0000FF 0000FF 0000FF 0000FF"},
        {R"(text_color_hover="#FF0000")", "colours", "000000 000000 FF0000 FF0000 FF0000"},
        {R"(text_color_hover="#FF0000" text_color_focus="#00FF00")", "colours",
         "000000 000000 00FF00 FF0000 00FF00"},
        {R"(text_color_disabled="#808080" text_color_pushed="#FFFF00")", "colours",
         "808080 000000 000000 000000 FFFF00"},
        {"", "pixel_range", "40 40"},
        {R"(pixel_range="-1")", "pixel_range", "40 40"},
        {R"(pixel_range="120")", "pixel_range", "120 120"},
        {"", "orientation", "vertical"},
        {R"(orientation="horizontal")", "orientation", "horizontal"},
        {R"(fine_ratio="5")", "fine_ratio", "5"},
        {R"(value_format=".1")", "text", "0.5 "},
        {R"(width="60" height="20")", "sizes", "60x20 60x20"},
    };
    CheckTextRows<CParamTextControl>("PARAM_TEXT_CONTROL", rows, readers);
}

TEST_F(CParamTextElementTest, AParamTextControlEditsItsParameter)
{
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="gain" min="0" max="1" default="0"/>
        <PARAM_TEXT_CONTROL id="t" param_id="gain" value_format=".2"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    auto* control = Last<CParamTextControl>();
    ASSERT_NE(nullptr, control);
    IParam* gain = control->GetControl().GetParameter();
    // Without this check an unresolved binding could go unnoticed, since the fallback parameter
    // also accepts values and the steps below would run on it.
    ASSERT_NE(window->model.GetFallbackParameter(), gain);
    gain->SetValue(0.75f);
    EXPECT_STREQ("0.75 ", control->GetFormatter().GetValue());
    // The first half went from the parameter to the text; this goes from the control to the
    // parameter. The range 0..1 makes a position and its value the same number.
    control->GetControl().SetPosition(0.25f);
    EXPECT_FLOAT_EQ(0.25f, gain->GetValue());
}
} // namespace
