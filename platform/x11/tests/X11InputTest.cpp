// Input through the X11 backend under a real X server: clicks, drags and the
// wheel at client coordinates, keys with the display's keyboard map, the X
// focus coming and going, modifiers held while the host had the keyboard,
// and the cursor a window sets.

#include "X11BackendFixture.h"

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

} // namespace
