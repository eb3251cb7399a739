/*
 * Shows popup menus on a scripted platform and checks which command runs, what Show returns and
 * what the platform was asked to display. The answer to a menu must be scripted before Show, which
 * returns only when the menu has closed. Scripted choices are identifiers counted from 1, while
 * CheckItem and EnableItem take positions counted from 0. The platform's record of requested menus
 * gives the texts, states and flags to compare.
 */
#include "gui/window/CGUIPopupMenu.h"

#include "ToolkitTestSupport.h"
#include "core/ICommand.h"

#include <memory>

namespace
{

class CPopupCountingCommand : public ICommand
{
public:
    void Run() override { ++runs; }
    int runs = 0;
};

class CGUIPopupMenuTest : public ToolkitTest
{
protected:
    /** "A", a separator and "B". */
    void Fill(CGUIPopupMenu& menu)
    {
        // A failing ASSERT leaves this helper only; the calling test carries on with a partly
        // filled menu.
        ASSERT_TRUE(menu.AddItem(&a, "A"));
        ASSERT_TRUE(menu.AddSeparator());
        ASSERT_TRUE(menu.AddItem(&b, "B"));
    }

    // The menu is given plain pointers to these members. As part of the fixture they outlive the
    // menus, which are locals of the tests.
    CPopupCountingCommand a;
    CPopupCountingCommand b;
};

TEST_F(CGUIPopupMenuTest, TheChosenItemRunsItsCommandOnceAndADismissalRunsNothing)
{
    CTestWindow owner;
    CreateChild(owner, 0, 0, 100, 100);
    CGUIPopupMenu menu;
    Fill(menu);

    // Identifier 3 is the item at position 2, "B".
    headless::ScriptMenuChoice(3);
    EXPECT_TRUE(menu.Show(&owner, 120, 130));
    EXPECT_EQ(a.runs, 0);
    EXPECT_EQ(b.runs, 1);
    headless::ScriptMenuDismiss();
    EXPECT_FALSE(menu.Show(&owner, 120, 130));
    // The separator takes up identifier 2 but has no command, so choosing it counts as no choice.
    headless::ScriptMenuChoice(2);
    EXPECT_FALSE(menu.Show(&owner, 120, 130)) << "the separator";
    EXPECT_EQ(a.runs + b.runs, 1);

    std::vector<wm::MenuRequest> asked = headless::AskedMenus();
    ASSERT_EQ(asked.size(), 3u);
    const wm::MenuRequest& request = asked[0];
    EXPECT_EQ(request.owner, owner.GetHandle());
    EXPECT_EQ(request.point.x, 120);
    EXPECT_EQ(request.point.y, 130);
    // TPM_RETURNCMD makes the tracking call return the chosen identifier instead of posting
    // WM_COMMAND to the owner, so Show can learn the choice and run the command itself.
    EXPECT_EQ(request.flags, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON);
    ASSERT_EQ(request.items.size(), 3u);
    EXPECT_EQ(request.items[0].text, "A");
    EXPECT_EQ(request.items[1].type, MFT_SEPARATOR);
    EXPECT_EQ(request.items[2].text, "B");
    for (UINT i = 0; i < 3; ++i)
    {
        EXPECT_EQ(request.items[i].id, i + 1) << "identifiers count the items before";
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(CGUIPopupMenuTest, CheckMarksAndGreyStatesAreSetByPositionIndependently)
{
    CTestWindow owner;
    CreateChild(owner, 0, 0, 100, 100);
    CGUIPopupMenu menu;
    Fill(menu);
    EXPECT_TRUE(menu.CheckItem(0, true));
    EXPECT_TRUE(menu.EnableItem(0, false));
    EXPECT_TRUE(menu.EnableItem(2, false));
    EXPECT_TRUE(menu.EnableItem(2, true));
    EXPECT_TRUE(menu.CheckItem(2, true));
    EXPECT_TRUE(menu.CheckItem(2, false));
    // With three entries the valid positions are 0 to 2. One past the end and a negative position
    // are both refused.
    EXPECT_FALSE(menu.CheckItem(3, true));
    EXPECT_FALSE(menu.EnableItem(-1, false));

    headless::ScriptMenuChoice(1);
    EXPECT_FALSE(menu.Show(&owner, 0, 0)) << "a grey item cannot be chosen";
    EXPECT_EQ(a.runs, 0);
    const wm::MenuRequest request = headless::AskedMenus().back();
    ASSERT_EQ(request.items.size(), 3u);
    // The two marks are separate bits, so changing one must keep the other. Enabling the item
    // again below leaves MFS_CHECKED alone.
    EXPECT_EQ(request.items[0].state, MFS_CHECKED | MFS_GRAYED) << "greying keeps the check mark";
    EXPECT_EQ(request.items[2].state, 0u) << "enabled again, checked and unchecked";

    EXPECT_TRUE(menu.EnableItem(0, true));
    headless::ScriptMenuChoice(1);
    EXPECT_TRUE(menu.Show(&owner, 0, 0));
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(headless::AskedMenus().back().items[0].state, MFS_CHECKED);
}

TEST_F(CGUIPopupMenuTest, ASubmenuIsShownInsideItsItem)
{
    CTestWindow owner;
    CreateChild(owner, 0, 0, 100, 100);
    CGUIPopupMenu menu;
    CGUIPopupMenu submenu;
    ASSERT_TRUE(submenu.AddItem(&b, "Inner"));
    ASSERT_TRUE(menu.AddSubmenu("More", &submenu));
    // Show needs a scripted answer to return. Its result does not matter here, only the structure
    // that was requested.
    headless::ScriptMenuDismiss();
    menu.Show(&owner, 0, 0);
    const wm::MenuRequest request = headless::AskedMenus().back();
    ASSERT_EQ(request.items.size(), 1u);
    EXPECT_EQ(request.items[0].text, "More");
    EXPECT_TRUE(request.items[0].hasSubmenu);
    ASSERT_EQ(request.items[0].submenu.size(), 1u);
    EXPECT_EQ(request.items[0].submenu[0].text, "Inner");
}

TEST_F(CGUIPopupMenuTest, AnOwnerDestroyedWhileTheMenuIsUpIsNotTouched)
{
    auto owner = std::make_unique<CTestWindow>();
    CreateChild(*owner, 0, 0, 100, 100);
    CGUIPopupMenu menu;
    Fill(menu);
    // The owner dies while Show is still waiting for an answer, so the pointer Show was given
    // dangles from then on. The script runs in order: first this action, then the choice.
    headless::ScriptIdleAction([&] { owner.reset(); });
    headless::ScriptMenuChoice(3);
    EXPECT_FALSE(menu.Show(owner.get(), 0, 0));
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(b.runs, 0);
    // The choice is still unused, which shows that the menu closed because its owner went away and
    // not because an item was picked.
    EXPECT_EQ(headless::PendingScriptSteps(), 1);
    EXPECT_FALSE(menu.Show(nullptr, 0, 0)) << "no owner, no menu";
    EXPECT_TRUE(failures.empty());
}

} // namespace
