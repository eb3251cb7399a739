/*
 * Takes one widget through pointer, button, focus and enabling changes and checks the single state
 * it reports after each. Where several conditions hold at once, a held button comes first, then
 * the pointer, then the focus, then being disabled. A counter listens to the notifier to show that
 * an update without a change stays silent.
 */
#include "WidgetTestSupport.h"

#include "core/TMemberCallback.h"
#include "params/IParamInfo.h"

namespace
{

using headless::MouseButton;
using widget_test::CRecordingParameter;
using widget_test::CTestParamWidget;

class CWidgetStateTest : public widget_test::WidgetTest
{
};

/** Counts the notifications of a widget state. */
struct SStateCounter
{
    void OnChange() { ++changes; }
    int changes = 0;
};

TEST_F(CWidgetStateTest, CapturePointerFocusAndEnabledFoldIntoOneStateInThatOrder)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CTestParamWidget widget(&parameter);
    CreateIn(widget, 10, 10, 40, 40);
    SStateCounter counter;
    TMemberCallback<SStateCounter> listener(&counter, &SStateCounter::OnChange);
    widget.state.GetChangeNotifier()->AddListener(&listener);
    EXPECT_EQ(widget.state.GetState(), CWidgetState::Normal);

    // Each step builds on the one before, so their order matters: the focus gained by the press is
    // what shows once the pointer has gone.
    const struct
    {
        const char* what;
        std::function<void()> act;
        int32_t expected;
    } steps[] = {
        {"pointer over", [] { MoveTo(20, 20); }, CWidgetState::Hover},
        {"button held", [] { headless::MouseDown(MouseButton::Left); }, CWidgetState::Pushed},
        {"held outside", [] { MoveTo(200, 200); }, CWidgetState::Pushed},
        {"released outside, focused by the press", [] { headless::MouseUp(MouseButton::Left); },
         CWidgetState::Focus},
        {"over again", [] { MoveTo(20, 20); }, CWidgetState::Hover},
        {"gone", [] { MoveTo(200, 200); }, CWidgetState::Focus},
    };
    for (const auto& step : steps)
    {
        step.act();
        headless::PumpUntilIdle();
        EXPECT_EQ(widget.state.GetState(), step.expected) << step.what;
    }
    // Only changes are notified.
    const int changes = counter.changes;
    widget.state.Update();
    EXPECT_EQ(counter.changes, changes);

    // Disabled while it has the focus (the native window follows later): the focus shows. Without the focus,
    // which a disabled window loses, the disabled state.
    widget.SetEnabled(false);
    // Called by hand before any message is pumped, to see the moment when the widget is disabled
    // but still has the focus.
    widget.state.Update();
    EXPECT_EQ(widget.state.GetState(), CWidgetState::Focus);
    headless::PumpUntilIdle();
    EXPECT_FALSE(widget.HasFocus());
    EXPECT_EQ(widget.state.GetState(), CWidgetState::Disabled);
    // The listener is destroyed before the widget, being declared after it, so it must leave the
    // notifier first.
    widget.state.GetChangeNotifier()->RemoveListener(&listener);
}

} // namespace
