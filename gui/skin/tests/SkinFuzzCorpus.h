/*
 * Supplies the material for fuzzing the skin loader: whole skin documents, fragments to splice
 * into them, and a folder of files they refer to. The two lists are built on first use and handed
 * out by reference, so callers share one copy. Paths in the skins are relative, so WriteFiles has
 * to fill the folder before a skin placed there can find its images, part and font.
 */
#pragma once

// The seed skins and the pieces the skin fuzzers splice into them, and the
// files the seeds name (images, an included part, a font), written into the
// folder a fuzzed skin stands in.

#include "gui/testing/DrawingTestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace skin_fuzz
{
inline const std::vector<std::string>& Seeds()
{
    // A raw string ends at the first closing bracket followed by a quote, so a seed holding that
    // pair needs a delimiter of its own. The first seed starts right after the bracket because an
    // XML declaration must be the very first characters of a document.
    static const std::vector<std::string> s_seeds = {
        R"(<?xml version="1.0" encoding="utf-8"?>
<SKIN name="Seed" author="a" language_version="1.0" show_info="true" background_color="#203040" margin="4"
      spacing="2" window.opacity="90%" refresh_time_ms="50">
  <LOAD_FONT file="fonts/Font.ttf"/>
  <ROW spacing="3" font_height="+2" text_color="#FF8000">
    <PLACEHOLDER id="a" width="20" height="10" cursor="system::hand" opacity="50%"/>
    <COLUMN width="40%" internal_h_align="right"><PLACEHOLDER id="b" v_align="bottom"/></COLUMN>
  </ROW>
  <TABLE spacing="2" h_spacing="1"><TABLE_ROW height="20%"><PLACEHOLDER/><CELL layout_type="row"/></TABLE_ROW>
    <TABLE_ROW height="12"><PLACEHOLDER param_id="gain" h_position="3"/></TABLE_ROW></TABLE>
  <PARAM id="gain" max="10" persistent="true"/>
  <PARAM_LINK from="a.visible" to="gain"/>
</SKIN>)",
        R"(<SKIN background_image="images/back.bmp" repeat="true" width="120">
  <DEFINE><BOX base_type="PLACEHOLDER" width="12" height="8"/></DEFINE>
  <TEMPLATE id="PAIR" gap="1"><ROW spacing="$gap$"><BOX id="$name$1"/><BOX id="$name$2"/></ROW></TEMPLATE>
  <VARIABLE id="w" value="33"/>
  <LAYER_STACK><PAIR name="p" gap="4"/><BOX h_position="2" v_position="$w$" visible="false"/></LAYER_STACK>
  <INCLUDE file="parts/part.xml"/>
  <PLACEHOLDER id="q1" enabled="false" offscreen_type="memory" anti_flicker="false"/>
</SKIN>)",
        R"(<SKIN background_image="images/back.bmp" height="90" show_warnings="false">
  <PROBE/>
  <PLACEHOLDER width="30" height="30" layout_type="layer_stack" margin="2">
    <PLACEHOLDER width="5" height="5" h_align="left"/><PLACEHOLDER cursor="images/none.cur"/>
  </PLACEHOLDER>
  <CURVE id="c" x_min="1" x_max="2"/><CURVE_LINK from="c" to="c"/>
  <TABLE_ROW/><IMAGE_ACTIVATE_BUTTON/>
</SKIN>)",
    };
    return s_seeds;
}

inline const std::vector<std::string>& Tokens()
{
    // Opening and closing tags are separate entries, so a splice can leave an element unclosed.
    // The attribute pieces begin with a space, which lets them follow an element name or another
    // attribute directly. The last entry is built by length, as a literal of just a null character
    // would convert to an empty string.
    static const std::vector<std::string> s_tokens = {
        "<SKIN>",
        "</SKIN>",
        "<ROW>",
        "</ROW>",
        "<COLUMN width=\"50%\">",
        "</COLUMN>",
        "<TABLE>",
        "</TABLE>",
        "<TABLE_ROW height=\"x%\">",
        "</TABLE_ROW>",
        "<CELL layout_type=\"layer_stack\">",
        "</CELL>",
        "<LAYER_STACK>",
        "</LAYER_STACK>",
        "<PLACEHOLDER id=\"a\"/>",
        "<PLACEHOLDER>",
        "</PLACEHOLDER>",
        "<LOAD_FONT file=\"../../etc/passwd\"/>",
        "<LOAD_FONT file=\"/dev/zero\"/>",
        "<INCLUDE file=\"parts/part.xml\"/>",
        "<INCLUDE file=\"skin.xml\"/>",
        " width=\"2147483647\"",
        " height=\"-2147483648\"",
        " margin=\"99999999999\"",
        " spacing=\"-7\"",
        " width=\"1e30%\"",
        " height=\"-50%\"",
        " font_height=\"+99999%\"",
        " font_escapement=\"1e38\"",
        " opacity=\"nan\"",
        " window.opacity=\"inf%\"",
        " h_position=\"-99999\"",
        " cursor=\"system::\"",
        " cursor=\"\\\\..\\\\x\"",
        " background_image=\"images/strip.bmp\"",
        " param_id=\"\"",
        " id=\"\"",
        " id=\"a\"",
        " text_color=\"#\"",
        " background_color=\"#FFFFFFFFFFFF\"",
        "<PARAM_LINK from=\"a.visible\" to=\"a.focus\"/>",
        "<PERSISTENT_OBJECTS object_ids=\"a.visible;;window.opacity\"/>",
        "<MODEL>",
        "</MODEL>",
        "$w$",
        "<![CDATA[x]]>",
        "&amp;",
        "\xC2\xB5",
        std::string(1, '\0')};
    return s_tokens;
}

/** The files the seeds name, in `folder`. */
inline bool WriteFiles(const std::string& folder)
{
    // Takes the outcome of the folder and font steps in place of an exception and is never read: a
    // machine without the font still gets the other files.
    std::error_code ignored;
    std::filesystem::create_directories(folder + "/images", ignored);
    std::filesystem::create_directories(folder + "/parts", ignored);
    std::filesystem::create_directories(folder + "/fonts", ignored);
    // The folders come first because an output stream creates a file but no missing folder. The
    // stream is a temporary, so the part is closed when this statement ends.
    std::ofstream(folder + "/parts/part.xml")
        << R"(<COLUMN margin="1"><PLACEHOLDER id="inc" cursor="../images/none.cur"/></COLUMN>)";
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder + "/fonts/Font.ttf",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    // Only the three bitmaps decide the result, and the first failure stops the rest. In back.bmp
    // every pixel has its own colour, since y stays below 16: (15, 11) gives 251. The mask rises
    // by 0x111111 per column, from black at x = 0 to 0xFFFFFF at x = 15.
    return drawing_test::WriteBmp24(folder + "/images/back.bmp", 16, 12,
                                    [](int x, int y) { return x * 16u + y; }) &&
           drawing_test::WriteBmp24(folder + "/images/back_mask.bmp", 16, 12,
                                    [](int x, int) { return x * 0x111111u; }) &&
           drawing_test::WriteBmp24(folder + "/images/strip.bmp", 30, 4, [](int x, int) { return x * 8u; });
}
} // namespace skin_fuzz
