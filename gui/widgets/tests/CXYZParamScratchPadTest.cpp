/*
 * Drives a pad for three parameters by mouse, wheel and keys: dragging moves x and y by the
 * pointer's travel, the wheel moves z, and keys or the right button step or reset them. The
 * fixture places one pad in the host window, and each test sends input, pumps the messages, then
 * compares the values and the recorded edits. Those edits show whether a change lay inside a
 * gesture and whether the gesture was closed again. The last test covers opening a value editor
 * for z.
 */
#include "WidgetTestSupport.h"

#include "gui/widgets/CXYZParamScratchPad.h"
#include "params/IParamInfo.h"

namespace
{

using headless::MouseButton;
using widget_test::CRecordingParameter;
using widget_test::CTestValueEditorFactory;
using widget_test::SEdit;

constexpr int kPadX = 20;
constexpr int kPadY = 20;

class CXYZParamScratchPadTest : public widget_test::WidgetTest
{
protected:
    // The defaults 0.2, 0.4 and 0.6 differ from one another and from the start values, so a reset
    // that mixes up the axes or does nothing is noticed.
    CXYZParamScratchPadTest()
        : x(ParamTypeReal, 0.0f, 1.0f, 0.2f, 0.0f), y(ParamTypeReal, 0.0f, 1.0f, 0.4f, 0.0f),
          z(ParamTypeReal, 0.0f, 1.0f, 0.6f, 0.5f), pad(&x, &y, &z)
    {
    }
    void SetUp() override
    {
        WidgetTest::SetUp();
        CreateIn(pad, kPadX, kPadY, 150, 150);
    }
    /** A left-button drag from (fromX, fromY) by (dx, dy) pixels, in pad coordinates. */
    static void Drag(int fromX, int fromY, int dx, int dy)
    {
        // Apart in time, so that one press and the next make no double click.
        headless::AdvanceTime(1000);
        MoveTo(kPadX + fromX, kPadY + fromY);
        headless::MouseDown(MouseButton::Left);
        // One move straight to the end: the value must follow from the whole distance, not from
        // the number of moves.
        MoveTo(kPadX + fromX + dx, kPadY + fromY + dy);
        headless::MouseUp(MouseButton::Left);
        headless::PumpUntilIdle();
    }

    CRecordingParameter x;
    CRecordingParameter y;
    CRecordingParameter z;
    CXYZParamScratchPad pad;
};

TEST_F(CXYZParamScratchPadTest, DraggingMovesXAndYByThePointersTravelOverTheirRanges)
{
    struct Case
    {
        int range;
        int dx;
        int dy;
        float x;
        float y;
    };
    // The first case must stay first, since the ranges set by later cases remain on the pad. 20
    // pixels over 40 give 0.5, and moving up, a negative dy, raises y. With a range of 100, 25 and
    // -75 pixels give 0.25 and 0.75.
    const Case cases[] = {
        {-1, 20, -20, 0.5f, 0.5f}, // the default range of 40
        {100, 50, 0, 0.5f, 0.0f},     {100, 0, -50, 0.0f, 0.5f},
        {100, 25, -75, 0.25f, 0.75f}, {0, 50, -50, 0.0f, 0.0f}, // a range of 0 leaves its direction still
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.range);
        x.SetValue(0.0f);
        y.SetValue(0.0f);
        if (c.range != -1)
        {
            pad.SetXPixelRange(c.range);
            pad.SetYPixelRange(c.range);
        }
        // The log is emptied after the values are put back, so that only the drag is counted.
        x.edits.clear();
        y.edits.clear();
        Drag(75, 100, c.dx, c.dy);
        EXPECT_FLOAT_EQ(x.GetValue(), c.x);
        EXPECT_FLOAT_EQ(y.GetValue(), c.y);
        // One gesture on each of x and y, and none on z.
        EXPECT_EQ(x.Count(SEdit::Begin), 1);
        EXPECT_EQ(y.Count(SEdit::End), 1);
        EXPECT_FALSE(x.IsChanging() || y.IsChanging());
        EXPECT_EQ(z.edits.size(), 0u);
    }
    // The range set on the pad reaches the key control too: 0 is what the last case left.
    EXPECT_EQ(pad.GetKeyControl().GetXRange(), 0.0f);
}

TEST_F(CXYZParamScratchPadTest, ShiftMidDragContinuesATenthAsFastWithoutAJump)
{
    pad.SetXPixelRange(100);
    MoveTo(kPadX + 10, kPadY + 10);
    headless::MouseDown(MouseButton::Left);
    // 40 pixels over a range of 100 give 0.4.
    MoveTo(kPadX + 50, kPadY + 10);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(x.GetValue(), 0.4f);
    headless::KeyDown(VK_SHIFT);
    headless::PumpUntilIdle();
    // Shift changes the speed from here on only. Applied to the travel since the press, it would
    // pull x back to 0.04.
    EXPECT_FLOAT_EQ(x.GetValue(), 0.4f);
    // 50 pixels at a tenth of the speed add 50 / 100 / 10 = 0.05.
    MoveTo(kPadX + 100, kPadY + 10);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(x.GetValue(), 0.45f);
    headless::KeyUp(VK_SHIFT);
    // Full speed again from where x stands: 10 pixels add 0.1 to 0.45.
    MoveTo(kPadX + 110, kPadY + 10);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(x.GetValue(), 0.55f);
}

TEST_F(CXYZParamScratchPadTest, TheWheelStepsZByAPositionOrByItsRange)
{
    MoveTo(kPadX + 10, kPadY + 10);
    z.SetValue(0.0f);
    z.edits.clear();
    // Five positions are four steps of 0.25, so three notches reach 0.75.
    pad.GetZControl().SetPositionsCount(5);
    headless::MouseWheel(3 * WHEEL_DELTA);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(z.GetValue(), 0.75f);
    EXPECT_TRUE(z.OneGestureAroundEverySet());

    z.SetValue(0.0f);
    // With -1 there are no positions, and a notch is one part in 40, the default range: 3 / 40 =
    // 0.075.
    pad.GetZControl().SetPositionsCount(-1);
    headless::MouseWheel(3 * WHEEL_DELTA);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(z.GetValue(), 0.075f);
    EXPECT_EQ(x.edits.size() + y.edits.size(), 0u);
}

TEST_F(CXYZParamScratchPadTest, OlderGenerationAWheelStepChangesZOutsideAnyGesture)
{
    // Unframed leaves out the Begin and End around a wheel step, so the log below holds a lone
    // Set.
    pad.GetDragControl().SetWheelGesture(EWheelGesture::Unframed);
    MoveTo(kPadX + 10, kPadY + 10);
    pad.GetZControl().SetPositionsCount(5);
    z.SetValue(0.0f);
    z.edits.clear();
    headless::MouseWheel(WHEEL_DELTA);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(z.GetValue(), 0.25f);
    ASSERT_EQ(z.edits.size(), 1u);
    EXPECT_EQ(z.edits[0].kind, SEdit::Set);
    EXPECT_FALSE(z.edits[0].inGesture);
}

TEST_F(CXYZParamScratchPadTest, KeysStepEachAxisAndPlusRaisesZWhateverItsDirection)
{
    pad.SetFocus(true);
    headless::PumpUntilIdle();
    // The values add up from step to step: page up moves y by five steps, from 1 / 40 to 6 / 40,
    // and x keeps its first step until the reset.
    const struct
    {
        const char* what;
        UINT key;
        float x;
        float y;
        float z;
    } steps[] = {
        {"right", VK_RIGHT, 1 / 40.0f, 0.0f, 0.5f},
        {"up", VK_UP, 1 / 40.0f, 1 / 40.0f, 0.5f},
        {"page up", VK_PRIOR, 1 / 40.0f, 6 / 40.0f, 0.5f},
        {"plus", VK_ADD, 1 / 40.0f, 6 / 40.0f, 0.5f + 1 / 40.0f},
        {"d resets all three", 'D', 0.2f, 0.4f, 0.6f},
    };
    for (const auto& step : steps)
    {
        Tap(step.key);
        headless::PumpUntilIdle();
        EXPECT_NEAR(x.GetValue(), step.x, 1e-6f) << step.what;
        EXPECT_NEAR(y.GetValue(), step.y, 1e-6f) << step.what;
        EXPECT_NEAR(z.GetValue(), step.z, 1e-6f) << step.what;
        EXPECT_FALSE(x.IsChanging() || y.IsChanging() || z.IsChanging()) << step.what;
    }
    // On a reversed z, "+" still raises the value: it lowers the position.
    pad.GetZControl().SetState(true);
    // The last step above reset z to 0.6, which leaves room for a step up without meeting the end
    // of the range.
    const float before = z.GetValue();
    Tap(VK_ADD);
    headless::PumpUntilIdle();
    EXPECT_NEAR(z.GetValue(), before + 1 / 40.0f, 1e-6f);
}

TEST_F(CXYZParamScratchPadTest, TheRightButtonResetsEachAxisInItsOwnGestureUntilReleased)
{
    // All three start away from their defaults, so each has something to reset.
    x.SetValue(0.9f);
    y.SetValue(0.9f);
    z.SetValue(0.9f);
    MoveTo(kPadX + 10, kPadY + 10);
    headless::MouseDown(MouseButton::Right);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(x.GetValue(), 0.2f);
    EXPECT_FLOAT_EQ(y.GetValue(), 0.4f);
    EXPECT_FLOAT_EQ(z.GetValue(), 0.6f);
    // The values are already back while the button is held; only the release ends the three
    // gestures.
    EXPECT_TRUE(x.IsChanging() && y.IsChanging() && z.IsChanging());
    headless::MouseUp(MouseButton::Right);
    headless::PumpUntilIdle();
    for (const CRecordingParameter* parameter : {&x, &y, &z})
    {
        EXPECT_FALSE(parameter->IsChanging());
        EXPECT_EQ(parameter->Count(SEdit::Begin), 1);
        EXPECT_EQ(parameter->Count(SEdit::End), 1);
    }
}

TEST_F(CXYZParamScratchPadTest, TheValueEditBoxIsForZAndOnlyWhileNumericEntryIsOn)
{
    CTestValueEditorFactory factory;
    pad.GetZControl().SetValueEditorFactory(&factory);
    MoveTo(kPadX + 10, kPadY + 10);
    // Two clicks with no time between them make the double click.
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    ASSERT_EQ(factory.made, 1);
    // Dragging moves x and y, but the editor opened by the double click is for z.
    EXPECT_EQ(factory.last->parameter, &z);
    EXPECT_EQ(pad.GetDragControl().GetValueEditor(), factory.last);

    // "e" opens one at the pad's centre.
    pad.SetFocus(true);
    headless::KeyDown('E');
    headless::KeyUp('E');
    headless::PumpUntilIdle();
    ASSERT_EQ(factory.made, 2);
    // Screen coordinates: the host's origin, the pad's offset in it, and half of the pad's 150
    // pixels.
    EXPECT_EQ(factory.last->GetScreenPosition(), (SGUIPoint{kHostX + kPadX + 75, kHostY + kPadY + 75}));

    pad.SetNumericEntryEnabled(false);
    // Keeps the next clicks apart from the earlier ones, so that they form a double click of their
    // own.
    headless::AdvanceTime(1000);
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    pad.SetFocus(true);
    headless::KeyDown('E');
    headless::KeyUp('E');
    headless::PumpUntilIdle();
    // Both ways of opening were tried again, and neither made a third editor.
    EXPECT_EQ(factory.made, 2);
}

} // namespace
