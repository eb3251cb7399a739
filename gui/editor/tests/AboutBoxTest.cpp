// The About box: its caption and text for each mix of product description
// and skin texts, and the information box that shows them.

#include "gui/editor/AboutBox.h"

#include "EditorActionsTestSupport.h"

namespace
{
using namespace editor_actions_test;

// Starts with a line break: after a text that itself ends in one, this leaves a blank line before
// the notice.
const char* const kAboutLicence =
    "\nThis software uses the Apache Xerces-C++ XML parser, licensed under the "
    "Apache License, Version 2.0 (https://www.apache.org/licenses/LICENSE-2.0).";

// For the test that opens a real box; the tests of the texts alone need no window and use plain
// TEST.
class AboutBoxTest : public CHostTest
{
};

TEST(AboutBoxTexts, FollowTheDescriptionAndWhatTheSkinGave)
{
    CDescription quadrell("Torvane's Quadrell", "3.2", "https://torvane.audio/");
    CDescription noSite("Wendrix", "2.2", "");
    struct SCase
    {
        const IModuleInfo* description;
        SAboutSkinTexts skin;
        const char* title;
        const char* text;
    };
    // In order: every text given, an empty comment, no skin texts at all, no site, and no
    // description, where "This Plug-in" stands in and both version and site are missing.
    const SCase cases[] = {
        {&quadrell,
         {"Dark", "Ann Lee", "Big knobs", "1.1", "2.0"},
         "About Torvane's Quadrell",
         "Torvane's Quadrell (v3.2)\nby Torvane Audio (torvane.audio)\n\nSkin: Dark\nSkin Design: Ann Lee"
         "\nSkin Comment: Big knobs\nSkin Language Version: 1.1\nSkinning Engine Version: 2.0\n"},
        {&quadrell,
         {"Dark", "Ann Lee", "", "1.1", "2.0"},
         "About Torvane's Quadrell",
         "Torvane's Quadrell (v3.2)\nby Torvane Audio (torvane.audio)\n\nSkin: Dark\nSkin Design: Ann Lee"
         "\nSkin Language Version: 1.1\nSkinning Engine Version: 2.0\n"},
        {&quadrell,
         {nullptr, "", nullptr, nullptr, ""},
         "About Torvane's Quadrell",
         "Torvane's Quadrell (v3.2)\nby Torvane Audio (torvane.audio)\n\nSkin Language Version: "
         "\nSkinning Engine Version: \n"},
        {&noSite,
         {"", "Bo", nullptr, "1.0", "1.0"},
         "About Wendrix",
         "Wendrix (v2.2)\nby Torvane Audio\n\nSkin Design: Bo\nSkin Language Version: 1.0"
         "\nSkinning Engine Version: 1.0\n"},
        {nullptr,
         {"Dark", nullptr, "Big knobs", "1.1", "2.0"},
         "About This Plug-in",
         "This Plug-in\nby Torvane Audio\n\nSkin: Dark\nSkin Comment: Big knobs\nSkin Language Version: 1.1"
         "\nSkinning Engine Version: 2.0\n"},
    };
    for (const SCase& c : cases)
    {
        const SAboutBoxTexts about = MakeAboutBoxTexts(c.description, c.skin);
        EXPECT_EQ(c.title, about.title);
        // One side must be a std::string, since two character pointers cannot be joined with +.
        EXPECT_EQ(std::string(c.text) + kAboutLicence, about.text);
    }
}

// The rules replace the language label and switch off the last two parts. The text then ends right
// after "1.2.4" with no line break, and the engine version "9.9" is ignored although it is given.
TEST(AboutBoxTexts, WithoutTheEngineLineAndTheNoticeEndWithTheLanguageVersion)
{
    // This address has a path, "/ternvale", which the expected text leaves out: only the host is
    // shown.
    CDescription ternvale("Torvane's Ternvale", "2.1", "https://torvane.audio/ternvale");
    SAboutRules rules;
    rules.languageLabel = "\nSkinning Language Version: ";
    rules.engineVersion = false;
    rules.licenceNotice = false;
    const SAboutBoxTexts about =
        MakeAboutBoxTexts(&ternvale, {"Dark", "", "Big knobs", "1.2.4", "9.9"}, rules);
    EXPECT_EQ(
        "Torvane's Ternvale (v2.1)\nby Torvane Audio (torvane.audio)\n\nSkin: Dark\nSkin Comment: Big knobs"
        "\nSkinning Language Version: 1.2.4",
        about.text);
}

TEST_F(AboutBoxTest, ShowsAnInformationBoxOwnedByTheEditor)
{
    CDescription description("Torvane's Quadrell", "3.2", "https://torvane.audio/");
    CContext context;
    context.description = &description;
    SAboutSkinTexts skin;
    skin.name = "Dark";
    skin.languageVersion = "1.1";
    skin.engineVersion = "2.0";
    // The answer is queued before ShowAbout runs, as nobody is there to press the button.
    headless::ScriptMessageBoxButton(IDOK);
    ShowAbout(*owner, context, skin);
    const std::vector<wm::MessageBoxRequest> boxes = headless::AskedMessageBoxes();
    // Fatal on purpose: the checks below read boxes[0], which must exist.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(host, boxes[0].owner);
    EXPECT_EQ("About Torvane's Quadrell", boxes[0].caption);
    // Compared with the builder's own result, so the wording is pinned only by the tests above.
    EXPECT_EQ(MakeAboutBoxTexts(&description, skin).text, boxes[0].text);
    EXPECT_EQ(MB_OK | MB_ICONINFORMATION, boxes[0].type);
}
} // namespace
