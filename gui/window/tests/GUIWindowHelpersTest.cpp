/*
 * Checks the window helpers and the child iterator on windows created under the fixture's host.
 * Because that host stands at (100, 100), expected screen positions carry this offset, whereas
 * child positions are relative to the parent. The intersection test is pure arithmetic and runs
 * without the fixture.
 */
#include "ToolkitTestSupport.h"

#include "gui/window/CGUIChildWindowIterator.h"
#include "gui/window/GUIWindowHelpers.h"

#include <memory>

namespace
{

using GUIWindowHelpersTest = ToolkitTest;

TEST(IntersectRectsTest, OverlapsAndDisjointRectangles)
{
    struct Case
    {
        SGUIRect a;
        SGUIRect b;
        SGUIRect expected;
    };
    // A gap on one axis gives extent zero there, never a negative one, and the origin is still the
    // larger of the two. In the first case x runs from max(0, 20) = 20 to min(10, 30) = 10, so the
    // width is 0, while y overlaps from 5 to 10.
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 5, 10, 10}, {20, 5, 0, 5}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{-5, -5, 10, 10}, {0, 20, 10, 10}, {0, 20, 5, 0}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntersectRects(c.a, c.b), c.expected);
        // Swapping the arguments must not change the result.
        EXPECT_EQ(IntersectRects(c.b, c.a), c.expected);
    }
}

TEST_F(GUIWindowHelpersTest, CenterWindowRoundsTowardZeroAndNeverGoesNegative)
{
    // For 101 × 99 the spare space is 299 and 201, halved to 149 and 100, which gives (249, 200).
    // A width of 1000 would give 100 - 300 = -200, so x is held at 0.
    struct Case
    {
        SGUISize size;
        SGUIPoint expected;
    };
    // The owner (the host) is at (100, 100), 400 × 300.
    const Case cases[] = {
        {{100, 100}, {250, 200}},
        {{101, 99}, {249, 200}},
        {{1000, 100}, {0, 200}},
        {{100, 700}, {250, 0}},
    };
    for (const Case& c : cases)
    {
        CTestWindow dialog;
        ASSERT_TRUE(dialog.CreateDialogWindow(CGUIWindow::FromHandle(host), 0));
        dialog.SetSize(c.size);
        CenterWindow(&dialog);
        EXPECT_EQ(dialog.GetScreenPosition(), c.expected);
    }
    // Without an owner the dialog is centred on the screen instead.
    CTestWindow lone;
    ASSERT_TRUE(lone.CreateDialogWindow(nullptr, 0));
    lone.SetSize(SGUISize{100, 50});
    CenterWindow(&lone);
    EXPECT_EQ(lone.GetScreenPosition(), (SGUIPoint{(GetSystemMetrics(SM_CXSCREEN) - 100) / 2,
                                                   (GetSystemMetrics(SM_CYSCREEN) - 50) / 2}));
}

TEST_F(GUIWindowHelpersTest, TheTopLevelHandleIsTheFirstWindowWithoutWsChild)
{
    CTestWindow outer;
    CreateChild(outer, 0, 0, 100, 100);
    CTestWindow inner;
    CreateChild(inner, 0, 0, 10, 10, outer.GetHandle());
    // The walk has to pass two child levels, inner and outer, before it reaches the host.
    EXPECT_EQ(GetTopLevelHandle(&inner), host);
    EXPECT_EQ(GetTopLevelHandle(CGUIWindow::FromHandle(host)), host);
    CTestWindow uncreated;
    EXPECT_EQ(GetTopLevelHandle(&uncreated), nullptr);
}

TEST_F(GUIWindowHelpersTest, TheChildIteratorWalksTheZOrderBothWays)
{
    CTestWindow parent;
    CreateChild(parent, 0, 0, 100, 100);
    std::unique_ptr<IGUIWindowIterator> empty(parent.GetChildren());
    empty->First();
    EXPECT_TRUE(empty->IsDone());
    EXPECT_EQ(empty->Current(), nullptr);
    empty->Next();
    EXPECT_TRUE(empty->IsDone());

    CTestWindow a;
    CTestWindow b;
    CTestWindow c;
    CreateChild(a, 0, 0, 10, 10, parent.GetHandle());
    CreateChild(b, 0, 0, 10, 10, parent.GetHandle());
    CreateChild(c, 0, 0, 10, 10, parent.GetHandle());
    std::vector<IGUIWindow*> topDown;
    std::unique_ptr<IGUIWindowIterator> it(parent.GetChildren());
    for (it->First(); !it->IsDone(); it->Next())
    {
        topDown.push_back(it->Current());
    }
    std::vector<IGUIWindow*> bottomUp;
    // Last restarts the same iterator after the forward loop has run it off the end.
    for (it->Last(); !it->IsDone(); it->Previous())
    {
        bottomUp.push_back(it->Current());
    }
    // New children go to the top of the z-order.
    EXPECT_EQ(topDown, (std::vector<IGUIWindow*>{&c, &b, &a}));
    EXPECT_EQ(bottomUp, (std::vector<IGUIWindow*>{&a, &b, &c}));
    it->Clear();
    EXPECT_TRUE(it->IsDone());
}

TEST_F(GUIWindowHelpersTest, ScreenToClientPointUsesTheNativeWindow)
{
    CTestWindow window;
    // The child's screen origin is (100 + 10, 100 + 20) = (110, 120), so (115, 125) maps to (5,
    // 5).
    CreateChild(window, 10, 20, 50, 50);
    SGUIPoint point{115, 125};
    ScreenToClientPoint(&window, point);
    EXPECT_EQ(point, (SGUIPoint{5, 5}));
}

} // namespace
