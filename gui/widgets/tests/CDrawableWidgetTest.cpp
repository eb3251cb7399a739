/*
 * Puts a widget over a colour drawable into a host window and checks that the drawable drives it:
 * a new colour reaches the screen, a new size resizes the widget, and a drawable that has been
 * replaced no longer has any effect. The tests change an object, pump the message queue and then
 * read the host's pixels, the widget's size or the redraw count.
 */
#include "WidgetTestSupport.h"

#include "gui/draw/CGUIDrawable.h"

namespace
{

class CDrawableWidgetTest : public widget_test::WidgetTest
{
};

/** A widget over a colour drawable that counts its redraws. */
class CColourWidget : public CDrawableWidget
{
public:
    CColourWidget() : CDrawableWidget(false), windowHandler(GetWindowHandler(), this)
    {
        SetHandlers(&windowHandler, nullptr, nullptr);
    }
    // windowHandler is destroyed before the base class destructor runs, so the parts are detached
    // here, while it still exists.
    ~CColourWidget() override { DetachParts(); }
    void Redraw() override
    {
        ++redraws;
        CDrawableWidget::Redraw();
    }

    CWidgetWindowHandler windowHandler;
    int redraws = 0;
};

TEST_F(CDrawableWidgetTest, TheWindowShowsItsDrawableTakesItsSizeAndRepaintsWhenItChanges)
{
    CGUIColorDrawable colour;
    colour.SetColor(SRGBColor{200, 0, 0});
    CGUIColorDrawable other;
    other.SetSize(SGUISize{60, 25});
    CColourWidget widget;
    widget.SetDrawable(&colour);
    CreateIn(widget, 10, 10, 30, 20);
    EXPECT_EQ(headless::CaptureWindow(host).At(15, 15) & 0xFFFFFF, 0xC80000u);

    colour.SetColor(SRGBColor{0, 0, 200});
    headless::PumpUntilIdle();
    EXPECT_EQ(headless::CaptureWindow(host).At(15, 15) & 0xFFFFFF, 0x0000C8u);

    colour.SetSize(SGUISize{60, 25});
    headless::PumpUntilIdle();
    EXPECT_EQ(widget.GetSize(), (SGUISize{60, 25}));
    // With the widget at (10, 10), the point (65, 30) lies inside 60 x 25 but outside the former
    // 30 x 20, so it shows the colour only if the window has grown.
    EXPECT_EQ(headless::CaptureWindow(host).At(65, 30) & 0xFFFFFF, 0x0000C8u);

    // Another drawable: the old one is no longer followed.
    widget.SetDrawable(&other);
    colour.SetSize(SGUISize{5, 5});
    headless::PumpUntilIdle();
    EXPECT_EQ(widget.GetSize(), (SGUISize{60, 25}));
    EXPECT_EQ(headless::CaptureWindow(host).At(15, 15) & 0xFFFFFF, 0x000000u);
}

TEST_F(CDrawableWidgetTest, TheWidgetRedrawsOnceItsWindowIsCreatedAndOnEachEnableChange)
{
    CGUIColorDrawable colour;
    CColourWidget widget;
    widget.SetDrawable(&colour);
    // Created disabled, as a skin may ask: no enable change comes, so the creation has to bring it up to
    // date.
    widget.SetEnabled(false);
    CreateIn(widget, 10, 10, 30, 20);
    EXPECT_EQ(widget.redraws, 1);
    widget.SetEnabled(true);
    headless::PumpUntilIdle();
    // Taken after pumping, so that redraws from the first enabling do not enter the differences
    // below.
    const int before = widget.redraws;
    widget.SetEnabled(false);
    headless::PumpUntilIdle();
    EXPECT_EQ(widget.redraws, before + 1);
    widget.SetEnabled(true);
    headless::PumpUntilIdle();
    EXPECT_EQ(widget.redraws, before + 2);
}

} // namespace
