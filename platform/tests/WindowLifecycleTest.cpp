/*
 * Tests how the platform layer's window manager creates, destroys and addresses windows, by
 * calling the Win32-style API and reading back results, last-error codes and the message log.
 * Windows of the fixture's test class run through WindowTest::Procedure, which logs a message and
 * then asks s_answer whether to reply in its place. A test therefore installs its s_answer first,
 * clears the log once setup messages are out of the way, performs the call under test and compares
 * the recorded order. Handles serve as plain keys into the log, so they can still be looked up
 * after their windows are gone.
 */
#include "WindowTest.h"

#include <cstdint>

namespace
{

// Gives the registered class a procedure that leaves no trace in s_log. Its address must be
// non-null for a usable class, and the default handling is enough for a window that is just
// created and destroyed.
LRESULT CALLBACK NullProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowLifecycleTest : public WindowTest
{
};

TEST_F(WindowLifecycleTest, ClassNamesAreUniquePerInstanceAndCaseInsensitive)
{
    // A made-up module handle. It acts as a key next to the class name, and it has to differ from
    // the null instance used in the failing creation below.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x10000000);
    WNDCLASSA wndClass{};
    wndClass.lpfnWndProc = &NullProcedure;
    wndClass.hInstance = instance;
    wndClass.lpszClassName = "LifecycleClass";
    ASSERT_NE(RegisterClassA(&wndClass), 0);

    wndClass.lpszClassName = "LIFECYCLECLASS";
    // Same name in another case under the same instance, so it counts as a duplicate and returns
    // the atom 0.
    EXPECT_EQ(RegisterClassA(&wndClass), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    // The class is found by its instance only.
    EXPECT_EQ(
        CreateWindowExA(0, "lifecycleclass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    HWND hwnd =
        CreateWindowExA(0, "lifecycleclass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(hwnd, nullptr);

    EXPECT_FALSE(UnregisterClassA("LifecycleClass", instance));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    // The class is held by its last window, so unregistering succeeds after this call and not
    // before. The second attempt then finds nothing to remove.
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassA("LifecycleClass", instance));
    EXPECT_FALSE(UnregisterClassA("LifecycleClass", instance));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(WindowLifecycleTest, CreationSendsTheWindowsSequenceWithTheCreationData)
{
    HWND parent = CreateTopLevel(100, 100, 300, 200);
    // Its address is the creation parameter. The value is irrelevant, since the test compares
    // pointers.
    int parameter = 0;
    bool visibleDuringCreate = true;
    LPVOID createParams = nullptr;
    s_answer = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_CREATE)
        {
            // For WM_CREATE lParam points to the CREATESTRUCTA, valid during the message, so the
            // wanted field is copied out here.
            createParams = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
            visibleDuringCreate = (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
        }
        // An empty answer makes Procedure fall through to DefWindowProcA, so observing the message
        // does not change creation.
        return std::nullopt;
    };
    ClearLog();
    HWND child = CreateWindowExA(0, kClass, "caption", WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, parent, nullptr,
                                 nullptr, &parameter);
    ASSERT_NE(child, nullptr);

    EXPECT_EQ(Sequence(child, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
                               WM_WINDOWPOSCHANGED}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                 WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    EXPECT_EQ(createParams, &parameter);
    // WS_VISIBLE was requested, yet the style bit is still clear during WM_CREATE. The window is
    // shown after it, which is why WM_SHOWWINDOW comes later in the sequence.
    EXPECT_FALSE(visibleDuringCreate);
    EXPECT_TRUE(IsWindowVisible(child));
    LoggedMessage size = Logged(WM_SIZE).back();
    // The low word carries the width and the high word the height of the client area. WM_MOVE
    // packs x and y the same way, relative to the parent's client area.
    EXPECT_EQ(size.lParam, MAKELPARAM(30, 40));
    EXPECT_EQ(Logged(WM_MOVE).back().lParam, MAKELPARAM(10, 20));
    char text[16];
    // The returned length leaves out the terminating null: "caption" has 7 characters.
    EXPECT_EQ(GetWindowTextA(child, text, sizeof(text)), 7);
    EXPECT_STREQ(text, "caption");
    EXPECT_EQ(GetParent(child), parent);
}

TEST_F(WindowLifecycleTest, CreateAnsweringMinusOneFailsAndDestroysTheWindow)
{
    HWND created = nullptr;
    s_answer = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_CREATE)
        {
            // CreateTopLevel returns null in this test, so the handle has to be caught while
            // WM_CREATE is being handled.
            created = hwnd;
            return -1;
        }
        return std::nullopt;
    };
    EXPECT_EQ(CreateTopLevel(0, 0, 10, 10), nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(IsWindow(created));
    // A creation refused at WM_CREATE still gets both destruction messages, so a procedure can
    // release there what it set up before.
    EXPECT_EQ(Sequence(created, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(WindowLifecycleTest, DestroyingAParentSendsDestroyParentFirstAndNcDestroyChildrenFirst)
{
    HWND parent = CreateTopLevel(0, 0, 200, 200);
    HWND first = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 50, 50);
    HWND grandChild = Create(WS_CHILD | WS_VISIBLE, first, 0, 0, 10, 10);
    HWND second = Create(WS_CHILD | WS_VISIBLE, parent, 60, 0, 50, 50);
    HWND owned = Create(WS_POPUP, parent, 0, 0, 10, 10);
    // With WS_POPUP the parent argument becomes the owner, so this window is not a child but is
    // still destroyed along with its owner.
    ASSERT_EQ(GetWindow(owned, GW_OWNER), parent);
    bool childrenGoneAtParentNcDestroy = false;
    s_answer = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_NCDESTROY && hwnd == parent)
        {
            // Asked from inside the parent's last message, because after DestroyWindow returns all
            // the handles are dead and the order could no longer be seen.
            childrenGoneAtParentNcDestroy = !IsWindow(first) && !IsWindow(second) && !IsWindow(grandChild);
        }
        return std::nullopt;
    };
    ClearLog();

    EXPECT_TRUE(DestroyWindow(parent));

    // WM_DESTROY goes from the top down: the owned window first, then the parent, then each child
    // followed by its own children. WM_NCDESTROY goes from the bottom up, so grandChild precedes
    // first and the parent ends the list.
    EXPECT_EQ(Receivers(WM_DESTROY), (std::vector<HWND>{owned, parent, first, grandChild, second}));
    EXPECT_EQ(Receivers(WM_NCDESTROY), (std::vector<HWND>{owned, grandChild, first, second, parent}));
    EXPECT_TRUE(childrenGoneAtParentNcDestroy);
    for (HWND hwnd : {parent, first, grandChild, second, owned})
    {
        EXPECT_FALSE(IsWindow(hwnd));
    }
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowLifecycleTest, NothingQueuedForADestroyedWindowReachesIt)
{
    HWND hwnd = CreateTopLevel(0, 0, 100, 100);
    // Handles what creation left pending, so the message, timer and invalid area set up below are
    // the ones at stake.
    headless::PumpUntilIdle();
    ASSERT_TRUE(PostMessageA(hwnd, WM_APP, 1, 2));
    SetTimer(hwnd, 7, 10, nullptr);
    InvalidateRect(hwnd, nullptr, FALSE);
    DestroyWindow(hwnd);
    ClearLog();

    // Fifty milliseconds would let the 10 ms timer fire several times if it had outlived its
    // window.
    headless::AdvanceTime(50);

    EXPECT_TRUE(s_log.empty());
    EXPECT_FALSE(PostMessageA(hwnd, WM_APP, 1, 2));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessageA(hwnd, WM_APP, 1, 2), 0);
}

// Shared with SubclassProcedure, which is a plain callback and cannot capture test locals.
std::vector<UINT> g_subclassed;
WNDPROC g_original = nullptr;

// Records each message, answers WM_APP itself and hands the rest to g_original. That pointer must
// be set before a message arrives here.
LRESULT CALLBACK SubclassProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_subclassed.push_back(message);
    if (message == WM_APP)
    {
        return 42;
    }
    return CallWindowProcA(g_original, hwnd, message, wParam, lParam);
}

TEST_F(WindowLifecycleTest, SubclassingThroughTheProcedureLongChainsToTheOriginal)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    g_subclassed.clear();
    // The setter returns the procedure it replaces, which is exactly what the chain needs to
    // forward to.
    g_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProcedure)));
    ASSERT_EQ(g_original, &WindowTest::Procedure);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&SubclassProcedure));
    ClearLog();

    EXPECT_EQ(SendMessageA(hwnd, WM_APP, 0, 0), 42);
    EXPECT_TRUE(SetWindowTextA(hwnd, "new"));

    EXPECT_EQ(g_subclassed, (std::vector<UINT>{WM_APP, WM_SETTEXT}));
    // WM_APP is missing here because the subclass answered it without forwarding. WM_SETTEXT went
    // through both procedures, which is why the text is really stored.
    EXPECT_EQ(Sequence(hwnd, {WM_APP, WM_SETTEXT}), (std::vector<UINT>{WM_SETTEXT}));
    EXPECT_EQ(GetWindowTextLengthA(hwnd), 3);
}

TEST_F(WindowLifecycleTest, LongsPropertiesAndUserDataArePointerSized)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    // Uses bits above the lower 32, so a value cut to 32 bits anywhere on the way would compare
    // unequal.
    const LONG_PTR wide = static_cast<LONG_PTR>(UINT64_C(0x7123456789ABCDEF));
    // The setter returns the previous value: 0 for a new window, then wide once it is replaced by
    // 5.
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, wide), 0);
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), wide);
    EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 5), wide);

    // The 32-bit forms refuse what does not fit in them.
    EXPECT_EQ(GetWindowLongA(hwnd, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

    HANDLE value = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(UINT64_C(0x7EDCBA9876543210)));
    EXPECT_TRUE(SetPropA(hwnd, "_Object::Ptr_", value));
    // Property names match regardless of case, like class names.
    EXPECT_EQ(GetPropA(hwnd, "_object::ptr_"), value);
    EXPECT_EQ(RemovePropA(hwnd, "_Object::Ptr_"), value);
    EXPECT_EQ(GetPropA(hwnd, "_Object::Ptr_"), nullptr);

    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    EXPECT_EQ(SetWindowLongA(hwnd, GWL_STYLE, style | static_cast<LONG>(WS_TABSTOP)), style);
    EXPECT_NE(GetWindowLongA(hwnd, GWL_STYLE) & static_cast<LONG>(WS_TABSTOP), 0);
}

TEST_F(WindowLifecycleTest, WindowTextIsCopiedWithinTheBuffer)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    SetWindowTextA(hwnd, "abcdef");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // Four bytes hold three characters and the terminating null. A size of 0 leaves no room even
    // for the null, so nothing is copied.
    EXPECT_EQ(GetWindowTextA(hwnd, buffer, 4), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(GetWindowTextA(hwnd, buffer, 0), 0);
    SetWindowTextA(hwnd, nullptr);
    EXPECT_EQ(GetWindowTextLengthA(hwnd), 0);

    // A cut text ends between characters: "é" takes two bytes in UTF-8, one where it stands alone.
    char name[16];
    SetWindowTextA(hwnd, "Preset \xC3\xA9");
    EXPECT_EQ(GetWindowTextLengthA(hwnd), 9);
    // "Preset " takes 7 bytes and the accented letter bytes 8 and 9. A buffer of 9 has room for 8
    // bytes of text, which would split the letter, so the copy stops at 7. A buffer of 10 fits all
    // 9.
    EXPECT_EQ(GetWindowTextA(hwnd, name, 9), 7);
    EXPECT_STREQ(name, "Preset ");
    EXPECT_EQ(GetWindowTextA(hwnd, name, 10), 9);
    EXPECT_STREQ(name, "Preset \xC3\xA9");
    SetWindowTextA(hwnd, "Preset \xE9!");
    // The byte E9 followed by "!" is not a UTF-8 sequence, so it counts as one character by itself
    // and the 8 bytes that fit are all copied.
    EXPECT_EQ(GetWindowTextA(hwnd, name, 9), 8);
    EXPECT_STREQ(name, "Preset \xE9");
}

} // namespace
