#pragma once

// The fixture of the skin tests: it builds a skin from a text in memory on
// the headless backend, into the skin window of SkinTestWindow.h.

#include "core/CMessageLog.h"
#include "gui/draw/CGUIResources.h"
#include "gui/skin/CSkinParser.h"
#include "gui/skin/elements/SkinElementsRegistration.h"
#include "gui/skin/tests/SkinTestWindow.h"
#include "gui/testing/HeadlessHost.h"
#include "platform/WinUser.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/**
 * Every test starts from a reset window manager with a host window and a
 * created skin window in it; Build parses a skin text standing for a file in
 * `Folder()` with the SKIN elements and PLACEHOLDER.
 */
class SkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless_host::ResetDisplay(failures);
        host = headless_host::CreateHostWindow(0, 0, 800, 600);
        ASSERT_NE(host, nullptr);
        RegisterSkinElements(elements);
        elements.Add("PLACEHOLDER", new CPlaceholderElement(made));
        elements.Add("PROBE", new CProbeElement(probe));
        window = std::make_unique<CTestSkinWindow>();
        ASSERT_TRUE(window->CreateChildWindow(host, true, false));
        std::string pattern = (std::filesystem::temp_directory_path() / "skin-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        made.clear();
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        headless::Reset();
        EXPECT_TRUE(failures.empty()) << failures.front();
    }

    const std::string& Folder() const { return folder; }

    /** Parses the skin text as the file "skin.xml" of the test's folder. */
    bool Build(const std::string& text)
    {
        CSkinParser parser(&log, window.get(), &resources, &elements);
        const std::string path = folder + "/skin.xml";
        return parser.ParseText(text.data(), text.size(), path.c_str());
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

    /** Lets the model delete what the skin published, before targets that a test owns go. */
    void DisposeModel()
    {
        window->model.Clear();
        window->model.Dispose();
    }

    /** A parameter the skin's model published and kept (persistent), from the editor model's registry. */
    IParam* Published(const char* id) { return window->model.GetRegistry().GetParameter(id); }

    HWND host = nullptr;
    std::vector<std::string> failures;
    std::string folder;
    CMessageLog log;
    CGUIResources resources;
    std::vector<CPlaceholderWidget*> made;
    /** What PROBE runs. */
    CProbeElement::Probe probe;
    TElementTable<CSkinBuilder> elements;
    std::unique_ptr<CTestSkinWindow> window;
};
