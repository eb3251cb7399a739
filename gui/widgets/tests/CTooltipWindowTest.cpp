// Tooltips over a widget: the control made for the tool, the tool's mouse
// relayed to it on the virtual clock, and a parameter's value as the text.

#include "WidgetTestSupport.h"
#include "gui/widgets/CParamTooltip.h"
#include "gui/widgets/CTooltip.h"
#include "platform/CommCtrl.h"

using namespace widget_test;

namespace
{

class TooltipWindowTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the two tools are created in its host window.
        WidgetTest::SetUp();
        CreateIn(tool, 20, 20, 60, 40);
        CreateIn(other, 200, 20, 60, 40);
    }
    static bool Shown(HWND tip) { return ::IsWindowVisible(tip) != FALSE; }
    /** Waits `ms` on the virtual clock and says whether the tip then shows. */
    static bool ShownAfter(HWND tip, uint32_t ms)
    {
        // Waits add up from call to call: 299 ms and then 1 ms make a delay of 300 ms.
        headless::AdvanceTime(ms);
        return Shown(tip);
    }
    static int Height(HWND tip)
    {
        RECT rect{};
        ::GetWindowRect(tip, &rect);
        return rect.bottom - rect.top;
    }
    static int Width(HWND tip)
    {
        RECT rect{};
        ::GetWindowRect(tip, &rect);
        return rect.right - rect.left;
    }
    static void Leave()
    {
        // The point lies outside both tools, which span x 20 to 80 and x 200 to 260, so neither
        // has the pointer afterwards.
        MoveTo(300, 250);
        headless::PumpUntilIdle();
    }

    // Declared before the two widgets because both take its address: it is built first and
    // destroyed last. Its wide range lets the text grow from "1.0 " to "12345.5 ".
    CRecordingParameter parameter{ParamTypeReal, 0.0f, 100000.0f, 0.0f, 1.0f};
    CTestParamWidget tool{&parameter};
    CTestParamWidget other{&parameter};
};

TEST_F(TooltipWindowTest, ControlIsMadeForTheToolWithTheStyleAndAnEmptyText)
{
    struct Case
    {
        int32_t style;
        DWORD expected;
    };
    // 67 is TTS_BALLOON (64) plus TTS_NOPREFIX (2) and TTS_ALWAYSTIP (1), and 3 is the last two
    // alone. A style of 7 also gives 3, so the argument is a choice and not a set of bits handed
    // to the control.
    for (const Case& c : {Case{CTooltipWindow::kBalloonStyle, 67}, Case{0, 3}, Case{7, 3}})
    {
        CTooltip tip(c.style);
        ASSERT_TRUE(tip.Create(&tool)) << "made as a child of its tool, attached to it";
        // The mask keeps the low byte, where the tooltip's own style bits are, and drops the
        // general window styles above it.
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(tip.GetHandle(), GWL_STYLE)) & 0xFF, c.expected);
        EXPECT_EQ(::SendMessageA(tip.GetHandle(), TTM_GETTOOLCOUNT, 0, 0), 1);
        EXPECT_FALSE(Shown(tip.GetHandle()));
        // No text yet: nothing shows, not the "No text" of the tool record.
        MoveTo(30, 30);
        EXPECT_FALSE(ShownAfter(tip.GetHandle(), 2000)) << c.style;
        // Without leaving, the next case would start with the pointer already at (30, 30), and its
        // move would be no move at all.
        Leave();
    }
    CTooltip unattached(0);
    EXPECT_FALSE(unattached.AttachToWindow(nullptr));
    EXPECT_EQ(unattached.GetHandle(), nullptr);
}

TEST_F(TooltipWindowTest, RelayedMovesShowTheTipAfterTheDelayAndAPressHidesItUntilRelease)
{
    CTooltip tip(CTooltipWindow::kBalloonStyle);
    // Set before the control exists, so the object has to keep the text and hand it over in
    // Create.
    tip.SetText("Gain");
    ASSERT_TRUE(tip.Create(&tool));
    HWND handle = tip.GetHandle();
    ::SendMessageA(handle, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
    ::SendMessageA(handle, TTM_SETDELAYTIME, TTDT_RESHOW, 300);
    MoveTo(30, 30);
    // The two waits pin the delay exactly: still hidden at 299 ms, shown at 300.
    EXPECT_FALSE(ShownAfter(handle, 299));
    EXPECT_TRUE(ShownAfter(handle, 1));

    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FALSE(Shown(handle)) << "a press hides it";
    MoveTo(32, 32);
    EXPECT_FALSE(ShownAfter(handle, 2000)) << "and keeps it hidden while held";
    headless::MouseUp(headless::MouseButton::Left);
    // The release alone is not enough here: a fresh move over the tool starts the delay again, and
    // the full 300 ms pass before the check.
    MoveTo(34, 34);
    EXPECT_TRUE(ShownAfter(handle, 300)) << "after the release it comes back";

    // Leaving resets it; with show-on-click, a press shows it rather than hiding it.
    Leave();
    EXPECT_FALSE(Shown(handle));
    // Changed on a control that already exists, so it must take effect without a new Create.
    tip.SetShowOnClick(true);
    MoveTo(30, 30);
    headless::MouseDown(headless::MouseButton::Left);
    // The button is still down at this check, the very condition that kept the tip hidden above.
    EXPECT_TRUE(ShownAfter(handle, 300));
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_TRUE(Shown(handle));
}

TEST_F(TooltipWindowTest, ParameterTipFollowsTheValueWhileShownAndKeepsLineBreaks)
{
    CParamTooltip tip(&parameter, CTooltipWindow::kPlainStyle);
    ASSERT_TRUE(tip.Create(&tool));
    HWND handle = tip.GetHandle();
    // The text comes from the parameter without a SetText. The trailing space belongs to the
    // default format: the "{value}" template below gives none.
    EXPECT_STREQ(tip.GetText(), "1.0 ");
    MoveTo(30, 30);
    ASSERT_TRUE(ShownAfter(handle, 2000));
    // Both sizes are taken while the first text shows, as the base for the two comparisons that
    // follow.
    const int narrow = Width(handle);
    const int oneLine = Height(handle);
    EXPECT_TRUE(headless::WritePng(headless::CaptureWindow(handle), SnapshotPath("gui_widgets_tooltip_plain.png")));
    parameter.SetValue(12345.5f);
    headless::PumpUntilIdle();
    EXPECT_STREQ(tip.GetText(), "12345.5 ");
    EXPECT_TRUE(Shown(handle)) << "still shown";
    EXPECT_GT(Width(handle), narrow) << "with the new text";

    tip.GetFormatter().SetTemplate("Gain\n{value}");
    headless::PumpUntilIdle();
    EXPECT_STREQ(tip.GetText(), "Gain\n12345.5");
    // The margin of 8 pixels asks for a real second line, which a small change in padding would
    // not satisfy.
    EXPECT_GT(Height(handle), oneLine + 8) << "two lines";
    EXPECT_TRUE(headless::WritePng(headless::CaptureWindow(handle), SnapshotPath("gui_widgets_tooltip_lines.png")));
}

TEST_F(TooltipWindowTest, BalloonSnapshotAndTheToolsDestructionTakesTheControlAlong)
{
    CTooltip balloon(CTooltipWindow::kBalloonStyle);
    balloon.SetText("Threshold\n-12.0 dB");
    // On the heap, so that the tool can be destroyed while the tooltip object lives on.
    auto* doomed = new CTestParamWidget(&parameter);
    CreateIn(*doomed, 100, 100, 40, 40);
    ASSERT_TRUE(balloon.Create(doomed));
    HWND handle = balloon.GetHandle();
    MoveTo(110, 110);
    ASSERT_TRUE(ShownAfter(handle, 2000));
    EXPECT_TRUE(headless::WritePng(headless::CaptureWindow(handle), SnapshotPath("gui_widgets_tooltip_balloon.png")));
    delete doomed;
    headless::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(handle));
    // The object has to notice that its window went with the tool and drop the handle; a stale one
    // would reach the SetText below.
    EXPECT_EQ(balloon.GetHandle(), nullptr);
    // With no control left the call must simply return. Nothing is checked after it: getting
    // through is the test.
    balloon.SetText("after");
}

} // namespace
