#pragma once

// What every skin test starts from: a reset window manager with a host
// window and a created skin window in it, a temporary folder for the skin's
// files, and the log the skin reports to.

#include "core/CMessageLog.h"
#include "gui/draw/CGUIResources.h"
#include "gui/skin/testing/CTestSkinWindow.h"
#include "gui/testing/HeadlessHost.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SkinDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless_host::ResetDisplay(failures);
        host = headless_host::CreateHostWindow(0, 0, 800, 600);
        ASSERT_NE(host, nullptr);
        window = std::make_unique<CTestSkinWindow>();
        ASSERT_TRUE(window->CreateChildWindow(host, true, false));
        std::string pattern = (std::filesystem::temp_directory_path() / "skin-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        headless::Reset();
        EXPECT_TRUE(failures.empty()) << failures.front();
    }

    /** The lines of the log at one level, in order. */
    std::vector<std::string> Lines(int32_t level) const
    {
        std::vector<std::string> lines;
        for (const CMessageLogLine& line : log.GetLines())
        {
            if (line.level == level)
            {
                lines.emplace_back(line.text.GetText());
            }
        }
        return lines;
    }

    HWND host = nullptr;
    std::vector<std::string> failures;
    std::string folder;
    CMessageLog log;
    CGUIResources resources;
    std::unique_ptr<CTestSkinWindow> window;
};
