/*
 * Checks how keys sent to a focused parameter widget change its parameter. A key press that steps
 * the value opens a gesture, which ends when the key is released or the widget loses the focus.
 * Typed characters take a second path: "d" resets to the default, "e" opens the value editor, and
 * characters the widget does not use reach the host, where s_hostCharacters collects them. Shift
 * affects both paths, since it refines the steps and also changes the case of a typed letter.
 */
#include "WidgetTestSupport.h"

#include "params/IParamInfo.h"

namespace
{

using widget_test::CRecordingParameter;
using widget_test::CTestParamWidget;
using widget_test::CTestValueEditor;
using widget_test::CTestValueEditorFactory;
using widget_test::SEdit;

class CDragKeyHandlerTest : public widget_test::WidgetTest
{
};

// Eleven positions are ten steps of 0.1. Shift divides each of them by ten, which makes 10 * 10 +
// 1 = 101 positions and a step of 0.01.
TEST_F(CDragKeyHandlerTest, ElevenPositionsStepByATenthAndByAHundredthWithShiftHeld)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CTestParamWidget widget(&parameter);
    widget.control.SetPositionsCount(11);
    CreateIn(widget, 10, 10, 40, 40);
    widget.SetFocus(true);

    Tap(VK_UP);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.1f);

    headless::KeyDown(VK_SHIFT);
    Tap(VK_UP);
    headless::PumpUntilIdle();
    EXPECT_EQ(widget.control.GetScalePositionsCount(), 101);
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.11f);

    headless::KeyUp(VK_SHIFT);
    headless::PumpUntilIdle();
    EXPECT_EQ(widget.control.GetScalePositionsCount(), 11);
    Tap(VK_DOWN);
    headless::PumpUntilIdle();
    // The value 0.11 lies between two coarse positions. The step down counts from the nearest one,
    // 0.1, and so reaches 0.0; subtracting 0.1 from the raw value would leave 0.01.
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.0f);
    // Each press and release was a gesture of its own.
    EXPECT_EQ(parameter.Count(SEdit::Begin), 3);
    EXPECT_EQ(parameter.Count(SEdit::End), 3);
}

// An integer from 0 to 10 already has a position for each of its 11 values, and finer ones would
// fall between whole numbers. Shift therefore leaves the scale as it is, and Up goes from 4 to 5.
TEST_F(CDragKeyHandlerTest, ShiftOnAnIntegerFromZeroToTenIsRefusedAndStepsStayWhole)
{
    CRecordingParameter parameter(ParamTypeInteger, 0.0f, 10.0f, 0.0f, 4.0f);
    CTestParamWidget widget(&parameter);
    CreateIn(widget, 10, 10, 40, 40);
    widget.SetFocus(true);
    headless::KeyDown(VK_SHIFT);
    Tap(VK_UP);
    headless::PumpUntilIdle();
    EXPECT_FALSE(widget.control.IsFineMode());
    EXPECT_EQ(widget.control.GetScalePositionsCount(), 11);
    EXPECT_EQ(parameter.GetValue(), 5.0f);
}

TEST_F(CDragKeyHandlerTest, EachKeyStepsItsWayInAGestureThatItsReleaseEnds)
{
    struct Case
    {
        const char* what;
        UINT key;
        bool reversed;
        float change;
    };
    // With no positions count set, a key step equals one pixel of a 40 pixel drag, 0.025. Page Up
    // moves five of them, from 0.5 to 0.625, so no case reaches an end of the range and gets cut
    // short.
    const float pixel = 1.0f / 40.0f;
    // On a reversed scale position and value run in opposite directions. The arrows move the
    // position, so Up lowers the value from 0.5 to 0.475, while '+' and '-' act on the value
    // itself and keep their sense.
    const Case cases[] = {
        {"Up", VK_UP, false, pixel},
        {"Right", VK_RIGHT, false, pixel},
        {"Down", VK_DOWN, false, -pixel},
        {"Left", VK_LEFT, false, -pixel},
        {"Page Up: five key steps", VK_PRIOR, false, 5 * pixel},
        {"Page Down", VK_NEXT, false, -5 * pixel},
        {"'+'", VK_ADD, false, pixel},
        {"'-'", VK_SUBTRACT, false, -pixel},
        {"'+' on a reversed scale still raises the value", VK_ADD, true, pixel},
        {"'-' on a reversed scale lowers it", VK_SUBTRACT, true, -pixel},
        {"Up on a reversed scale moves the position", VK_UP, true, -pixel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
        CTestParamWidget widget(&parameter);
        widget.control.SetState(c.reversed);
        CreateIn(widget, 10, 10, 40, 40);
        widget.SetFocus(true);
        Tap(c.key);
        headless::PumpUntilIdle();
        EXPECT_NEAR(parameter.GetValue(), 0.5f + c.change, 1e-6f);
        EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    }
}

// A key press and the character it types arrive as separate messages. The widget takes the press
// without opening a gesture, and the character still travels on to the host, in the order typed.
TEST_F(CDragKeyHandlerTest, ReturnAndSpaceAreTakenAndDoNothingWhileTheirCharactersGoToTheParent)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CTestParamWidget widget(&parameter);
    CreateIn(widget, 10, 10, 40, 40);
    widget.SetFocus(true);
    Tap(VK_RETURN);
    Tap(VK_SPACE);
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 0.5f);
    EXPECT_EQ(parameter.Count(SEdit::Begin), 0);
    EXPECT_EQ(s_hostCharacters, (std::vector<UINT>{'\r', ' '}));
}

TEST_F(CDragKeyHandlerTest, LowerCaseDResetsToTheDefaultAndUpperCaseDGoesToTheParent)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.75f, 0.25f);
    CTestParamWidget widget(&parameter);
    CreateIn(widget, 10, 10, 40, 40);
    widget.SetFocus(true);

    headless::KeyDown(VK_SHIFT);
    // Tap takes a virtual key code, which is 'D' for either case; whether the character becomes
    // "D" or "d" depends on Shift being down.
    Tap('D');
    headless::KeyUp(VK_SHIFT);
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 0.25f);
    EXPECT_EQ(s_hostCharacters, (std::vector<UINT>{'D'}));

    // The release of the key that typed "d" ends the gesture it opened.
    Tap('D');
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 0.75f);
    EXPECT_FALSE(parameter.IsChanging());
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
}

// Both keys are still down when the focus moves, and their releases would go to another window.
// The loss of focus itself has to close the gesture and leave fine mode, or the parameter would
// stay in the changing state.
TEST_F(CDragKeyHandlerTest, LosingTheFocusEndsTheGestureAndFineMode)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CTestParamWidget widget(&parameter);
    CreateIn(widget, 10, 10, 40, 40);
    widget.SetFocus(true);
    headless::KeyDown(VK_SHIFT);
    headless::KeyDown(VK_UP);
    headless::PumpUntilIdle();
    EXPECT_TRUE(parameter.IsChanging());
    EXPECT_TRUE(widget.control.IsFineMode());

    SetFocus(host);
    headless::PumpUntilIdle();
    EXPECT_FALSE(parameter.IsChanging());
    EXPECT_FALSE(widget.control.IsFineMode());
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
}

// Opened from the keyboard, the editor goes to the widget's top left corner instead of the
// pointer. The widget's x and y differ, 10 and 20, so a mix-up of the two would show in the
// position.
TEST_F(CDragKeyHandlerTest, EOpensTheValueEditorAtTheWidgetsPlace)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CTestValueEditorFactory factory;
    {
        CTestParamWidget widget(&parameter);
        widget.control.SetValueEditorFactory(&factory);
        CreateIn(widget, 10, 20, 40, 40);
        widget.SetFocus(true);
        Tap('E');
        headless::PumpUntilIdle();
        CTestValueEditor* editor = factory.last;
        // Stops the test if the key opened nothing, because the checks below dereference the
        // editor.
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(widget.keys.GetValueEditor(), editor);
        EXPECT_EQ(editor->parameter, static_cast<IParam*>(&parameter));
        EXPECT_FALSE(editor->createdVisible);
        EXPECT_TRUE(editor->IsShown());
        EXPECT_EQ(editor->GetScreenPosition(), (SGUIPoint{kHostX + 10, kHostY + 20}));
    }
    // The widget went out of scope with the block, and the editor it had opened must be gone with
    // it.
    EXPECT_EQ(CTestValueEditor::s_alive, 0);
}

} // namespace
