// The widgets that edit a parameter, each taken away in the middle of one
// of its edit gestures (as when the editor closes under the user's hand):
// the gesture ends there, once, with the value where it was.

#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CImageParamButton.h"
#include "gui/widgets/CImageParamKnob.h"
#include "gui/widgets/CImageParamToggleSwitch.h"
#include "gui/widgets/CXYZParamScratchPad.h"
#include "gui/widgets/ImageState.h"

#include <functional>
#include <memory>

namespace
{

using headless::MouseButton;
using image_widget_test::MakeSolidImage;
using widget_test::CRecordingParameter;
using widget_test::SEdit;

// Host coordinates of every widget's top-left corner; the host itself is at (100, 100), so the
// corner is at (120, 120) on the screen.
constexpr int kWidgetX = 20;
constexpr int kWidgetY = 20;

class WidgetGestures : public widget_test::WidgetTest
{
};

/** A knob of two 20 x 20 frames in every state. */
CGUIMessageWindow* MakeKnob(CRecordingParameter& parameter)
{
    auto* knob = new CImageParamKnob(&parameter);
    for (int state = 0; state < CWidgetState::kStatesCount; ++state)
    {
        knob->GetImages().SetImage(state, *MakeSolidImage(SGUISize{20, 40}, 0x808080), nullptr);
    }
    // Comes after the images are set, since the size is taken from them.
    knob->UpdateSizeFromImage();
    return knob;
}

/** A button or switch of 20 x 20 images in every state. */
template <class TButton> CGUIMessageWindow* MakeButton(CRecordingParameter& parameter)
{
    auto* button = new TButton(&parameter);
    for (int entry = 0; entry < 2 * ImageState::kCount; ++entry)
    {
        button->GetImages().SetImage(entry, *MakeSolidImage(SGUISize{20, 20}, 0x808080), nullptr);
    }
    button->UpdateSizeFromImage();
    return button;
}

struct SGestureCase
{
    const char* name;
    // Receives the parameter as an argument because every case gets a fresh one.
    std::function<CGUIMessageWindow*(CRecordingParameter&)> make;
    /** Opens the gesture with the pointer over the widget's top-left quarter. */
    std::function<void()> open;
};

// Leaves the button down on purpose: the release would end the gesture the test wants to
// interrupt.
void Press(MouseButton button)
{
    headless::MouseDown(button);
    headless::PumpUntilIdle();
}

TEST_F(WidgetGestures, AWidgetTakenAwayMidGestureEndsItOnceWithTheValueWhereItWas)
{
    // The openers capture nothing, as MoveTo is static and the positions are constants. The drags
    // start at (25, 25) and end at y = 15, above the widget's top edge at 20, so they continue
    // outside it.
    const SGestureCase cases[] = {
        {"knob drag", &MakeKnob,
         []
         {
             Press(MouseButton::Left);
             MoveTo(kWidgetX + 5, kWidgetY - 5);
             headless::PumpUntilIdle();
         }},
        {"knob reset", &MakeKnob, [] { Press(MouseButton::Right); }},
        {"knob key step", &MakeKnob,
         []
         {
             headless::KeyDown(VK_UP);
             headless::PumpUntilIdle();
         }},
        {"button press", &MakeButton<CImageParamButton>, [] { Press(MouseButton::Left); }},
        {"button reset", &MakeButton<CImageParamButton>, [] { Press(MouseButton::Right); }},
        {"held switch", &MakeButton<CImageParamToggleSwitch>, [] { Press(MouseButton::Left); }},
        {"pad drag",
         [](CRecordingParameter& parameter) { return new CXYZParamScratchPad(&parameter, nullptr, nullptr); },
         []
         {
             Press(MouseButton::Left);
             MoveTo(kWidgetX + 15, kWidgetY - 5);
             headless::PumpUntilIdle();
         }},
        {"pad reset",
         [](CRecordingParameter& parameter) { return new CXYZParamScratchPad(&parameter, nullptr, nullptr); },
         [] { Press(MouseButton::Right); }},
    };
    for (const SGestureCase& test : cases)
    {
        // The value 0.5 differs from the default 0.25, so a reset has something to change.
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.25f, 0.5f);
        // Declared after the parameter, so that the widget goes first even when an assertion
        // leaves the test early.
        std::unique_ptr<CGUIMessageWindow> widget(test.make(parameter));
        // A widget that has no size of its own yet gets 40 x 40.
        CreateIn(*widget, kWidgetX, kWidgetY, widget->GetSize().width > 0 ? widget->GetSize().width : 40,
                 widget->GetSize().height > 0 ? widget->GetSize().height : 40);
        // The key step needs the keyboard focus; the pointer cases need the move that follows,
        // which puts the pointer inside the widget before anything is pressed.
        widget->SetFocus(true);
        MoveTo(kWidgetX + 5, kWidgetY + 5);
        headless::PumpUntilIdle();
        test.open();
        // Without an open gesture the checks below would prove nothing.
        ASSERT_TRUE(parameter.IsChanging()) << test.name << " opened no gesture";
        // Taken after opening, because the gesture may already have changed the value; what counts
        // is that destruction changes nothing more.
        const float during = parameter.GetValue();
        const size_t edits = parameter.edits.size();

        // The button or key is still down here. If opening recorded a Begin and one Set, edits is
        // 2 and must become 3, the last being the End.
        widget.reset();
        EXPECT_FALSE(parameter.IsChanging()) << test.name;
        EXPECT_EQ(edits + 1, parameter.edits.size()) << test.name << ": one end, and nothing else";
        EXPECT_EQ(SEdit::End, parameter.edits.back().kind) << test.name;
        EXPECT_EQ(during, parameter.GetValue()) << test.name;
        EXPECT_EQ(1, parameter.Count(SEdit::Begin)) << test.name;
        EXPECT_EQ(1, parameter.Count(SEdit::End)) << test.name;
        EXPECT_EQ(nullptr, ::GetCapture()) << test.name;

        // What the user's hand does next reaches nothing.
        headless::MouseUp(MouseButton::Left);
        // All three inputs are released whichever one opened the gesture, which also leaves
        // nothing held down for the next case.
        headless::MouseUp(MouseButton::Right);
        headless::KeyUp(VK_UP);
        headless::PumpUntilIdle();
        EXPECT_EQ(edits + 1, parameter.edits.size()) << test.name;
    }
    EXPECT_TRUE(failures.empty());
}

} // namespace
