/*
 * Fills a message log, either by building a skin or by adding lines directly, passes it to
 * ReportSkinParseResult, and reads back the caption, owner, icon and text of the box that was
 * asked for. The answer to a box has to be scripted before the call that shows it. Asked boxes
 * pile up within a test, so later checks look at the newest entries only.
 */
#include "gui/skin/ReportSkinParseResult.h"

#include "gui/skin/tests/SkinTestSupport.h"
#include "platform/WinUserModal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The one message box after a skin build, as the headless script records it.

using testing::ElementsAre;

namespace
{
using ReportSkinParseResultTest = SkinTest;
} // namespace

TEST_F(ReportSkinParseResultTest, ASkinWithAWarningAndAnErrorShowsOneErrorReportListingBothInOrder)
{
    // The build succeeds although the skin logs a warning for the first element and an error for
    // the second, so a true result does not mean a clean log.
    ASSERT_TRUE(
        Build(R"(<SKIN><PLACEHOLDER cursor="system::Hand"/><PLACEHOLDER param_id="nothing"/></SKIN>)"));
    headless::ScriptMessageBoxButton(IDOK);
    ReportSkinParseResult(window.get(), log, window->showWarnings, window->showInfo);
    const auto boxes = headless::AskedMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Skin Parsing Error", boxes[0].caption);
    EXPECT_EQ(window->GetHandle(), boxes[0].owner);
    // The mask keeps the icon bits of the box type, so the button flags do not matter here.
    EXPECT_EQ(MB_ICONERROR, boxes[0].type & 0xF0);
    EXPECT_EQ("There were errors while parsing the skin:"
              "\n- warning: 'Hand': unknown system cursor. Using default cursor instead."
              "\n- error: nothing: Unknown identifier (object does not exist).",
              boxes[0].text);
    // Nothing pending shows that the scripted OK was used up by this box.
    EXPECT_EQ(0, headless::PendingScriptSteps());
}

TEST_F(ReportSkinParseResultTest, WhatEachReportListsFollowsTheLevelsAndTheSkinsSettings)
{
    struct SCase
    {
        // Level and text in logging order; 0 is an error, 1 a warning and 2 an information line.
        std::vector<std::pair<int32_t, std::string>> lines;
        bool showWarnings;
        bool showInfo;
        /** Empty: no box. */
        std::string caption;
        std::string text;
        UINT icon;
    };
    // The worst level listed picks caption and icon, while the settings filter the lines. In the
    // first row i1 is dropped because showInfo is false, and e1 makes it an error report that
    // still keeps the order w1, e1, w2. In the fourth row the success line is itself listed, so it
    // is logged before the text is put together.
    const SCase cases[] = {
        {{{1, "w1"}, {0, "e1"}, {2, "i1"}, {1, "w2"}},
         true,
         false,
         "Skin Parsing Error",
         "There were errors while parsing the skin:\n- warning: w1\n- error: e1\n- warning: w2",
         MB_ICONERROR},
        {{{1, "w1"}, {0, "e1"}, {2, "i1"}},
         false,
         true,
         "Skin Parsing Error",
         "There were errors while parsing the skin:\n- error: e1\n- info: i1",
         MB_ICONERROR},
        {{{1, "w1"}, {2, "i1"}}, false, false, "", "", 0},
        {{{2, "Parsing the skin..."}, {2, "i1"}},
         true,
         true,
         "Skin Parsing Info",
         "Information logged during skin parsing:\n- Parsing the skin...\n- i1\n- Skin parsing successful",
         MB_ICONINFORMATION},
        {{{2, "i1"}, {1, "w1"}},
         true,
         true,
         "Skin Parsing Warning",
         "There were warnings while parsing the skin:\n- info: i1\n- warning: w1",
         MB_ICONWARNING},
        {{{2, "i1"}, {1, "w1"}},
         true,
         false,
         "Skin Parsing Warning",
         "There were warnings while parsing the skin:\n- warning: w1",
         MB_ICONWARNING},
    };
    for (const SCase& c : cases)
    {
        const size_t asked = headless::AskedMessageBoxes().size();
        CMessageLog report;
        for (const auto& line : c.lines)
        {
            report.Add(line.first, line.second.c_str());
        }
        // An answer is queued only where a box is expected, otherwise it would be left over for
        // the next row.
        if (!c.caption.empty())
        {
            headless::ScriptMessageBoxButton(IDOK);
        }
        ReportSkinParseResult(nullptr, report, c.showWarnings, c.showInfo);
        auto boxes = headless::AskedMessageBoxes();
        boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(asked));
        if (c.caption.empty())
        {
            EXPECT_TRUE(boxes.empty());
        }
        else
        {
            ASSERT_EQ(1u, boxes.size()) << c.caption;
            EXPECT_EQ(c.caption, boxes[0].caption);
            EXPECT_EQ(c.text, boxes[0].text);
            EXPECT_EQ(c.icon, boxes[0].type & 0xF0) << c.caption;
            EXPECT_EQ(nullptr, boxes[0].owner);
        }
        // Without errors, and without warnings to show, the log learns that the skin was parsed.
        const bool successful = report.Count(0) == 0 && (report.Count(1) == 0 || !c.showWarnings);
        // The third row counts as successful, since its warning is not shown; the second does not,
        // because an error counts whatever the settings are.
        EXPECT_EQ(successful,
                  std::string(report.GetLines().back().text.GetText()) == "Skin parsing successful");
    }
}

TEST_F(ReportSkinParseResultTest, AReportListsAScreenfulOfLinesThenHowManyMoreTheLogKeeps)
{
    // A fixed screen size makes the number of lines that fit independent of the machine running
    // the test.
    headless::Backend().SetDisplayMetrics(wm::DisplayMetrics{1280, 1024});
    for (int i = 0; i < 2000; ++i)
    {
        log.Add(IMessageLog::LEVEL_ERROR, ("link " + std::to_string(i) + ": Unknown identifier").c_str());
    }
    log.Add(IMessageLog::LEVEL_WARNING, std::string(10000, 'x').c_str());
    headless::ScriptMessageBoxButton(IDOK);
    ReportSkinParseResult(window.get(), log, true, false);
    const auto boxes = headless::AskedMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    const std::string& text = boxes[0].text;
    // Each listed line is preceded by a newline and so is the closing count, hence the minus one:
    // 51 newlines would mean 50 lines listed and 1951 more.
    const auto listed = static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
    // About a screen's height of lines of the box's font, the rest counted.
    EXPECT_GT(listed, 20);
    EXPECT_LT(listed, 100);
    EXPECT_EQ(0u,
              text.find("There were errors while parsing the skin:\n- error: link 0: Unknown identifier\n"));
    const std::string more = "\n\xE2\x80\xA6 and " + std::to_string(2001 - listed) + " more";
    // The last match starting exactly this far from the end means that the text ends with the
    // count.
    EXPECT_EQ(text.size() - more.size(), text.rfind(more));
    EXPECT_LE(boxes[0].size.cy, 1024);
    EXPECT_EQ(2001, log.CountAll());

    // A line too long for a box is cut, between characters.
    log.Clear();
    // The first character takes two bytes in UTF-8, so the 200 bytes kept below are that character
    // and 198 of the 300 letters, followed by an ellipsis.
    log.Add(IMessageLog::LEVEL_WARNING, ("\xC2\xB5" + std::string(300, 'y')).c_str());
    headless::ScriptMessageBoxButton(IDOK);
    ReportSkinParseResult(window.get(), log, true, false);
    EXPECT_EQ("There were warnings while parsing the skin:\n- warning: \xC2\xB5" + std::string(198, 'y') +
                  "\xE2\x80\xA6",
              headless::AskedMessageBoxes().back().text);
}
