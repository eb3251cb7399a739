/*
 * Provides windows whose behaviour tests can predict, and the means to inspect them from both
 * sides. The window procedure records each message before acting on it, paints a solid colour with
 * a line of text, and takes focus and optionally capture on a press. The fixture registers the
 * window class once, resets the shared log and hover cursor for each test, and creates the
 * windows. Its helpers then filter the log or query the host's X connection, so a test can compare
 * what the manager holds with what X shows.
 */
#pragma once

// What the X11 backend's tests share: test windows that paint their colour
// and log their messages, and a fixture that makes them inside a host's X
// window and compares what X shows with the manager's pixels.

#include "X11TestHost.h"

#include "platform/wm/WindowManager.h"

#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace x11test
{

// One message as it reached TestProcedure, with its parameters undecoded.
struct Logged
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

/** The messages the test windows received, in order. */
inline std::vector<Logged> s_log;
/** The cursor the orange test window sets on hover; none when null. */
inline HCURSOR s_hoverCursor = nullptr;

constexpr const char* kClass = "X11TestWindow";
// A bit in the window's id, passed as `flags` to Window(): a press then captures the mouse until
// the button is released.
constexpr UINT kCaptureOnPress = 1;

// Logs before handling, so messages sent from within a handler, such as those SetFocus causes,
// appear after the one that led to them.
inline LRESULT CALLBACK TestProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    s_log.push_back(Logged{hwnd, message, wParam, lParam});
    switch (message)
    {
    case WM_PAINT:
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client{};
        GetClientRect(hwnd, &client);
        // The fill colour lives in the window's user data, where Window() puts it, so one class
        // serves windows of different colours.
        LOGBRUSH description{BS_SOLID, static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)), 0};
        HBRUSH brush = CreateBrushIndirect(&description);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        // Text over the fill makes the pixel comparison cover glyphs too, not just a flat colour.
        // 11 is the length of the string.
        TextOutA(dc, 4, 4, "Gain 0.0 dB", 11);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if ((GetWindowLongA(hwnd, GWL_ID) & kCaptureOnPress) != 0)
        {
            SetCapture(hwnd);
        }
        return 0;
    case WM_LBUTTONUP:
        // Releases only its own capture, so a release that reaches a window without one leaves
        // another window's capture alone.
        if (GetCapture() == hwnd)
        {
            ReleaseCapture();
        }
        return 0;
    case WM_SETCURSOR:
        // Acts only when the pointer is over this window's own client area, not a child's, and
        // only for the window coloured RGB(200, 100, 0). TRUE ends the processing; other cases
        // fall to DefWindowProcA.
        if (s_hoverCursor != nullptr && reinterpret_cast<HWND>(wParam) == hwnd &&
            LOWORD(lParam) == HTCLIENT && GetWindowLongPtrA(hwnd, GWLP_USERDATA) == RGB(200, 100, 0))
        {
            SetCursor(s_hoverCursor);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Needs the host window and X display that X11HostTest sets up, so its SetUp runs first.
class X11BackendTest : public X11HostTest
{
protected:
    void SetUp() override
    {
        X11HostTest::SetUp();
        // A skip or fatal failure in the base's SetUp returns only from that function, so it has
        // to be checked before going on.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // A class name can be registered only once per process while the fixture is set up for
        // every test. The result is kept, so a failed registration fails the later tests too.
        static const bool registered = []
        {
            WNDCLASSA wndClass{};
            wndClass.lpfnWndProc = &TestProcedure;
            wndClass.lpszClassName = kClass;
            wndClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            return RegisterClassA(&wndClass) != 0;
        }();
        ASSERT_TRUE(registered);
        // The log is global and would otherwise still hold the messages of the previous test.
        s_log.clear();
        s_hoverCursor = nullptr;
    }

    HWND Window(DWORD style, HWND parent, int x, int y, int width, int height, COLORREF colour,
                UINT flags = 0, const char* title = "")
    {
        // For a child window the menu argument carries the id, which is how `flags` reaches GWL_ID
        // in the window procedure.
        HWND hwnd = CreateWindowExA(0, kClass, title, style, x, y, width, height, parent,
                                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(flags)), nullptr, nullptr);
        // The colour can be stored only once the window exists, so anything painted during
        // creation used 0, black. The invalidation has it painted again in its own colour.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
        InvalidateRect(hwnd, nullptr, TRUE);
        return hwnd;
    }

    /** (message, x, y) of the mouse messages a window received, in order. */
    std::vector<std::tuple<UINT, int, int>> MouseTrail(HWND hwnd) const
    {
        std::vector<std::tuple<UINT, int, int>> trail;
        for (const Logged& logged : s_log)
        {
            if (logged.hwnd == hwnd && (logged.message == WM_MOUSEMOVE || logged.message == WM_LBUTTONDOWN ||
                                        logged.message == WM_LBUTTONUP))
            {
                // Coordinates are signed: a captured drag can leave the window to the left, and
                // 0xFFFB must then read as -5, not 65531.
                trail.emplace_back(logged.message, static_cast<short>(LOWORD(logged.lParam)),
                                   static_cast<short>(HIWORD(logged.lParam)));
            }
        }
        return trail;
    }

    // Covers all test windows; a caller interested in one must check `hwnd` in the results.
    std::vector<Logged> LoggedOf(UINT message) const
    {
        std::vector<Logged> found;
        for (const Logged& logged : s_log)
        {
            if (logged.message == message)
            {
                found.push_back(logged);
            }
        }
        return found;
    }

    bool Received(UINT message) const { return !LoggedOf(message).empty(); }

    // A failed query marks the test as failed but does not stop it; the caller then gets zeroed
    // attributes.
    XWindowAttributes Attributes(::Window window)
    {
        XWindowAttributes attributes{};
        EXPECT_TRUE(XGetWindowAttributes(HostDisplay(), window, &attributes));
        return attributes;
    }

    POINT RootPosition(::Window window)
    {
        ::Window child = 0;
        POINT point{};
        int x = 0;
        int y = 0;
        // Translates the window's origin to the root. The x and y of its attributes would not do,
        // as they are relative to the parent, which may be a frame or the host's window.
        XTranslateCoordinates(HostDisplay(), window, DefaultRootWindow(HostDisplay()), 0, 0, &x, &y, &child);
        point.x = x;
        point.y = y;
        return point;
    }

    /** Pixels of our X window that differ from the manager's buffer of `root`. */
    int Mismatches(HWND root)
    {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> expected;
        EXPECT_TRUE(wm::ReadWindowPixels(root, &width, &height, &expected));
        int xWidth = 0;
        int xHeight = 0;
        std::vector<uint32_t> shown = ReadXPixels(backend.XWindowOf(root), &xWidth, &xHeight);
        // Returns before the loop, which indexes both buffers alike. The whole area counts as
        // different, so a caller expecting few mismatches sees a large number besides the recorded
        // failure.
        if (xWidth != width || xHeight != height || shown.size() != expected.size())
        {
            ADD_FAILURE() << "sizes differ: " << xWidth << "x" << xHeight << " on X, " << width << "x"
                          << height;
            return width * height;
        }
        int count = 0;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            // Drops the top byte of the manager's pixel, which is not part of the colour:
            // 0xFFC86400 is compared as 0x00C86400. The X side is compared as read, so its top
            // byte must be zero.
            count += shown[i] != (expected[i] & 0xFFFFFF) ? 1 : 0;
        }
        return count;
    }
};

} // namespace x11test
