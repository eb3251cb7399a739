/*
 * Builds single labels from attribute strings and compares them with expected strings. Each row
 * names a reader, which boils one aspect of the finished widget down to text, so checks of
 * content, size, wrapping and alignment share one table and one loop. Sizes are compared with a
 * fresh measurement in the label's own font rather than with pixel numbers, which keeps the rows
 * independent of the font's metrics.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/widgets/CGUIStaticText.h"
#include "gui/widgets/MeasureText.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// TEXT: the label's text, format and size, and which dimensions follow the text.

namespace
{
// One check: the attributes put into the TEXT element, the key of the reader to apply, and the
// string that reader must return.
struct STextElementRow
{
    const char* attributes;
    const char* what;
    const char* expected;
};

/** Each dimension of the widget: "text" when it is that of `what` on one line in its font, else the number.
 */
std::string SizeOfText(CGUIStaticText& text, const char* what)
{
    CGUITextLabel& label = text.GetLabel();
    STextFormat single = label.GetFormat();
    // Replaces all flags in a copy of the format, so the reference is one unwrapped line even when
    // the label itself wraps; the label's format stays as it is.
    single.flags = STextFormat::SINGLE_LINE;
    const SGUISize one = MeasureText(nullptr, what, single, 0, &label.GetFont());
    const SGUISize size = text.GetSize();
    // A dimension that happens to equal the measured one also reads "text", so fixed sizes in the
    // rows must differ from the text's natural size.
    return (size.width == one.width ? std::string("text") : std::to_string(size.width)) + " x " +
           (size.height == one.height ? std::string("text") : std::to_string(size.height));
}

const std::map<std::string, std::function<std::string(CGUIStaticText&)>> kTextElementReaders = {
    {"text", [](CGUIStaticText& text) { return std::string(text.GetText()); }},
    {"size", [](CGUIStaticText& text) { return SizeOfText(text, text.GetText()); }},
    // The size before and after the text grows.
    {"follows",
     [](CGUIStaticText& text)
     {
         // Has to be read before SetText, which changes the widget. A label that follows its text
         // reads "text" both times; one of width 80 reads "80" both times.
         const std::string before = SizeOfText(text, text.GetText());
         text.SetText("a much longer text than before");
         return before + " then " + SizeOfText(text, text.GetText());
     }},
    {"lines",
     [](CGUIStaticText& text)
     {
         CGUITextLabel& label = text.GetLabel();
         STextFormat single = label.GetFormat();
         single.flags = STextFormat::SINGLE_LINE;
         // The height of one line in the label's font serves as the unit for counting lines.
         const int32_t line = MeasureText(nullptr, "level", single, 0, &label.GetFont()).height;
         const std::string size = SizeOfText(text, text.GetText());
         // Keeps what precedes the first space, the width: "40 x 48" becomes "40". The line count
         // is a whole-number division, and -1 stands in when the measured line height is zero,
         // which avoids dividing by it.
         return size.substr(0, size.find(' ')) + " wide, " +
                std::to_string(line > 0 ? text.GetSize().height / line : -1) + " lines";
     }},
    {"align",
     [](CGUIStaticText& text)
     {
         const STextFormat& format = text.GetLabel().GetFormat();
         return std::to_string(format.horizontal) + " " + std::to_string(format.vertical) + " " +
                std::to_string(format.flags);
     }},
};

class CTextElementTest : public SkinTest
{
};

TEST_F(CTextElementTest, TextAttributes)
{
    // In the "follows" rows a given dimension stays put while the other still tracks the text, and
    // an unreadable width such as "x" counts as none. In the "align" rows word break shows up only
    // together with a width: flags are 2 with width 40 and 0 without.
    const std::vector<STextElementRow> rows = {
        {R"(value="Gain")", "text", "Gain"},
        {"", "text", ""},
        {R"(value="Gain")", "size", "text x text"},
        // No value: the measured size of an empty text.
        {"", "size", "text x text"},
        {R"(value="Gain")", "follows", "text x text then text x text"},
        {R"(value="Gain" width="80" height="16")", "follows", "80 x 16 then 80 x 16"},
        {R"(value="Gain" height="30")", "follows", "text x 30 then text x 30"},
        {R"(value="Gain" width="60")", "follows", "60 x text then 60 x text"},
        {R"(value="Gain" width="x")", "size", "text x text"},
        // Without a width nothing wraps, word_break or not.
        {R"(value="level of the signal" word_break="true" multiline="true")", "lines", "text wide, 1 lines"},
        {R"(value="level of the signal" word_break="true" multiline="true" width="40")", "lines",
         "40 wide, 3 lines"},
        {R"(value="level of the signal" multiline="true" width="40")", "lines", "40 wide, 1 lines"},
        // horizontal, vertical, flags (1 single line, 2 word break).
        {"", "align", "1 1 1"},
        {R"(text_h_align="right" text_v_align="center" width="40")", "align", "2 1 1"},
        {R"(multiline="true" word_break="true" width="40")", "align", "1 1 2"},
        {R"(multiline="true" word_break="true")", "align", "1 1 0"},
    };
    for (const STextElementRow& row : rows)
    {
        // Adds the row's attributes to any failure below, since all rows share the same checks.
        SCOPED_TRACE(row.attributes);
        ASSERT_TRUE(Build(std::string("<SKIN><TEXT ") + row.attributes + "/></SKIN>"));
        EXPECT_TRUE(Lines(1).empty());
        // The skin has a single element, so the widget added last is this row's label even if the
        // window still owns some from earlier rows.
        auto* text = dynamic_cast<CGUIStaticText*>(window->owned.back().get());
        ASSERT_NE(nullptr, text);
        // Stops on a misspelled key with a clear failure; the at() below would throw instead.
        ASSERT_EQ(1u, kTextElementReaders.count(row.what));
        EXPECT_EQ(row.expected, kTextElementReaders.at(row.what)(*text)) << row.what;
    }
}

TEST_F(CTextElementTest, TextTakesTheInheritedFontAndIsNotMouseSensitive)
{
    ASSERT_TRUE(Build(R"(<SKIN font_height="30"><TEXT value="Gain"/>
        <TEXT value="Gain" font_height="+2" mouse_sensitive="true"/></SKIN>)"));
    // Both labels are owned in document order, which the indices below rely on.
    ASSERT_EQ(2u, window->owned.size());
    auto* inherited = dynamic_cast<CGUIStaticText*>(window->owned[0].get());
    auto* own = dynamic_cast<CGUIStaticText*>(window->owned[1].get());
    ASSERT_NE(nullptr, inherited);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(30, inherited->GetLabel().GetFont().GetHeight());
    // The relative height adds to the inherited one: 30 + 2.
    EXPECT_EQ(32, own->GetLabel().GetFont().GetHeight());
    // A label ignores the mouse unless its element asks for it, as the second one does.
    EXPECT_FALSE(inherited->IsMouseSensitive());
    EXPECT_TRUE(own->IsMouseSensitive());
}
} // namespace
