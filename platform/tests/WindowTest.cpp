/*
 * Implements the fixture that records window messages and lets a test answer them. A message to a
 * test window enters Procedure, is appended to the static log, is offered to s_answer and
 * otherwise goes to DefWindowProcA; the query methods then filter that log. Log and answer are
 * static because a window procedure has no fixture object to work with, so setup and teardown must
 * clear them between tests.
 */
#include "WindowTest.h"

#include <algorithm>

std::vector<LoggedMessage> WindowTest::s_log;
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> WindowTest::s_answer;

namespace
{

void RegisterTestClasses()
{
    // Lives as long as the process, so later tests skip registration and rely on the classes
    // outlasting headless::Reset.
    static bool registered = false;
    if (registered)
    {
        return;
    }
    WNDCLASSA plain{};
    plain.lpfnWndProc = &WindowTest::Procedure;
    plain.lpszClassName = "PlatformTestWindow";
    RegisterClassA(&plain);
    // Copies the first class, so both share the procedure and thus the log. They differ in name
    // and in receiving double-click messages.
    WNDCLASSA doubleClicks = plain;
    doubleClicks.style = CS_DBLCLKS;
    doubleClicks.lpszClassName = "PlatformTestDoubleClickWindow";
    RegisterClassA(&doubleClicks);
    registered = true;
}

} // namespace

void WindowTest::SetUp()
{
    headless::Reset();
    RegisterTestClasses();
    s_log.clear();
    s_answer = nullptr;
    headless::SetFailureHandler([this](const char* reason) { m_failures.emplace_back(reason); });
}

void WindowTest::TearDown()
{
    // Cleared before the reset, because an answer often captures locals of a test body that has
    // already ended. A message sent while windows are torn down would otherwise use dangling
    // references.
    s_answer = nullptr;
    headless::Reset();
    s_log.clear();
}

HWND WindowTest::Create(DWORD style, HWND parent, int x, int y, int width, int height, const char* className,
                        DWORD exStyle)
{
    return CreateWindowExA(exStyle, className, "", style, x, y, width, height, parent, nullptr, nullptr,
                           nullptr);
}

HWND WindowTest::CreateTopLevel(int x, int y, int width, int height)
{
    return Create(WS_POPUP | WS_VISIBLE, nullptr, x, y, width, height);
}

std::vector<LoggedMessage> WindowTest::Logged(UINT message) const
{
    std::vector<LoggedMessage> result;
    std::copy_if(s_log.begin(), s_log.end(), std::back_inserter(result),
                 [message](const LoggedMessage& logged) { return logged.message == message; });
    return result;
}

std::vector<HWND> WindowTest::Receivers(UINT message) const
{
    std::vector<HWND> result;
    for (const LoggedMessage& logged : Logged(message))
    {
        result.push_back(logged.hwnd);
    }
    return result;
}

// Keeps the order and the repetitions of the log; the order of numbers plays no part, it is just
// the set to look for.
std::vector<UINT> WindowTest::Sequence(HWND hwnd, const std::vector<UINT>& numbers) const
{
    std::vector<UINT> result;
    for (const LoggedMessage& logged : s_log)
    {
        if (logged.hwnd == hwnd && std::find(numbers.begin(), numbers.end(), logged.message) != numbers.end())
        {
            result.push_back(logged.message);
        }
    }
    return result;
}

LRESULT CALLBACK WindowTest::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before it is answered, so answered messages appear too, and a message sent from
    // within the answer comes after the one that caused it.
    s_log.push_back(LoggedMessage{hwnd, message, wParam, lParam});
    if (s_answer)
    {
        // An answer of 0 is still an answer: the optional is tested for holding a value, not for
        // the value itself.
        if (std::optional<LRESULT> answer = s_answer(hwnd, message, wParam, lParam))
        {
            return *answer;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
