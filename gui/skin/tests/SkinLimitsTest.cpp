/*
 * Builds small skins with out-of-range or malformed values and checks what the loader makes of
 * them. Each test is a table whose rows pair a skin, or an attribute spliced into a fixed skin,
 * with the expected size, font or colour and the exact log lines; Lines(1) holds warnings and
 * Lines(0) errors. All rows of a test share one fixture, so the loops first clear the log and the
 * list of widgets made. Messages are compared whole and in order, so rewording one means changing
 * the tables.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/widgets/CImageGroupBox.h"
#include "gui/widgets/CImageParamKnob.h"
#include "gui/widgets/CImageParamSlider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Sizes, margins and counts that a screen cannot show: each is clamped to
// what it can (the test display is 1920 x 1080), with a warning that names
// the attribute and the value used, and a skin of no size fails like a
// broken one.

namespace
{
using SkinLimitsTest = SkinTest;

TEST_F(SkinLimitsTest, AbsurdSizesMarginsAndCountsAreClampedWithAWarningEach)
{
    // The expected sizes below take this image as 16 x 64: two frames are 32 pixels high each, and
    // a count of 1000 is cut to 64 frames of one pixel.
    WriteStrip("knob.bmp", 4, 0);
    // The bar is 20 pixels high, so margins of 15 + 15 = 30 leave nothing for the thumb to move in
    // and are dropped.
    WriteImage("bar.bmp", 10, 20);
    WriteImage("thumb.bmp", 10, 4);
    // 2340 rows are exactly 65 squares of 36, so the frame count can be worked out from the shape.
    // The next image has one row more, which 36 does not divide; it keeps its single frame, and
    // the skin is then cut to the screen's 1080.
    WriteImage("long.bmp", 36, 65 * 36);
    WriteImage("odd.bmp", 36, 65 * 36 + 1);
    const struct
    {
        const char* name;
        std::string skin;
        // The window's size after the build, checked for the skins that end in an error too.
        // Clamping works per direction: two placeholders of 1500 in a row make 3000 x 10, which
        // becomes 1920 x 10.
        SGUISize size;
        std::vector<std::string> warnings;
        // A height of -3 gives both kinds of line: a warning that 0 is used, then an error because
        // 0 is no size for a skin. A width written as 0 is within range and gives the error alone.
        // Both messages quote the text of the attribute, not the clamped value.
        std::vector<std::string> errors;
    } cases[] = {
        // Read whole, not as the 1 before the exponent.
        {"real-valued size",
         R"(<SKIN width="1e9" height="1e9"/>)",
         {1920, 1080},
         {"SKIN, width '1e9': out of range, using 1920", "SKIN, height '1e9': out of range, using 1080"},
         {}},
        {"huge negative margin",
         R"(<SKIN><COLUMN margin="-2147483648"><PLACEHOLDER width="30" height="20"/></COLUMN></SKIN>)",
         {30, 20},
         {"COLUMN, margin '-2147483648': out of range, using 0"},
         {}},
        {"element larger than a screen",
         R"(<SKIN><PLACEHOLDER width="32767" height="40000"/></SKIN>)",
         {1920, 1080},
         {"PLACEHOLDER, width '32767': out of range, using 1920",
          "PLACEHOLDER, height '40000': out of range, using 1080"},
         {}},
        {"content larger than a screen",
         R"(<SKIN><ROW><PLACEHOLDER width="1500" height="10"/><PLACEHOLDER width="1500" height="10"/></ROW></SKIN>)",
         {1920, 10},
         {"SKIN: the skin is 3000 x 10 pixels, more than a screen shows; using 1920 x 10"},
         {}},
        // The editor shows such a skin's size as 20 x 20 when it builds at all; this one does not.
        {"no size",
         R"(<SKIN width="0" height="90"/>)",
         {0, 90},
         {},
         {"SKIN, width '0': a skin is at least one pixel wide and high"}},
        {"negative size",
         R"(<SKIN width="140" height="-3"/>)",
         {140, 0},
         {"SKIN, height '-3': out of range, using 0"},
         {"SKIN, height '-3': a skin is at least one pixel wide and high"}},
        {"images count not a number",
         R"(<SKIN><PARAM id="p"/><IMAGE_PARAM_KNOB param_id="p" image="knob.bmp" images_count="nan"/></SKIN>)",
         {16, 32},
         {"IMAGE_PARAM_KNOB, images_count 'nan' : Not a number. Using 2."},
         {}},
        {"more frames than pixels",
         R"(<SKIN><PARAM id="p"/><IMAGE_PARAM_KNOB param_id="p" image="knob.bmp" images_count="1000"/></SKIN>)",
         {16, 1},
         {"IMAGE_PARAM_KNOB, images_count '1000' : More frames than the image has pixels. Using 64."},
         {}},
        // A strip of 65 frames taken for one or two: each frame would be taller than the screen.
        {"one frame of a strip",
         R"(<SKIN><PARAM id="p"/><IMAGE_PARAM_KNOB param_id="p" image="long.bmp" images_count="1"/></SKIN>)",
         {36, 36},
         {"IMAGE_PARAM_KNOB, images_count '1' : A frame of 36 x 2340 pixels is larger than the screen; the "
          "image holds 65 frames of 36 x 36. Using 65."},
         {}},
        {"two frames of a strip",
         R"(<SKIN><PARAM id="p"/><IMAGE_PARAM_KNOB param_id="p" image="long.bmp" images_count="2"/></SKIN>)",
         {36, 36},
         {"IMAGE_PARAM_KNOB, images_count '2' : A frame of 36 x 1170 pixels is larger than the screen; the "
          "image holds 65 frames of 36 x 36. Using 65."},
         {}},
        {"one frame of no strip of squares",
         R"(<SKIN><PARAM id="p"/><IMAGE_PARAM_KNOB param_id="p" image="odd.bmp" images_count="1"/></SKIN>)",
         {36, 1080},
         {"IMAGE_PARAM_KNOB, images_count '1' : A frame of 36 x 2341 pixels is larger than the screen. Using "
          "1.",
          "SKIN: the skin is 36 x 2341 pixels, more than a screen shows; using 36 x 1080"},
         {}},
        {"margins larger than the bar",
         R"(<SKIN><PARAM id="p"/><IMAGE_PARAM_SLIDER param_id="p" image="bar.bmp" thumb_image="thumb.bmp" margin_before="15" margin_after="15"/></SKIN>)",
         {10, 20},
         {"IMAGE_PARAM_SLIDER, margin_before '15' and margin_after '15' leave no pixel of the 20-pixel bar; "
          "using "
          "the whole bar"},
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Destroys the widgets of the case before. The list cleared next holds plain pointers to
        // widgets, so the two are emptied together.
        window->owned.clear();
        made.clear();
        // Puts a known size back so that no case passes on a leftover: the two strip cases in a
        // row both expect 36 x 36.
        window->SetSize(SGUISize{20, 20});
        // The result is not checked here because the table also holds skins that fail; the
        // expected error lines tell those apart.
        Build(c.skin);
        EXPECT_EQ(c.warnings, Lines(1));
        EXPECT_EQ(c.errors, Lines(0));
        EXPECT_EQ(c.size, window->GetSize());
    }
}

TEST_F(SkinLimitsTest, FontSizesAndColoursOutsideTheLanguageAreToldAndReadAsItReadsThem)
{
    // Each attribute stands on a placeholder inside a skin with font height 13 and colour #102030,
    // which is {16, 32, 48}. A row expecting these values shows that the attribute left the
    // inherited ones in place.
    const struct
    {
        const char* attributes;
        // A signed "+2" counts from the inherited height, 13 + 2 = 15. Values beyond 512 either
        // way are cut to 512 with their sign kept.
        int32_t height;
        SRGBColor color;
        std::vector<std::string> warnings;
    } rows[] = {
        {R"(font_height="32767")",
         512,
         {16, 32, 48},
         {"PLACEHOLDER, font_height '32767': out of range, using 512"}},
        {R"(font_height="-2147483648")",
         -512,
         {16, 32, 48},
         {"PLACEHOLDER, font_height '-2147483648': out of range, using -512"}},
        {R"(font_height="+2")", 15, {16, 32, 48}, {}},
        {R"(text_color="#zzzzzz")",
         13,
         {16, 32, 48},
         {"PLACEHOLDER, text_color '#zzzzzz': not a colour of the form #RRGGBB, using #102030"}},
        {R"(text_color="nan")",
         13,
         {16, 32, 48},
         {"PLACEHOLDER, text_color 'nan': not a colour of the form #RRGGBB, using #102030"}},
        {R"(text_color="#")",
         13,
         {16, 32, 48},
         {"PLACEHOLDER, text_color '#': not a colour of the form #RRGGBB, using #102030"}},
        // The language reads the number after the '#', however many digits it has.
        {R"(text_color="#1")",
         13,
         {0, 0, 1},
         {"PLACEHOLDER, text_color '#1': not a colour of the form #RRGGBB, using #000001"}},
        {R"(text_color="")",
         13,
         {16, 32, 48},
         {"PLACEHOLDER, text_color '': not a colour of the form #RRGGBB, using #102030"}},
        {R"(text_color="#ff8000")", 13, {255, 128, 0}, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.attributes);
        log.Clear();
        made.clear();
        Build(std::string(R"(<SKIN font_height="13" text_color="#102030"><PLACEHOLDER )") + row.attributes +
              "/></SKIN>");
        // Stops the test before made[0] is read from an empty list, and holds only because the
        // list was cleared for this row.
        ASSERT_EQ(1u, made.size());
        EXPECT_EQ(row.height, made[0]->fontHeight);
        EXPECT_EQ(row.color, made[0]->textColor);
        EXPECT_EQ(row.warnings, Lines(1));
    }
}

TEST_F(SkinLimitsTest, APanelSizeItsFrameCannotTakeGivesWayToItsContent)
{
    // The skin names panel.bmp, which is not written; the box finds its nine pieces by the suffix
    // before the extension. Left and right pieces of 8 pixels make the 16-pixel frame that the
    // warnings mention, and so do top and bottom.
    for (const char* piece : {"_top_left", "_top", "_top_right", "_left", "_center", "_right", "_bottom_left",
                              "_bottom", "_bottom_right"})
    {
        WriteImage(std::string("panel") + piece + ".bmp", 8, 8);
    }
    const struct
    {
        const char* size;
        // A size of 16 just fits the frame and is kept, while 0 and 1 give way to the
        // placeholder's 60 x 30. "0x7fffffff" is read up to the x, as 0, so each direction logs
        // two lines: one for the text and one for the size.
        SGUISize box;
        std::vector<std::string> warnings;
    } rows[] = {
        {"40", {40, 40}, {}},
        {"16", {16, 16}, {}},
        {"0",
         {60, 30},
         {"IMAGE_GROUP_BOX, width '0': smaller than the box's frame (16 pixels), using the content's width",
          "IMAGE_GROUP_BOX, height '0': smaller than the box's frame (16 pixels), using the content's "
          "height"}},
        {"1",
         {60, 30},
         {"IMAGE_GROUP_BOX, width '1': smaller than the box's frame (16 pixels), using the content's width",
          "IMAGE_GROUP_BOX, height '1': smaller than the box's frame (16 pixels), using the content's "
          "height"}},
        {"20px",
         {20, 20},
         {"IMAGE_GROUP_BOX, width '20px': not a number of pixels, using 20",
          "IMAGE_GROUP_BOX, height '20px': not a number of pixels, using 20"}},
        {"0x7fffffff",
         {60, 30},
         {"IMAGE_GROUP_BOX, width '0x7fffffff': not a number of pixels, using 0",
          "IMAGE_GROUP_BOX, width '0x7fffffff': smaller than the box's frame (16 pixels), using the "
          "content's "
          "width",
          "IMAGE_GROUP_BOX, height '0x7fffffff': not a number of pixels, using 0",
          "IMAGE_GROUP_BOX, height '0x7fffffff': smaller than the box's frame (16 pixels), using the "
          "content's "
          "height"}},
        // A relative size, as the language has it: half the row.
        {"50%", {200, 150}, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.size);
        log.Clear();
        // Without this the search below could stop at the box of an earlier row, as it keeps the
        // first match.
        window->owned.clear();
        made.clear();
        // The same text serves as width and height, so the warnings come in pairs, width first.
        // The row's fixed 400 x 300 is what 50% is taken of.
        Build(
            std::string(R"(<SKIN><ROW width="400" height="300"><IMAGE_GROUP_BOX image="panel.bmp" width=")") +
            row.size + "\" height=\"" + row.size +
            R"("><PLACEHOLDER width="60" height="30"/></IMAGE_GROUP_BOX></ROW></SKIN>)");
        CImageGroupBox* box = nullptr;
        for (const auto& owned : window->owned)
        {
            box = box != nullptr ? box : dynamic_cast<CImageGroupBox*>(owned.get());
        }
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(row.box, box->GetSize());
        EXPECT_EQ(row.warnings, Lines(1));
    }
}
} // namespace
