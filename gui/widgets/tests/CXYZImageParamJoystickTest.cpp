/*
 * Works a joystick with test images whose colours tell which one is drawn, so that a test can read
 * the thumb's place and state from the host's pixels. The fixture loads four images and creates
 * the joystick; the tests then press, drag, focus and disable it, pump the messages, and compare
 * the parameters with what is on screen. Further tests cover a joystick of no size and a thumb
 * with soft edges, the latter against a stored snapshot.
 */
#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CXYZImageParamJoystick.h"
#include "params/IParamInfo.h"

#include <algorithm>
#include <cmath>

namespace
{

using headless::MouseButton;
using image_widget_test::MakeImage;
using image_widget_test::PixelAt;
using widget_test::CRecordingParameter;
using widget_test::SEdit;

constexpr int kJoystickX = 20;
constexpr int kJoystickY = 20;

/**
 * A 15 × 15 thumb of index i: a disc whose colour says the index (red 0x40 × (i + 1)), with a white
 * centre pixel, its hot spot (7, 7).
 */
std::unique_ptr<CGUIDIBSection> ThumbImage(int index)
{
    return MakeImage(SGUISize{15, 15},
                     [index](int x, int y) -> uint32_t
                     {
                         if (x == 7 && y == 7)
                         {
                             return 0xFFFFFF;
                         }
                         // Radius 7 around the centre pixel, compared as squares: 7 × 7 = 49.
                         const bool inside = (x - 7) * (x - 7) + (y - 7) * (y - 7) <= 49;
                         // The 1 taken off keeps red within its byte: index 3 gives 0x40 × 4 - 1 =
                         // 0xFF, where 0x100 would spill into the bits above.
                         return inside ? static_cast<uint32_t>(0x40 * (index + 1) - 1) << 16 | 0x2040
                                       : 0x000000;
                     });
}

/** A disc mask, so that the thumb hit-tests as a disc. */
std::unique_ptr<CGUIDIBSection> ThumbMask()
{
    return MakeImage(SGUISize{15, 15}, [](int x, int y)
                     { return (x - 7) * (x - 7) + (y - 7) * (y - 7) <= 49 ? 0xFFFFFFu : 0x000000u; });
}

// The image index follows the state: 0 disabled, 1 at rest, 2 under the pointer, 3 focused.
class CXYZImageParamJoystickTest : public widget_test::WidgetTest
{
protected:
    CXYZImageParamJoystickTest()
        : x(ParamTypeReal, 0.0f, 1.0f, 0.5f, 0.5f), y(ParamTypeReal, 0.0f, 1.0f, 0.5f, 0.5f),
          z(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f), joystick(&x, &y, &z)
    {
    }
    void SetUp() override
    {
        WidgetTest::SetUp();
        for (int index = 0; index < 4; ++index)
        {
            joystick.GetThumbImages().SetImage(index, *ThumbImage(index), ThumbMask().get());
        }
        CreateIn(joystick, kJoystickX, kJoystickY, 200, 100);
    }
    /** The thumb index shown with its centre at (cx, cy) of the joystick, or -1 when no thumb is there. */
    int ThumbAt(int cx, int cy) const
    {
        // Only the centre pixel of a thumb is white, so a thumb even one pixel off counts as
        // absent.
        if (PixelAt(host, kJoystickX + cx, kJoystickY + cy) != 0xFFFFFF)
        {
            return -1;
        }
        // Read two pixels to the right, inside the disc but off the white centre. Red 0xBF gives
        // (0xBF + 1) / 0x40 - 1 = 2.
        return static_cast<int>((PixelAt(host, kJoystickX + cx + 2, kJoystickY + cy) >> 16) + 1) / 0x40 - 1;
    }

    // The parameters come before the joystick because its constructor takes their addresses.
    CRecordingParameter x;
    CRecordingParameter y;
    CRecordingParameter z;
    CXYZImageParamJoystick joystick;
};

TEST_F(CXYZImageParamJoystickTest, APressPutsTheThumbUnderThePointerAndTheDragCarriesItOneToOne)
{
    // The ranges equal the joystick's 200 × 100 pixels, which is what makes the thumb keep up with
    // the pointer pixel for pixel.
    EXPECT_EQ(joystick.GetDragControl().GetXRange(), 200.0f);
    EXPECT_EQ(joystick.GetKeyControl().GetYRange(), 100.0f);
    EXPECT_EQ(ThumbAt(100, 50), 1);

    // Well away from the resting thumb, whose centre is at (100, 50), so the press has to bring it
    // over: x becomes 50 / 200 and y 1 - 25 / 100.
    MoveTo(kJoystickX + 50, kJoystickY + 25);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(x.GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(y.GetValue(), 0.75f);
    // The position is the image's top left corner, the hot spot (7, 7) before the pointer: 50 - 7
    // = 43 and 25 - 7 = 18.
    EXPECT_EQ(joystick.GetThumbDrawable().GetThumbPosition(), (SGUIPoint{43, 18}));
    EXPECT_EQ(ThumbAt(50, 25), 3) << "the focus came with the pointer";
    // Two moves within one press, so an error that builds up from move to move would show at the
    // second.
    for (const SGUIPoint to : {SGUIPoint{100, 50}, SGUIPoint{150, 75}})
    {
        MoveTo(kJoystickX + to.x, kJoystickY + to.y);
        headless::PumpUntilIdle();
        EXPECT_NEAR(x.GetValue(), to.x / 200.0f, 1e-6f);
        EXPECT_NEAR(y.GetValue(), 1.0f - to.y / 100.0f, 1e-6f);
        EXPECT_EQ(ThumbAt(to.x, to.y), 3);
    }
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    // The press and the drag make one gesture on each of x and y.
    for (const CRecordingParameter* parameter : {&x, &y})
    {
        EXPECT_EQ(parameter->Count(SEdit::End), 1);
        EXPECT_FALSE(parameter->IsChanging());
        for (const SEdit& edit : parameter->edits)
        {
            EXPECT_TRUE(edit.kind != SEdit::Set || edit.inGesture);
        }
    }
}

TEST_F(CXYZImageParamJoystickTest, TheThumbShowsTheStateWithTheFocusBeforeThePointer)
{
    // Otherwise the focus would come with the pointer, and the second step would show image 3
    // instead of 2.
    joystick.SetAutoFocus(false);
    // The steps add up: the pointer is still over the thumb when the focus comes, and stays there
    // when the joystick is disabled.
    const struct
    {
        const char* what;
        std::function<void()> act;
        int index;
    } steps[] = {
        {"at rest", [] {}, 1},
        {"pointer over the thumb", [] { MoveTo(kJoystickX + 100, kJoystickY + 50); }, 2},
        {"focus", [this] { joystick.SetFocus(true); }, 3},
        {"disabled", [this] { joystick.SetEnabled(false); }, 0},
    };
    for (const auto& step : steps)
    {
        step.act();
        headless::PumpUntilIdle();
        EXPECT_EQ(ThumbAt(100, 50), step.index) << step.what;
    }
}

TEST_F(CXYZImageParamJoystickTest, AJoystickOfNoSizeDoesNotJump)
{
    // The value 0.3 is neither an end of the range nor the default 0, so a jump or a reset would
    // be seen.
    CRecordingParameter a(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.3f);
    CRecordingParameter b(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.3f);
    CXYZImageParamJoystick empty(&a, &b, &z);
    // With no width or height there is no share of the size to turn into a value.
    CreateIn(empty, 300, 200, 0, 0);
    // Nothing can be clicked at that size: the press goes to the handler itself.
    CGUIMessage message{};
    message.message = WM_LBUTTONDOWN;
    CGUIMouseButtonEvent press(message);
    empty.GetDragControl().OnLeftButtonDown(press);
    EXPECT_FLOAT_EQ(a.GetValue(), 0.3f);
    EXPECT_FLOAT_EQ(b.GetValue(), 0.3f);
    CGUIMouseButtonEvent release(message);
    // Pairs with the press, so that nothing it began is left open when the joystick is destroyed.
    empty.GetDragControl().OnLeftButtonUp(release);
}

/** The thumb, blended by its alpha, at (0.25, 0.75) over the host's background, which shows around it. */
TEST_F(CXYZImageParamJoystickTest, SnapshotOfTheThumbOverItsBackground)
{
    // Premultiplied pixels: opaque inside the disc, with a soft rim, and nothing outside.
    auto blended =
        MakeImage(SGUISize{15, 15},
                  [](int px, int py) -> uint32_t
                  {
                      const double d = std::sqrt((px - 7.0) * (px - 7.0) + (py - 7.0) * (py - 7.0));
                      // Coverage is full up to a distance of 6.5 and falls to nothing at 7.5. At 7
                      // it is 0.5, which gives alpha 128 and red 100.
                      const double a = std::clamp(7.5 - d, 0.0, 1.0);
                      const auto alpha = static_cast<uint32_t>(a * 255.0 + 0.5);
                      // Each colour is multiplied by the coverage, as premultiplied alpha needs;
                      // adding 0.5 rounds instead of cutting off.
                      const auto red = static_cast<uint32_t>((px == 7 && py == 7 ? 255.0 : 200.0) * a + 0.5);
                      const auto green = static_cast<uint32_t>((px == 7 && py == 7 ? 255.0 : 60.0) * a + 0.5);
                      const auto blue = static_cast<uint32_t>((px == 7 && py == 7 ? 255.0 : 90.0) * a + 0.5);
                      return alpha << 24 | red << 16 | green << 8 | blue;
                  });
    // Only image 1, the one for the resting state, is replaced, so the joystick must have neither
    // pointer nor focus in the picture.
    joystick.GetThumbImages().SetAlphaImage(1, *blended, ThumbMask().get(), 255);
    x.SetValue(0.25f);
    y.SetValue(0.75f);
    headless::PumpUntilIdle();
    image_widget_test::ExpectMatchesSnapshot(
        image_widget_test::Capture(host, SGUIRect{kJoystickX, kJoystickY, 200, 100}),
        "CXYZImageParamJoystick-thumb.png");
}

} // namespace
