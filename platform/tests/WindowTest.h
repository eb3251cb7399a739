#pragma once

#include "platform/Windows.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct LoggedMessage
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

/**
 * Every test starts from a reset window manager on the virtual clock. Windows
 * of the two test classes log each message they receive; `answer` may reply
 * to a message instead of DefWindowProcA.
 */
class WindowTest : public ::testing::Test
{
public:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    static constexpr const char* kClass = "PlatformTestWindow";
    static constexpr const char* kDoubleClickClass = "PlatformTestDoubleClickWindow";

    void SetUp() override;
    void TearDown() override;

    /** A window of the test class; `rect` is {x, y, width, height} in the parent's client coordinates. */
    HWND Create(DWORD style, HWND parent, int x, int y, int width, int height, const char* className = kClass,
                DWORD exStyle = 0);
    HWND CreateTopLevel(int x, int y, int width, int height);

    /** Messages with this number, in order received. */
    std::vector<LoggedMessage> Logged(UINT message) const;
    /** Windows that received this message, in order. */
    std::vector<HWND> Receivers(UINT message) const;
    /** The messages one window received, restricted to the given numbers. */
    std::vector<UINT> Sequence(HWND hwnd, const std::vector<UINT>& numbers) const;
    void ClearLog() { s_log.clear(); }

    static std::vector<LoggedMessage> s_log;
    static std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> s_answer;
    std::vector<std::string> m_failures;
};
