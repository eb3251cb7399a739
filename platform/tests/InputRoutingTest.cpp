/*
 * Feeds synthetic mouse and keyboard input to real window trees and checks which window receives
 * which message, in what order and with what parameters. Each test builds children under a shared
 * top-level window, clears the message log, queues input, pumps until idle and then reads the log.
 * Input is given in screen coordinates while logged positions are relative to the receiver, so the
 * expected values come from subtracting window origins. Some tests answer messages through
 * s_answer, and the timed ones move the clock with AdvanceTime instead of waiting.
 */
#include "WindowTest.h"

#include "platform/wm/WindowManager.h"

namespace
{

using headless::MouseButton;

// The root's client area starts at screen (100, 100), which is why the tests write positions as
// 100 + n: n is the root's client coordinate.
class InputRoutingTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_root = CreateTopLevel(100, 100, 400, 300);
        // Delivers the messages caused by creating the window, so that clearing the log leaves
        // just what the test itself triggers.
        headless::PumpUntilIdle();
        ClearLog();
    }

    // Takes screen coordinates. Nothing is pumped between the move, press and release; they are
    // delivered together at the end.
    void ClickAt(int x, int y)
    {
        headless::MouseMove(x, y);
        headless::MouseDown(MouseButton::Left);
        headless::MouseUp(MouseButton::Left);
        headless::PumpUntilIdle();
    }

    HWND m_root = nullptr;
};

TEST_F(InputRoutingTest, AClickOverATransparentWindowLandsInTheSiblingBelow)
{
    HWND below = Create(WS_CHILD | WS_VISIBLE, m_root, 0, 0, 100, 100);
    HWND above = Create(WS_CHILD | WS_VISIBLE, m_root, 50, 50, 100, 100);
    // Raises the window explicitly so the overlap does not depend on where creation puts a new
    // child in the Z order.
    SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Returning nullopt leaves a message to its usual handling; only the hit test of the upper
    // window is answered here.
    s_answer = [above](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (hwnd == above && message == WM_NCHITTEST)
        {
            return HTTRANSPARENT;
        }
        return std::nullopt;
    };
    headless::PumpUntilIdle();
    ClearLog();

    // Root position (60, 70) lies in both children: the lower spans 0 to 100, the upper 50 to 150.
    ClickAt(100 + 60, 100 + 70);

    EXPECT_EQ(Receivers(WM_LBUTTONDOWN), (std::vector<HWND>{below}));
    EXPECT_EQ(Logged(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(60, 70));
    // The upper window was asked first and declined, so the click did not simply miss it.
    EXPECT_EQ(Receivers(WM_NCHITTEST).front(), above);
    // WindowFromPoint has to follow the same hit testing as real clicks.
    EXPECT_EQ(WindowFromPoint(POINT{160, 170}), below);
}

// Unlike HTTRANSPARENT, a disabled child does not let the click through to a sibling beneath it.
// Both children cover the same rectangle, so the sibling would get the click if it did.
TEST_F(InputRoutingTest, AClickOverADisabledChildLandsInItsParent)
{
    HWND parent = Create(WS_CHILD | WS_VISIBLE, m_root, 0, 0, 200, 200);
    HWND sibling = Create(WS_CHILD | WS_VISIBLE, parent, 10, 10, 50, 50);
    HWND disabled = Create(WS_CHILD | WS_VISIBLE | WS_DISABLED, parent, 10, 10, 50, 50);
    SetWindowPos(disabled, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    headless::PumpUntilIdle();
    ClearLog();

    ClickAt(100 + 20, 100 + 20);

    EXPECT_EQ(Receivers(WM_LBUTTONDOWN), (std::vector<HWND>{parent}));
    EXPECT_EQ(Receivers(WM_LBUTTONUP), (std::vector<HWND>{parent}));
    EXPECT_EQ(Logged(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(20, 20));
    (void)sibling;
}

TEST_F(InputRoutingTest, DuringCaptureMovesOutsideReachTheCapturingWindow)
{
    HWND child = Create(WS_CHILD | WS_VISIBLE, m_root, 10, 10, 50, 50);
    HWND other = Create(WS_CHILD | WS_VISIBLE, m_root, 200, 10, 50, 50);
    // SetCapture returns the previous holder, so null confirms that no capture was left over.
    EXPECT_EQ(SetCapture(child), nullptr);

    headless::MouseMove(100 + 220, 100 + 20);
    headless::MouseMove(50, 40);
    headless::PumpUntilIdle();

    std::vector<LoggedMessage> moves = Logged(WM_MOUSEMOVE);
    // Two moves queued without a pump between them must both arrive, not be merged into the last
    // one.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, child);
    // The child's origin is screen (110, 110), so (320, 120) becomes (210, 10) and (50, 40)
    // becomes (-60, -70). GET_X_LPARAM keeps the sign; LOWORD would read -60 as 65476.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 210);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 10);
    EXPECT_EQ(moves[1].hwnd, child);
    EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), -60);
    EXPECT_EQ(GET_Y_LPARAM(moves[1].lParam), -70);

    ClearLog();
    EXPECT_TRUE(ReleaseCapture());
    // Checked before any pump, so the notice must be sent during ReleaseCapture rather than
    // queued.
    EXPECT_EQ(Receivers(WM_CAPTURECHANGED), (std::vector<HWND>{child}));
    // The same point as the first move now reaches the window that is really under it.
    headless::MouseMove(100 + 220, 100 + 20);
    headless::PumpUntilIdle();
    EXPECT_EQ(Receivers(WM_MOUSEMOVE), (std::vector<HWND>{other}));
}

TEST_F(InputRoutingTest, MovingFromAParentOntoItsChildSendsTheParentOneMouseLeave)
{
    HWND child = Create(WS_CHILD | WS_VISIBLE, m_root, 100, 100, 50, 50);
    // A leave request is used up once it fires, so the root asks again on each move it receives,
    // as real controls do. Repeated requests must not add further leave messages.
    s_answer = [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (hwnd == m_root && message == WM_MOUSEMOVE)
        {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, HOVER_DEFAULT};
            EXPECT_TRUE(TrackMouseEvent(&track));
        }
        return std::nullopt;
    };

    headless::MouseMove(100 + 20, 100 + 20);
    headless::MouseMove(100 + 30, 100 + 20);
    headless::PumpUntilIdle();
    EXPECT_TRUE(Logged(WM_MOUSELEAVE).empty());

    // Both points are inside the child. The first crosses the border and triggers the leave; the
    // second must not trigger another.
    headless::MouseMove(100 + 110, 100 + 110);
    headless::MouseMove(100 + 120, 100 + 110);
    headless::PumpUntilIdle();

    EXPECT_EQ(Receivers(WM_MOUSELEAVE), (std::vector<HWND>{m_root}));
    EXPECT_EQ(Receivers(WM_MOUSEMOVE).back(), child);
}

// The pointer rests at root position (10, 10) while the child starts at (100, 100), so the leave
// condition already holds when tracking is requested.
TEST_F(InputRoutingTest, TrackingAWindowThePointerIsNotOverReportsTheLeaveAtOnce)
{
    HWND child = Create(WS_CHILD | WS_VISIBLE, m_root, 100, 100, 50, 50);
    headless::MouseMove(100 + 10, 100 + 10);
    headless::PumpUntilIdle();
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, child, HOVER_DEFAULT};
    EXPECT_TRUE(TrackMouseEvent(&track));
    headless::PumpUntilIdle();
    EXPECT_EQ(Receivers(WM_MOUSELEAVE), (std::vector<HWND>{child}));

    // A structure size that does not match must be refused.
    track.cbSize = 4;
    EXPECT_FALSE(TrackMouseEvent(&track));
}

TEST_F(InputRoutingTest, HoverArrivesAfterTheRestingTimeOnly)
{
    HWND child = Create(WS_CHILD | WS_VISIBLE, m_root, 100, 100, 50, 50);
    headless::MouseMove(100 + 110, 100 + 120);
    headless::PumpUntilIdle();
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, child, 100};
    ASSERT_TRUE(TrackMouseEvent(&track));

    headless::AdvanceTime(60);
    // Moving 20 pixels restarts the 100 ms wait. After the next 60 ms, 120 have passed since the
    // request but only 60 since the move, so no hover is due yet.
    headless::MouseMove(100 + 130, 100 + 120);
    headless::AdvanceTime(60);
    EXPECT_TRUE(Logged(WM_MOUSEHOVER).empty());

    // Completes the 100 ms of rest. The child's origin is screen (200, 200), so the pointer at
    // (230, 220) is reported as (30, 20).
    headless::AdvanceTime(40);
    ASSERT_EQ(Receivers(WM_MOUSEHOVER), (std::vector<HWND>{child}));
    EXPECT_EQ(Logged(WM_MOUSEHOVER)[0].lParam, MAKELPARAM(30, 20));
    // A hover request fires once; resting longer brings no second message.
    headless::AdvanceTime(500);
    EXPECT_EQ(Logged(WM_MOUSEHOVER).size(), 1u);

    TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, child);
    // The delivered hover has dropped out of the request, while the leave part is still pending.
    EXPECT_EQ(query.dwFlags, TME_LEAVE);
}

TEST_F(InputRoutingTest, DoubleClicksNeedTheClassStyleAndTheTimeLimit)
{
    HWND plain = Create(WS_CHILD | WS_VISIBLE, m_root, 0, 0, 100, 100);
    HWND doubleClicks = Create(WS_CHILD | WS_VISIBLE, m_root, 200, 0, 100, 100, kDoubleClickClass);
    struct Case
    {
        HWND target;
        int x;
        // Milliseconds between the two clicks; 100 is within the double-click time and 600 beyond
        // it.
        uint32_t pause;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {plain, 150, 100, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {doubleClicks, 350, 100, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
        {doubleClicks, 350, 600, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
    };
    for (const Case& testCase : cases)
    {
        // Keeps the last click of the previous case from pairing with the first of this one.
        headless::AdvanceTime(1000);
        ClearLog();
        ClickAt(testCase.x, 150);
        headless::AdvanceTime(testCase.pause);
        // One pixel of drift must still count as the same place.
        ClickAt(testCase.x + 1, 151);
        EXPECT_EQ(Sequence(testCase.target, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), testCase.expected);
    }

    // A third press after a double click starts a new pair.
    headless::AdvanceTime(1000);
    ClearLog();
    ClickAt(350, 150);
    ClickAt(350, 150);
    ClickAt(350, 150);
    EXPECT_EQ(Sequence(doubleClicks, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

// The state in a button message is the one after the event: a press includes its own button, a
// release no longer does. Shift is never released, so it stays in all three.
TEST_F(InputRoutingTest, ButtonMessagesCarryTheKeyState)
{
    Create(WS_CHILD | WS_VISIBLE, m_root, 0, 0, 100, 100);
    headless::MouseMove(110, 110);
    headless::KeyDown(VK_SHIFT);
    headless::MouseDown(MouseButton::Right);
    headless::MouseMove(111, 110);
    headless::MouseUp(MouseButton::Right);
    headless::PumpUntilIdle();

    EXPECT_EQ(Logged(WM_RBUTTONDOWN).at(0).wParam, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(Logged(WM_MOUSEMOVE).back().wParam, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(Logged(WM_RBUTTONUP).at(0).wParam, MK_SHIFT);
    // A negative key state means the key is down.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_RBUTTON), 0);
}

TEST_F(InputRoutingTest, KeysAndTheWheelGoToTheFocusWindow)
{
    HWND parent = Create(WS_CHILD | WS_VISIBLE, m_root, 0, 0, 100, 100);
    HWND focus = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 50, 50);
    SetFocus(focus);
    // The pointer is over the root but outside the focus window, which shows that the wheel
    // follows focus and not the pointer.
    headless::MouseMove(300, 300);
    ClearLog();

    headless::KeyDown('A');
    headless::KeyUp('A');
    headless::KeyDown(VK_SHIFT);
    headless::KeyDown('B');
    headless::MouseWheel(-WHEEL_DELTA);
    headless::PumpUntilIdle();

    // Sequence reports arrival order, whatever the order of the filter. Each character follows its
    // key press, and Shift adds a press without a character.
    EXPECT_EQ(Sequence(focus, {WM_KEYDOWN, WM_KEYUP, WM_CHAR}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_KEYDOWN, WM_CHAR}));
    std::vector<LoggedMessage> characters = Logged(WM_CHAR);
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(characters[1].wParam, static_cast<WPARAM>('B'));
    // Bit 31 of lParam marks a key being released.
    EXPECT_NE(Logged(WM_KEYUP)[0].lParam & (LPARAM{1} << 31), 0);

    // The focus window gets the wheel first; the default procedure hands it to the parent.
    EXPECT_EQ(Receivers(WM_MOUSEWHEEL), (std::vector<HWND>{focus, parent, m_root}));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Logged(WM_MOUSEWHEEL)[0].wParam), -WHEEL_DELTA);
}

TEST_F(InputRoutingTest, KeysFromASystemKeyboardMapTypeTheirOwnCharacters)
{
    HWND focus = Create(WS_CHILD | WS_VISIBLE, m_root, 0, 0, 50, 50);
    SetFocus(focus);
    ClearLog();
    struct Case
    {
        UINT key;
        // What the keyboard layout says the key types. An empty text on a key press means it types
        // nothing, which differs from having no text of its own.
        std::string text;
        std::vector<WPARAM> characters;
    };
    const Case cases[] = {
        // A French layout's 'A' key types "q"; the US map would type "a".
        {'A', "q", {'q'}},
        // UTF-8 reaches a window one byte per WM_CHAR, as a multi-byte code page does.
        {VK_OEM_PERIOD, "\xC3\xA9", {0xC3, 0xA9}},
        // A dead key types nothing yet, where the US map would type a digit.
        {'6', "", {}},
    };
    for (const Case& testCase : cases)
    {
        ClearLog();
        wm::QueueKeyInput(wm::InputKind::KeyDown, testCase.key, testCase.text);
        wm::QueueKeyInput(wm::InputKind::KeyUp, testCase.key, "");
        headless::PumpUntilIdle();
        std::vector<WPARAM> characters;
        for (const LoggedMessage& logged : Logged(WM_CHAR))
        {
            // The bytes must arrive as 0xC3 and 0xA9, not sign-extended to negative values.
            characters.push_back(logged.wParam);
        }
        EXPECT_EQ(characters, testCase.characters) << testCase.text;
        EXPECT_EQ(Logged(WM_KEYDOWN).at(0).wParam, testCase.key);
    }

    // Keys without a map of their own keep the US one.
    ClearLog();
    headless::KeyDown('A');
    headless::PumpUntilIdle();
    ASSERT_EQ(Logged(WM_CHAR).size(), 1u);
    EXPECT_EQ(Logged(WM_CHAR)[0].wParam, static_cast<WPARAM>('a'));
}

TEST_F(InputRoutingTest, AClickActivatesItsTopLevelWindow)
{
    HWND other = CreateTopLevel(600, 100, 100, 100);
    // The window created last is active, so the click below really has to change activation.
    ASSERT_EQ(GetActiveWindow(), other);
    ClearLog();

    ClickAt(150, 150);

    EXPECT_EQ(GetActiveWindow(), m_root);
    std::vector<LoggedMessage> activations = Logged(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].hwnd, other);
    // The low word holds the activation state; the high word carries the minimised flag. The old
    // window is told before the new one.
    EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
    EXPECT_EQ(activations[1].hwnd, m_root);
    EXPECT_EQ(LOWORD(activations[1].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetFocus(), m_root);
    // Activation also brings the window to the top of the Z order.
    EXPECT_EQ(GetWindow(other, GW_HWNDFIRST), m_root);
}

TEST_F(InputRoutingTest, AHiddenOwnedHelperWindowIsNeverHitNorPainted)
{
    // Without WS_CHILD the given window becomes the owner instead of the parent, so the helper is
    // not among the root's children. It also lacks WS_VISIBLE.
    HWND helper = Create(WS_DISABLED, m_root, 0, 0, 0, 0);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(GetWindow(helper, GW_OWNER), m_root);
    EXPECT_EQ(GetWindow(m_root, GW_CHILD), nullptr);
    InvalidateRect(helper, nullptr, TRUE);
    ClickAt(100, 100);
    EXPECT_EQ(Sequence(helper, {WM_PAINT, WM_NCHITTEST, WM_LBUTTONDOWN}), std::vector<UINT>{});
    EXPECT_EQ(Receivers(WM_LBUTTONDOWN), (std::vector<HWND>{m_root}));
}

} // namespace
