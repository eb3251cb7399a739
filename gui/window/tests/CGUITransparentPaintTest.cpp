#include "ToolkitTestSupport.h"

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawContext.h"
#include "gui/draw/GUIBitmapFunctions.h"
#include "gui/window/GUIWindowHelpers.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using CGUIMessageWindowTest = ToolkitTest;

TEST_F(CGUIMessageWindowTest, MovingAWindowRepaintsTheTransparentWindowOverItsOldAndNewPlace)
{
    CSolidBackground blue(RGB(0, 0, 200));
    CTestWindow mover;
    mover.background = &blue;
    CreateChild(mover, 0, 0, 40, 40);
    CTestWindow glass;
    glass.background = &blue;
    CreateChild(glass, 0, 0, 200, 100);
    glass.BringToTop();
    glass.GetOpacity()->SetOpacity(0.5f);
    headless::PumpUntilIdle();

    mover.SetPosition(SGUIPoint{100, 50});
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(glass.GetHandle(), &update, FALSE));
    // The old place (0, 0)-(40, 40) and the new one (100, 50)-(140, 90) both need repainting.
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.right, 140);
    EXPECT_EQ(update.bottom, 90);
}

/** Two colours in a pattern tied to the window's origin, so a picture copied to the wrong place shows. */
class CCheckedBackground : public CGUIDrawable
{
public:
    CCheckedBackground(COLORREF first, COLORREF second) : first(first), second(second) {}
    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override
    {
        const SGUIRect area = AreaOf(rect);
        for (int32_t y = area.y; y < area.y + area.height; ++y)
        {
            for (int32_t x = area.x; x < area.x + area.width; ++x)
            {
                context.FillRect(SGUIRect{x, y, 1, 1},
                                 SRGBColor::FromCOLORREF((x / 7 + y / 5) % 2 == 0 ? first : second));
            }
        }
    }
    bool HitTest(const SGUIPoint&) override { return true; }
    bool IsTransparent() override { return transparent; }

    COLORREF first;
    COLORREF second;
    bool transparent = false;
};

/** A transparent meter: a bar `value` pixels long from the left, with what lies beneath elsewhere. */
class CBarMeter : public CGUIDrawable
{
public:
    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override
    {
        context.FillRect(IntersectRects(AreaOf(rect), SGUIRect{0, 4, value, GetSize().height - 8}),
                         SRGBColor{240, 240, 0});
    }
    bool HitTest(const SGUIPoint&) override { return true; }
    bool IsTransparent() override { return true; }

    int32_t value = 10;
};

/** The editor's area in the tree below. */
constexpr SGUIRect kEverything{0, 0, 200, 100};

/** The editor's background, a transparent panel on it, a sibling below the meter inside the panel, the meter.
 */
struct STree
{
    CCheckedBackground editorPicture{RGB(90, 10, 10), RGB(10, 90, 10)};
    CCheckedBackground otherPicture{RGB(10, 10, 90), RGB(90, 90, 10)};
    CCheckedBackground panelPicture{RGB(0, 0, 0), RGB(200, 200, 200)};
    CCheckedBackground siblingPicture{RGB(30, 30, 150), RGB(150, 30, 30)};
    CBarMeter bar;
    CTestWindow editor;
    CTestWindow panel;
    CTestWindow sibling;
    CTestWindow meter;
};

/** A change to the tree, and whether the meter's kept picture must be painted anew after it. */
struct SCase
{
    const char* name;
    std::function<void(STree&)> change;
    bool paintsBeneath;
};

/** The changes the kept picture must follow (or, for the value alone, survive). */
std::vector<SCase> BeneathChanges()
{
    return {
        {"the meter's value", [](STree& tree) { tree.bar.value = 70; }, false},
        {"the editor's picture",
         [](STree& tree)
         {
             tree.editorPicture.first = RGB(250, 120, 0);
             tree.editor.Invalidate(kEverything);
         },
         true},
        {"the editor's background swapped for another (a new skin)",
         [](STree& tree)
         {
             tree.editor.background = &tree.otherPicture;
             tree.editor.Invalidate(kEverything);
         },
         true},
        {"the panel's picture",
         [](STree& tree)
         {
             tree.panelPicture.second = RGB(0, 200, 90);
             tree.panel.Invalidate(SGUIRect{0, 0, 150, 80});
         },
         true},
        {"the sibling's picture",
         [](STree& tree)
         {
             tree.siblingPicture.first = RGB(255, 255, 255);
             tree.sibling.Invalidate(SGUIRect{0, 0, 40, 30});
         },
         true},
        {"the sibling hidden", [](STree& tree) { tree.sibling.SetVisible(false); }, true},
        {"the sibling moved",
         [](STree& tree) {
             tree.sibling.SetPosition(SGUIPoint{60, 35});
         },
         true},
        {"the meter moved",
         [](STree& tree) {
             tree.meter.SetPosition(SGUIPoint{25, 20});
         },
         true},
        {"the meter resized",
         [](STree& tree) {
             tree.meter.SetSize(SGUISize{90, 40});
         },
         true},
        {"the editor's picture changed while the panel was hidden",
         [](STree& tree)
         {
             tree.panel.SetVisible(false);
             headless::PumpUntilIdle();
             tree.editorPicture.second = RGB(0, 250, 250);
             tree.editor.Invalidate(kEverything);
             headless::PumpUntilIdle();
             tree.panel.SetVisible(true);
         },
         true},
    };
}

/** The pixels of `shown` that differ from a fresh paint of every window's drawable, bottom up, from `root`.
 */
int DifferingFromAFreshPaint(CGUIWindow* root, const headless::Image& shown)
{
    CGUIDIBSection section(SGUISize{kEverything.width, kEverything.height}, 32);
    std::unique_ptr<IGUIDrawContext> context(section.CreateDrawContext(nullptr));
    PaintTree(root, *context, kEverything);
    int differing = 0;
    for (int32_t y = 0; y < kEverything.height; ++y)
    {
        for (int32_t x = 0; x < kEverything.width; ++x)
        {
            const SRGBColor fresh = GetBitmapPixel(section, SGUIPoint{x, y});
            const uint32_t expected = (uint32_t{fresh.red} << 16) | (uint32_t{fresh.green} << 8) | fresh.blue;
            differing += (shown.At(x, y) & 0xFFFFFFu) != expected ? 1 : 0;
        }
    }
    return differing;
}

TEST_F(CGUIMessageWindowTest, WhatLiesBeneathATransparentWindowIsKeptUntilAnyOfItChanges)
{
    // After each change the meter moves once more, as it does every frame, and the editor must look as it
    // does after a full paint of everything.
    for (const SCase& test : BeneathChanges())
    {
        SCOPED_TRACE(test.name);
        STree tree;
        tree.panelPicture.transparent = true;
        tree.editor.background = &tree.editorPicture;
        CreateChild(tree.editor, 0, 0, 200, 100);
        tree.panel.background = &tree.panelPicture;
        CreateChild(tree.panel, 10, 10, 150, 80, tree.editor.GetHandle());
        tree.sibling.background = &tree.siblingPicture;
        CreateChild(tree.sibling, 20, 20, 40, 30, tree.panel.GetHandle());
        tree.meter.background = &tree.bar;
        CreateChild(tree.meter, 15, 15, 100, 50, tree.panel.GetHandle());
        tree.meter.BringToTop();
        headless::PumpUntilIdle();
        for (int32_t value : {20, 25})
        {
            tree.bar.value = value;
            tree.meter.Invalidate(SGUIRect{0, 0, 100, 50});
            headless::PumpUntilIdle();
        }
        const int painted = tree.meter.GetBeneathPaintCount();
        ASSERT_GE(painted, 1);

        test.change(tree);
        headless::PumpUntilIdle();
        // The first frame after a change paints beneath directly, the second paints the picture anew.
        for (int frame = 0; frame < 2; ++frame)
        {
            SCOPED_TRACE(frame);
            tree.bar.value += 5;
            const SGUISize meterSize = tree.meter.GetClientSize();
            tree.meter.Invalidate(SGUIRect{0, 0, meterSize.width, meterSize.height});
            headless::PumpUntilIdle();
            const headless::Image kept = headless::CaptureWindow(host);

            const int differing = DifferingFromAFreshPaint(&tree.editor, kept);
            EXPECT_EQ(differing, 0);
            if (differing != 0)
            {
                headless::WritePng(kept, std::string("beneath-kept-") + test.name + ".png");
            }
        }
        EXPECT_EQ(tree.meter.GetBeneathPaintCount(), painted + (test.paintsBeneath ? 1 : 0));
    }
}

} // namespace
