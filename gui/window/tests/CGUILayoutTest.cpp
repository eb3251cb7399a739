/*
 * Checks the arithmetic of the box, table and window layouts: how large they become and where they
 * put their children. Leaves of known size are added, Update measures the children and then places
 * them, and the recorded positions are compared with sums worked out by hand. Leaves on the stack
 * are added as NotOwned, since an owned child is deleted by its layout. The window layouts are
 * tried first on uncreated windows with a made-up frame and then on created ones, where positions
 * have to be turned into client coordinates.
 */
#include "ToolkitTestSupport.h"

#include "gui/window/CGUIBoxLayout.h"
#include "gui/window/CGUITableLayout.h"
#include "gui/window/CGUIWindowLayout.h"

namespace
{

/** A leaf of fixed preferred size that records where it was placed. */
class CLeaf : public IGUILayoutItem
{
public:
    CLeaf(int32_t width, int32_t height, int* deleted = nullptr) : m_size{width, height}, m_deleted(deleted)
    {
    }
    ~CLeaf() override
    {
        if (m_deleted != nullptr)
        {
            ++*m_deleted;
        }
    }
    void SetSize(const SGUISize& size) override { m_size = size; }
    void Clear() override {}
    void Update(const SGUIPoint& position) override { Arrange(position); }
    void UpdatePreferredSize() override {}
    void Arrange(const SGUIPoint& position) override { placed = position; }
    SGUISize GetSize() override { return m_size; }
    IGUILayoutContainer* GetParent() override { return m_parent; }
    void SetParent(IGUILayoutContainer* parent) override { m_parent = parent; }

    // No test places a leaf here, so these values mean that it was not arranged.
    SGUIPoint placed{-1000, -1000};

private:
    SGUISize m_size;
    IGUILayoutContainer* m_parent = nullptr;
    int* m_deleted;
};

// 0 puts the child at the start, 1 in the middle and 2 at the end of its space; the other
// placement fields keep their defaults.
LayoutPlacement Aligned(int32_t hAlign, int32_t vAlign)
{
    LayoutPlacement placement;
    placement.hAlign = hAlign;
    placement.vAlign = vAlign;
    return placement;
}

TEST(CGUIBoxLayoutTest, EmptyBoxesMeasureTheirMargins)
{
    struct Case
    {
        int32_t orientation;
        SGUISize expected;
    };
    const Case cases[] = {
        {CGUIBoxLayout::kRow, {14, 0}}, {CGUIBoxLayout::kColumn, {0, 6}}, {CGUIBoxLayout::kOverlay, {0, 0}}};
    // An empty box counts its margins along its own direction: 2 × 7 = 14 for the row, 2 × 3 = 6
    // for the column, none for the overlay. The spacing of 4 adds nothing without children.
    for (const Case& c : cases)
    {
        CGUIBoxLayout box(c.orientation, 0, 0, 7, 3, 4);
        box.UpdatePreferredSize();
        EXPECT_EQ(box.GetSize(), c.expected) << "orientation " << c.orientation;
    }
}

TEST(CGUIBoxLayoutTest, ARowOfThirtyAndFiftyWithSpacingFourAndMarginsTwoIs88Wide)
{
    CGUIBoxLayout row(CGUIBoxLayout::kRow, 0, 0, 2, 2, 4);
    CLeaf a(30, 10);
    CLeaf b(50, 20);
    row.AddChild(&a, Aligned(0, 0), LayoutOwnership::NotOwned);
    row.AddChild(&b, Aligned(0, 2), LayoutOwnership::NotOwned);
    row.Update(SGUIPoint{100, 200});
    // Width 2 + 30 + 4 + 50 + 2 = 88, height 20 from the taller leaf plus 2 × 2. That leaf starts
    // at 100 + 2 + 30 + 4 = 136; as it fills the height, its bottom alignment moves it nowhere.
    EXPECT_EQ(row.GetSize(), (SGUISize{88, 24}));
    EXPECT_EQ(a.placed, (SGUIPoint{102, 202}));
    EXPECT_EQ(b.placed, (SGUIPoint{136, 202}));
    EXPECT_EQ(a.GetParent(), &row);
}

TEST(CGUIBoxLayoutTest, ColumnsAlignTheirChildrenAcrossAndFixedPositionsIgnoreMargins)
{
    CGUIBoxLayout column(CGUIBoxLayout::kColumn, 100, 0, 5, 3, 2);
    column.SetAutoWidth(false);
    CLeaf left(20, 10);
    CLeaf centre(21, 10);
    CLeaf right(20, 10);
    CLeaf fixed(10, 10);
    column.AddChild(&left, Aligned(0, 0), LayoutOwnership::NotOwned);
    column.AddChild(&centre, Aligned(1, 0), LayoutOwnership::NotOwned);
    column.AddChild(&right, Aligned(2, 0), LayoutOwnership::NotOwned);
    LayoutPlacement pinned;
    // Left of the margin of 5: a fixed position counts from the column's own corner.
    pinned.hPosition = 1;
    pinned.vPosition = 70;
    pinned.hasHPosition = true;
    pinned.hasVPosition = true;
    column.AddChild(&fixed, pinned, LayoutOwnership::NotOwned);
    // A null child is accepted and takes no space, not even spacing, in the sum below.
    column.AddChild(nullptr, Aligned(0, 0), LayoutOwnership::NotOwned);
    column.Update(SGUIPoint{0, 0});
    // 3 + 10 + 2 + 10 + 2 + 10 + 2, then the pinned child reaches 80, + 2 spacing - 2 + 3.
    EXPECT_EQ(column.GetSize(), (SGUISize{100, 83}));
    EXPECT_EQ(left.placed, (SGUIPoint{5, 3}));
    // The margins leave 90 of the 100: centred, (90 - 21) / 2 gives 34 after rounding down, plus 5
    // is 39. At the right edge, 100 - 5 - 20 is 75.
    EXPECT_EQ(centre.placed, (SGUIPoint{39, 15}));
    EXPECT_EQ(right.placed, (SGUIPoint{75, 27}));
    EXPECT_EQ(fixed.placed, (SGUIPoint{1, 70}));
}

TEST(CGUIBoxLayoutTest, ARelativeHalfOfARowOneHundredWideWithMarginFiveIs45)
{
    CGUIBoxLayout row(CGUIBoxLayout::kRow, 100, 40, 5, 0, 0);
    row.SetAutoWidth(false);
    CLeaf half(10, 10);
    LayoutPlacement placement;
    placement.relativeWidth = 0.5f;
    row.AddChild(&half, placement, LayoutOwnership::NotOwned);
    row.Update(SGUIPoint{0, 0});
    // Half of what the margins leave, (100 - 2 × 5) / 2, and not half of the full width; the
    // leaf's own 10 is replaced.
    EXPECT_EQ(half.GetSize().width, 45);
    EXPECT_EQ(half.placed.x, 5);
}

TEST(CGUIBoxLayoutTest, ARelativeChildThatAlreadyHasItsSizeCountsWhereTheContentIsAligned)
{
    // Half of 100 is the 50 the child has: centred, the content of 50 and 30 starts 10 in.
    CGUIBoxLayout row(CGUIBoxLayout::kRow, 100, 10, 0, 0, 0);
    row.SetAutoWidth(false);
    row.SetAlignment(1, 1);
    CLeaf half(50, 10);
    CLeaf other(30, 10);
    LayoutPlacement placement;
    placement.relativeWidth = 0.5f;
    row.AddChild(&half, placement, LayoutOwnership::NotOwned);
    row.AddChild(&other, LayoutPlacement{}, LayoutOwnership::NotOwned);
    row.Update(SGUIPoint{0, 0});
    // Both children count: (100 - 80) / 2 = 10, and the second follows at 10 + 50. Were the
    // relative child left out, the remaining 30 would start at 35.
    EXPECT_EQ(half.placed.x, 10);
    EXPECT_EQ(other.placed.x, 60);
}

TEST(CGUIBoxLayoutTest, CentredContentOfPreferredWidth61InARow100WideStarts19FurtherIn)
{
    CGUIBoxLayout row(CGUIBoxLayout::kRow, 100, 20, 3, 0, 0);
    row.SetAutoWidth(false);
    row.SetAlignment(1, 0);
    CLeaf child(55, 10);
    row.AddChild(&child, Aligned(0, 0), LayoutOwnership::NotOwned);
    row.Update(SGUIPoint{10, 0});
    EXPECT_EQ(row.GetPreferredSize().width, 61);
    // The preferred width is 55 + 2 × 3 = 61; of the 39 pixels left over, half rounded down, 19,
    // goes in front.
    EXPECT_EQ(child.placed.x, 10 + 3 + 19);
}

TEST(CGUIBoxLayoutTest, OwnedChildrenAreDeletedByClearAndTheDestructor)
{
    int deleted = 0;
    // Shares the counter, so a wrong deletion of this leaf would show in the counts; it goes at
    // the end of the test, after the last check.
    CLeaf kept(1, 1, &deleted);
    {
        CGUIBoxLayout box(CGUIBoxLayout::kOverlay, 0, 0, 0, 0, 0);
        box.AddChild(new CLeaf(1, 1, &deleted), Aligned(0, 0), LayoutOwnership::Owned);
        box.AddChild(&kept, Aligned(0, 0), LayoutOwnership::NotOwned);
        box.Clear();
        EXPECT_EQ(deleted, 1);
        box.AddChild(new CLeaf(1, 1, &deleted), Aligned(0, 0), LayoutOwnership::Owned);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(CGUITableLayoutTest, RowsOfTwoAndThreeCellsMakeThreeColumns)
{
    CGUITableLayout table(0, 0, 2, 1, 3, 4);
    CLeaf a(10, 5);
    CLeaf b(20, 8);
    CLeaf c(15, 6);
    CLeaf d(5, 5);
    CLeaf e(30, 7);
    // No row has been started, so this child is not taken and no row appears.
    table.AddChild(&a, Aligned(0, 0), LayoutOwnership::NotOwned);
    EXPECT_EQ(table.GetRowCount(), 0);
    table.AddRow(-1.0f, -1);
    table.AddChild(&a, Aligned(0, 0), LayoutOwnership::NotOwned);
    table.AddChild(&b, Aligned(2, 2), LayoutOwnership::NotOwned);
    table.AddRow(-1.0f, -1);
    table.AddChild(&c, Aligned(1, 1), LayoutOwnership::NotOwned);
    table.AddChild(&d, Aligned(0, 0), LayoutOwnership::NotOwned);
    table.AddChild(&e, Aligned(0, 0), LayoutOwnership::NotOwned);
    // The longest row decides; the shorter one simply leaves its third cell empty.
    EXPECT_EQ(table.GetColumnCount(), 3);

    // An arrange before any measure moves nothing.
    table.Arrange(SGUIPoint{0, 0});
    EXPECT_EQ(a.placed, (SGUIPoint{-1000, -1000}));

    table.Update(SGUIPoint{0, 0});
    // Columns 15, 20, 30 with spacing 3 and margins 2; rows 8 and 7 with spacing 4 and margins 1.
    EXPECT_EQ(table.GetSize(), (SGUISize{2 * 3 + 2 * 2 + 15 + 20 + 30, 4 + 2 + 8 + 7}));
    EXPECT_EQ(a.placed, (SGUIPoint{2, 1}));
    EXPECT_EQ(b.placed, (SGUIPoint{2 + 15 + 3, 1}));
    // Centred in a row one pixel higher than the leaf: (7 - 6) / 2 rounds down to 0.
    EXPECT_EQ(c.placed, (SGUIPoint{2, 1 + 8 + 4 + 0}));
    EXPECT_EQ(d.placed, (SGUIPoint{20, 13}));
    EXPECT_EQ(e.placed, (SGUIPoint{20 + 20 + 3, 13}));
}

TEST(CGUITableLayoutTest, FixedAndRelativeRowHeights)
{
    CGUITableLayout table(50, 100, 0, 0, 0, 0);
    table.SetAutoHeight(false);
    CLeaf a(10, 30);
    CLeaf b(10, 30);
    CLeaf c(10, 30);
    // The second value is a fixed height, which wins over the leaf's 30; the first, used below, is
    // a share of the table's height.
    table.AddRow(-1.0f, 12);
    table.AddChild(&a, Aligned(0, 0), LayoutOwnership::NotOwned);
    table.AddRow(0.0f, -1);
    table.AddChild(&b, Aligned(0, 0), LayoutOwnership::NotOwned);
    table.AddRow(-1.0f, -1);
    LayoutPlacement halfHigh;
    halfHigh.relativeHeight = 0.5f;
    table.AddChild(&c, halfHigh, LayoutOwnership::NotOwned);
    table.UpdatePreferredSize();
    // The fixed row counts 12, the relative row of 0 nothing, the third row its cell (relative: 0).
    EXPECT_EQ(table.GetPreferredSize().height, 12);
    // The width follows the cells, so the 50 given above yields to 10, while the height keeps its
    // 100 because automatic height is off.
    EXPECT_EQ(table.GetSize(), (SGUISize{10, 100}));
}

TEST(CGUITableLayoutTest, ARelativeRowCountsWhereTheContentIsAligned)
{
    CGUITableLayout table(0, 100, 0, 0, 0, 0);
    table.SetAlignment(1, 1);
    table.SetAutoHeight(false);
    table.SetFixedSize(SGUISize{-1, 100});
    CLeaf a(10, 10);
    CLeaf b(10, 10);
    table.AddRow(-1.0f, 30);
    table.AddChild(&a, Aligned(0, 0), LayoutOwnership::NotOwned);
    table.AddRow(0.25f, -1);
    table.AddChild(&b, Aligned(0, 0), LayoutOwnership::NotOwned);
    table.Update(SGUIPoint{0, 0});
    // Rows of 30 and 25 (a quarter of 100), 55 in all, centred in 100.
    EXPECT_EQ(a.placed, (SGUIPoint{0, 22}));
    EXPECT_EQ(b.placed, (SGUIPoint{0, 52}));
}

TEST(CGUITableLayoutTest, ARelativeCellThatAlreadyHasItsSizeCountsInItsColumn)
{
    // Half of 100 is the 50 the cell has: columns of 50 and 30, centred in 100.
    CGUITableLayout table(100, 0, 0, 0, 0, 0);
    table.SetAlignment(1, 1);
    table.SetAutoWidth(false);
    table.SetFixedSize(SGUISize{100, -1});
    CLeaf half(50, 10);
    CLeaf other(30, 10);
    LayoutPlacement placement = Aligned(0, 0);
    placement.relativeWidth = 0.5f;
    table.AddRow(-1.0f, -1);
    table.AddChild(&half, placement, LayoutOwnership::NotOwned);
    table.AddChild(&other, Aligned(0, 0), LayoutOwnership::NotOwned);
    table.Update(SGUIPoint{0, 0});
    EXPECT_EQ(half.placed, (SGUIPoint{10, 0}));
    EXPECT_EQ(other.placed, (SGUIPoint{60, 0}));
}

/** An uncreated window with a frame: 4 pixels each side and a 20-pixel caption. */
class CFramedWindow : public CTestWindow
{
public:
    // The client area starts below the caption and inside the border, so the frame takes 8 across
    // and 4 + 20 + 4 = 28 down: a 300 × 200 window has 292 × 172 inside.
    SGUIRect GetClientArea() override
    {
        SGUISize size = GetSize();
        return SGUIRect{4, 24, size.width - 8, size.height - 28};
    }
    SGUISize GetClientSize() override
    {
        SGUIRect area = GetClientArea();
        return SGUISize{area.width, area.height};
    }
};

TEST(CGUIWindowLayoutTest, AFramedWindowIsSizedToItsContentPlusItsFrame)
{
    CFramedWindow window;
    window.SetSize(SGUISize{300, 200});
    CGUIWindowLayout layout(&window, 5, 5, 2, CGUIBoxLayout::kColumn);
    layout.SetAutoWidth(true);
    layout.SetAutoHeight(true);
    CLeaf first(100, 20);
    CLeaf second(60, 10);
    layout.AddChild(&first, Aligned(0, 0), LayoutOwnership::NotOwned);
    layout.AddChild(&second, Aligned(0, 0), LayoutOwnership::NotOwned);
    layout.Update(SGUIPoint{30, 40});

    // Content 110 × 42 in the client area, plus 8 × 28 of frame.
    EXPECT_EQ(window.GetSize(), (SGUISize{118, 70}));
    EXPECT_EQ(window.GetPosition(), (SGUIPoint{30, 40}));
    // Children are placed in the window's outer coordinates: client offset plus margins.
    EXPECT_EQ(first.placed, (SGUIPoint{4 + 5, 24 + 5}));
    EXPECT_EQ(second.placed, (SGUIPoint{9, 29 + 20 + 2}));
}

TEST(CGUIWindowLayoutTest, WithoutAutoSizeTheWindowKeepsItsFirstSize)
{
    CFramedWindow window;
    window.SetSize(SGUISize{300, 200});
    CGUIWindowLayout layout(&window, 0, 0, 0, CGUIBoxLayout::kRow);
    CLeaf child(100, 20);
    layout.AddChild(&child, Aligned(0, 0), LayoutOwnership::NotOwned);
    layout.Update(SGUIPoint{0, 0});
    EXPECT_EQ(window.GetSize(), (SGUISize{300, 200}));
    // Much larger than the window, which must keep the size it had at the first update.
    child.SetSize(SGUISize{500, 500});
    layout.Update(SGUIPoint{0, 0});
    EXPECT_EQ(window.GetSize(), (SGUISize{300, 200}));
    EXPECT_EQ(layout.GetTargetSize(), (SGUISize{300, 200}));
}

TEST(CGUIWindowLayoutTest, AFixedSizeGivenBeforeTheFirstMeasureIsKept)
{
    CFramedWindow window;
    window.SetSize(SGUISize{300, 200});
    CGUIWindowLayout layout(&window, 0, 0, 0, CGUIBoxLayout::kRow);
    layout.SetAutoHeight(true);
    layout.SetFixedSize(SGUISize{400, 50});
    CLeaf child(100, 20);
    layout.AddChild(&child, Aligned(0, 0), LayoutOwnership::NotOwned);
    layout.Update(SGUIPoint{0, 0});
    // The fixed width of 400 replaces the window's 300. The fixed height of 50 gives way to the
    // automatic one: 20 of content plus 28 of frame.
    EXPECT_EQ(window.GetSize(), (SGUISize{400, 48})) << "fixed width, height from the content and frame";
}

TEST(CGUIWindowLayoutTest, OlderGenerationALaterWindowSizeIsKeptAndSettingTheSizeResizesAtOnce)
{
    for (const EWindowLayoutSizing sizing :
         {EWindowLayoutSizing::FollowsWindow, EWindowLayoutSizing::RemembersFirstSize})
    {
        SCOPED_TRACE(static_cast<int>(sizing));
        const bool older = sizing == EWindowLayoutSizing::FollowsWindow;
        CFramedWindow window;
        window.SetSize(SGUISize{300, 200});
        CGUIWindowLayout layout(&window, 0, 0, 0, CGUIBoxLayout::kRow);
        layout.SetSizing(sizing);
        layout.SetAutoHeight(true);
        CLeaf child(100, 20);
        layout.AddChild(&child, Aligned(0, 0), LayoutOwnership::NotOwned);
        layout.Update(SGUIPoint{0, 0});
        EXPECT_EQ(window.GetSize(), (SGUISize{300, 48}));

        // The window is resized behind the item's back: the width, which does not follow the content, stays
        // at the new size only without a remembered first size.
        window.SetSize(SGUISize{250, 90});
        layout.Update(SGUIPoint{0, 0});
        // The height of 90 is lost either way, since automatic height brings back 20 + 28 = 48.
        EXPECT_EQ(window.GetSize(), (SGUISize{older ? 250 : 300, 48}));
        EXPECT_EQ(layout.GetSize(), window.GetSize());

        // Setting the item's size resizes the window before any placing.
        layout.SetSize(SGUISize{120, 60});
        // The item that remembers its first size leaves the window as it is at this call.
        EXPECT_EQ(window.GetSize(), (older ? SGUISize{120, 60} : SGUISize{300, 48}));
    }
}

using CGUIWindowLayoutOnWindowsTest = ToolkitTest;

TEST_F(CGUIWindowLayoutOnWindowsTest,
       OlderGenerationPlacingAChildMovesItInItsParentsClientAreaWithoutResizing)
{
    CTestWindow frame;
    ASSERT_TRUE(frame.CreateFrameWindow(nullptr, 0, 0));
    CTestWindow child;
    child.SetSize(SGUISize{40, 30});
    ASSERT_TRUE(child.Create(&frame));
    CGUIWindowLayout layout(&child, 0, 0, 0, CGUIBoxLayout::kRow);
    layout.SetSizing(EWindowLayoutSizing::FollowsWindow);
    layout.SetSize(SGUISize{40, 30});
    // Differs from the size the layout was given, so an Arrange that also set the size would show:
    // the window would shrink back to 40 × 30.
    child.SetSize(SGUISize{70, 50});
    // Positions are in the parent's outer coordinates: its client area starts at (4, 24).
    layout.Arrange(SGUIPoint{14, 34});
    // 14 - 4 and 34 - 24: the parent's frame is taken off because a child window is positioned in
    // its parent's client area.
    EXPECT_EQ(child.GetPosition(), (SGUIPoint{10, 10}));
    EXPECT_EQ(child.GetSize(), (SGUISize{70, 50}));
}

TEST_F(CGUIWindowLayoutOnWindowsTest, ChildWindowLayoutsPlaceNativeChildWindows)
{
    CTestWindow parent;
    CreateChild(parent, 0, 0, 300, 200);
    CTestWindow a;
    CTestWindow b;
    a.SetSize(SGUISize{40, 30});
    b.SetSize(SGUISize{50, 10});
    ASSERT_TRUE(a.Create(&parent));
    ASSERT_TRUE(b.Create(&parent));
    // Declared after the windows it points to, so it and the layouts it owns are destroyed before
    // them.
    CGUIWindowLayout root(&parent, 10, 10, 5, CGUIBoxLayout::kRow);
    root.SetAutoWidth(true);
    root.SetAutoHeight(true);
    CGUIWindowLayout* aLayout = new CGUIWindowLayout(&a, 0, 0, 0, CGUIBoxLayout::kRow);
    CGUIWindowLayout* bLayout = new CGUIWindowLayout(&b, 0, 0, 0, CGUIBoxLayout::kRow);
    root.AddChild(aLayout, Aligned(0, 0), LayoutOwnership::Owned);
    root.AddChild(bLayout, Aligned(0, 1), LayoutOwnership::Owned);
    root.Update(SGUIPoint{0, 0});
    EXPECT_EQ(parent.GetSize(), (SGUISize{10 + 40 + 5 + 50 + 10, 10 + 30 + 10}));
    EXPECT_EQ(a.GetPosition(), (SGUIPoint{10, 10}));
    // x is 10 + 40 + 5; centred in the 30 pixels of the taller neighbour, y is 10 + (30 - 10) / 2.
    EXPECT_EQ(b.GetPosition(), (SGUIPoint{55, 20}));
}

} // namespace

namespace
{

TEST_F(CGUIWindowLayoutOnWindowsTest, AFrameWindowIsSizedToItsContentPlusItsFrame)
{
    CTestWindow frame;
    ASSERT_TRUE(frame.CreateFrameWindow(nullptr, 0, 0));
    SGUISize outer = frame.GetSize();
    // The created frame window has the same 4-pixel border and 20-pixel caption that CFramedWindow
    // makes up.
    EXPECT_EQ(frame.GetClientArea(), (SGUIRect{4, 24, outer.width - 8, outer.height - 28}));
    CGUIWindowLayout layout(&frame, 6, 6, 0, CGUIBoxLayout::kColumn);
    layout.SetAutoWidth(true);
    layout.SetAutoHeight(true);
    CLeaf content(100, 50);
    layout.AddChild(&content, Aligned(0, 0), LayoutOwnership::NotOwned);
    layout.Update(SGUIPoint{10, 20});
    // Margins of 6 on both sides add 12, the frame 8 across and 28 down: 120 × 90 outside, 112 ×
    // 62 inside.
    EXPECT_EQ(frame.GetSize(), (SGUISize{100 + 12 + 8, 50 + 12 + 28}));
    EXPECT_EQ(frame.GetClientSize(), (SGUISize{112, 62}));
    EXPECT_EQ(frame.GetScreenPosition(), (SGUIPoint{10, 20}));
    EXPECT_EQ(content.placed, (SGUIPoint{4 + 6, 24 + 6}));
}

} // namespace
