// The X11 backend under a real X server: an editor's window tree inside a
// host's X window, its pixels, the input that reaches it, its popups,
// dialogs and cursors, the pump a host's idle drives, and what closing
// leaves behind.

#include "X11TestHost.h"

#include "platform/wm/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace
{

using namespace x11test;

struct Logged
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Logged> s_log;
HCURSOR s_hoverCursor = nullptr;

constexpr const char* kClass = "X11TestWindow";
constexpr UINT kCaptureOnPress = 1;

LRESULT CALLBACK TestProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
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
        LOGBRUSH description{BS_SOLID, static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)), 0};
        HBRUSH brush = CreateBrushIndirect(&description);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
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
        if (GetCapture() == hwnd)
        {
            ReleaseCapture();
        }
        return 0;
    case WM_SETCURSOR:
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

class X11BackendTest : public X11HostTest
{
protected:
    void SetUp() override
    {
        X11HostTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        static const bool registered = []
        {
            WNDCLASSA wndClass{};
            wndClass.lpfnWndProc = &TestProcedure;
            wndClass.lpszClassName = kClass;
            wndClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            return RegisterClassA(&wndClass) != 0;
        }();
        ASSERT_TRUE(registered);
        s_log.clear();
        s_hoverCursor = nullptr;
    }

    HWND Window(DWORD style, HWND parent, int x, int y, int width, int height, COLORREF colour,
                UINT flags = 0, const char* title = "")
    {
        HWND hwnd = CreateWindowExA(0, kClass, title, style, x, y, width, height, parent,
                                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(flags)), nullptr, nullptr);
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
                trail.emplace_back(logged.message, static_cast<short>(LOWORD(logged.lParam)),
                                   static_cast<short>(HIWORD(logged.lParam)));
            }
        }
        return trail;
    }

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
        if (xWidth != width || xHeight != height || shown.size() != expected.size())
        {
            ADD_FAILURE() << "sizes differ: " << xWidth << "x" << xHeight << " on X, " << width << "x"
                          << height;
            return width * height;
        }
        int count = 0;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            count += shown[i] != (expected[i] & 0xFFFFFF) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(X11BackendTest, AnEditorsPixelsReachTheHostsWindowAndFollowIt)
{
    const ::Window host = Host(50, 60, 400, 300);
    HWND parent = Attach(host);
    ASSERT_NE(parent, nullptr);
    RECT rect{};
    GetWindowRect(parent, &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.right, 450);
    EXPECT_EQ(rect.bottom, 360);
    HWND editor = Window(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, parent, 0, 0, 400, 300, RGB(30, 40, 50));
    HWND knob = Window(WS_CHILD | WS_VISIBLE, editor, 20, 30, 120, 60, RGB(200, 100, 0));
    ASSERT_NE(knob, nullptr);
    PumpPending();

    // One X child inside the host's window shows the editor's pixels exactly.
    const ::Window shown = backend.XWindowOf(parent);
    ASSERT_NE(shown, 0u);
    EXPECT_EQ(ChildrenOf(host), std::vector<::Window>{shown});
    EXPECT_EQ(Mismatches(parent), 0);
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels = ReadXPixels(shown, &width, &height);
    EXPECT_EQ(pixels[static_cast<size_t>(80) * width + 130], 0xC86400u) << "the knob's fill";
    EXPECT_EQ(pixels[static_cast<size_t>(5) * width + 5], 0x1E2832u) << "the editor's fill";
    int white = 0;
    for (int y = 30; y < 50; ++y)
    {
        for (int x = 20; x < 140; ++x)
        {
            white += pixels[static_cast<size_t>(y) * width + x] == 0xFFFFFF ? 1 : 0;
        }
    }
    EXPECT_GT(white, 10) << "the knob's text";

    // A window of the host's that covered ours and went exposes it: our pixels come back.
    Display* display = HostDisplay();
    XSetWindowAttributes cover{};
    cover.override_redirect = True;
    cover.background_pixel = 0xFF00FF;
    ::Window sheet = XCreateWindow(display, DefaultRootWindow(display), 40, 50, 200, 150, 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
    XMapRaised(display, sheet);
    XSync(display, False);
    XDestroyWindow(display, sheet);
    EXPECT_TRUE(PumpUntil([&] { return Mismatches(parent) == 0; }));

    // The host moves and resizes its window: the stand-in follows it on the screen and keeps its size, and so
    // does our X window (a host that sized its window to ours would otherwise grow both without end).
    XMoveResizeWindow(display, host, 70, 80, 500, 320);
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            GetWindowRect(parent, &rect);
            return rect.left == 70 && rect.top == 80;
        }));
    EXPECT_EQ(rect.right, 470);
    EXPECT_EQ(rect.bottom, 380);
    XSync(display, False);
    const XWindowAttributes attributes = Attributes(shown);
    EXPECT_EQ(attributes.width, 400);
    EXPECT_EQ(attributes.height, 300);
}

TEST_F(X11BackendTest, AClickADragAndTheWheelArriveAtClientCoordinates)
{
    Host(100, 100, 300, 200);
    HWND parent = Attach(m_hosts.back());
    ASSERT_NE(parent, nullptr);
    HWND editor = Window(WS_CHILD | WS_VISIBLE, parent, 0, 0, 300, 200, RGB(0, 0, 0));
    HWND knob = Window(WS_CHILD | WS_VISIBLE, editor, 40, 30, 100, 50, RGB(10, 10, 10), kCaptureOnPress);
    PumpPending();
    s_log.clear();

    // Pressed on the knob, dragged off it and off the host's window, released there: the knob holds the
    // capture, so every move and the release reach it, at its own client coordinates.
    MovePointer(150, 135);
    Button(1, true);
    MovePointer(300, 170);
    MovePointer(600, 500);
    Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return Received(WM_LBUTTONUP); }));
    using Step = std::tuple<UINT, int, int>;
    EXPECT_EQ(MouseTrail(knob), (std::vector<Step>{{WM_MOUSEMOVE, 10, 5},
                                                   {WM_LBUTTONDOWN, 10, 5},
                                                   {WM_MOUSEMOVE, 160, 40},
                                                   {WM_MOUSEMOVE, 460, 370},
                                                   {WM_LBUTTONUP, 460, 370}}));
    EXPECT_EQ(GetCapture(), nullptr);

    // A capture taken without a button grabs the pointer, so that moves outside still arrive.
    Display* display = HostDisplay();
    const ::Window root = DefaultRootWindow(display);
    SetCapture(knob);
    PumpPending();
    EXPECT_EQ(XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime),
              AlreadyGrabbed);
    s_log.clear();
    MovePointer(20, 20);
    ASSERT_TRUE(PumpUntil([&] { return Received(WM_MOUSEMOVE); }));
    EXPECT_EQ(MouseTrail(knob), (std::vector<Step>{{WM_MOUSEMOVE, -120, -110}}));
    ReleaseCapture();
    PumpPending();
    EXPECT_EQ(XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime),
              GrabSuccess);
    XUngrabPointer(display, CurrentTime);

    // Each notch of the wheel is one whole WHEEL_DELTA to the focus window (the knob, since its click).
    MovePointer(150, 135);
    s_log.clear();
    for (unsigned button : {4u, 5u, 5u})
    {
        Button(button, true);
        Button(button, false);
    }
    ASSERT_TRUE(PumpUntil([&] { return LoggedOf(WM_MOUSEWHEEL).size() >= 3; }));
    PumpPending();
    std::vector<int> deltas;
    for (const Logged& logged : LoggedOf(WM_MOUSEWHEEL))
    {
        if (logged.hwnd == knob)
        {
            deltas.push_back(GET_WHEEL_DELTA_WPARAM(logged.wParam));
        }
    }
    EXPECT_EQ(deltas, (std::vector<int>{WHEEL_DELTA, -WHEEL_DELTA, -WHEEL_DELTA}));
}

TEST_F(X11BackendTest, KeysAfterAClickTypeWithTheDisplaysKeyboardMap)
{
    Host(100, 100, 300, 200);
    HWND parent = Attach(m_hosts.back());
    ASSERT_NE(parent, nullptr);
    HWND field = Window(WS_CHILD | WS_VISIBLE, parent, 10, 10, 200, 30, RGB(255, 255, 255));
    PumpPending();

    // The host forwards no keys: a click takes the X focus.
    Click(120, 120);
    ASSERT_TRUE(PumpUntil([&] { return Received(WM_LBUTTONUP); }));
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(HostDisplay(), &focus, &revert);
    EXPECT_EQ(focus, backend.XWindowOf(parent));
    EXPECT_EQ(GetFocus(), field);

    // A key of the display's map that the US map lacks: the key of "2" types "é" and "2" with Shift.
    Display* display = HostDisplay();
    const KeyCode two = XKeysymToKeycode(display, XK_2);
    int perCode = 0;
    KeySym* saved = XGetKeyboardMapping(display, two, 1, &perCode);
    std::vector<KeySym> original(saved, saved + perCode);
    XFree(saved);
    std::vector<KeySym> accented(original.size(), NoSymbol);
    accented[0] = XK_eacute;
    accented[1] = XK_2;
    XChangeKeyboardMapping(display, two, static_cast<int>(accented.size()), accented.data(), 1);
    XSync(display, False);

    struct Case
    {
        KeySym keysym;
        bool shift;
        UINT key;
        std::string text;
    };
    const Case cases[] = {
        {XK_a, false, 'A', "a"},
        {XK_a, true, 'A', "A"},
        {XK_Return, false, VK_RETURN, "\r"},
        {XK_Left, false, VK_LEFT, ""},
        {XK_Delete, false, VK_DELETE, ""},
        {XK_eacute, false, '2', "\xC3\xA9"},
        {XK_eacute, true, '2', "2"},
    };
    for (const Case& test : cases)
    {
        s_log.clear();
        TypeKey(test.keysym, test.shift);
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                for (const Logged& logged : LoggedOf(WM_KEYUP))
                {
                    if (logged.wParam == test.key)
                    {
                        return true;
                    }
                }
                return false;
            }))
            << XKeysymToString(test.keysym);
        std::vector<Logged> downs;
        for (const Logged& logged : LoggedOf(WM_KEYDOWN))
        {
            if (logged.wParam != VK_SHIFT)
            {
                downs.push_back(logged);
            }
        }
        ASSERT_EQ(downs.size(), 1u) << XKeysymToString(test.keysym);
        EXPECT_EQ(downs[0].hwnd, field);
        EXPECT_EQ(downs[0].wParam, test.key) << XKeysymToString(test.keysym);
        std::string typed;
        for (const Logged& logged : LoggedOf(WM_CHAR))
        {
            typed += static_cast<char>(logged.wParam);
        }
        EXPECT_EQ(typed, test.text) << XKeysymToString(test.keysym);
    }
    XChangeKeyboardMapping(display, two, static_cast<int>(original.size()), original.data(), 1);
    XSync(display, False);
}

TEST_F(X11BackendTest, TheFocusLeavesTheEditorWhenTheHostTakesTheXFocus)
{
    Host(100, 100, 300, 200);
    HWND parent = Attach(m_hosts.back());
    ASSERT_NE(parent, nullptr);
    HWND field = Window(WS_CHILD | WS_VISIBLE, parent, 10, 10, 200, 30, RGB(255, 255, 255));
    // Another window of the host, such as its mixer beside the plug-in's window.
    const ::Window other = Host(500, 100, 200, 200);
    PumpPending();
    Click(120, 120);
    ASSERT_TRUE(PumpUntil([&] { return Received(WM_LBUTTONUP); }));
    ASSERT_EQ(GetFocus(), field);

    // A click in the host's other window: the host gives that window the X focus, and the field loses the
    // focus as it does when another application is activated on Windows.
    s_log.clear();
    Click(600, 200);
    XSetInputFocus(HostDisplay(), other, RevertToParent, CurrentTime);
    EXPECT_TRUE(PumpUntil([&] { return Received(WM_KILLFOCUS); }));
    EXPECT_EQ(GetFocus(), nullptr);
    ASSERT_FALSE(LoggedOf(WM_KILLFOCUS).empty());
    EXPECT_EQ(LoggedOf(WM_KILLFOCUS).front().hwnd, field);

    // The focus moving between two windows of ours takes nothing from the manager's windows.
    s_log.clear();
    Click(120, 120);
    ASSERT_TRUE(PumpUntil([&] { return Received(WM_LBUTTONUP); }));
    EXPECT_EQ(GetFocus(), field);
    // Shown without taking the activation, so that only the X focus moves.
    HWND dialog = Window(WS_POPUP | WS_CAPTION, parent, 150, 400, 200, 100, RGB(0, 0, 255), 0, "Dialog");
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    ASSERT_EQ(GetFocus(), field);
    XSetInputFocus(HostDisplay(), backend.XWindowOf(dialog), RevertToParent, CurrentTime);
    PumpPending();
    XSetInputFocus(HostDisplay(), backend.XWindowOf(parent), RevertToParent, CurrentTime);
    PumpPending();
    EXPECT_EQ(GetFocus(), field);
    EXPECT_FALSE(Received(WM_KILLFOCUS));
    DestroyWindow(dialog);
}

TEST_F(X11BackendTest, ShiftHeldWhileTheHostHasTheKeyboardReachesTheMouseMessages)
{
    Host(100, 100, 300, 200);
    HWND parent = Attach(m_hosts.back());
    ASSERT_NE(parent, nullptr);
    HWND area = Window(WS_CHILD | WS_VISIBLE, parent, 10, 10, 200, 100, RGB(0, 128, 0), kCaptureOnPress);
    const ::Window other = Host(500, 100, 200, 200);
    PumpPending();
    // The host's window has the keyboard: Shift's own events never reach ours.
    Display* display = HostDisplay();
    XSetInputFocus(display, other, RevertToParent, CurrentTime);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XSync(display, False);
    MovePointer(150, 150);
    Button(1, true);
    MovePointer(160, 140);
    ASSERT_TRUE(PumpUntil([&] { return LoggedOf(WM_MOUSEMOVE).size() >= 2 && Received(WM_LBUTTONDOWN); }));
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
    MovePointer(170, 130);
    Button(1, false);
    ASSERT_TRUE(PumpUntil([&] { return Received(WM_LBUTTONUP); }));
    EXPECT_FALSE(Received(WM_KEYDOWN));
    ASSERT_FALSE(LoggedOf(WM_LBUTTONDOWN).empty());
    EXPECT_EQ(LoggedOf(WM_LBUTTONDOWN).front().wParam & (MK_SHIFT | MK_LBUTTON), MK_SHIFT | MK_LBUTTON);
    const std::vector<Logged> moves = LoggedOf(WM_MOUSEMOVE);
    bool shifted = false;
    for (const Logged& move : moves)
    {
        shifted = shifted || (move.hwnd == area && (move.wParam & MK_SHIFT) != 0);
    }
    EXPECT_TRUE(shifted) << "a move with Shift held";
    EXPECT_EQ(moves.back().wParam & MK_SHIFT, 0u) << "the move after its release";
    EXPECT_EQ(LoggedOf(WM_LBUTTONUP).back().wParam & MK_SHIFT, 0u);
}

TEST_F(X11BackendTest, AFadedWindowOfOursCarriesItsOpacityAndTheHostsWindowOnlyRecordsIt)
{
    const ::Window host = Host(100, 100, 300, 200);
    HWND parent = Attach(host);
    ASSERT_NE(parent, nullptr);
    HWND tool =
        Window(WS_POPUP | WS_CAPTION | WS_VISIBLE, nullptr, 500, 400, 120, 80, RGB(0, 128, 255), 0, "Tool");
    PumpPending();
    Display* display = HostDisplay();
    const Atom opacity = XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False);
    auto opacityOf = [&](::Window window) -> long
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        long value = -1;
        if (XGetWindowProperty(display, window, opacity, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &remaining, &data) == Success &&
            data != nullptr && count == 1)
        {
            value = static_cast<long>(*reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFFul);
        }
        if (data != nullptr)
        {
            XFree(data);
        }
        return value;
    };
    for (HWND window : {tool, parent})
    {
        SetWindowLongA(window, GWL_EXSTYLE,
                       GetWindowLongA(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
        ASSERT_TRUE(SetLayeredWindowAttributes(window, 0, 145, LWA_ALPHA));
    }
    backend.Sync();
    EXPECT_EQ(opacityOf(backend.XWindowOf(tool)), static_cast<long>(145ul * 0xFFFFFFFFul / 255ul));
    EXPECT_EQ(backend.AlphaOf(parent), 145);
    EXPECT_EQ(opacityOf(host), -1) << "the host's window is the host's";
    EXPECT_EQ(opacityOf(backend.XWindowOf(parent)), -1);

    // Opaque again: the property goes.
    SetWindowLongA(tool, GWL_EXSTYLE, GetWindowLongA(tool, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_LAYERED));
    backend.Sync();
    EXPECT_EQ(opacityOf(backend.XWindowOf(tool)), -1);
    EXPECT_EQ(backend.AlphaOf(tool), 255);
    DestroyWindow(tool);
}

TEST_F(X11BackendTest, PopupsAreOverrideRedirectAndDialogsTransientWindows)
{
    const ::Window host = Host(100, 100, 300, 200);
    HWND parent = Attach(host);
    ASSERT_NE(parent, nullptr);
    Display* display = HostDisplay();
    const ::Window root = DefaultRootWindow(display);

    // A popup: no frame of the X window manager's, at its screen position, shown without activation.
    HWND popup = Window(WS_POPUP, parent, 500, 400, 120, 80, RGB(0, 128, 255));
    ShowWindow(popup, SW_SHOWNA);
    PumpPending();
    const ::Window shownPopup = backend.XWindowOf(popup);
    ASSERT_NE(shownPopup, 0u);
    XWindowAttributes attributes = Attributes(shownPopup);
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 120);
    EXPECT_EQ(attributes.height, 80);
    EXPECT_EQ(RootPosition(shownPopup).x, 500);
    EXPECT_EQ(RootPosition(shownPopup).y, 400);
    EXPECT_EQ(Mismatches(popup), 0);

    // A dialog: framed by the X window manager, so the whole window is client area; transient for the
    // host's window; titled with its text.
    const DWORD dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT adjusted{0, 0, 240, 160};
    AdjustWindowRectEx(&adjusted, dialogStyle, FALSE, 0);
    EXPECT_EQ(adjusted.top, 0);
    EXPECT_EQ(adjusted.bottom, 160);
    HWND dialog = Window(dialogStyle, parent, 200, 150, 240, 160, RGB(240, 240, 240), 0, "Preset Settings");
    ShowWindow(dialog, SW_SHOW);
    PumpPending();
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 240);
    EXPECT_EQ(client.bottom, 160);
    const ::Window shownDialog = backend.XWindowOf(dialog);
    ASSERT_NE(shownDialog, 0u);
    attributes = Attributes(shownDialog);
    EXPECT_FALSE(attributes.override_redirect);
    EXPECT_EQ(attributes.width, 240);
    ::Window transientFor = 0;
    EXPECT_TRUE(XGetTransientForHint(display, shownDialog, &transientFor));
    EXPECT_EQ(transientFor, host);
    char* title = nullptr;
    ASSERT_TRUE(XFetchName(display, shownDialog, &title));
    EXPECT_STREQ(title, "Preset Settings");
    XFree(title);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, shownDialog, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 1, False,
                       XA_ATOM, &type, &format, &count, &remaining, &data);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(*reinterpret_cast<Atom*>(data), XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False));
    XFree(data);

    // Moved by the X window manager (here, by the host's request), the dialog's record follows.
    XMoveWindow(display, shownDialog, 260, 170);
    RECT rect{};
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            GetWindowRect(dialog, &rect);
            return rect.left == 260 && rect.top == 170;
        }));

    // Hidden: unmapped; destroyed: gone.
    ShowWindow(popup, SW_HIDE);
    PumpPending();
    EXPECT_EQ(Attributes(shownPopup).map_state, IsUnmapped);
    DestroyWindow(dialog);
    PumpPending();
    for (::Window window : ChildrenOf(root))
    {
        EXPECT_NE(window, shownDialog);
    }
}

/** A 32-bit cursor file of one 32 × 32 picture: a half-transparent frame around a red square. */
std::string WriteCursorFile()
{
    const int size = 32;
    std::vector<uint8_t> file(22 + 40, 0);
    auto put16 = [&file](size_t at, uint16_t value)
    {
        file[at] = static_cast<uint8_t>(value);
        file[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    auto put32 = [&](size_t at, uint32_t value)
    {
        put16(at, static_cast<uint16_t>(value));
        put16(at + 2, static_cast<uint16_t>(value >> 16));
    };
    put16(2, 2);
    put16(4, 1);
    file[6] = size;
    file[7] = size;
    put16(10, 5);
    put16(12, 7);
    put32(18, 22);
    put32(22, 40);
    put32(26, size);
    put32(30, size * 2);
    put16(34, 1);
    put16(36, 32);
    for (int row = 0; row < size; ++row)
    {
        for (int column = 0; column < size; ++column)
        {
            const bool inner = row >= 8 && row < 24 && column >= 8 && column < 24;
            const uint32_t pixel = inner ? 0xFFFF0000 : (row + column) % 4 == 0 ? 0x800000FF : 0x00000000;
            for (int i = 0; i < 4; ++i)
            {
                file.push_back(static_cast<uint8_t>(pixel >> (8 * i)));
            }
        }
    }
    file.insert(file.end(), static_cast<size_t>(size) * 4, 0);
    put32(14, static_cast<uint32_t>(file.size() - 22));
    // Of this process: test programs may run side by side.
    const std::string path = ::testing::TempDir() + "x11-backend-test-" + std::to_string(getpid()) + ".cur";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return path;
}

TEST_F(X11BackendTest, ACursorSetOnHoverIsTheXCursor)
{
    Host(100, 100, 300, 200);
    HWND parent = Attach(m_hosts.back());
    ASSERT_NE(parent, nullptr);
    HWND editor = Window(WS_CHILD | WS_VISIBLE, parent, 0, 0, 300, 200, RGB(0, 0, 0));
    HWND target = Window(WS_CHILD | WS_VISIBLE, editor, 50, 50, 60, 60, RGB(200, 100, 0));
    const std::string path = WriteCursorFile();
    s_hoverCursor =
        static_cast<HCURSOR>(LoadImageA(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    std::remove(path.c_str());
    ASSERT_NE(s_hoverCursor, nullptr);
    ASSERT_NE(target, nullptr);
    PumpPending();
    Display* display = HostDisplay();
    int eventBase = 0;
    int errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(display, &eventBase, &errorBase));

    MovePointer(170, 170);
    ASSERT_TRUE(PumpUntil([&] { return GetCursor() == s_hoverCursor; }));
    XSync(display, False);
    wm::CursorImage expected;
    ASSERT_TRUE(wm::ReadCursorImage(s_hoverCursor, &expected));
    XFixesCursorImage* shown = XFixesGetCursorImage(display);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 32);
    EXPECT_EQ(shown->height, 32);
    EXPECT_EQ(shown->xhot, 5);
    EXPECT_EQ(shown->yhot, 7);
    int differing = 0;
    for (size_t i = 0; i < expected.pixels.size() && shown->width == 32 && shown->height == 32; ++i)
    {
        differing += static_cast<uint32_t>(shown->pixels[i]) != expected.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    XFree(shown);

    // Off the knob the class's arrow is back.
    MovePointer(120, 120);
    ASSERT_TRUE(PumpUntil([&] { return GetCursor() == LoadCursorA(nullptr, IDC_ARROW); }));
    XSync(display, False);
    shown = XFixesGetCursorImage(display);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->xhot == 5 && shown->yhot == 7 && shown->width == 32);
    XFree(shown);
    s_hoverCursor = nullptr;
}

TEST_F(X11BackendTest, AnIdlePumpReturnsAtOnceAndAWakeEndsAWait)
{
    Host(100, 100, 300, 200);
    HWND parent = Attach(m_hosts.back());
    ASSERT_NE(parent, nullptr);
    HWND editor = Window(WS_CHILD | WS_VISIBLE, parent, 0, 0, 300, 200, RGB(0, 0, 0));
    PumpPending();
    EXPECT_EQ(PumpPendingMessages(100), 0);
    EXPECT_EQ(RunHostIdle(), 0);

    // A message from another thread ends a wait on the X connection; a guard timer bounds the test.
    SetTimer(editor, 1, 10000, nullptr);
    s_log.clear();
    std::thread sender([editor] { SendMessageA(editor, WM_USER + 7, 0, 0); });
    while (!Received(WM_USER + 7) && !Received(WM_TIMER))
    {
        WaitMessage();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            DispatchMessageA(&msg);
        }
    }
    sender.join();
    EXPECT_TRUE(Received(WM_USER + 7));
    EXPECT_FALSE(Received(WM_TIMER));
}

TEST_F(X11BackendTest, ClosingLeavesNoXWindowConnectionOrThread)
{
    Display* display = HostDisplay();
    const ::Window root = DefaultRootWindow(display);
    const int threads = ThreadCount();
    const size_t topLevels = ChildrenOf(root).size();

    // Twice, with a popup and a dialog open when the editor closes.
    for (int round = 0; round < 2; ++round)
    {
        const ::Window host = Host(100, 100, 300, 200);
        HWND parent = Attach(host);
        ASSERT_NE(parent, nullptr);
        Window(WS_CHILD | WS_VISIBLE, parent, 0, 0, 300, 200, RGB(0, 0, 0));
        ShowWindow(Window(WS_POPUP, parent, 400, 400, 50, 50, RGB(0, 0, 0)), SW_SHOWNA);
        ShowWindow(Window(WS_POPUP | WS_CAPTION, parent, 200, 200, 100, 80, RGB(0, 0, 0)), SW_SHOW);
        PumpPending();
        EXPECT_TRUE(backend.IsConnected());
        EXPECT_EQ(ChildrenOf(host).size(), 1u);
        EXPECT_EQ(ChildrenOf(root).size(), topLevels + 3);

        DestroyWindow(parent);
        PumpPending();
        EXPECT_TRUE(ChildrenOf(host).empty());
        EXPECT_TRUE(WaitForChildCount(root, topLevels + 1))
            << "only the host's window, not " << ChildrenOf(root).size() - topLevels;
        EXPECT_FALSE(backend.IsConnected());
        EXPECT_TRUE(WaitForThreadCount(threads)) << ThreadCount() << " threads instead of " << threads;
        XDestroyWindow(display, host);
        m_hosts.clear();
    }

    // The host may destroy its window first: the stand-in goes with it.
    m_racesTheHost = true;
    const ::Window host = Host(100, 100, 300, 200);
    HWND parent = Attach(host);
    ASSERT_NE(parent, nullptr);
    PumpPending();
    XDestroyWindow(display, host);
    m_hosts.clear();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(parent); }));
    EXPECT_FALSE(backend.IsConnected());
    EXPECT_TRUE(WaitForChildCount(root, topLevels)) << ChildrenOf(root).size() << " instead of " << topLevels;
}

TEST_F(X11BackendTest, AnEditorIsRefusedWithoutADisplayOrAWindow)
{
    SetLastError(0);
    EXPECT_EQ(AttachHostWindow(reinterpret_cast<void*>(uintptr_t{0x7FFFFFF})), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(backend.IsConnected());
    m_expectedErrors = 1;

    const ::Window host = Host(100, 100, 300, 200);
    const std::string display = getenv("DISPLAY");
    setenv("DISPLAY", ":65000", 1);
    SetLastError(0);
    EXPECT_EQ(Attach(host), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(backend.IsConnected());
}

/** XSETTINGS as a desktop's settings daemon publishes them. */
std::vector<unsigned char> SettingsBlock(int32_t doubleClickTime)
{
    std::vector<unsigned char> block = {LSBFirst, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    auto put32 = [&block](uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            block.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    };
    auto name = [&](const std::string& text)
    {
        block.push_back(static_cast<unsigned char>(text.size()));
        block.push_back(0);
        block.insert(block.end(), text.begin(), text.end());
        block.insert(block.end(), (4 - text.size() % 4) % 4, 0);
        put32(0);
    };
    block.insert(block.end(), {1, 0});
    name("Net/ThemeName");
    put32(5);
    block.insert(block.end(), {'A', 'b', 'c', 'd', 'e', 0, 0, 0});
    block.insert(block.end(), {0, 0});
    name("Net/DoubleClickTime");
    put32(static_cast<uint32_t>(doubleClickTime));
    return block;
}

TEST_F(X11BackendTest, TheScreenAndTheDoubleClickTimeAreTheDisplays)
{
    Display* display = HostDisplay();
    const ::Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(display, "_XSETTINGS_S0", False);
    const Atom settings = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
    const std::vector<unsigned char> block = SettingsBlock(321);
    XChangeProperty(display, owner, settings, settings, 8, PropModeReplace, block.data(),
                    static_cast<int>(block.size()));
    XSetSelectionOwner(display, selection, owner, CurrentTime);
    XSync(display, False);

    HWND parent = Attach(Host(100, 100, 300, 200));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(GetDoubleClickTime(), 321u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    XDestroyWindow(display, owner);
    XSync(display, False);
}

} // namespace
