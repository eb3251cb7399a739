/*
 * Drives an image slider with synthesized mouse, focus and key input and checks the parameter it
 * edits, its track geometry and the pixels on screen. The shared helper gives the slider
 * solid-coloured images, sizes it from them and creates it in the fixture's host window. A test
 * then sends input in host coordinates, pumps the messages and only after that reads the result.
 * Many of the expected values come from a bar of 120 pixels less two margins of 10: 100 pixels of
 * drag cover the range 0 to 1.
 */
#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CImageParamSlider.h"
#include "params/IParamInfo.h"

namespace
{

using headless::MouseButton;
using image_widget_test::MakeSolidImage;
using image_widget_test::PixelAt;
using widget_test::CRecordingParameter;
using widget_test::SEdit;

constexpr int kSliderX = 20;
constexpr int kSliderY = 20;
/** The images of index i: the bar 0x2020i0, the lit bar 0xC0C0i0, the thumb 0xF000i0. */
constexpr uint32_t kBar = 0x202000;
constexpr uint32_t kSliderLit = 0xC0C000;
constexpr uint32_t kThumb = 0xF00000;

class CImageParamSliderTest : public widget_test::WidgetTest
{
protected:
    /** A bar of `bar` pixels with margins of 10 and a 9 × 20 thumb, placed at (kSliderX, kSliderY). */
    void Dress(CImageParamSlider& slider, bool horizontal, const SGUISize& bar)
    {
        // Orientation, margins and images come before UpdateSizeFromImage, which works out the
        // size from them; a margin changed later leaves the size alone until the next call.
        slider.SetHorizontal(horizontal);
        slider.SetMarginBefore(10);
        slider.SetMarginAfter(10);
        const SGUISize thumb = horizontal ? SGUISize{9, 20} : SGUISize{20, 9};
        // The index goes into bits 4 to 7, which are zero in the three base colours: the bar of
        // index 2 is 0x202000 | 2 << 4 = 0x202020. The mask 0xFFFF00 leaves the part, and bits 4
        // to 7 tell the state.
        for (uint32_t index = 0; index < 4; ++index)
        {
            slider.GetBarImages().SetImage(static_cast<int32_t>(index),
                                           *MakeSolidImage(bar, kBar | index << 4), nullptr);
            slider.GetSelectedImages().SetImage(static_cast<int32_t>(index),
                                                *MakeSolidImage(bar, kSliderLit | index << 4), nullptr);
            slider.GetThumbImages().SetImage(static_cast<int32_t>(index),
                                             *MakeSolidImage(thumb, kThumb | index << 4), nullptr);
        }
        slider.UpdateSizeFromImage();
        slider.SetPosition(SGUIPoint{kSliderX, kSliderY});
        ASSERT_TRUE(slider.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
    }
};

TEST_F(CImageParamSliderTest, APressOffTheThumbJumpsThereAndADragCarriesOnInTheSameGesture)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamSlider slider(&parameter);
    Dress(slider, true, SGUISize{120, 12});
    // The thumb's hot spot (4, 9) needs no room beside the 10-pixel margins, and 4 rows above the bar.
    EXPECT_EQ(slider.GetTrackDrawable().GetBarOffset(), (SGUIPoint{0, 4}));
    EXPECT_EQ(slider.GetSize(), (SGUISize{120, 20}));
    EXPECT_FLOAT_EQ(slider.GetDragControl().GetPixelRange(), 100.0f);
    EXPECT_FLOAT_EQ(slider.GetKeyHandler().GetPixelRange(), 100.0f);

    // Column 60 lies 50 pixels past the margin, and 50 / 100 = 0.5. The thumb is still at value 0,
    // over columns 6 to 14, so the press misses it.
    MoveTo(kSliderX + 60, kSliderY + 10);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.5f);
    // The thumb jumped: its hot spot is on column 10 + trunc(0.5 × 99) = 59.
    EXPECT_EQ(slider.GetTrackDrawable().GetThumbPosition(), (SGUIPoint{55, 0}));
    // Row 1 lies above the bar, which starts at row 4, so the bar cannot be what gives this pixel
    // its colour.
    EXPECT_EQ(PixelAt(host, kSliderX + 59, kSliderY + 1) & 0xFFFF00, kThumb);
    // 25 pixels to the left take off 25 / 100; the 75 pixels to the right that follow add 0.75 and
    // reach 1.
    MoveTo(kSliderX + 35, kSliderY + 10);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.25f);
    MoveTo(kSliderX + 110, kSliderY + 10);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 1.0f);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FALSE(parameter.IsChanging());
    EXPECT_EQ(parameter.Count(SEdit::End), 1);
    for (const SEdit& edit : parameter.edits)
    {
        EXPECT_TRUE(edit.kind != SEdit::Set || edit.inGesture);
    }
}

TEST_F(CImageParamSliderTest, OlderGenerationASliderTwiceItsImagesWidthDragsOverTheImagesWidthOnly)
{
    // Every generation measures the track on the bar image.
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamSlider slider(&parameter);
    Dress(slider, true, SGUISize{120, 12});
    slider.SetSize(SGUISize{240, 20});
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(slider.GetDragControl().GetPixelRange(), 100.0f);
    MoveTo(kSliderX + 60, kSliderY + 10);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.5f);
    // Column 110 is already the end of the track, as (110 − 10) / 100 = 1. Beyond it value and
    // thumb stay put: the hot spot is on column 10 + trunc(1 × 99) = 109, which puts the thumb's
    // left edge at 105.
    for (const int x : {110, 170, 235})
    {
        MoveTo(kSliderX + x, kSliderY + 10);
        headless::PumpUntilIdle();
        EXPECT_FLOAT_EQ(parameter.GetValue(), 1.0f) << x;
        EXPECT_EQ(slider.GetTrackDrawable().GetThumbPosition(), (SGUIPoint{105, 0})) << x;
    }
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
}

TEST_F(CImageParamSliderTest, APressOnTheThumbDoesNotJump)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CImageParamSlider slider(&parameter);
    Dress(slider, true, SGUISize{120, 12});
    // The thumb spans columns 55 to 63; pressing its edge leaves the value, dragging moves it.
    MoveTo(kSliderX + 62, kSliderY + 10);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.5f);
    // 10 pixels add 10 / 100 to the 0.5 held at the press. The distance from the pointer to the
    // hot spot, 62 − 59 = 3 columns, does not enter the value.
    MoveTo(kSliderX + 72, kSliderY + 10);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.6f);
}

TEST_F(CImageParamSliderTest, VerticalSlidersRunUpwardsAndSnapToTheirPositions)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamSlider slider(&parameter);
    slider.SetPositionsCount(5);
    Dress(slider, false, SGUISize{12, 120});
    // The thumb's hot spot (9, 4) puts the bar 4 columns in. A press near the top is near 1:
    // 1 − (14 − 10) / 100 snaps to 1.
    EXPECT_EQ(slider.GetTrackDrawable().GetBarOffset(), (SGUIPoint{4, 0}));
    MoveTo(kSliderX + 10, kSliderY + 14);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 1.0f);
    // Down by 30 pixels: 0.7, snapped to 0.75; up again by 10: 0.8, snapped to 0.75.
    MoveTo(kSliderX + 10, kSliderY + 44);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.75f);
    MoveTo(kSliderX + 10, kSliderY + 34);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.75f);
    // Lit from the bottom, from row 10 + 25 on; the thumb covers rows 30 to 38.
    EXPECT_EQ(PixelAt(host, kSliderX + 5, kSliderY + 29) & 0xFFFF00, kBar);
    // Column 5 is inside the bar, which begins at column 4, and rows 29 and 39 are the nearest
    // ones free of the thumb, above and below it.
    EXPECT_EQ(PixelAt(host, kSliderX + 5, kSliderY + 39) & 0xFFFF00, kSliderLit);
    EXPECT_EQ(PixelAt(host, kSliderX + 5, kSliderY + 34) & 0xFFFF00, kThumb);
}

TEST_F(CImageParamSliderTest, ItShowsTheImagesOfItsStateWithTheFocusBeforeThePointer)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamSlider slider(&parameter);
    Dress(slider, true, SGUISize{120, 12});
    slider.SetAutoFocus(false);
    // Column 100 is clear of the thumb, which stays at value 0, and row 8 lies in the bar, so the
    // pixel comes from a bar image and its bits 4 to 7 are the index.
    auto shown = [this] { return static_cast<int>(PixelAt(host, kSliderX + 100, kSliderY + 8) >> 4 & 0xF); };
    // The steps build on one another: the focus given in the third still holds in the fourth,
    // after the pointer has left, and the last step takes it away.
    const struct
    {
        const char* what;
        std::function<void()> act;
        int index;
    } steps[] = {
        {"at rest", [] {}, 1},
        {"pointer over", [] { MoveTo(kSliderX + 100, kSliderY + 8); }, 2},
        {"focus too", [&slider] { slider.SetFocus(true); }, 3},
        {"pointer gone", [] { MoveTo(kSliderX + 200, kSliderY + 8); }, 3},
        {"disabled", [&slider] { slider.SetEnabled(false); }, 0},
        {"enabled, no focus",
         [&slider]
         {
             slider.SetEnabled(true);
             slider.SetFocus(false);
         },
         1},
    };
    for (const auto& step : steps)
    {
        step.act();
        headless::PumpUntilIdle();
        EXPECT_EQ(shown(), step.index) << step.what;
    }
}

TEST_F(CImageParamSliderTest, MarginsSetTheDragRangeAndTheSizeFollowsOnlyWhenAsked)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamSlider slider(&parameter);
    Dress(slider, true, SGUISize{120, 12});
    slider.SetMarginBefore(30);
    EXPECT_FLOAT_EQ(slider.GetDragControl().GetPixelRange(), 80.0f);
    EXPECT_FLOAT_EQ(slider.GetKeyHandler().GetPixelRange(), 80.0f);
    EXPECT_EQ(slider.GetSize(), (SGUISize{120, 20}));
    // A thumb wider than the margins: the track grows at the next UpdateSizeFromImage.
    slider.SetMarginBefore(2);
    EXPECT_EQ(slider.GetSize(), (SGUISize{120, 20}));
    slider.UpdateSizeFromImage();
    headless::PumpUntilIdle();
    EXPECT_EQ(slider.GetSize(), (SGUISize{123, 20}));
    // The range follows the bar and its margins, 120 − 2 − 10 = 108, and not the widened slider.
    EXPECT_FLOAT_EQ(slider.GetDragControl().GetPixelRange(), 108.0f);
}

TEST_F(CImageParamSliderTest, MarginsThatLeaveNoPixelOfTheBarGiveTheWholeBarAndKeepTheDirection)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CImageParamSlider slider(&parameter);
    Dress(slider, true, SGUISize{20, 12});
    // Margins of 15 + 15 on a bar of 20 would leave 20 − 30 = −10 pixels, and dividing by a
    // negative range would turn the direction round. The full 20 pixels are used instead.
    slider.SetMarginBefore(15);
    slider.SetMarginAfter(15);
    EXPECT_FLOAT_EQ(slider.GetDragControl().GetPixelRange(), 20.0f);
    EXPECT_FLOAT_EQ(slider.GetKeyHandler().GetPixelRange(), 20.0f);
    // A press near the right end and a drag to the right raise the value; the Right key raises it too.
    MoveTo(kSliderX + 17, kSliderY + 10);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    const float pressed = parameter.GetValue();
    EXPECT_GT(pressed, 0.5f);
    // Moving 15 pixels to the left has to lower the value, which also leaves room below the top
    // for the Right key.
    MoveTo(kSliderX + 2, kSliderY + 10);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_LT(parameter.GetValue(), pressed);
    const float before = parameter.GetValue();
    headless::KeyDown(VK_RIGHT);
    headless::KeyUp(VK_RIGHT);
    headless::PumpUntilIdle();
    EXPECT_GT(parameter.GetValue(), before);
}

} // namespace
