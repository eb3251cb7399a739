/*
 * Builds small skins from inline XML on the fixture's window and checks what the build leaves
 * there: texts, flags, background, size, opacity, fonts and log lines. Several tests call Build
 * more than once on the same window, so a later build also has to replace or keep what the earlier
 * one left. Placeholders are read back through the fixture's list in document order, and messages
 * are read by level, with errors at 0 and skipped tags at 2. Font use counts are shared between
 * windows, so the font test depends on the order in which windows are created and destroyed.
 */
#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/CTiledImage.h"
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/testing/DrawingTestSupport.h"
#include "params/IParamInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The SKIN root (report settings, metadata, background, size, opacity and
// its parameter), LOAD_FONT, and the style every element inherits.

using testing::ElementsAre;

namespace
{
using CSkinElementTest = SkinTest;

/** The skin's "window.opacity", kept by the skin so that the test can reach it after the build. */
const char* const kKeepOpacity = R"(<PERSISTENT_OBJECTS object_ids="window.opacity"/>)";
} // namespace

TEST_F(CSkinElementTest, MetadataAndReportSettingsAreReadExactly)
{
    // The flag values are near misses on purpose: "no" is not "false" and "TRUE" is not "true", so
    // both flags must end up as if the attributes were absent.
    ASSERT_TRUE(
        Build(R"(<SKIN name="Blue" author="Ann" comment="dark" language_version="9.9" show_warnings="no"
                              show_info="TRUE"/>)"));
    EXPECT_STREQ("Blue", window->GetText());
    EXPECT_EQ("Ann", window->author);
    EXPECT_EQ("dark", window->comment);
    EXPECT_EQ("9.9", window->languageVersion) << "any language version loads";
    // No attribute here names an engine version, so this value has to come from outside the skin
    // text.
    EXPECT_EQ("1.3.4", window->engineVersion);
    EXPECT_TRUE(window->showWarnings) << "only false turns warnings off";
    EXPECT_FALSE(window->showInfo) << "only true turns info on";

    ASSERT_TRUE(Build(R"(<SKIN show_warnings="false" show_info="true"/>)"));
    EXPECT_FALSE(window->showWarnings);
    EXPECT_TRUE(window->showInfo);
    // The first build set "Ann"; a skin without an author must overwrite it rather than let it
    // survive the rebuild.
    EXPECT_EQ("(none)", window->author);
    EXPECT_TRUE(Lines(0).empty());
}

TEST_F(CSkinElementTest, WithoutABackgroundImageTheBackgroundIsAColourAndTheSizeFollowsTheContent)
{
    ASSERT_TRUE(Build(R"(<SKIN><PLACEHOLDER width="30" height="20"/></SKIN>)"));
    auto* color = dynamic_cast<CGUIColorDrawable*>(window->background.get());
    ASSERT_NE(nullptr, color);
    EXPECT_EQ((SRGBColor{0, 0, 0}), color->GetColor());
    EXPECT_EQ((SGUISize{30, 20}), window->GetSize());

    ASSERT_TRUE(Build(R"(<SKIN background_color="#102030"/>)"));
    // The second build installs a new background, so the pointer must be fetched again; the one
    // from the first build may no longer be valid.
    color = dynamic_cast<CGUIColorDrawable*>(window->background.get());
    ASSERT_NE(nullptr, color);
    EXPECT_EQ((SRGBColor{0x10, 0x20, 0x30}), color->GetColor());
    // With no content, no picture and no size attributes there is nothing to give the window an
    // extent.
    EXPECT_EQ((SGUISize{0, 0}), window->GetSize());
}

TEST_F(CSkinElementTest, ABackgroundImageGivesTheSizeUnlessItIsRepeatedOrASizeIsGiven)
{
    // Width and height differ so that swapped dimensions would show up in the checks.
    ASSERT_TRUE(
        drawing_test::WriteBmp24(Folder() + "/Back.bmp", 300, 200, [](int, int) { return 0x336699u; }));
    // Found without regard to case; the size is the picture's and stays fixed.
    ASSERT_TRUE(Build(R"(<SKIN background_image="back.BMP"><PLACEHOLDER/></SKIN>)"));
    auto* tiled = dynamic_cast<CTiledImage*>(window->background.get());
    ASSERT_NE(nullptr, tiled);
    EXPECT_FALSE(tiled->IsRepeat());
    EXPECT_EQ((SGUISize{300, 200}), tiled->GetImages().GetImageSize(0));
    // The lone placeholder would need only 10 x 10, so 300 x 200 can only come from the picture.
    EXPECT_EQ((SGUISize{300, 200}), window->GetSize());

    // One dimension given: it replaces the picture's, the other stays the picture's, whatever the window's.
    window->SetSize(SGUISize{123, 77});
    // The odd size set just before makes a leftover visible: a height of 77 would mean the
    // window's old size was used instead of the picture's 200.
    ASSERT_TRUE(Build(R"(<SKIN background_image="Back.bmp" width="400"><PLACEHOLDER/></SKIN>)"));
    EXPECT_EQ((SGUISize{400, 200}), window->GetSize());

    // A repeated picture lets the size follow the content.
    ASSERT_TRUE(Build(R"(<SKIN background_image="Back.bmp" repeat="true"><PLACEHOLDER width="40"/></SKIN>)"));
    tiled = dynamic_cast<CTiledImage*>(window->background.get());
    ASSERT_NE(nullptr, tiled);
    EXPECT_TRUE(tiled->IsRepeat());
    // 40 is the placeholder's own width and 10 its default height; nothing of the 300 x 200
    // picture remains.
    EXPECT_EQ((SGUISize{40, 10}), window->GetSize());
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
}

TEST_F(CSkinElementTest, TheOpacityAttributeAndTheWindowOpacityParameter)
{
    // Percentages are divided by 100 and results are held within 0 to 1, so "2" gives 1 and "-1"
    // gives 0. A lone "%" gives 1, while an empty or absent attribute leaves the window's current
    // opacity alone.
    const struct
    {
        const char* attribute;
        float expected;
    } cases[] = {{R"(window.opacity="50%")", 0.5f},
                 {R"(window.opacity="2")", 1.0f},
                 {R"(window.opacity="-1")", 0.0f},
                 {R"(window.opacity="0.25")", 0.25f},
                 {R"(window.opacity="%")", 1.0f},
                 {R"(window.opacity="")", 0.7f},
                 {"", 0.7f}};
    for (const auto& c : cases)
    {
        // 0.7 is a value no attribute in the table produces, so a build that leaves the opacity
        // untouched can be told from one that writes it.
        window->opacity = 0.7f;
        // Empties the model before the next build, so that the parameter looked up below belongs
        // to this case and not to the previous one.
        window->model.Dispose();
        ASSERT_TRUE(Build(std::string("<SKIN ") + c.attribute + ">" + kKeepOpacity + "</SKIN>"))
            << c.attribute;
        EXPECT_FLOAT_EQ(c.expected, window->opacity) << c.attribute;
        IParam* parameter = Published("window.opacity");
        ASSERT_NE(nullptr, parameter) << "published in every case: " << c.attribute;
        const IParamInfo* info = parameter->GetInfo();
        EXPECT_STREQ("Window Opacity", info->GetName());
        EXPECT_EQ(ParamTypeReal, info->GetType());
        EXPECT_EQ(0.0f, info->GetMin());
        EXPECT_EQ(1.0f, info->GetMax());
        // The parameter's default is the opacity the skin ended up with, not a fixed constant.
        EXPECT_FLOAT_EQ(c.expected, info->GetDefault());
    }
    // Uses the parameter of the last case, which is still published after the loop; setting it
    // must reach the window directly, without another build.
    Published("window.opacity")->SetValue(0.4f);
    EXPECT_FLOAT_EQ(0.4f, window->opacity);
}

TEST_F(CSkinElementTest, FontsAndTextColoursAreInheritedAndChangedByTheirAttributes)
{
    // Most placeholders carry their font_height as their name, so a failed height check prints the
    // rule that broke.
    ASSERT_TRUE(Build(R"(<SKIN><COLUMN font_height="20" font_escapement="90" text_color="#FF8000">
        <PLACEHOLDER name="+10%" font_height="+10%"/>
        <PLACEHOLDER name="abc" font_height="abc"/>
        <PLACEHOLDER name="12" font_height="12"/>
        <PLACEHOLDER name="150%" font_height="150%"/>
        <PLACEHOLDER name="+2" font_height="+2"/>
        <PLACEHOLDER name="-2" font_height="-2"/>
        <PLACEHOLDER name="face" font_face="DejaVu Serif" text_color="#00FF00" font_escapement="45"/>
      </COLUMN><PLACEHOLDER name="outside"/><PLACEHOLDER name="turn" font_escapement="450"/></SKIN>)"));
    ASSERT_EQ(9u, made.size());
    // All are relative to the column's 20: +10% gives 22, "abc" keeps 20, 12 is absolute, 150%
    // gives 30, +2 and -2 give 22 and 18, and the last sets no height and inherits 20.
    const int32_t expectedHeights[] = {22, 20, 12, 30, 22, 18, 20};
    // Only the first seven placeholders are inside the column; the remaining two follow it and
    // must not see its style.
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(expectedHeights[i], made[i]->fontHeight) << made[i]->name;
    }
    // The escapement is never inherited; colours and faces are, until an element names its own.
    EXPECT_EQ(0.0f, made[0]->fontEscapement);
    EXPECT_EQ(45.0f, made[6]->fontEscapement);
    EXPECT_EQ(450.0f, made[8]->fontEscapement) << "the degrees as written, not reduced to a turn";
    EXPECT_EQ((SRGBColor{255, 128, 0}), made[0]->textColor);
    EXPECT_EQ((SRGBColor{0, 255, 0}), made[6]->textColor);
    EXPECT_EQ("DejaVu Serif", made[6]->fontFace);
    EXPECT_EQ((SRGBColor{0, 0, 0}), made[7]->textColor) << "the default colour is black";
    EXPECT_NE(20, made[7]->fontHeight) << "outside the column the default font";
}

TEST_F(CSkinElementTest, ElementsWithoutAHandlerAreSkippedWithAnInfoLine)
{
    ASSERT_TRUE(Build(R"(<SKIN><IMAGE_ACTIVATE_BUTTON/><CURVE_VALUE_PARAM id="c"/><PLACEHOLDER/></SKIN>)"));
    EXPECT_THAT(Lines(2), testing::IsSupersetOf({"Skipping 'IMAGE_ACTIVATE_BUTTON': unknown tag",
                                                 "Skipping 'CURVE_VALUE_PARAM': unknown tag"}));
    EXPECT_EQ(1u, made.size());
    // The exact list also fixes the order: tags are skipped while parsing, before linking starts,
    // and no further line may appear at this level.
    EXPECT_THAT(Lines(2),
                ElementsAre("Parsing the skin...", "Skipping 'IMAGE_ACTIVATE_BUTTON': unknown tag",
                            "Skipping 'CURVE_VALUE_PARAM': unknown tag", "Linking objects...",
                            "Storing objects information...", "Cleaning...", "Building widgets..."));
}

TEST_F(CSkinElementTest, LoadFontRegistersEachFileOnceForEverySkinThatUsesIt)
{
    const std::string font = Folder() + "/fonts/MyFont.ttf";
    std::filesystem::create_directories(Folder() + "/fonts");
    // Needs this system font to be installed; without it copy_file throws and the test fails here.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
    std::filesystem::create_directories(Folder() + "/parts");
    // The temporary stream is closed at the end of the statement, so the include file is complete
    // before the build reads it.
    std::ofstream(Folder() + "/parts/fonts.xml") << R"(<LOAD_FONT file="../fonts/myfont.TTF"/>)";

    // Found without regard to case, from the folder of the file that names it.
    const std::string skin = R"(<SKIN><LOAD_FONT/><INCLUDE file="parts/fonts.xml"/></SKIN>)";
    ASSERT_TRUE(Build(skin));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    // The recorded path has the spelling found on disk, not the "myfont.TTF" written in the
    // include.
    ASSERT_THAT(window->fonts, ElementsAre(font)) << "a LOAD_FONT without file does nothing";
    EXPECT_EQ(1, CSkinFonts::GetUseCount(font.c_str()));

    // A second skin, as another instance's editor would load it: counted, not registered again.
    auto other = std::make_unique<CTestSkinWindow>();
    {
        // The parser and its log end with this scope while the window lives on, so the count of 2
        // checked afterwards is held by the windows, not by the parser.
        CMessageLog otherLog;
        CSkinParser parser(&otherLog, other.get(), &resources, &elements);
        // The text is parsed from memory; the path supplies the folder from which
        // "parts/fonts.xml" is found.
        const std::string path = Folder() + "/skin.xml";
        ASSERT_TRUE(parser.ParseText(skin.data(), skin.size(), path.c_str()));
        EXPECT_EQ(0, otherLog.Count(0));
    }
    EXPECT_EQ(2, CSkinFonts::GetUseCount(font.c_str()));
    // Destroying a window gives back its one use; the font stays registered until the last window
    // goes.
    other.reset();
    EXPECT_EQ(1, CSkinFonts::GetUseCount(font.c_str()));
    window.reset();
    EXPECT_EQ(0, CSkinFonts::GetUseCount(font.c_str()));
    window = std::make_unique<CTestSkinWindow>();

    // A file without a font, and a name outside the skin's folder: errors, and nothing to release.
    std::ofstream(Folder() + "/fonts/empty.ttf") << "not a font";
    ASSERT_TRUE(Build(R"(<SKIN><LOAD_FONT file="fonts/empty.ttf"/><LOAD_FONT file="../x.ttf"/></SKIN>)"));
    // The file that exists is reported by its full path, the refused name as the skin wrote it.
    EXPECT_THAT(Lines(0), ElementsAre("Could not load font " + Folder() + "/fonts/empty.ttf",
                                      "Could not load font ../x.ttf"));
    // Both failed elements still leave an entry in the new window's list, so its length does not
    // tell how many fonts were loaded.
    EXPECT_EQ(2u, window->fonts.size());
}
