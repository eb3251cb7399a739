/*
 * Tests a button that steps a parameter through a row of images. A recording parameter logs the
 * edits, so the tests can check the value and also that each step lies between one Begin and one
 * End. The colour of each image encodes its state and position, which lets one host pixel tell
 * what is on show. Input is mostly followed by pumping the queue before anything is read, as the
 * parameter and the window react to messages.
 */
#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CImageParamButton.h"
#include "gui/widgets/ClampImagesCount.h"
#include "gui/widgets/ImageState.h"
#include "params/IParamInfo.h"

#include <functional>

namespace
{

using headless::MouseButton;
using image_widget_test::MakeSolidImage;
using image_widget_test::PixelAt;
using widget_test::CRecordingParameter;
using widget_test::SEdit;

constexpr int kButtonX = 20;
constexpr int kButtonY = 20;
const SGUISize kImageSize{24, 16};

/** The colour of the image of state s and position i: red says the position, green the state. */
uint32_t EntryColour(int state, int position)
{
    return static_cast<uint32_t>(16 + 16 * position) << 16 | static_cast<uint32_t>(20 + 40 * state) << 8 |
           0xA5;
}

/** What the button shows: {state, position}, or {-1, -1} when no image of the list is there. */
struct SShown
{
    int state;
    int position;
    bool operator==(const SShown& other) const { return state == other.state && position == other.position; }
};

// Lets a failed EXPECT_EQ print the state and position in words.
std::ostream& operator<<(std::ostream& out, const SShown& shown)
{
    return out << "{state " << shown.state << ", position " << shown.position << "}";
}

// Checks the blue marker first, so that a pixel of the host is not decoded as an image. The rest
// undoes EntryColour: 0x303CA5 gives (60 - 20) / 40 = 1 and (48 - 16) / 16 = 2. Red is not masked,
// so the pixel's top byte must be zero.
SShown Shown(HWND host)
{
    const uint32_t pixel = PixelAt(host, kButtonX + 3, kButtonY + 3);
    if ((pixel & 0xFF) != 0xA5)
    {
        return SShown{-1, -1};
    }
    return SShown{static_cast<int>(((pixel >> 8 & 0xFF) - 20) / 40),
                  static_cast<int>(((pixel >> 16) - 16) / 16)};
}

class CImageParamButtonTest : public widget_test::WidgetTest
{
protected:
    /** Images for every state and position, a size from them, and a place in the host. */
    void Dress(CImageParamButton& button, int count)
    {
        // The count comes first because it sizes the image list. Entries are grouped by state:
        // with four positions, state 2 at position 1 is entry 2 x 4 + 1 = 9.
        button.SetImagesCount(count);
        for (int state = 0; state < ImageState::kCount; ++state)
        {
            for (int position = 0; position < count; ++position)
            {
                button.GetImages().SetImage(state * count + position,
                                            *MakeSolidImage(kImageSize, EntryColour(state, position)),
                                            nullptr);
            }
        }
        button.UpdateSizeFromImage();
        button.SetPosition(SGUIPoint{kButtonX, kButtonY});
        ASSERT_TRUE(button.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
    }
    // Expects the pointer to be over the button already; press and release are both sent before
    // the queue is pumped.
    static void Click()
    {
        headless::MouseDown(MouseButton::Left);
        headless::MouseUp(MouseButton::Left);
        headless::PumpUntilIdle();
    }
};

TEST_F(CImageParamButtonTest, ClicksStepThroughThePositionsAndWrapOnlyWithLoop)
{
    for (const bool loop : {true, false})
    {
        SCOPED_TRACE(loop ? "loop" : "no loop");
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
        CImageParamButton button(&parameter);
        button.SetLoop(loop);
        Dress(button, 4);
        EXPECT_EQ(button.GetSize(), kImageSize);
        MoveTo(kButtonX + 5, kButtonY + 5);
        headless::PumpUntilIdle();
        // Four images make three steps of 1/3. The fourth click starts at 1: with loop it wraps to
        // 0, without it the value stays.
        const float expected[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f, loop ? 0.0f : 1.0f};
        for (int click = 0; click < 4; ++click)
        {
            // Cleared for every click, so the counts below belong to one gesture.
            parameter.edits.clear();
            headless::MouseDown(MouseButton::Left);
            headless::PumpUntilIdle();
            // Turns the value back into an image index: 2/3 x 3 + 0.5 = 2.5 is cut to 2. The image
            // must stay at the old position while the button is held, since the step comes on the
            // release.
            const int before = static_cast<int>(button.GetControl().GetPosition() * 3.0f + 0.5f);
            EXPECT_EQ(Shown(host), (SShown{ImageState::Pushed, before})) << "held, click " << click;
            headless::MouseUp(MouseButton::Left);
            headless::PumpUntilIdle();
            EXPECT_NEAR(parameter.GetValue(), expected[click], 1e-6f) << "click " << click;
            EXPECT_EQ(Shown(host),
                      (SShown{ImageState::Hover, static_cast<int>(expected[click] * 3.0f + 0.5f)}));
            // One gesture per click; the last one without loop sets nothing.
            EXPECT_EQ(parameter.Count(SEdit::Begin), 1);
            EXPECT_EQ(parameter.Count(SEdit::End), 1);
            EXPECT_EQ(parameter.Count(SEdit::Set), click == 3 && !loop ? 0 : 1);
            EXPECT_FALSE(parameter.IsChanging());
        }
    }
}

TEST_F(CImageParamButtonTest, DraggingOutReleasesWithoutAStepAndDraggingBackPressesAgain)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamButton button(&parameter);
    Dress(button, 2);
    MoveTo(kButtonX + 5, kButtonY + 5);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_TRUE(parameter.IsChanging());
    // The button is 24 wide, so 60 is well outside it, with the mouse button still down.
    MoveTo(kButtonX + 60, kButtonY + 5);
    headless::PumpUntilIdle();
    EXPECT_FALSE(parameter.IsChanging()) << "leaving ends the gesture";
    // The Focus image shows while the pointer is away; with the pointer back over a released
    // button Hover takes its place, as the last check of this test shows.
    EXPECT_EQ(Shown(host), (SShown{ImageState::Focus, 0}));
    MoveTo(kButtonX + 5, kButtonY + 5);
    headless::PumpUntilIdle();
    EXPECT_TRUE(parameter.IsChanging()) << "coming back presses again";
    EXPECT_EQ(Shown(host), (SShown{ImageState::Pushed, 0}));
    MoveTo(kButtonX + 60, kButtonY + 5);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 0.0f);
    EXPECT_FALSE(parameter.IsChanging());
    // Two presses, each a Begin and an End, with no Set between them.
    ASSERT_EQ(parameter.edits.size(), 4u);
    EXPECT_EQ(parameter.Count(SEdit::Set), 0);
    // Back over it, the button is at rest: the release outside left nothing pushed.
    MoveTo(kButtonX + 5, kButtonY + 5);
    headless::PumpUntilIdle();
    EXPECT_EQ(Shown(host), (SShown{ImageState::Hover, 0}));
    EXPECT_EQ(parameter.edits.size(), 4u);
}

TEST_F(CImageParamButtonTest, KeysStepResetAndHoldFineModeAndLosingTheFocusEndsAPress)
{
    // The last two numbers are the default, 0.25, and the starting value, 0. They differ so that a
    // reset can be told from a value that never moved.
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.25f, 0.0f);
    CImageParamButton button(&parameter);
    Dress(button, 5);
    button.SetFocus(true);
    headless::PumpUntilIdle();
    EXPECT_EQ(Shown(host), (SShown{ImageState::Focus, 0}));

    // Space and an arrow each step once, in a gesture from press to release.
    for (const UINT key : {UINT{VK_SPACE}, UINT{VK_RIGHT}})
    {
        parameter.edits.clear();
        headless::KeyDown(key);
        headless::PumpUntilIdle();
        EXPECT_EQ(Shown(host).state, ImageState::Pushed);
        headless::KeyUp(key);
        headless::PumpUntilIdle();
        EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    }
    // Five positions are 0.25 apart, so the two keys move it from 0 to 0.5.
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.5f);

    // "d" resets without a gesture.
    parameter.edits.clear();
    headless::KeyDown('D');
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.25f);
    EXPECT_EQ(parameter.Count(SEdit::Begin), 0);
    headless::KeyUp('D');

    // Shift holds fine mode: five positions become forty-one.
    headless::KeyDown(VK_SHIFT);
    headless::PumpUntilIdle();
    EXPECT_TRUE(button.GetControl().IsFineMode());
    // Each of the four steps is split in ten: 4 x 10 + 1 = 41 positions.
    EXPECT_EQ(button.GetControl().GetScalePositionsCount(), 41);

    // A press held while the focus goes: the press ends without a step, and fine mode with it.
    headless::KeyDown(VK_RETURN);
    headless::PumpUntilIdle();
    EXPECT_TRUE(parameter.IsChanging());
    button.SetFocus(false);
    headless::PumpUntilIdle();
    EXPECT_FALSE(parameter.IsChanging());
    EXPECT_FALSE(button.GetControl().IsFineMode());
    EXPECT_FALSE(button.IsPushed());
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.25f);
    // The keys come up only after the focus has gone; these late releases must not complete the
    // step that was dropped.
    headless::KeyUp(VK_RETURN);
    headless::KeyUp(VK_SHIFT);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.25f);
}

TEST_F(CImageParamButtonTest, TheRightButtonResetsToTheDefaultInAGestureOfItsOwn)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 1.0f, 0.0f);
    CImageParamButton button(&parameter);
    Dress(button, 2);
    MoveTo(kButtonX + 5, kButtonY + 5);
    headless::MouseDown(MouseButton::Right);
    headless::PumpUntilIdle();
    // The reset happens on the press already; the release only closes the gesture.
    EXPECT_EQ(parameter.GetValue(), 1.0f);
    EXPECT_TRUE(parameter.IsChanging());
    headless::MouseUp(MouseButton::Right);
    headless::PumpUntilIdle();
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
    // The value 1 is the second of two images, so position 1.
    EXPECT_EQ(Shown(host), (SShown{ImageState::Hover, 1}));
}

TEST_F(CImageParamButtonTest, ImagesCountsAreClampedBeforeTheySizeAnything)
{
    struct Case
    {
        int32_t asked;
        int32_t used;
    };
    // Covers both sides of each limit. The list holds one image per state and position, so an
    // unclamped INT32_MAX would overflow when multiplied by the number of states.
    const Case cases[] = {{-7, 1},
                          {0, 1},
                          {1, 1},
                          {3, 3},
                          {kMaxImagesCount + 1, kMaxImagesCount},
                          {INT32_MAX, kMaxImagesCount}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asked);
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
        CImageParamButton button(&parameter);
        button.SetImagesCount(c.asked);
        EXPECT_EQ(button.GetImagesCount(), c.used);
        EXPECT_EQ(button.GetImages().GetCount(), ImageState::kCount * c.used);
        EXPECT_EQ(button.GetControl().GetScalePositionsCount(), c.used);
    }
}

TEST_F(CImageParamButtonTest, ASingleImagePerStateNeverSteps)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamButton button(&parameter);
    Dress(button, 1);
    MoveTo(kButtonX + 5, kButtonY + 5);
    Click();
    Click();
    EXPECT_EQ(parameter.GetValue(), 0.0f);
    // With one position there is nowhere to step to, so the clicks write nothing at all, not even
    // the same value again.
    EXPECT_EQ(parameter.Count(SEdit::Set), 0);
    EXPECT_EQ(Shown(host), (SShown{ImageState::Hover, 0}));
}

TEST_F(CImageParamButtonTest, SmoothButtonsCrossFadeAndStepFromTheNearestImage)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamButton button(&parameter);
    button.SetImagesCount(3);
    button.SetSmooth(true);
    // A smooth button reports -1 instead of its three images, and the 0.3 set below is kept rather
    // than moved to a step.
    EXPECT_EQ(button.GetControl().GetScalePositionsCount(), -1);
    // Opaque images with alpha, in every state: black, then white, then black again.
    const uint32_t colours[] = {0xFF000000, 0xFFFFFFFF, 0xFF000000};
    for (int entry = 0; entry < ImageState::kCount * 3; ++entry)
    {
        // The entries repeat every three, so each state has the same black, white, black row and
        // the result does not depend on the state shown.
        button.GetImages().SetAlphaImage(entry, *MakeSolidImage(kImageSize, colours[entry % 3]), nullptr,
                                         255);
    }
    button.UpdateSizeFromImage();
    button.SetPosition(SGUIPoint{kButtonX, kButtonY});
    ASSERT_TRUE(button.Create(CGUIWindow::FromHandle(host)));
    parameter.SetValue(0.3f);
    headless::PumpUntilIdle();
    // The whole part picks the image and the fraction the blend: 0.3 x 2 steps = 0.6 within the
    // row, and the row of state 1 starts at entry 3.
    EXPECT_FLOAT_EQ(button.GetFrame(), 3.0f + 0.6f);
    // Black at 40 % over the host's background, then white at 60 % over that.
    const uint32_t shown = PixelAt(host, kButtonX + 3, kButtonY + 3);
    // COLORREF keeps blue in bits 16 to 23, while the captured pixel has it in the low byte, so
    // both sides compare blue.
    const int background = kHostBackground >> 16 & 0xFF;
    // Black at 40 % leaves 0.6 of the background, and white at 60 % then leaves 0.4 of that and
    // adds 0.6 x 255 = 153. The tolerance of 3 takes up the rounding of two blends.
    EXPECT_NEAR(static_cast<int>(shown & 0xFF), 0.6 * 255 + 0.4 * 0.6 * background, 3) << std::hex << shown;

    // 0.3 is nearest the image at 0.5: a click goes on to 1.
    MoveTo(kButtonX + 5, kButtonY + 5);
    Click();
    // 0.3 x 2 = 0.6 rounds to image 1, so the step goes to image 2, not to 0.3 plus half the
    // range.
    EXPECT_EQ(parameter.GetValue(), 1.0f);
}

} // namespace
