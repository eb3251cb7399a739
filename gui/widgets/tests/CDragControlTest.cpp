/*
 * Checks how pointer input on a parameter widget turns into edits of its parameter: drags, wheel
 * notches, the right button, and the double click that opens a value editor. A test puts a widget
 * on a recording parameter, places it in the host window, sends headless input and pumps until
 * idle before it reads the value. The recorded edits then show whether the sets fell inside a
 * begin and end pair. Shift links the keyboard to the pointer: while it is held, travel and wheel
 * steps count for a tenth.
 */
#include "WidgetTestSupport.h"

#include "params/IParamInfo.h"

namespace
{

using headless::MouseButton;
using widget_test::CRecordingParameter;
using widget_test::CTestParamWidget;
using widget_test::CTestValueEditor;
using widget_test::CTestValueEditorFactory;
using widget_test::SEdit;

// Adds nothing to WidgetTest but a suite name of its own; GoogleTest builds a fresh fixture object
// for each TEST_F.
class CDragControlTest : public widget_test::WidgetTest
{
};

/** The widget sits at (10, 10) in the host, 40 × 40; drags start at its centre. */
constexpr int kCentre = 30;

// The value changes by travel divided by pixel range and stops at the ends of the parameter: 20
// pixels down from 1.0 over a range of 40 gives 0.5, while 100 up from 0.5 would come to 3.0 and
// ends at 1.0. Up counts as positive. A horizontal drag counts rightward travel and ignores the
// vertical part, which is why one case also moves by -40 in y.
TEST_F(CDragControlTest, ADragMovesByItsTravelOverThePixelRangeInsideOneGesture)
{
    struct Case
    {
        const char* what;
        bool horizontal;
        float pixelRange;
        float start;
        int dx;
        int dy;
        float expected;
    };
    const Case cases[] = {
        {"40 pixels up", false, 40.0f, 0.0f, 0, -40, 1.0f},
        {"20 pixels down from the top", false, 40.0f, 1.0f, 0, 20, 0.5f},
        {"past the end stops there", false, 40.0f, 0.5f, 0, -100, 1.0f},
        {"horizontal, 20 to the right", true, 40.0f, 0.0f, 20, -40, 0.5f},
        {"horizontal, 10 to the left", true, 40.0f, 0.5f, -10, 0, 0.25f},
        {"pixel range 100, 50 up", false, 100.0f, 0.0f, 0, -50, 0.5f},
        {"pixel range 0 moves nothing", false, 0.0f, 0.25f, 0, -40, 0.25f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, c.start);
        CTestParamWidget widget(&parameter);
        widget.drag.SetHorizontal(c.horizontal);
        widget.drag.SetPixelRange(c.pixelRange);
        CreateIn(widget, 10, 10, 40, 40);
        MoveTo(kCentre, kCentre);
        headless::MouseDown(MouseButton::Left);
        // In steps, leaving the widget on the way: the capture keeps the moves coming.
        for (int i = 1; i <= 4; ++i)
        {
            // Multiplying before dividing lands the fourth step exactly on the full travel: a dx
            // of -10 passes through -2, -5 and -7 to -10, whereas steps of -10 / 4 would end at
            // -8.
            MoveTo(kCentre + c.dx * i / 4, kCentre + c.dy * i / 4);
        }
        headless::PumpUntilIdle();
        EXPECT_TRUE(widget.drag.IsDragging());
        headless::MouseUp(MouseButton::Left);
        headless::PumpUntilIdle();

        EXPECT_FLOAT_EQ(parameter.GetValue(), c.expected);
        EXPECT_FALSE(widget.drag.IsDragging());
        EXPECT_FALSE(widget.HasCapture());
        // The gesture belongs to the press and release, not to a change of value: the case with
        // pixel range 0 must record one begin and one end as well.
        EXPECT_EQ(parameter.Count(SEdit::Begin), 1);
        EXPECT_EQ(parameter.Count(SEdit::End), 1);
        EXPECT_EQ(parameter.edits.front().kind, SEdit::Begin);
        EXPECT_EQ(parameter.edits.back().kind, SEdit::End);
        for (const SEdit& edit : parameter.edits)
        {
            EXPECT_TRUE(edit.kind != SEdit::Set || edit.inGesture);
        }
        headless::PumpUntilIdle();
    }
}

// A change of speed applies only to the travel that follows it. If the whole drag were scaled
// anew, 21 pixels at a tenth would give 0.0525 and the value would jump down from 0.5.
TEST_F(CDragControlTest, ShiftMidDragGivesATenthOfTheSpeedWithoutAJump)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CTestParamWidget widget(&parameter);
    CreateIn(widget, 10, 10, 40, 40);
    MoveTo(kCentre, kCentre);
    headless::MouseDown(MouseButton::Left);
    MoveTo(kCentre, kCentre - 20);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.5f);

    headless::KeyDown(VK_SHIFT);
    headless::PumpUntilIdle();
    EXPECT_TRUE(widget.control.IsFineMode());
    // The first move after the key carries on from where the pointer was.
    MoveTo(kCentre, kCentre - 21);
    headless::PumpUntilIdle();
    // A pixel at full speed is worth 1 / 40 = 0.025, so this fine one adds 0.0025 to 0.5. Ten fine
    // pixels, up to offset 30, make 0.525.
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.5025f);
    MoveTo(kCentre, kCentre - 30);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.525f);

    headless::KeyUp(VK_SHIFT);
    MoveTo(kCentre, kCentre - 31);
    headless::PumpUntilIdle();
    EXPECT_FALSE(widget.control.IsFineMode());
    // The pixel from offset 30 to 31 counts in full again: 0.525 + 0.025. The three up to offset
    // 34 add 0.075 more, which gives 0.625.
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.55f);
    MoveTo(kCentre, kCentre - 34);
    // The release follows the last move with no pump between them, and that move must still reach
    // the value.
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.625f);
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
}

TEST_F(CDragControlTest, ShiftHeldBeforeTheWidgetHadTheFocusStillGivesAFineDrag)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CRecordingParameter otherParameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CTestParamWidget widget(&parameter);
    CTestParamWidget focused(&otherParameter);
    CreateIn(widget, 10, 10, 40, 40);
    CreateIn(focused, 100, 10, 40, 40);
    focused.SetFocus(true);
    // The key goes to the window with the focus: the widget pressed afterwards never hears of it, and only
    // the pointer's events tell it.
    headless::KeyDown(VK_SHIFT);
    headless::PumpUntilIdle();
    MoveTo(kCentre, kCentre);
    headless::MouseDown(MouseButton::Left);
    MoveTo(kCentre, kCentre - 20);
    headless::PumpUntilIdle();
    // Twenty fine pixels give 20 / 400 = 0.05. The four after Shift is released count in full and
    // add 4 / 40 = 0.1.
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.05f);
    headless::KeyUp(VK_SHIFT);
    MoveTo(kCentre, kCentre - 24);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.15f) << "released mid-drag: full speed again, without a jump";
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
}

TEST_F(CDragControlTest, EachWheelNotchStepsInsideAGestureOfItsOwn)
{
    struct Case
    {
        const char* what;
        // -1 selects a continuous scale. Any other count here includes both ends, so 11 positions
        // lie ten steps of 0.1 apart and a single position leaves no step to take.
        int32_t positions;
        bool fine;
        float start;
        int delta;
        float expected;
    };
    // A notch on the continuous scale is worth 1 / 40 = 0.025, and Shift divides either kind of
    // step by ten: 0.025 becomes 0.0025, and 0.1 becomes 0.01.
    const Case cases[] = {
        {"continuous: a pixel of drag", -1, false, 0.0f, WHEEL_DELTA, 0.025f},
        {"continuous, fine", -1, true, 0.0f, WHEEL_DELTA, 0.0025f},
        {"continuous, down", -1, false, 0.5f, -WHEEL_DELTA, 0.475f},
        {"11 positions, two notches", 11, false, 0.0f, 2 * WHEEL_DELTA, 0.2f},
        {"11 positions, fine", 11, true, 0.0f, WHEEL_DELTA, 0.01f},
        {"a single position stays", 1, false, 0.0f, WHEEL_DELTA, 0.0f},
        {"part of a notch is none", -1, false, 0.5f, WHEEL_DELTA / 2, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, c.start);
        CTestParamWidget widget(&parameter);
        widget.control.SetPositionsCount(c.positions);
        CreateIn(widget, 10, 10, 40, 40);
        // Windows delivers wheel messages to the window with the focus, so the widget needs the
        // focus here.
        widget.SetFocus(true);
        if (c.fine)
        {
            headless::KeyDown(VK_SHIFT);
        }
        headless::MouseWheel(c.delta);
        headless::PumpUntilIdle();
        // Shift is released in every case, pressed or not, so that the next pass of the loop
        // starts without it.
        headless::KeyUp(VK_SHIFT);
        headless::PumpUntilIdle();
        EXPECT_NEAR(parameter.GetValue(), c.expected, 1e-6f);
        EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    }
}

TEST_F(CDragControlTest, TheRightButtonSetsTheDefaultInAGestureThatItsReleaseEnds)
{
    // After the type come the minimum, maximum, default and starting value, so the press has to
    // take the value from 1.0 to 7.5.
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 10.0f, 7.5f, 1.0f);
    CTestParamWidget widget(&parameter);
    CreateIn(widget, 10, 10, 40, 40);
    MoveTo(kCentre, kCentre);
    headless::MouseDown(MouseButton::Right);
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 7.5f);
    // The press alone has already set the default, but the gesture stays open until the button
    // comes up.
    EXPECT_TRUE(parameter.IsChanging());
    headless::MouseUp(MouseButton::Right);
    headless::PumpUntilIdle();
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
}

TEST_F(CDragControlTest, ADoubleClickOpensOneValueEditorAtThePointerThroughTheControlsFactory)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    // The factory and the parameter stand outside the block so that they outlive the widget that
    // uses them. The end of the block destroys the widget before the final count of living
    // editors.
    CTestValueEditorFactory factory;
    {
        CTestParamWidget widget(&parameter);
        CreateIn(widget, 10, 10, 40, 40);
        auto doubleClick = []
        {
            headless::MouseDown(MouseButton::Left);
            headless::MouseUp(MouseButton::Left);
            headless::MouseDown(MouseButton::Left);
            headless::MouseUp(MouseButton::Left);
            headless::PumpUntilIdle();
        };

        // Without a factory nothing opens.
        widget.control.SetValueEditorFactory(nullptr);
        MoveTo(20, 25);
        doubleClick();
        EXPECT_EQ(widget.drag.GetValueEditor(), nullptr);

        widget.control.SetValueEditorFactory(&factory);
        doubleClick();
        CTestValueEditor* first = factory.last;
        // A count of one also proves that the earlier double click, without a factory, made
        // nothing. ASSERT leaves the test here on failure, before the editor pointer is
        // dereferenced.
        ASSERT_EQ(factory.made, 1);
        EXPECT_EQ(widget.drag.GetValueEditor(), first);
        EXPECT_EQ(first->parameter, static_cast<IParam*>(&parameter));
        // The editor is created hidden and shown afterwards, so its state at creation and its
        // state now differ.
        EXPECT_FALSE(first->createdVisible);
        EXPECT_TRUE(first->IsShown());
        // The pointer was moved in host coordinates; adding the host's origin turns (20, 25) into
        // the expected screen position.
        EXPECT_EQ(first->GetScreenPosition(), (SGUIPoint{kHostX + 20, kHostY + 25}));
        EXPECT_EQ(CTestValueEditor::s_alive, 1);

        // The next one replaces it.
        MoveTo(40, 45);
        headless::AdvanceTime(1000);
        doubleClick();
        EXPECT_EQ(factory.made, 2);
        EXPECT_EQ(factory.last->GetScreenPosition(), (SGUIPoint{kHostX + 40, kHostY + 45}));
        // Two editors made but one alive means that opening the second destroyed the first.
        EXPECT_EQ(CTestValueEditor::s_alive, 1);
    }
    // The handler deletes its box with the widget.
    EXPECT_EQ(CTestValueEditor::s_alive, 0);
}

} // namespace
