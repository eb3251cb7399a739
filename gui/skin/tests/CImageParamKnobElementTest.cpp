/*
 * Builds skins with image knobs, sliders and the two kinds of meter, and checks how attributes,
 * image files and parameter values reach them. Attribute tests feed rows to reader lambdas, found
 * by attribute name, that put the widget's parts into text. The others bind widgets to a
 * parameter, change it directly or with the headless mouse, and look at sizes, values or the
 * screen. Strips carry a frame number and a tag in their pixels, which tell the position and the
 * state's file apart.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/testing/DrawingTestSupport.h"
#include "gui/widgets/CImageParamKnob.h"
#include "gui/widgets/CImageParamLinearMeter.h"
#include "gui/widgets/CImageParamMeter.h"
#include "gui/widgets/CImageParamSlider.h"
#include "params/IParamInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// IMAGE_PARAM_KNOB, IMAGE_PARAM_SLIDER, IMAGE_PARAM_METER and
// IMAGE_PARAM_LINEAR_METER: their attributes, images and bindings.

using headless::MouseButton;
using testing::ElementsAre;

namespace
{
using CImageParamKnobElementTest = SkinTest;

// Gives a float without needless decimals, so that the rows can say "40" and not "40.000000".
std::string Str(float value)
{
    std::string text = std::to_string(value);
    // The search stops at the decimal point at the latest, so zeros of the whole part survive:
    // "300.000000" becomes "300." and then "300", while "0.500000" becomes "0.5".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
    {
        text.pop_back();
    }
    return text;
}

std::string KnobSize(const SGUISize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

TEST_F(CImageParamKnobElementTest, KnobAttributes)
{
    // A single strip serves all the rows, whatever images_count they ask for, as this reader looks
    // at counts and not at frame sizes.
    WriteStrip("knob.bmp", 64, 50);
    const std::map<std::string, std::function<std::string(CImageParamKnob&)>> readers = {
        {"images_count",
         [](CImageParamKnob& knob)
         {
             // Four places hold a number that follows from images_count: the widget, its drawable,
             // the image list and the control's positions. Reading them together shows when one is
             // left behind.
             return std::to_string(knob.GetImagesCount()) + " frames " +
                    std::to_string(knob.GetKnobDrawable().GetFramesCount()) + " entries " +
                    std::to_string(knob.GetImages().GetCount()) + " positions " +
                    std::to_string(knob.GetControl().GetPositionsCount());
         }},
        {"pixel_range",
         [](CImageParamKnob& knob) {
             // Dragging and the keys each keep a pixel range of their own; the attribute has to
             // reach both, so the text holds the two values.
             return Str(knob.GetDragControl().GetPixelRange()) + " " +
                    Str(knob.GetKeyHandler().GetPixelRange());
         }},
        {"orientation", [](CImageParamKnob& knob)
         { return knob.GetDragControl().IsHorizontal() ? "horizontal" : "vertical"; }},
        {"image_orientation", [](CImageParamKnob& knob)
         { return knob.GetKnobDrawable().IsVertical() ? "stacked" : "side by side"; }},
        {"fine_ratio",
         [](CImageParamKnob& knob) { return std::to_string(knob.GetControl().GetFineRatio()); }},
    };
    // Counts are held within 1 to 1024: 0 and -3 give 1, and 99999 gives 1024, with five states
    // each, so 5120 entries. Text that is no number gives the default 2. A pixel range of -1 falls
    // back to 40 instead of being clamped, and a fine ratio of 0 becomes 1. Horizontal with a
    // capital is not recognised.
    const std::vector<SSkinAttributeRow> rows = {
        {"images_count", nullptr, "2 frames 2 entries 10 positions 2"},
        {"images_count", "64", "64 frames 64 entries 320 positions 64"},
        {"images_count", "x", "2 frames 2 entries 10 positions 2"},
        {"images_count", "0", "1 frames 1 entries 5 positions 1"},
        {"images_count", "-3", "1 frames 1 entries 5 positions 1"},
        {"images_count", "99999", "1024 frames 1024 entries 5120 positions 1024"},
        {"pixel_range", nullptr, "40 40"},
        {"pixel_range", "-1", "40 40"},
        {"pixel_range", "300", "300 300"},
        {"pixel_range", "x", "40 40"},
        {"orientation", nullptr, "vertical"},
        {"orientation", "horizontal", "horizontal"},
        {"orientation", "Horizontal", "vertical"},
        {"image_orientation", nullptr, "stacked"},
        {"image_orientation", "vertical", "stacked"},
        {"image_orientation", "horizontal", "side by side"},
        {"fine_ratio", nullptr, "10"},
        {"fine_ratio", "4", "4"},
        {"fine_ratio", "0", "1"},
    };
    CheckRows<CImageParamKnob>("IMAGE_PARAM_KNOB", R"(image="knob.bmp")", rows, readers);
}

TEST_F(CImageParamKnobElementTest, ImagesCountsOutsideTheWidgetsRangeAreWarningsAndTheKnobStillWorks)
{
    WriteStrip("knob.bmp", 4, 50);
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="gain" min="0" max="1" default="0"/>
        <IMAGE_PARAM_KNOB param_id="gain" image="knob.bmp" images_count="0"/>
        <IMAGE_PARAM_KNOB param_id="gain" image="knob.bmp" images_count="-3"/>
        <IMAGE_PARAM_KNOB param_id="gain" image="knob.bmp" images_count="4"/></SKIN>)"));
    // The list has to match exactly, so it also proves that the third knob, with a valid count of
    // 4, raises no warning.
    EXPECT_THAT(Lines(1),
                ElementsAre("IMAGE_PARAM_KNOB, images_count '0' : Invalid images count. Using 1.",
                            "IMAGE_PARAM_KNOB, images_count '-3' : Invalid images count. Using 1."));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    ASSERT_EQ(3u, window->owned.size());
    auto* knob = dynamic_cast<CImageParamKnob*>(window->owned[0].get());
    ASSERT_NE(nullptr, knob);
    // One frame: the whole strip, whatever the position.
    EXPECT_EQ((SGUISize{kStripFrame, kStripFrame * 4}), knob->GetSize());
    // With a single position the highest value must still show frame 0 at the top of the picture.
    knob->GetControl().GetParameter()->SetValue(1.0f);
    EXPECT_EQ(0, StripFrameAt(knob->GetPosition().x, knob->GetPosition().y).first);
}

TEST_F(CImageParamKnobElementTest, AKnobShowsTheFrameOfItsPositionAndTheStripOfItsState)
{
    // The tags 50, 100 and 150 name the strip of the normal, the focus and the hover state,
    // whichever frame is shown.
    WriteStrip("knob.bmp", 64, 50);
    WriteStrip("knob_focus.bmp", 64, 100);
    WriteStrip("knob_hover.bmp", 64, 150);
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="gain" min="0" max="1" default="0"/>
        <IMAGE_PARAM_KNOB param_id="gain" image="knob.bmp" images_count="64"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
    auto* knob = Last<CImageParamKnob>();
    ASSERT_NE(nullptr, knob);
    IParam* gain = knob->GetControl().GetParameter();
    // On the fallback parameter the values set below would not be those of "gain", so the binding
    // is settled first.
    ASSERT_NE(window->model.GetFallbackParameter(), gain);
    const SGUIPoint at = knob->GetScreenPosition();
    headless::PumpUntilIdle();
    for (const float position : {0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f})
    {
        gain->SetValue(position);
        // The nearest of 64 frames, numbered 0 to 63: 0.5 gives 31.5 + 0.5 = 32, and 0.77 gives
        // 48.51 + 0.5, cut to 49. The value 1 gives 63.5, cut to 63, so the last frame is not
        // overrun.
        EXPECT_EQ(static_cast<int>(position * 63 + 0.5f), StripFrameAt(at.x, at.y).first) << position;
        EXPECT_EQ(50, StripFrameAt(at.x, at.y).second);
    }
    headless::MouseMove(at.x + 4, at.y + 4);
    EXPECT_EQ(150, StripFrameAt(at.x, at.y).second) << "image_hover under the pointer";
    // The pointer leaves the knob before it gets the focus, so that the hover strip cannot stand
    // in the way of the focus strip.
    headless::MouseMove(at.x + 200, at.y + 200);
    knob->SetFocus(true);
    EXPECT_EQ(100, StripFrameAt(at.x, at.y).second) << "image_focus with the focus";
}

TEST_F(CImageParamKnobElementTest, DraggingTheKnobFortyPixelsUpRunsItsParameterThroughInOneGesture)
{
    WriteStrip("knob.bmp", 64, 50);
    // The placeholder pushes the knob down by 100 pixels, which leaves room above it for the drag
    // of 40.
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="gain" min="0" max="1" default="0"/>
        <COLUMN><PLACEHOLDER height="100"/>
        <IMAGE_PARAM_KNOB id="k" param_id="gain" image="knob.bmp" images_count="64"/></COLUMN></SKIN>)"));
    auto* knob = Last<CImageParamKnob>();
    ASSERT_NE(nullptr, knob);
    IParam* gain = knob->GetControl().GetParameter();
    // These listeners are locals and have to be removed before the test returns. An ASSERT between
    // adding and removing them would leave early and keep dangling pointers in the notifiers, so
    // the checks in between are EXPECTs.
    CCountingListener begins;
    CCountingListener ends;
    gain->GetBeginChangeNotifier()->AddListener(&begins);
    gain->GetEndChangeNotifier()->AddListener(&ends);
    const SGUIPoint at = knob->GetScreenPosition();
    headless::MouseMove(at.x + 8, at.y + 8);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    // The default pixel range is 40, so each step of 10 pixels is worth a quarter of the range and
    // the fourth reaches 1. Several moves, each worked off, show that the gesture is not cut into
    // pieces.
    for (int dy = 10; dy <= 40; dy += 10)
    {
        headless::MouseMove(at.x + 8, at.y + 8 - dy);
        headless::PumpUntilIdle();
    }
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(1.0f, gain->GetValue());
    // Four changes of value, but one begin and one end: the gesture spans the whole drag from
    // press to release.
    EXPECT_EQ(1, begins.count);
    EXPECT_EQ(1, ends.count);
    gain->GetBeginChangeNotifier()->RemoveListener(&begins);
    gain->GetEndChangeNotifier()->RemoveListener(&ends);
}

TEST_F(CImageParamKnobElementTest, SliderAttributes)
{
    // The bar is upright and 150 long, the thumb wider than the bar. The unequal sides make a
    // mix-up of width and height visible.
    WriteImage("bar.bmp", 20, 150);
    WriteImage("thumb.bmp", 30, 10);
    const std::map<std::string, std::function<std::string(CImageParamSlider&)>> readers = {
        {"positions_count",
         [](CImageParamSlider& slider) { return std::to_string(slider.GetControl().GetPositionsCount()); }},
        {"orientation", [](CImageParamSlider& slider)
         { return slider.GetTrackDrawable().GetBar().IsHorizontal() ? "horizontal" : "vertical"; }},
        {"margin_before",
         [](CImageParamSlider& slider)
         {
             // The margin is read with the drag control's range here and with the key handler's
             // range for margin_after, so both followers of the usable length are covered.
             return std::to_string(slider.GetTrackDrawable().GetBar().GetMarginBefore()) + " range " +
                    Str(slider.GetDragControl().GetPixelRange());
         }},
        {"margin_after",
         [](CImageParamSlider& slider)
         {
             return std::to_string(slider.GetTrackDrawable().GetBar().GetMarginAfter()) + " range " +
                    Str(slider.GetKeyHandler().GetPixelRange());
         }},
        {"v_center", [](CImageParamSlider& slider)
         { return std::to_string(slider.GetTrackDrawable().GetImageCenter().x); }},
        {"h_center", [](CImageParamSlider& slider)
         { return std::to_string(slider.GetTrackDrawable().GetImageCenter().y); }},
        {"thumb_v_center", [](CImageParamSlider& slider)
         { return std::to_string(slider.GetTrackDrawable().GetThumbCenter().x); }},
        {"thumb_h_center", [](CImageParamSlider& slider)
         { return std::to_string(slider.GetTrackDrawable().GetThumbCenter().y); }},
        {"fine_ratio",
         [](CImageParamSlider& slider) { return std::to_string(slider.GetControl().GetFineRatio()); }},
    };
    // The pixel range is the bar's length less its margins: 150 - 10 = 140 and 150 - 25 = 125.
    // Centers not given lie one pixel short of half the picture: 9 for a width of 20, 14 for 30
    // and 4 for a height of 10. Without a valid positions_count the slider has no fixed steps,
    // shown as -1.
    const std::vector<SSkinAttributeRow> rows = {
        {"positions_count", nullptr, "-1"},
        {"positions_count", "11", "11"},
        {"positions_count", "x", "-1"},
        {"orientation", nullptr, "vertical"},
        {"orientation", "horizontal", "horizontal"},
        {"margin_before", nullptr, "0 range 150"},
        {"margin_before", "10", "10 range 140"},
        {"margin_after", "x", "0 range 150"},
        {"margin_after", "25", "25 range 125"},
        {"v_center", nullptr, "9"},
        {"v_center", "5", "5"},
        {"h_center", "70", "70"},
        {"thumb_v_center", nullptr, "14"},
        {"thumb_v_center", "3", "3"},
        {"thumb_h_center", nullptr, "4"},
        {"thumb_h_center", "7", "7"},
        {"fine_ratio", "20", "20"},
    };
    CheckRows<CImageParamSlider>("IMAGE_PARAM_SLIDER", R"(image="bar.bmp" thumb_image="thumb.bmp")", rows,
                                 readers);
}

TEST_F(CImageParamKnobElementTest, ASliderLoadsItsBarSelectedBarAndThumbPerStateAndTakesTheirSize)
{
    // Every file has a width of its own, from 20 to 23 for the bars and 30 or 31 for the thumb, so
    // a size names the file it came from.
    WriteImage("bar.bmp", 20, 150);
    WriteImage("bar_hover.bmp", 21, 150);
    WriteImage("sel.bmp", 22, 150);
    WriteImage("sel_focus.bmp", 23, 150);
    WriteImage("thumb.bmp", 30, 10);
    WriteImage("thumb_disabled.bmp", 31, 10);
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="gain"/><IMAGE_PARAM_SLIDER param_id="gain" image="bar.bmp"
        image_selected="sel.bmp" thumb_image="thumb.bmp"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    auto* slider = Last<CImageParamSlider>();
    ASSERT_NE(nullptr, slider);
    EXPECT_NE(window->model.GetFallbackParameter(), slider->GetControl().GetParameter());
    // Entries: 0 disabled, 1 normal, 2 hover, 3 focus; a state without a file of its own takes the base
    // image.
    EXPECT_EQ("20x150 20x150 21x150 20x150", KnobSize(slider->GetBarImages().GetImageSize(0)) + " " +
                                                 KnobSize(slider->GetBarImages().GetImageSize(1)) + " " +
                                                 KnobSize(slider->GetBarImages().GetImageSize(2)) + " " +
                                                 KnobSize(slider->GetBarImages().GetImageSize(3)));
    // sel_focus.bmp is found from the name given in image_selected, so the suffix rule holds for
    // explicit names too. The next two lines do the same for the thumb, once with a disabled file
    // and once with the fallback for hover.
    EXPECT_EQ((SGUISize{23, 150}), slider->GetSelectedImages().GetImageSize(3));
    EXPECT_EQ((SGUISize{31, 10}), slider->GetThumbImages().GetImageSize(0));
    EXPECT_EQ((SGUISize{30, 10}), slider->GetThumbImages().GetImageSize(2));
    // The bar keeps the size of bar.bmp, although the widget around it grows to the thumb's width
    // of 30.
    EXPECT_EQ((SGUISize{20, 150}), slider->GetTrackDrawable().GetBar().GetSize());
    EXPECT_EQ(30, slider->GetSize().width) << "the thumb reaches past the bar";
}

TEST_F(CImageParamKnobElementTest, SelectedBarsAreFoundByTheNamingRuleFromTheBarsFile)
{
    WriteImage("bar.bmp", 20, 150);
    WriteImage("bar_selected.bmp", 24, 150);
    WriteImage("bar_selected_hover.bmp", 25, 150);
    WriteImage("thumb.bmp", 30, 10);
    // Slider and meter share the same files in one skin, so one set of bitmaps checks the naming
    // rule for both.
    ASSERT_TRUE(Build(R"(<SKIN><IMAGE_PARAM_SLIDER image="bar.bmp" thumb_image="thumb.bmp"/>)"
                      R"(<IMAGE_PARAM_LINEAR_METER image="bar.bmp" thumb_image="thumb.bmp"/></SKIN>)"));
    ASSERT_EQ(2u, window->owned.size());
    auto* slider = dynamic_cast<CImageParamSlider*>(window->owned[0].get());
    ASSERT_NE(nullptr, slider);
    // No image_selected attribute: bar_selected.bmp is the selected bar, with its hover state of its own.
    EXPECT_EQ((SGUISize{24, 150}), slider->GetSelectedImages().GetImageSize(1));
    // There is no bar_selected_disabled.bmp, so the disabled entry takes the selected bar's base
    // image of 24x150, not the plain bar's 20x150.
    EXPECT_EQ((SGUISize{24, 150}), slider->GetSelectedImages().GetImageSize(0));
    EXPECT_EQ((SGUISize{25, 150}), slider->GetSelectedImages().GetImageSize(2));
    // The meter is the later of the two elements, which makes it the last widget.
    auto* meter = Last<CImageParamLinearMeter>();
    ASSERT_NE(nullptr, meter);
    EXPECT_EQ((SGUISize{24, 150}), meter->GetSelectedImages().GetImageSize(1));
    EXPECT_EQ((SGUISize{24, 150}), meter->GetSelectedImages().GetImageSize(0));
}

TEST_F(CImageParamKnobElementTest, MeterAttributesAndFiles)
{
    // Eight frames of 16x16 make a strip of 16x128. The disabled strip has the same shape and
    // differs by its tag.
    WriteStrip("meter.bmp", 8, 50);
    WriteStrip("meter_disabled.bmp", 8, 0);
    const std::map<std::string, std::function<std::string(CImageParamMeter&)>> readers = {
        {"images_count",
         [](CImageParamMeter& meter)
         {
             return std::to_string(meter.GetImagesCount()) + " entries " +
                    std::to_string(meter.GetImages().GetCount()) + " positions " +
                    std::to_string(meter.GetParamValue().GetPositionsCount()) + " " +
                    KnobSize(meter.GetSize());
         }},
        {"smooth",
         [](CImageParamMeter& meter) { return std::to_string(meter.GetParamValue().GetPositionsCount()); }},
        {"reverse", [](CImageParamMeter& meter) { return meter.GetParamValue().IsReversed() ? "1" : "0"; }},
    };
    // A meter has two states, so there are twice as many entries as images: 4 for 2, 16 for 8, and
    // 2 for the -3 that is raised to 1. The 128 pixels are shared out to 64, 16 and 128 per frame.
    // Smooth gives -1 positions, and TRUE is not taken for true.
    const std::vector<SSkinAttributeRow> rows = {
        {"images_count", nullptr, "2 entries 4 positions 2 16x64"},
        {"images_count", "8", "8 entries 16 positions 8 16x16"},
        {"images_count", "-3", "1 entries 2 positions 1 16x128"},
        {"smooth", nullptr, "8"},
        {"smooth", "true", "-1"},
        {"smooth", "TRUE", "8"},
        {"reverse", "true", "1"},
    };
    // The table is cut at index 3 because its first rows set images_count themselves, and an
    // attribute may not stand twice in one tag. A row added to that group has to move both cuts.
    CheckRows<CImageParamMeter>("IMAGE_PARAM_METER", R"(image="meter.bmp" images_count="8")",
                                {rows.begin() + 3, rows.end()}, readers);
    CheckRows<CImageParamMeter>("IMAGE_PARAM_METER", R"(image="meter.bmp")", {rows.begin(), rows.begin() + 3},
                                readers);

    // Disabled frames first, then the normal ones; one file per position with growing names in "multiple".
    ASSERT_TRUE(Build(R"(<SKIN><IMAGE_PARAM_METER image="meter.bmp" images_count="8"/></SKIN>)"));
    EXPECT_EQ((SGUISize{kStripFrame, kStripFrame}), Last<CImageParamMeter>()->GetImages().GetImageSize(0));
    WriteImage("m0.bmp", 5, 5);
    WriteImage("m01.bmp", 6, 6);
    WriteImage("m012.bmp", 7, 7);
    // Only position 1 gets a disabled file of its own, so positions 0 and 2 have to fall back to
    // their normal images.
    WriteImage("m01_disabled.bmp", 9, 9);
    ASSERT_TRUE(
        Build(R"(<SKIN><IMAGE_PARAM_METER image="m.bmp" images_count="3" file_mode="multiple"/></SKIN>)"));
    CImageParamMeter* meter = Last<CImageParamMeter>();
    ASSERT_NE(nullptr, meter);
    std::string sizes;
    for (int32_t i = 0; i < 6; ++i)
    {
        // A blank follows each size, the last one too, which is why the expected text ends with
        // one. Entries 0 to 2 are the disabled images 5x5, 9x9 and 7x7; entries 3 to 5 are the
        // normal ones.
        sizes += KnobSize(meter->GetImages().GetImageSize(i)) + " ";
    }
    EXPECT_EQ("5x5 9x9 7x7 5x5 6x6 7x7 ", sizes);
}

TEST_F(CImageParamKnobElementTest, LinearMeterAttributes)
{
    // No thumb and no selected bar are written: these attributes can be checked with the bar
    // alone.
    WriteImage("bar.bmp", 20, 150);
    const std::map<std::string, std::function<std::string(CImageParamLinearMeter&)>> readers = {
        {"orientation", [](CImageParamLinearMeter& meter)
         { return meter.GetTrackDrawable().GetBar().IsHorizontal() ? "horizontal" : "vertical"; }},
        {"margin_before", [](CImageParamLinearMeter& meter)
         { return std::to_string(meter.GetTrackDrawable().GetBar().GetMarginBefore()); }},
        {"margin_after", [](CImageParamLinearMeter& meter)
         { return std::to_string(meter.GetTrackDrawable().GetBar().GetMarginAfter()); }},
        {"width",
         [](CImageParamLinearMeter& meter) { return KnobSize(meter.GetTrackDrawable().GetBar().GetSize()); }},
        {"height",
         [](CImageParamLinearMeter& meter) { return KnobSize(meter.GetTrackDrawable().GetBar().GetSize()); }},
        {"positions_count", [](CImageParamLinearMeter& meter)
         { return std::to_string(meter.GetParamValue().GetPositionsCount()); }},
    };
    // Width and height replace one side of the bar and leave the other as in the picture: width
    // 200 gives 200x150, height 40 gives 20x40. A width that is no number leaves the picture's 20,
    // and such a margin counts as 0.
    const std::vector<SSkinAttributeRow> rows = {
        {"orientation", nullptr, "vertical"},
        {"orientation", "horizontal", "horizontal"},
        {"margin_before", "4", "4"},
        {"margin_after", "x", "0"},
        {"width", nullptr, "20x150"},
        {"width", "200", "200x150"},
        {"width", "x", "20x150"},
        {"height", "40", "20x40"},
        {"positions_count", "5", "5"},
    };
    CheckRows<CImageParamLinearMeter>("IMAGE_PARAM_LINEAR_METER", R"(image="bar.bmp")", rows, readers);
}

TEST_F(CImageParamKnobElementTest, MetersFollowTheirReadOnlyParameter)
{
    WriteStrip("meter.bmp", 8, 50);
    WriteImage("bar.bmp", 20, 150);
    // Both meters are bound to the same parameter, so a single change has to reach the two of
    // them.
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="level" min="0" max="1" default="0"/>
        <IMAGE_PARAM_METER id="m" param_id="level" image="meter.bmp" images_count="8"/>
        <IMAGE_PARAM_LINEAR_METER id="l" param_id="level" image="bar.bmp"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    ASSERT_EQ(2u, window->owned.size());
    auto* meter = dynamic_cast<CImageParamMeter*>(window->owned[0].get());
    auto* linear = dynamic_cast<CImageParamLinearMeter*>(window->owned[1].get());
    ASSERT_NE(nullptr, meter);
    ASSERT_NE(nullptr, linear);
    // The cast gives the test the interface with SetValue, so it can change the value the meters
    // just display. It is null if the object does not offer that interface.
    auto* level = dynamic_cast<IParam*>(meter->GetParamValue().GetParameter());
    ASSERT_NE(nullptr, level);
    level->SetValue(0.75f);
    // Eight positions lie 1/7 apart: 0.75 * 7 = 5.25 rounds to 5, so the meter reports 5/7, about
    // 0.714, and not the value that was set.
    EXPECT_FLOAT_EQ(5.0f / 7.0f, meter->GetParamValue().GetValue()) << "the nearest of eight positions";
    // The linear meter has no fixed positions here and passes the value on unrounded.
    EXPECT_FLOAT_EQ(0.75f, linear->GetParamValue().GetValue());
    const SGUIPoint at = meter->GetScreenPosition();
    // The frame on screen has to agree with the rounded value checked above, so both the value and
    // the drawing follow the parameter.
    EXPECT_EQ(5, StripFrameAt(at.x, at.y).first) << "frame 0.75 × 7 rounded";
}
} // namespace
