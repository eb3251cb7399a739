/*
 * Checks sibling order, moving and sizing, visibility, enabling and focus through the window calls
 * themselves. A test builds a small window tree, clears the log where creation messages would get
 * in the way, makes a call, and compares its return value, the logged messages and the resulting
 * state. Steps within a test build on the state left by earlier ones, so reordering them changes
 * the expected values.
 */
#include "WindowTest.h"

namespace
{

bool SameRect(const RECT& actual, RECT expected)
{
    return EqualRect(&actual, &expected) != FALSE;
}

class WindowGeometryTest : public WindowTest
{
protected:
    // Walks from the topmost child down, so the front of the result is the top of the sibling
    // order; a parent without children gives an empty list.
    std::vector<HWND> Children(HWND parent)
    {
        std::vector<HWND> children;
        for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
        {
            children.push_back(child);
        }
        return children;
    }
};

TEST_F(WindowGeometryTest, NewChildrenKeepCreationOrderAndRaisingEachReversesIt)
{
    HWND parent = CreateTopLevel(0, 0, 100, 100);
    HWND a = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 10, 10);
    HWND b = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 10, 10);
    HWND c = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 10, 10);
    EXPECT_EQ(Children(parent), (std::vector<HWND>{a, b, c}));

    // Raising a changes nothing, raising b gives b, a, c, and raising c gives c, b, a.
    for (HWND child : {a, b, c})
    {
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    EXPECT_EQ(Children(parent), (std::vector<HWND>{c, b, a}));
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), c);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);

    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Children(parent), (std::vector<HWND>{b, a, c}));
    // A window handle as second argument places c directly below that window, here between b and
    // a.
    SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Children(parent), (std::vector<HWND>{b, c, a}));
    // SWP_NOZORDER makes the call ignore HWND_TOP, so a moves to 5, 5 but stays last.
    SetWindowPos(a, HWND_TOP, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Children(parent), (std::vector<HWND>{b, c, a}));
}

TEST_F(WindowGeometryTest, TopmostWindowsStayAboveTheOthers)
{
    HWND topmost = Create(WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 10, 10, kClass, WS_EX_TOPMOST);
    HWND plain = CreateTopLevel(0, 0, 10, 10);
    EXPECT_EQ(GetWindow(plain, GW_HWNDFIRST), topmost);
    // HWND_TOP raises a window to the top of its own group, below the topmost ones; HWND_TOPMOST
    // moves it into that group and sets the style.
    SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(plain, GW_HWNDFIRST), topmost);
    SetWindowPos(plain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(plain, GW_HWNDFIRST), plain);
    EXPECT_NE(GetWindowLongA(plain, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST), 0);
}

TEST_F(WindowGeometryTest, SetWindowPosReportsOnlyWhatChanged)
{
    HWND parent = CreateTopLevel(100, 50, 300, 300);
    HWND child = Create(WS_CHILD | WS_VISIBLE, parent, 10, 10, 40, 30);
    struct Case
    {
        int x, y, cx, cy;
        UINT flags;
        std::vector<UINT> expected;
    };
    // The cases run in order on one child that starts at 10, 10 with size 40 by 30. The third
    // repeats the geometry left by the first two, so WM_MOVE and WM_SIZE are absent. The last
    // passes numbers its flags tell the call to ignore, and SWP_NOSENDCHANGING drops the first
    // message.
    const Case cases[] = {
        {20, 30, 0, 0, SWP_NOSIZE, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
        {0, 0, 50, 60, SWP_NOMOVE, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}},
        {20, 30, 50, 60, 0, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        {1, 2, 3, 4, SWP_NOMOVE | SWP_NOSIZE | SWP_NOSENDCHANGING, {WM_WINDOWPOSCHANGED}},
    };
    for (const Case& testCase : cases)
    {
        ClearLog();
        SetWindowPos(child, nullptr, testCase.x, testCase.y, testCase.cx, testCase.cy,
                     testCase.flags | SWP_NOZORDER);
        EXPECT_EQ(Sequence(child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
                  testCase.expected);
    }

    RECT rect;
    GetWindowRect(child, &rect);
    // The child sits at 20, 30 in a parent at 100, 50, so its left top is 120, 80; adding 50 by 60
    // gives 170, 140.
    EXPECT_TRUE(SameRect(rect, {120, 80, 170, 140}));
    GetClientRect(child, &rect);
    EXPECT_TRUE(SameRect(rect, {0, 0, 50, 60}));
    POINT point{5, 5};
    ClientToScreen(child, &point);
    EXPECT_EQ(point.x, 125);
    EXPECT_EQ(point.y, 85);
    ScreenToClient(parent, &point);
    EXPECT_EQ(point.x, 25);
    EXPECT_EQ(point.y, 35);

    MoveWindow(child, 0, 0, 8, 9, TRUE);
    GetWindowRect(child, &rect);
    EXPECT_TRUE(SameRect(rect, {100, 50, 108, 59}));
}

TEST_F(WindowGeometryTest, WindowPosChangingMayAlterTheMove)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    // lParam points to the structure the move is then made from, so writing x replaces the
    // requested 5 while y stays 6.
    s_answer = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_WINDOWPOSCHANGING)
        {
            reinterpret_cast<WINDOWPOS*>(lParam)->x = 77;
        }
        return std::nullopt;
    };
    SetWindowPos(hwnd, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, 77);
    EXPECT_EQ(rect.top, 6);
}

TEST_F(WindowGeometryTest, ShowWindowFollowsTheAncestors)
{
    HWND parent = Create(WS_POPUP, nullptr, 0, 0, 100, 100);
    HWND child = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 10, 10);
    // The child has WS_VISIBLE itself, but a hidden ancestor makes it count as not visible.
    EXPECT_FALSE(IsWindowVisible(child));

    ClearLog();
    // ShowWindow returns whether the window was visible before, not whether it worked. The child
    // gets no WM_SHOWWINDOW of its own, hence one entry.
    EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(Logged(WM_SHOWWINDOW).size(), 1u);
    EXPECT_EQ(Logged(WM_SHOWWINDOW)[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(GetActiveWindow(), parent);

    EXPECT_TRUE(ShowWindow(parent, SW_SHOW));
    EXPECT_EQ(Logged(WM_SHOWWINDOW).size(), 1u);
    EXPECT_TRUE(ShowWindow(child, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_TRUE(IsWindowVisible(parent));
}

TEST_F(WindowGeometryTest, DisablingTakesFocusAndCaptureAndBlocksFocusBelow)
{
    HWND parent = CreateTopLevel(0, 0, 100, 100);
    HWND child = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 10, 10);
    HWND grandChild = Create(WS_CHILD | WS_VISIBLE, child, 0, 0, 5, 5);
    SetFocus(child);
    SetCapture(child);
    ASSERT_EQ(GetFocus(), child);
    ClearLog();

    EXPECT_FALSE(EnableWindow(child, FALSE));

    // Sequence reports log order, not the order of the filter list: capture is lost before focus,
    // and WM_ENABLE comes last.
    EXPECT_EQ(Sequence(child, {WM_CANCELMODE, WM_KILLFOCUS, WM_CAPTURECHANGED, WM_ENABLE}),
              (std::vector<UINT>{WM_CANCELMODE, WM_CAPTURECHANGED, WM_KILLFOCUS, WM_ENABLE}));
    EXPECT_EQ(Logged(WM_ENABLE).back().wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(child));
    // IsWindowEnabled looks at the window's own state, whereas SetFocus also refuses a window
    // below a disabled ancestor.
    EXPECT_TRUE(IsWindowEnabled(grandChild));
    EXPECT_EQ(SetFocus(grandChild), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    // EnableWindow returns whether the window was disabled before, so the same call gives TRUE now
    // and FALSE when repeated.
    EXPECT_TRUE(EnableWindow(child, TRUE));
    EXPECT_EQ(Logged(WM_ENABLE).back().wParam, static_cast<WPARAM>(TRUE));
    EXPECT_FALSE(EnableWindow(child, TRUE));
}

TEST_F(WindowGeometryTest, FocusMovesWithKillThenSetAndLeavesHiddenWindows)
{
    HWND parent = CreateTopLevel(0, 0, 100, 100);
    HWND first = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 10, 10);
    HWND second = Create(WS_CHILD | WS_VISIBLE, parent, 20, 0, 10, 10);
    SetFocus(first);
    ClearLog();

    EXPECT_EQ(SetFocus(second), first);

    // Exactly two messages: the loser hears first and is told the new window, then the winner is
    // told the old one.
    ASSERT_EQ(s_log.size(), 2u);
    EXPECT_EQ(s_log[0].hwnd, first);
    EXPECT_EQ(s_log[0].message, WM_KILLFOCUS);
    EXPECT_EQ(s_log[0].wParam, reinterpret_cast<WPARAM>(second));
    EXPECT_EQ(s_log[1].hwnd, second);
    EXPECT_EQ(s_log[1].message, WM_SETFOCUS);
    EXPECT_EQ(s_log[1].wParam, reinterpret_cast<WPARAM>(first));

    ShowWindow(second, SW_HIDE);
    // Hiding the focused window hands focus to its parent, unlike disabling it, which leaves no
    // focus at all.
    EXPECT_EQ(GetFocus(), parent);
}

} // namespace
