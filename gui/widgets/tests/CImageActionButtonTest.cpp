/*
 * Drives an image button with synthetic mouse and key input and checks when it runs an action and
 * whether it is enabled. Each state gets an image of its own colour, so the state on show can be
 * read back from one host pixel. The button starts with a fallback action and turns to another
 * once that is bound through its link; counters behind both show which one ran.
 */
#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CImageActionButton.h"
#include "gui/widgets/ImageState.h"
#include "params/CAction.h"

namespace
{

using headless::MouseButton;
using image_widget_test::MakeSolidImage;
using image_widget_test::PixelAt;

constexpr int kX = 20;
constexpr int kY = 20;

class CCountingCallback : public IAction
{
public:
    bool Execute() override
    {
        ++runs;
        return true;
    }
    int runs = 0;
};

class CImageActionButtonTest : public widget_test::WidgetTest
{
protected:
    // The images come before UpdateSizeFromImage, which takes the button's 20 x 12 from them. The
    // green byte carries the state as 20 + 40 x state, which fits a byte up to state 5. A failed
    // ASSERT_TRUE ends only this helper, not the calling test.
    void Dress(CImageActionButton& button)
    {
        for (int state = 0; state < ImageState::kCount; ++state)
        {
            button.GetImages().SetImage(
                state, *MakeSolidImage(SGUISize{20, 12}, static_cast<uint32_t>(20 + 40 * state) << 8 | 0xA5),
                nullptr);
        }
        button.UpdateSizeFromImage();
        button.SetPosition(SGUIPoint{kX, kY});
        ASSERT_TRUE(button.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
    }
    int ShownState() const
    {
        // Undoes the encoding of Dress: green 100 gives (100 - 20) / 40 = 2.
        return static_cast<int>(((PixelAt(host, kX + 2, kY + 2) >> 8 & 0xFF) - 20) / 40);
    }
};

TEST_F(CImageActionButtonTest, ItRunsItsActionOncePerPressAndReleaseOverIt)
{
    CCountingCallback fallbackRuns;
    CAction fallback(&fallbackRuns);
    CCountingCallback runs;
    CAction action(&runs);
    CImageActionButton button(&fallback);
    Dress(button);
    EXPECT_EQ(button.GetSize(), (SGUISize{20, 12}));

    MoveTo(kX + 5, kY + 5);
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(fallbackRuns.runs, 1) << "the fallback runs until an action is bound";

    // The pointer is still over the button from the first click, so the next press needs no move.
    button.GetActionLink().SetAction(&action);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(ShownState(), ImageState::Pushed);
    EXPECT_EQ(runs.runs, 0) << "not on the press";
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(runs.runs, 1);

    // Let go outside: nothing runs.
    headless::MouseDown(MouseButton::Left);
    MoveTo(kX + 60, kY + 5);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(runs.runs, 1);

    // Return and Space, on their release.
    button.SetFocus(true);
    for (const UINT key : {UINT{VK_RETURN}, UINT{VK_SPACE}})
    {
        headless::KeyDown(key);
        headless::PumpUntilIdle();
        EXPECT_EQ(ShownState(), ImageState::Pushed);
        headless::KeyUp(key);
        headless::PumpUntilIdle();
    }
    // One run from the mouse and one from each key; the press released outside added none.
    EXPECT_EQ(runs.runs, 3);
    EXPECT_EQ(fallbackRuns.runs, 1);
}

TEST_F(CImageActionButtonTest, ItIsEnabledExactlyWhileTheBoundActionIs)
{
    CCountingCallback runs;
    CAction fallback(nullptr);
    CAction action(&runs);
    // An action's value serves as its enabled state, so the button must turn disabled as soon as
    // this action is bound.
    action.SetValue(false);
    CImageActionButton button(&fallback);
    Dress(button);
    button.GetActionLink().SetAction(&action);
    headless::PumpUntilIdle();
    EXPECT_FALSE(button.IsEnabled());
    EXPECT_EQ(ShownState(), ImageState::Disabled);
    MoveTo(kX + 5, kY + 5);
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(runs.runs, 0);

    action.SetValue(true);
    headless::PumpUntilIdle();
    EXPECT_TRUE(button.IsEnabled());
    headless::MouseDown(MouseButton::Left);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(runs.runs, 1);

    // The fallback no longer speaks for the button once another action is bound.
    fallback.SetValue(false);
    headless::PumpUntilIdle();
    EXPECT_TRUE(button.IsEnabled());
}

} // namespace
