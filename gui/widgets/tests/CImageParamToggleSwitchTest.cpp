/*
 * Checks that a switch holds its parameter at 1 while it is pressed and returns it to 0 when it is
 * let go, left by the pointer or robbed of the focus. The helper dresses the switch in one solid
 * colour per state, and the tests read the state back from a pixel of the host. The recording
 * parameter keeps the edits in order, which shows that no set is repeated and that the gestures
 * are closed.
 */
#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CImageParamToggleSwitch.h"
#include "gui/widgets/ImageState.h"
#include "params/IParamInfo.h"

namespace
{

using headless::MouseButton;
using image_widget_test::MakeSolidImage;
using image_widget_test::PixelAt;
using widget_test::CRecordingParameter;
using widget_test::SEdit;

constexpr int kSwitchX = 20;
constexpr int kSwitchY = 20;

/** The image of state s: green says the state. */
uint32_t StateColour(int state)
{
    // Green is 20 + 40 × state, so state 2 gives 100 and ShownState gets (100 − 20) / 40 = 2 back.
    // The two formulas must change together, and green must stay within 255.
    return static_cast<uint32_t>(20 + 40 * state) << 8 | 0xA5;
}

class CImageParamToggleSwitchTest : public widget_test::WidgetTest
{
protected:
    void Dress(CImageParamToggleSwitch& toggle)
    {
        for (int state = 0; state < ImageState::kCount; ++state)
        {
            toggle.GetImages().SetImage(state, *MakeSolidImage(SGUISize{20, 12}, StateColour(state)),
                                        nullptr);
        }
        toggle.UpdateSizeFromImage();
        toggle.SetPosition(SGUIPoint{kSwitchX, kSwitchY});
        ASSERT_TRUE(toggle.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
    }
    int ShownState() const
    {
        return static_cast<int>(((PixelAt(host, kSwitchX + 2, kSwitchY + 2) >> 8 & 0xFF) - 20) / 40);
    }

    /** The values set, in order. */
    static std::vector<float> Sets(const CRecordingParameter& parameter)
    {
        std::vector<float> values;
        for (const SEdit& edit : parameter.edits)
        {
            if (edit.kind == SEdit::Set)
            {
                values.push_back(edit.value);
            }
        }
        return values;
    }
};

TEST_F(CImageParamToggleSwitchTest, HoldingItSendsOneAndLettingGoZeroInOneGesture)
{
    const struct
    {
        const char* how;
        std::function<void()> press;
        std::function<void()> release;
    } ways[] = {
        {"mouse", [] { headless::MouseDown(MouseButton::Left); },
         [] { headless::MouseUp(MouseButton::Left); }},
        {"space", [] { headless::KeyDown(VK_SPACE); }, [] { headless::KeyUp(VK_SPACE); }},
        {"arrow", [] { headless::KeyDown(VK_DOWN); }, [] { headless::KeyUp(VK_DOWN); }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.how);
        // A new parameter and switch for each way, so the recorded edits hold a single press.
        CRecordingParameter parameter(ParamTypeBoolean, 0.0f, 1.0f, 0.0f, 0.0f);
        CImageParamToggleSwitch toggle(&parameter);
        Dress(toggle);
        // The pointer rests on the switch for the keys as well, which is why the release leads to
        // Hover and not to Normal.
        MoveTo(kSwitchX + 5, kSwitchY + 5);
        headless::PumpUntilIdle();
        way.press();
        headless::PumpUntilIdle();
        EXPECT_EQ(parameter.GetValue(), 1.0f);
        EXPECT_EQ(ShownState(), ImageState::Pushed);
        way.release();
        headless::PumpUntilIdle();
        EXPECT_EQ(parameter.GetValue(), 0.0f);
        EXPECT_EQ(ShownState(), ImageState::Hover);
        EXPECT_EQ(Sets(parameter), (std::vector<float>{1.0f, 0.0f}));
        EXPECT_TRUE(parameter.OneGestureAroundEverySet());
        headless::PumpUntilIdle();
    }
}

TEST_F(CImageParamToggleSwitchTest, LeavingWhileHeldSendsZeroAndComingBackOne)
{
    CRecordingParameter parameter(ParamTypeBoolean, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamToggleSwitch toggle(&parameter);
    Dress(toggle);
    MoveTo(kSwitchX + 5, kSwitchY + 5);
    headless::MouseDown(MouseButton::Left);
    // Several moves outside: the switch stays off rather than flicking on and off with each.
    MoveTo(kSwitchX + 50, kSwitchY + 5);
    MoveTo(kSwitchX + 60, kSwitchY + 5);
    MoveTo(kSwitchX + 70, kSwitchY + 5);
    headless::PumpUntilIdle();
    // The button is still down here: leaving alone sends the 0 and closes the gesture.
    EXPECT_EQ(parameter.GetValue(), 0.0f);
    EXPECT_FALSE(parameter.IsChanging());
    MoveTo(kSwitchX + 5, kSwitchY + 5);
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 1.0f);
    MoveTo(kSwitchX + 50, kSwitchY + 5);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    // Leaving and then releasing outside add one 0 between them, so there are four sets and not
    // five, in two gestures, one for each stay on the switch.
    EXPECT_EQ(Sets(parameter), (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(parameter.Count(SEdit::Begin), 2);
    EXPECT_EQ(parameter.Count(SEdit::End), 2);
}

TEST_F(CImageParamToggleSwitchTest, LosingTheFocusWhileAKeyHoldsItLetsGo)
{
    CRecordingParameter parameter(ParamTypeBoolean, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamToggleSwitch toggle(&parameter);
    Dress(toggle);
    toggle.SetFocus(true);
    headless::KeyDown(VK_RETURN);
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 1.0f);
    toggle.SetFocus(false);
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 0.0f);
    EXPECT_FALSE(parameter.IsChanging());
    // This test does not move the pointer onto the switch, so once the key's hold ends the state
    // is Normal and not Hover.
    EXPECT_EQ(ShownState(), ImageState::Normal);
    // The key comes up after the gesture is closed, and it must not add a set outside it.
    headless::KeyUp(VK_RETURN);
    headless::PumpUntilIdle();
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
}

} // namespace
