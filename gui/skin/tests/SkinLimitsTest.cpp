#include "gui/skin/tests/SkinTestSupport.h"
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
    WriteStrip("knob.bmp", 4, 0);
    WriteImage("bar.bmp", 10, 20);
    WriteImage("thumb.bmp", 10, 4);
    const struct
    {
        const char* name;
        std::string skin;
        SGUISize size;
        std::vector<std::string> warnings;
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
        window->owned.clear();
        made.clear();
        window->SetSize(SGUISize{20, 20});
        Build(c.skin);
        EXPECT_EQ(c.warnings, Lines(1));
        EXPECT_EQ(c.errors, Lines(0));
        EXPECT_EQ(c.size, window->GetSize());
    }
}
} // namespace
