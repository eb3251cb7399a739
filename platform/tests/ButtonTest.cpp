/*
 * Drives button windows with simulated mouse and keyboard input and with direct messages, then
 * checks the notifications their parent receives, their check state and their painted pixels. The
 * buttons are children of the dialog that ControlTest sets up, and the parent's message log, read
 * through Commands, shows which clicks arrived. Where the moment matters, a hook in m_answer
 * samples the button while its notification is still being handled. Simulated keys go to the
 * window with the focus, so the order of clicks, SetFocus calls and key presses matters
 * throughout.
 */
#include "ControlTest.h"

namespace
{

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

class ButtonTest : public ControlTest
{
protected:
    // The control id is 3, which the push button test reads back from WM_COMMAND. The font arrives
    // after creation with the redraw flag set, so a repaint can still be pending on return; tests
    // that compare pixels pump first.
    HWND MakeButton(DWORD type, const char* text, int x = 10, int y = 10, int width = 75, int height = 23)
    {
        HWND button = Control("Button", kChild | type, 0, x, y, width, height, text, nullptr, 3);
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        return button;
    }
    /** Clicks and the check state each BN_CLICKED found when it arrived. */
    void RecordChecksAtClick(HWND button)
    {
        // The query runs inside the parent's handling of BN_CLICKED, so it sees the state at that
        // moment and not the one after the click has finished. Returning std::nullopt leaves the
        // message unanswered by this hook.
        m_answer = [this, button](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
        {
            if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == button &&
                HIWORD(wParam) == BN_CLICKED)
            {
                m_checksAtClick.push_back(SendMessageA(button, BM_GETCHECK, 0, 0));
            }
            return std::nullopt;
        };
    }
    std::vector<LRESULT> m_checksAtClick;
};

TEST_F(ButtonTest, AnAutoCheckBoxIsToggledWhenItsClickArrives)
{
    HWND box = MakeButton(BS_AUTOCHECKBOX, "Use global skin", 10, 10, 150, 20);
    RecordChecksAtClick(box);
    // The order matters: the mouse click gives the box the focus, and nothing else in this test
    // does, so the space bar entry relies on coming after it.
    struct Activation
    {
        const char* what;
        std::function<void()> act;
    } activations[] = {
        {"mouse", [&] { Click(box, 5, 10); }},
        {"space bar", [&] { Press(VK_SPACE); }},
        {"BM_CLICK", [&] { SendMessageA(box, BM_CLICK, 0, 0); }},
    };
    // Three activations run twice each make six toggles, so the box is unchecked again when the
    // double click part begins.
    LRESULT expected = BST_CHECKED;
    for (const Activation& activation : activations)
    {
        for (int twice = 0; twice < 2; ++twice)
        {
            m_checksAtClick.clear();
            // Moves the clock on so that two mouse clicks at the same point do not pair up as a
            // double click. The last part of the test leaves this out on purpose.
            headless::AdvanceTime(1000);
            activation.act();
            // Comparing the whole vector also proves that exactly one BN_CLICKED arrived per
            // activation.
            EXPECT_EQ(m_checksAtClick, std::vector<LRESULT>{expected}) << activation.what;
            expected = expected == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        }
    }
    // A double click is two clicks: the box ends where it started.
    m_checksAtClick.clear();
    Click(box, 5, 10);
    Click(box, 5, 10);
    EXPECT_EQ(m_checksAtClick, (std::vector<LRESULT>{BST_CHECKED, BST_UNCHECKED}));
}

TEST_F(ButtonTest, APushButtonClicksOnlyWhenPressedAndReleasedOverIt)
{
    HWND button = MakeButton(BS_PUSHBUTTON, "Ok");
    Click(button, 30, 10);
    EXPECT_EQ(Commands(button), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(LOWORD(Logged(WM_COMMAND).back().wParam), 3);

    // Pressed over it and released outside, or the reverse: no click.
    ClearNotifications();
    MoveTo(button, 30, 10);
    headless::MouseDown(headless::MouseButton::Left);
    // The button is 75 wide, so x = 200 lies outside it.
    MoveTo(button, 200, 10);
    headless::MouseUp(headless::MouseButton::Left);
    MoveTo(m_dialog, 300, 200);
    headless::MouseDown(headless::MouseButton::Left);
    MoveTo(button, 30, 10);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_TRUE(Commands(button).empty());
    // The capture must be given up on release even when no click results, or later mouse input
    // would keep going to the button.
    EXPECT_EQ(GetCapture(), nullptr);

    // Disabled: clicks go to the parent, BM_CLICK does nothing.
    EnableWindow(button, FALSE);
    headless::AdvanceTime(1000);
    Click(button, 30, 10);
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(Commands(button).empty());
    EXPECT_EQ(Receivers(WM_LBUTTONDOWN).back(), m_dialog);
}

TEST_F(ButtonTest, TheSpaceBarPushesOnPressAndClicksOnRelease)
{
    HWND button = MakeButton(BS_DEFPUSHBUTTON, "Browse...");
    SetFocus(button);
    headless::PumpUntilIdle();
    // The reference colour is taken with the focus already painted, so a later difference at this
    // pixel comes from the push alone. Margin 0 makes the shot's coordinates the button's own.
    const COLORREF face = ColourAt(Shot(button, 0), 10, 10);
    // Press would send both halves of the keystroke; the key is held here to look at the state in
    // between.
    headless::KeyDown(VK_SPACE);
    headless::PumpUntilIdle();
    EXPECT_TRUE(Commands(button).empty());
    EXPECT_NE(ColourAt(Shot(button, 0), 10, 10), face) << "shown pushed";
    headless::KeyUp(VK_SPACE);
    headless::PumpUntilIdle();
    EXPECT_EQ(Commands(button), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(ColourAt(Shot(button, 0), 10, 10), face);
}

TEST_F(ButtonTest, CheckStateMessages)
{
    HWND push = MakeButton(BS_PUSHBUTTON, "Push");
    HWND box = MakeButton(BS_AUTOCHECKBOX, "Box", 10, 40);
    SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(box, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(Commands(box).empty()) << "BM_SETCHECK notifies nothing";
}

TEST_F(ButtonTest, SnapshotsOfItsStates)
{
    // Columns: push, default push, check box, push-like check box; rows: normal, focused, pushed, checked,
    // disabled.
    const DWORD types[] = {BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTOCHECKBOX | BS_PUSHLIKE};
    const char* texts[] = {"Cancel", "Ok", "Enabled", "Learn"};
    CSnapshotSheet sheet;
    // Each column uses one button at the same place, destroyed before the next is made, so no
    // neighbour shows up in a shot.
    for (int column = 0; column < 4; ++column)
    {
        HWND button = MakeButton(types[column], texts[column], 20, 20, 75, 23);
        headless::PumpUntilIdle();
        sheet.Add(0, Shot(button));
        SetFocus(button);
        headless::PumpUntilIdle();
        sheet.Add(1, Shot(button));
        headless::KeyDown(VK_SPACE);
        headless::PumpUntilIdle();
        sheet.Add(2, Shot(button));
        headless::KeyUp(VK_SPACE);
        // The focus leaves first, so that the checked and disabled rows show no focus. BM_SETCHECK
        // then sets the state outright, whatever the space bar did to a check box; the two push
        // buttons ignore it.
        SetFocus(m_dialog);
        SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
        headless::PumpUntilIdle();
        sheet.Add(3, Shot(button));
        EnableWindow(button, FALSE);
        headless::PumpUntilIdle();
        sheet.Add(4, Shot(button));
        DestroyWindow(button);
        headless::PumpUntilIdle();
    }
    // The mapping page's check boxes: 13 x 13, no text.
    HWND small = MakeButton(BS_AUTOCHECKBOX, "", 20, 20, 13, 13);
    // These two shots become a fifth cell in rows 0 and 1.
    sheet.Add(0, Shot(small));
    SendMessageA(small, BM_SETCHECK, BST_CHECKED, 0);
    SetFocus(small);
    headless::PumpUntilIdle();
    sheet.Add(1, Shot(small));
    sheet.ExpectMatches("button.png");
}

} // namespace
