// Popup menus: items as MENUITEMINFOA describes them, and TrackPopupMenu
// answered from the script while its modal loop keeps the GUI thread going.

#include "WindowTest.h"

#include <cstring>

namespace
{

// Holds one menu per test in m_menu and destroys it afterwards. The static helpers work on any
// menu, so a test can build submenus with them too.
class PopupMenuTest : public WindowTest
{
protected:
    void TearDown() override
    {
        // Null when the test made no menu or has destroyed it itself.
        if (m_menu != nullptr)
        {
            DestroyMenu(m_menu);
        }
        WindowTest::TearDown();
    }

    // Returns a zeroed structure with cbSize set, which the menu functions check before they use
    // it. `mask` selects the members that count, so a caller must fill or read just those.
    static MENUITEMINFOA Info(UINT mask)
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = mask;
        return info;
    }

    // Appends a text item. The cast is needed because dwTypeData is also the output buffer of
    // GetMenuItemInfoA and so is not const; inserting only reads the text.
    static BOOL AddText(HMENU menu, UINT id, const char* text, UINT state = 0, ULONG_PTR data = 0)
    {
        MENUITEMINFOA info = Info(MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA);
        info.fType = MFT_STRING;
        info.dwTypeData = const_cast<char*>(text);
        info.wID = id;
        info.fState = state;
        info.dwItemData = data;
        // With TRUE the second argument is a position, and the item count is the position just
        // past the last item: 0 for an empty menu, 3 for one with three items.
        return InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
    }

    // The separator gets a command id as well, so that a test can try to choose it.
    static BOOL AddSeparator(HMENU menu, UINT id)
    {
        MENUITEMINFOA info = Info(MIIM_FTYPE | MIIM_ID);
        info.fType = MFT_SEPARATOR;
        info.wID = id;
        return InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
    }

    /** "A" (1, checked), separator (2), "B" (3), "Grey" (4, greyed). */
    HMENU MakeMenu()
    {
        // Call this once per test: a second call would overwrite the only handle that TearDown
        // destroys.
        m_menu = CreatePopupMenu();
        AddText(m_menu, 1, "A", MFS_CHECKED);
        AddSeparator(m_menu, 2);
        AddText(m_menu, 3, "B");
        AddText(m_menu, 4, "Grey", MFS_GRAYED);
        return m_menu;
    }

    HMENU m_menu = nullptr;
};

TEST_F(PopupMenuTest, ItemsReadBackAsInsertedByPositionAndByCommand)
{
    HMENU menu = MakeMenu();
    HMENU submenu = CreatePopupMenu();
    AddText(submenu, 10, "Inner", 0, 0xBEEF);
    // MIIM_ID is not set, so this item gets no command id from the test and is reached by
    // position.
    MENUITEMINFOA info = Info(MIIM_STRING | MIIM_SUBMENU);
    info.dwTypeData = const_cast<char*>("More");
    info.hSubMenu = submenu;
    // Position 0 moves the others up by one: More 0, "A" 1, separator 2, "B" 3, "Grey" 4.
    ASSERT_TRUE(InsertMenuItemA(menu, 0, TRUE, &info)) << "before the first item";
    EXPECT_EQ(GetMenuItemCount(menu), 5);

    info = Info(MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING);
    char text[16] = {};
    info.dwTypeData = text;
    // cch goes in as the size of the buffer and comes back as the length of the text without its
    // terminator, here 1.
    info.cch = sizeof text;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 1, TRUE, &info));
    EXPECT_STREQ(text, "A");
    EXPECT_EQ(info.cch, 1u);
    EXPECT_EQ(info.fState, MFS_CHECKED);
    EXPECT_EQ(info.wID, 1u);
    ASSERT_TRUE(GetMenuItemInfoA(menu, 2, TRUE, &info));
    EXPECT_EQ(info.fType, MFT_SEPARATOR);

    // By command through the submenu; a short buffer gets a terminated prefix.
    info = Info(MIIM_DATA | MIIM_STRING);
    // Filled with 'x' so that a missing terminator would show: three bytes hold "In" and the zero.
    char shortText[3] = {'x', 'x', 'x'};
    info.dwTypeData = shortText;
    info.cch = sizeof shortText;
    // FALSE looks the item up by command id, and the search goes down into submenus: 10 exists
    // only in the inner menu.
    ASSERT_TRUE(GetMenuItemInfoA(menu, 10, FALSE, &info));
    EXPECT_EQ(info.dwItemData, 0xBEEFu);
    EXPECT_STREQ(shortText, "In");
    info.dwTypeData = nullptr;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 10, FALSE, &info));
    EXPECT_EQ(info.cch, 5u) << "no buffer: the length";

    // A state change by command keeps the other members.
    info = Info(MIIM_STATE);
    info.fState = MFS_GRAYED;
    ASSERT_TRUE(SetMenuItemInfoA(menu, 3, FALSE, &info));
    info = Info(MIIM_STATE | MIIM_ID);
    // Read back by position this time. "B" has command id 3 and, since "More" went in front,
    // position 3 as well, so both calls mean the same item.
    ASSERT_TRUE(GetMenuItemInfoA(menu, 3, TRUE, &info));
    EXPECT_EQ(info.fState, MFS_GRAYED);
    EXPECT_EQ(info.wID, 3u);

    SetLastError(0);
    EXPECT_FALSE(GetMenuItemInfoA(menu, 99, FALSE, &info));
    EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
    // Five items have positions 0 to 4, so 5 is the first one past the end.
    EXPECT_FALSE(GetMenuItemInfoA(menu, 5, TRUE, &info));
    // A wrong cbSize is refused even though position 0 exists.
    info.cbSize = 4;
    EXPECT_FALSE(GetMenuItemInfoA(menu, 0, TRUE, &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // A menu cannot open itself, even through its submenu.
    info = Info(MIIM_SUBMENU);
    info.hSubMenu = menu;
    EXPECT_FALSE(SetMenuItemInfoA(submenu, 0, TRUE, &info));
    EXPECT_FALSE(InsertMenuItemA(menu, 0, TRUE, &info));
    // The refused insertion must not leave an item behind.
    EXPECT_EQ(GetMenuItemCount(menu), 5);

    // Destroying the menu destroys the submenu it opens; stale handles stay invalid.
    ASSERT_TRUE(DestroyMenu(menu));
    // Cleared so that TearDown does not destroy the menu a second time.
    m_menu = nullptr;
    // -1 is the error value for a handle that is no longer a menu; an empty menu would give 0.
    EXPECT_EQ(GetMenuItemCount(submenu), -1);
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

TEST_F(PopupMenuTest, TheShownMenuIsRecordedAndOnlyAChoosableItemIsReturned)
{
    HMENU menu = MakeMenu();
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    struct Case
    {
        bool dismiss;
        UINT scripted;
        UINT expected;
    };
    // "B" and the checked "A" can be chosen. A dismissal, the greyed item 4, the separator 2 and
    // the unknown id 77 all give 0.
    const Case cases[] = {{false, 3, 3}, {false, 1, 1}, {true, 0, 0},
                          {false, 4, 0}, {false, 2, 0}, {false, 77, 0}};
    for (const Case& c : cases)
    {
        // One answer is scripted per call and used up by it, so the cases do not affect each
        // other.
        c.dismiss ? headless::ScriptMenuDismiss() : headless::ScriptMenuChoice(c.scripted);
        EXPECT_EQ(
            TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, 30, 40, 0, owner, nullptr),
            static_cast<BOOL>(c.expected))
            << "scripted " << c.scripted;
    }
    // An id that cannot be chosen counts as no choice, not as a mistake in the script.
    EXPECT_TRUE(m_failures.empty());
    EXPECT_TRUE(Logged(WM_COMMAND).empty()) << "TPM_RETURNCMD posts nothing";

    std::vector<wm::MenuRequest> asked = headless::AskedMenus();
    ASSERT_EQ(asked.size(), std::size(cases));
    const wm::MenuRequest& request = asked.front();
    EXPECT_EQ(request.owner, owner);
    EXPECT_EQ(request.point.x, 30);
    EXPECT_EQ(request.point.y, 40);
    // TPM_RETURNCMD 0x100, TPM_NONOTIFY 0x80 and TPM_RIGHTBUTTON 0x2 add up to 0x182.
    EXPECT_EQ(request.flags, 0x182u);
    ASSERT_EQ(request.items.size(), 4u);
    EXPECT_EQ(request.items[0].text, "A");
    EXPECT_EQ(request.items[0].state & MFS_CHECKED, MFS_CHECKED);
    EXPECT_EQ(request.items[1].type, MFT_SEPARATOR);
    EXPECT_EQ(request.items[2].text, "B");
    EXPECT_EQ(request.items[2].state, 0u);
    EXPECT_EQ(request.items[3].state & MFS_GRAYED, MFS_GRAYED);
}

TEST_F(PopupMenuTest, WithoutReturnCommandTheChoiceIsPostedToTheOwner)
{
    HMENU menu = MakeMenu();
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    headless::ScriptMenuChoice(3);
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
    headless::ScriptMenuDismiss();
    // Without TPM_RETURNCMD the result only says that the menu was shown, so a dismissal succeeds
    // as well.
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
    // The command is posted, not sent, so it reaches the log only after a pump.
    headless::PumpUntilIdle();
    std::vector<LoggedMessage> commands = Logged(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u) << "one command, none for the dismissal";
    EXPECT_EQ(commands[0].hwnd, owner);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(3, 0));
    EXPECT_EQ(commands[0].lParam, 0);

    SetLastError(0);
    EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr)) << "a menu needs an owner";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // The call without an owner fails before the menu is shown and is not recorded.
    EXPECT_TRUE(headless::AskedMenus().size() == 2u);
}

TEST_F(PopupMenuTest, TheGuiThreadKeepsGoingWhileTheMenuIsUp)
{
    HMENU menu = MakeMenu();
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    HWND other = CreateTopLevel(200, 0, 100, 100);
    headless::PumpUntilIdle();
    ClearLog();
    // The timer belongs to a window that is not the menu's owner, as do the post and the paint
    // below: the menu's loop has to serve the whole thread.
    SetTimer(other, 7, 50, nullptr);
    headless::ScriptIdleAction(
        [&]
        {
            PostMessageA(other, WM_APP, 1, 0);
            InvalidateRect(other, nullptr, FALSE);
        });
    // Moves the virtual clock by the timer's full 50 ms, so the timer falls due while the menu is
    // up.
    headless::ScriptIdleAction([] { headless::AdvanceTime(50); });
    // A second menu cannot open while this one is up.
    BOOL nested = TRUE;
    // `nested` starts as TRUE, so FALSE below shows that this step ran and was refused. The
    // refused call must also leave the scripted choice to the outer menu, which still returns 3.
    headless::ScriptIdleAction([&]
                               { nested = TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, other, nullptr); });
    headless::ScriptMenuChoice(3);

    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 3);
    EXPECT_EQ(Sequence(other, {WM_APP, WM_PAINT, WM_TIMER}), (std::vector<UINT>{WM_APP, WM_PAINT, WM_TIMER}));
    EXPECT_FALSE(nested);
    EXPECT_EQ(headless::AskedMenus().size(), 1u);
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(PopupMenuTest, AnOwnerDestroyedUnderTheMenuEndsItUntouched)
{
    HMENU menu = MakeMenu();
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    // This step is queued before the choice, so the owner is gone by the time the menu would ask
    // for its answer.
    headless::ScriptIdleAction([&] { DestroyWindow(owner); });
    headless::ScriptMenuChoice(3);
    EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
    headless::PumpUntilIdle();
    EXPECT_TRUE(Logged(WM_COMMAND).empty());
    EXPECT_EQ(headless::PendingScriptSteps(), 1) << "the choice was never taken";
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(PopupMenuTest, AMenuWithoutAFittingAnswerFailsTheTestInsteadOfHanging)
{
    HMENU menu = MakeMenu();
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    // The timer repeats, so the loop would never run out of work to wait for. Timers must not
    // count as an answer to the menu.
    SetTimer(owner, 1, 100, nullptr);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    ASSERT_EQ(m_failures.size(), 1u);
    EXPECT_NE(m_failures[0].find("popup menu is up"), std::string::npos) << m_failures[0];

    // A script step of the wrong kind is reported as such instead of being taken as a choice.
    headless::ScriptMessageBoxButton(IDOK);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    ASSERT_EQ(m_failures.size(), 2u);
    EXPECT_NE(m_failures[1].find("answers a message box"), std::string::npos) << m_failures[1];
}

} // namespace
