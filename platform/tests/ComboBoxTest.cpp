/*
 * Exercises a drop-down list combo box through its messages, the keyboard, the wheel and the
 * mouse, and checks the selection, the order of its notifications and the geometry of field and
 * list. MakeCombo builds and fills the control, DroppedList finds the separate window that holds
 * the open list, and ItemHeight derives the expected sizes from the font. Commands returns the
 * notification codes in the order they were logged, so most checks clear the log, act, and compare
 * the whole sequence. A long pseudo-random run then checks one rule about that order across mixed
 * input.
 */
#include "ControlTest.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST;

// Tests rely on this order: 0 to 5 start with "Fast", 6 is "Linear" and 7 to 12 start with "Slow".
const char* const kResponses[] = {"Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",  "Linear",
                                  "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5"};

class ComboBoxTest : public ControlTest
{
protected:
    /** A combo box as the settings pages make it: default size, then sized, then the font. */
    HWND MakeCombo(int items, int width = 70, int height = 10, int x = 10, int y = 10)
    {
        HWND combo = Control("ComboBox", kComboStyle, WS_EX_CLIENTEDGE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                             "", nullptr, 5);
        SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        // The height given here is room for the dropped list. The field takes its own height from
        // the font, so the default of 10 does not squash it.
        MoveWindow(combo, x, y, width, height, TRUE);
        for (int i = 0; i < items; ++i)
        {
            // The table has 13 entries; from index 13 on the text is made up, as in "Item 13", so
            // larger counts do not read past its end.
            std::string text = i < 13 ? kResponses[i] : "Item " + std::to_string(i);
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        headless::PumpUntilIdle();
        return combo;
    }
    // Returns nullptr while the list is closed. The handle is good only until the list closes,
    // because closing destroys the window.
    static HWND DroppedList(HWND combo)
    {
        if (SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) == FALSE)
        {
            return nullptr;
        }
        // The list is the topmost top-level window, owned by the combo box's.
        HWND list = GetWindow(GetParent(combo), GW_HWNDFIRST);
        // The dialog has no owner, so this test also rules out the dialog itself when it is the
        // topmost window.
        return GetWindow(list, GW_OWNER) == GetParent(combo) ? list : nullptr;
    }
    // An item is as high as the font's text plus 2 pixels. With a 13 pixel font that is 15, so a
    // list of 13 items is 13 * 15 + 2 = 197 high.
    static int ItemHeight()
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32A(dc, "Ay", 2, &size);
        // The earlier font goes back in before the DC is released, since the screen DC is only
        // borrowed.
        SelectObject(dc, previous);
        ReleaseDC(nullptr, dc);
        return size.cy + 2;
    }
    LRESULT Selection(HWND combo) const { return SendMessageA(combo, CB_GETCURSEL, 0, 0); }
};

TEST_F(ComboBoxTest, ItemMessages)
{
    HWND combo = MakeCombo(0);
    // The answer is the number of items there is room for, not a count of items: the first string
    // added next still gets index 0.
    EXPECT_EQ(SendMessageA(combo, CB_INITSTORAGE, 13, 2 * 7), 13);
    EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Fast")), 0);
    EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Slow")), 1);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
    // Inserting before the selection keeps the same item selected; -1 appends; past the end fails.
    EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Fast 1")), 0);
    EXPECT_EQ(Selection(combo), 2);
    EXPECT_EQ(
        SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Slow 1")), 3);
    EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 4);

    char text[16] = {};
    // Lengths leave out the terminating zero, so "Slow 1" counts 6. Index 3 is the last of four
    // items, which makes 4 the first invalid one.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 3, 0), 6);
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, "Slow 1");
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(text)), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(-1), 0), CB_ERR);
    // The window text is the selected item's.
    EXPECT_EQ(GetWindowTextA(combo, text, sizeof(text)), 4);
    EXPECT_STREQ(text, "Slow");

    // Item data is pointer-sized.
    const auto data = static_cast<LPARAM>(INT64_C(0x123456789A));
    EXPECT_NE(SendMessageA(combo, CB_SETITEMDATA, 2, data), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 2, 0), data);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 7, 0), CB_ERR);

    // An index out of range, or -1, clears the selection and answers CB_ERR.
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 4, 0), CB_ERR);
    EXPECT_EQ(Selection(combo), CB_ERR);
    // Selects an item first, so that the -1 on the next line has something to clear. For -1,
    // CB_ERR is the normal answer.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    EXPECT_EQ(Selection(combo), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(Commands(combo).empty()) << "no message of the owner's notifies";
}

TEST_F(ComboBoxTest, TheFieldTakesItsHeightFromTheFontAndTheGivenHeightIsTheList)
{
    HWND combo = MakeCombo(13, 70, 10);
    RECT rect{};
    GetWindowRect(combo, &rect);
    // The field is the text height plus 8. With a 13 pixel font, ItemHeight is 15 and the field
    // 21; the client edge takes 2 pixels on each side and leaves a client height of 17.
    const int field = ItemHeight() - 2 + 8;
    EXPECT_EQ(rect.bottom - rect.top, field);
    EXPECT_EQ(rect.right - rect.left, 70);
    // The field keeps the scroll bar style its list uses, but only its client edge around it.
    EXPECT_NE(GetWindowLongA(combo, GWL_STYLE) & WS_VSCROLL, 0);
    RECT client{};
    GetClientRect(combo, &client);
    EXPECT_EQ(client.right, 70 - 4);
    EXPECT_EQ(client.bottom, field - 4);
    // The client edge covers the last two pixels on the right, so right - 3 is the outermost
    // client pixel. HTCLIENT there shows that WS_VSCROLL puts no scroll bar on the field itself.
    EXPECT_EQ(SendMessageA(combo, WM_NCHITTEST, 0, MAKELPARAM(rect.right - 3, rect.top + field / 2)),
              HTCLIENT);

    // A small given height still drops all 13 items, below the field.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    RECT dropped{};
    GetWindowRect(list, &dropped);
    EXPECT_EQ(dropped.top, rect.bottom);
    EXPECT_EQ(dropped.left, rect.left);
    // The 2 extra pixels are the list's border, one above and one below the items.
    EXPECT_EQ(dropped.bottom - dropped.top, 13 * ItemHeight() + 2);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(IsWindow(list));

    // Of 100 items a list shows 30, or more when the given height holds more, never past the given width.
    HWND many = MakeCombo(100, 90, field + 40 * ItemHeight() + 2, 100, 10);
    SendMessageA(many, CB_SETDROPPEDWIDTH, 150, 0);
    SendMessageA(many, CB_SHOWDROPDOWN, TRUE, 0);
    GetWindowRect(DroppedList(many), &dropped);
    EXPECT_EQ(dropped.bottom - dropped.top, 40 * ItemHeight() + 2);
    EXPECT_EQ(dropped.right - dropped.left, 150);
    SendMessageA(many, CB_SHOWDROPDOWN, FALSE, 0);
    // A height of 60 leaves room for only a few rows below the field, so the list falls back to
    // showing 30.
    MoveWindow(many, 100, 10, 90, 60, TRUE);
    SendMessageA(many, CB_SHOWDROPDOWN, TRUE, 0);
    GetWindowRect(DroppedList(many), &dropped);
    EXPECT_EQ(dropped.bottom - dropped.top, 30 * ItemHeight() + 2);

    // A larger font makes a taller field.
    LOGFONTA description{};
    // A negative height asks for the character height, without the font's internal leading.
    description.lfHeight = -20;
    std::strcpy(description.lfFaceName, "MS Shell Dlg");
    HFONT large = CreateFontIndirectA(&description);
    SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(large), TRUE);
    GetWindowRect(combo, &rect);
    EXPECT_GT(rect.bottom - rect.top, field + 5);
    EXPECT_EQ(SendMessageA(combo, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(large));
    // The combo box goes first because it still uses the font; WM_SETFONT does not hand over
    // ownership, so the test deletes the font itself.
    DestroyWindow(combo);
    DeleteObject(large);
}

TEST_F(ComboBoxTest, AKeyboardSelectionSendsSelChangeThenSelEndOk)
{
    HWND combo = MakeCombo(5);
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    SetFocus(combo);
    ClearNotifications();
    // The cases form a chain, each starting from the selection the one before left: 2, then 3, 4,
    // 3, 0, 4, 3. Every key must move the selection, since each one is expected to notify.
    struct Case
    {
        UINT key;
        LRESULT selection;
    } cases[] = {
        {VK_DOWN, 3}, {VK_RIGHT, 4}, {VK_UP, 3}, {VK_HOME, 0}, {VK_END, 4}, {VK_LEFT, 3},
    };
    for (const Case& c : cases)
    {
        ClearNotifications();
        Press(c.key);
        EXPECT_EQ(Selection(combo), c.selection) << c.key;
        EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK})) << c.key;
    }
    // A key that does not move the selection says nothing; a typed letter moves to the next item with it.
    Press(VK_END);
    ClearNotifications();
    Press(VK_DOWN);
    EXPECT_TRUE(Commands(combo).empty());
    Type("f");
    EXPECT_EQ(Selection(combo), 0);
    EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK}));
    Type("f");
    EXPECT_EQ(Selection(combo), 1);
    // So does the wheel over the closed field.
    ClearNotifications();
    // A negative delta is a turn towards the user and moves down the list, here from 1 to 2.
    headless::MouseWheel(-WHEEL_DELTA);
    headless::PumpUntilIdle();
    EXPECT_EQ(Selection(combo), 2);
    EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK}));
}

TEST_F(ComboBoxTest, TheDroppedListChoosesWithEnterAndCancelsWithEscape)
{
    HWND combo = MakeCombo(13);
    // Starting at 6, two Downs put the list's highlight on 8, and Enter turns that into the
    // selection. The list closes before the change is announced, so CBN_CLOSEUP precedes
    // CBN_SELCHANGE.
    SendMessageA(combo, CB_SETCURSEL, 6, 0);
    SetFocus(combo);
    ClearNotifications();
    Press(VK_F4);
    ASSERT_NE(DroppedList(combo), nullptr);
    EXPECT_EQ(GetFocus(), combo) << "the list never takes the focus";
    EXPECT_EQ(SendMessageA(combo, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS)
        << "Enter and Escape reach a dropped combo box";
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(Selection(combo), 6) << "moving in the list selects nothing yet";
    EXPECT_EQ(Commands(combo), std::vector<WORD>{CBN_DROPDOWN});
    Press(VK_RETURN);
    EXPECT_EQ(DroppedList(combo), nullptr);
    EXPECT_EQ(Selection(combo), 8);
    EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE, CBN_SELENDOK}));

    ClearNotifications();
    // Alt is held by hand around Press, which pumps before it returns, so the Down key is handled
    // while Alt is still down.
    headless::KeyDown(VK_MENU);
    Press(VK_DOWN);
    headless::KeyUp(VK_MENU);
    headless::PumpUntilIdle();
    ASSERT_NE(DroppedList(combo), nullptr) << "Alt+Down drops the list";
    // The highlight moves to 7, and Escape discards it: the selection stays at 8 and no
    // CBN_SELCHANGE is sent.
    Press(VK_UP);
    Press(VK_ESCAPE);
    EXPECT_EQ(DroppedList(combo), nullptr);
    EXPECT_EQ(Selection(combo), 8);
    EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDCANCEL}));
}

TEST_F(ComboBoxTest, ClickingAnItemChoosesItAndClickingOutsideCancels)
{
    HWND combo = MakeCombo(5, 120, 200);
    ClearNotifications();
    Click(combo, 20, 5);
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetActiveWindow(), m_dialog) << "the list does not take the activation";
    // The capture brings clicks outside the list to it, which is how such a click can close it.
    EXPECT_EQ(GetCapture(), list);
    // Item 3 (the fourth) of the list.
    Click(list, 20, 1 + 3 * ItemHeight() + ItemHeight() / 2);
    EXPECT_EQ(Selection(combo), 3);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE, CBN_SELENDOK}));

    ClearNotifications();
    // Lets enough time pass that the next click on the field is not taken as the second half of a
    // double click.
    headless::AdvanceTime(1000);
    Click(combo, 20, 5);
    Click(m_dialog, 300, 250);
    EXPECT_EQ(DroppedList(combo), nullptr);
    EXPECT_EQ(Selection(combo), 3);
    EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDCANCEL}));
    EXPECT_TRUE(Receivers(WM_LBUTTONDOWN).empty()) << "the click that closes the list goes nowhere else";

    // Losing the focus closes it too.
    ClearNotifications();
    headless::AdvanceTime(1000);
    Click(combo, 20, 5);
    ASSERT_NE(DroppedList(combo), nullptr);
    // There is no pump between this call and the checks, so the list must close and notify before
    // SetFocus returns.
    SetFocus(m_dialog);
    EXPECT_EQ(DroppedList(combo), nullptr);
    EXPECT_EQ(Commands(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDCANCEL}));
}

TEST_F(ComboBoxTest, EverySelectionChangeIsFollowedBySelEndOk)
{
    // What the parameter binding relies on: each CBN_SELCHANGE opens a gesture that the next CBN_SELENDOK
    // closes, whatever the user does.
    HWND combo = MakeCombo(13, 70, 10);
    // Several actions mean different things with the list open or closed, so their random order
    // reaches many combinations of the two.
    const std::vector<std::function<void()>> actions = {
        [&] { Press(VK_DOWN); },
        [&] { Press(VK_F4); },
        [&] { Press(VK_NEXT); },
        [&] { Press(VK_RETURN); },
        [&] { Press(VK_ESCAPE); },
        [&] { Click(combo, 10, 5); },
        [&] { Press(VK_UP); },
        [&] { Type("s"); },
        [&] { Click(m_dialog, 300, 250); },
        [&] { headless::MouseWheel(WHEEL_DELTA); },
        [&]
        {
            // Does nothing unless the list happens to be open at this step; otherwise it clicks
            // the item at index 2.
            if (HWND list = DroppedList(combo))
            {
                Click(list, 10, 1 + ItemHeight() * 2 + 3);
            }
        },
    };
    SetFocus(combo);
    uint32_t seed = 12345;
    for (int step = 0; step < 300; ++step)
    {
        // The seed is fixed, so each run performs the same 300 steps. The product wraps at 32 bits
        // by design, and the upper half picks the action because the low bits of such a generator
        // repeat after short cycles.
        seed = seed * 1664525u + 1013904223u;
        headless::AdvanceTime(600);
        actions[(seed >> 16) % actions.size()]();
        headless::PumpUntilIdle();
        // Actions such as the click on the dialog can move the focus away; without this, later
        // keys would not reach the combo box.
        if (GetFocus() != combo)
        {
            SetFocus(combo);
        }
    }
    // The log covers the whole run. The loop checks the pairing both ways: a change must be
    // followed by CBN_SELENDOK, and a CBN_SELENDOK must come right after a change.
    const std::vector<WORD> commands = Commands(combo);
    int changes = 0;
    for (size_t i = 0; i < commands.size(); ++i)
    {
        if (commands[i] == CBN_SELCHANGE)
        {
            ++changes;
            // Stops the test before i + 1 is used as an index, in case the log ends with a change.
            ASSERT_LT(i + 1, commands.size());
            EXPECT_EQ(commands[i + 1], CBN_SELENDOK) << "at " << i;
        }
        if (commands[i] == CBN_SELENDOK)
        {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(commands[i - 1], CBN_SELCHANGE) << "at " << i;
        }
    }
    // Guards against an empty success: the rule would also hold if the actions had hardly changed
    // the selection.
    EXPECT_GT(changes, 20);
}

TEST_F(ComboBoxTest, SnapshotsOfItsStates)
{
    CSnapshotSheet sheet;
    HWND normal = MakeCombo(13, 90, 10, 10, 10);
    HWND focused = MakeCombo(13, 90, 10, 110, 10);
    HWND disabled = MakeCombo(13, 90, 10, 210, 10);
    HWND empty = MakeCombo(0, 90, 10, 10, 40);
    for (HWND combo : {normal, focused, disabled})
    {
        SendMessageA(combo, CB_SETCURSEL, 6, 0);
    }
    EnableWindow(disabled, FALSE);
    SetFocus(focused);
    headless::PumpUntilIdle();
    for (HWND combo : {normal, focused, disabled, empty})
    {
        sheet.Add(0, Shot(combo));
    }
    // Dropped: the field and its list; a long list with its scroll bar.
    SendMessageA(focused, CB_SHOWDROPDOWN, TRUE, 0);
    // Moves only the highlight in the list, to 7, while the field still shows item 6.
    Press(VK_DOWN);
    headless::PumpUntilIdle();
    sheet.Add(1, Shot(focused));
    // The list is a top-level window of its own, so it is captured directly and not cut out of the
    // dialog as Shot does for the field.
    sheet.Add(1, headless::CaptureWindow(DroppedList(focused)));
    SendMessageA(focused, CB_SHOWDROPDOWN, FALSE, 0);
    // With 60 items the list has more than the 30 rows it shows, which calls for the scroll bar.
    // Selection 40 lies beyond the first 30.
    HWND many = MakeCombo(60, 90, 10, 10, 70);
    SendMessageA(many, CB_SETCURSEL, 40, 0);
    SetFocus(many);
    Press(VK_F4);
    sheet.Add(1, headless::CaptureWindow(DroppedList(many)));
    sheet.ExpectMatches("combobox.png");
}

} // namespace
