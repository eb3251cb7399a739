// The X11 backend under a real X server: an editor's window tree inside a
// host's X window, its pixels, its popups and dialogs, the pump a host's
// idle drives, what closing leaves behind and the display's metrics. The
// input that reaches the editor: X11InputTest.cpp.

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
    // The knob covers x 20 to 139 and y 30 to 89 of the editor, so (130, 80) lies in its lower
    // right corner, away from its text, and (5, 5) lies outside it. RGB(200, 100, 0) reads back as
    // 0xC86400.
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
    // The sheet spans (40, 50) to (240, 200) on the screen and so hides the host's upper left
    // part, the knob included. Override-redirect keeps an X window manager from moving or framing
    // it.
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
    // The lambda writes to the outer rect, so the two checks after the wait use the values of its
    // last poll: 70 + 400 = 470 and 80 + 300 = 380, not the 570 and 400 of the host's new size.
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
    // Returns -1 when the property is absent or of another type, which no real opacity can equal.
    // Xlib hands out 32-bit items as unsigned longs, so the mask keeps the 32 bits that count.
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
        // The layered style has to be set first: SetLayeredWindowAttributes fails on a window
        // without it.
        SetWindowLongA(window, GWL_EXSTYLE,
                       GetWindowLongA(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
        ASSERT_TRUE(SetLayeredWindowAttributes(window, 0, 145, LWA_ALPHA));
    }
    backend.Sync();
    // Alpha 0 to 255 is stretched over the full 32-bit range: 0xFFFFFFFF / 255 is exactly
    // 0x01010101, so 145 (0x91) becomes 0x91919191.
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

// Follows one popup and one captioned dialog from creation to their end, reading the server's
// attributes and properties for both. The style decides the kind: the bare WS_POPUP bypasses the X
// window manager, the one with a caption is left to it.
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
    // With no frame drawn by the layer, the adjustment must leave the rectangle as it was. A
    // caption counted here would push top below 0, and the dialog's client area would no longer be
    // the 240 x 160 asked for.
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
    // The hint names the host's own window, not our X window inside it.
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
    // One 32-bit unit is requested, so just the first type in the property is read. The count is
    // asserted before the cast because an absent property yields no item to read.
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
    // A hidden window keeps its X window, so its attributes can still be queried; the destroyed
    // dialog's id must instead be missing from the root's children.
    EXPECT_EQ(Attributes(shownPopup).map_state, IsUnmapped);
    DestroyWindow(dialog);
    PumpPending();
    for (::Window window : ChildrenOf(root))
    {
        EXPECT_NE(window, shownDialog);
    }
}

// Checks the two ends of pumping: with nothing waiting both pump calls report 0, and a blocked
// WaitMessage wakes for a message sent by another thread.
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
    // Cleared before the thread starts; clearing later could erase the very message the loop waits
    // for.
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
    // SendMessageA returns once the editor's thread has handled the message, so joining before the
    // loop has pumped it would deadlock.
    sender.join();
    EXPECT_TRUE(Received(WM_USER + 7));
    EXPECT_FALSE(Received(WM_TIMER));
}

TEST_F(X11BackendTest, ClosingLeavesNoXWindowConnectionOrThread)
{
    Display* display = HostDisplay();
    const ::Window root = DefaultRootWindow(display);
    // Both baselines are taken before an editor is attached, with the host's connection already
    // open, so whatever is above them later belongs to the rounds below.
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
        // The three are the host's window, the popup and the dialog. The editor's X window is a
        // child of the host's and does not count among the root's.
        EXPECT_EQ(ChildrenOf(root).size(), topLevels + 3);

        DestroyWindow(parent);
        PumpPending();
        EXPECT_TRUE(ChildrenOf(host).empty());
        EXPECT_TRUE(WaitForChildCount(root, topLevels + 1))
            << "only the host's window, not " << ChildrenOf(root).size() - topLevels;
        EXPECT_FALSE(backend.IsConnected());
        EXPECT_TRUE(WaitForThreadsAtMost(threads))
            << ThreadCount() << " threads, more than the " << threads << " before";
        XDestroyWindow(display, host);
        // The list still names the window just destroyed, so it is emptied along with it.
        m_hosts.clear();
    }

    // The host may destroy its window first: the stand-in goes with it.
    m_racesTheHost = true;
    const ::Window host = Host(100, 100, 300, 200);
    HWND parent = Attach(host);
    ASSERT_NE(parent, nullptr);
    PumpPending();
    // X destroys a window's children with it, so our X window goes without a call of ours, and the
    // backend has to learn of it by pumping.
    XDestroyWindow(display, host);
    m_hosts.clear();
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(parent); }));
    EXPECT_FALSE(backend.IsConnected());
    EXPECT_TRUE(WaitForChildCount(root, topLevels)) << ChildrenOf(root).size() << " instead of " << topLevels;
}

// Tries the two refusals, an id that names no window and a display that cannot be opened. Both
// must return null with the same error code and leave no connection behind; the last error is
// zeroed first so that an old value cannot pass for the new one.
TEST_F(X11BackendTest, AnEditorIsRefusedWithoutADisplayOrAWindow)
{
    SetLastError(0);
    EXPECT_EQ(AttachHostWindow(reinterpret_cast<void*>(uintptr_t{0x7FFFFFF})), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(backend.IsConnected());
    m_expectedErrors = 1;

    // Created while DISPLAY still names the real server, so that the connection is the one thing
    // that can fail.
    const ::Window host = Host(100, 100, 300, 200);
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string display = getenv("DISPLAY");
    setenv("DISPLAY", ":65000", 1);
    SetLastError(0);
    // The checks up to the restore are EXPECTs: an ASSERT would return early and leave the wrong
    // DISPLAY to later tests in this process.
    EXPECT_EQ(Attach(host), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(backend.IsConnected());
}

/** XSETTINGS as a desktop's settings daemon publishes them. */
std::vector<unsigned char> SettingsBlock(int32_t doubleClickTime)
{
    // The header declares little-endian data, serial 1 and two settings. The count must match the
    // entries appended below.
    std::vector<unsigned char> block = {LSBFirst, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    // Writes the low byte first whatever the machine's own order, to agree with the header: 321
    // (0x141) becomes 41 01 00 00.
    auto put32 = [&block](uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            block.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    };
    // Writes the length in two bytes, the high one fixed at 0, so names must stay under 256
    // characters. Padding fills to a multiple of 4: 13 characters take 3 zeros, 19 take 1, and the
    // outer remainder turns 4 into 0 for a length that already fits. The closing zero is the
    // setting's serial.
    auto name = [&](const std::string& text)
    {
        block.push_back(static_cast<unsigned char>(text.size()));
        block.push_back(0);
        block.insert(block.end(), text.begin(), text.end());
        block.insert(block.end(), (4 - text.size() % 4) % 4, 0);
        put32(0);
    };
    // A string setting comes first, with a name and a value that both need padding, so a reader
    // has to step over it correctly to reach the integer.
    block.insert(block.end(), {1, 0});
    name("Net/ThemeName");
    put32(5);
    block.insert(block.end(), {'A', 'b', 'c', 'd', 'e', 0, 0, 0});
    block.insert(block.end(), {0, 0});
    name("Net/DoubleClickTime");
    put32(static_cast<uint32_t>(doubleClickTime));
    return block;
}

// Acts as the settings daemon before the editor attaches, then checks that the double-click time
// comes from the published block. The screen checks presuppose a 1280 x 1024 X screen.
TEST_F(X11BackendTest, TheScreenAndTheDoubleClickTimeAreTheDisplays)
{
    Display* display = HostDisplay();
    const ::Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(display, "_XSETTINGS_S0", False);
    const Atom settings = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
    const std::vector<unsigned char> block = SettingsBlock(321);
    // The property is in place before the selection is taken, so whoever finds an owner also finds
    // its settings. Format 8 sends the bytes as they are, without swapping.
    XChangeProperty(display, owner, settings, settings, 8, PropModeReplace, block.data(),
                    static_cast<int>(block.size()));
    XSetSelectionOwner(display, selection, owner, CurrentTime);
    // The backend reads through another connection, so the server must have processed these
    // requests before Attach.
    XSync(display, False);

    HWND parent = Attach(Host(100, 100, 300, 200));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(GetDoubleClickTime(), 321u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    // Destroying the owner gives up the selection, so later tests do not find these settings.
    XDestroyWindow(display, owner);
    XSync(display, False);
}

} // namespace
