/*
 * Checks a knob drawn from image strips by reading back what appears in a host window. Each
 * generated frame carries its state and frame number in its top left pixel, so one captured pixel
 * tells the tests what was drawn. A test builds a recording parameter and a knob on it, gives it
 * strips with Dress, creates its window with Place, then sends input or sets the parameter.
 * Messages must be pumped until idle before the window is probed. Edits and gestures are checked
 * through the parameter's own record.
 */
#include "GraphTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/draw/CGUIBitmap.h"
#include "gui/testing/DrawingTestSupport.h"
#include "gui/widgets/CImageParamKnob.h"
#include "params/IParamInfo.h"

#include <cmath>
#include <memory>

namespace
{

using headless::MouseButton;
using widget_test::CRecordingParameter;
using widget_test::SEdit;

// Must stay even larger than the dial's 28 pixel disc, so that the corner pixel holding the code
// lies outside it.
constexpr int kFrame = 32;
// None of the strip's colours has this value as its blue part: the ground has 0x1E, the pointer
// 0xF0 and the discs 90, 160, 90, 210 and 40.
constexpr uint32_t kMarker = 0xA5;

/** The look of each state's dial: disabled, normal, focus, hover, pushed. */
const SRGBColor kStateColours[CWidgetState::kStatesCount] = {
    {90, 90, 90}, {40, 70, 160}, {40, 140, 90}, {70, 120, 210}, {210, 120, 40}};

/**
 * A strip of `frames` dials, kFrame pixels square: a disc in the state's
 * colour with a white pointer turning from -135 to +135 degrees. The top
 * left pixel of each frame says which it is: red = frame × 4, green =
 * state × 50, blue the marker.
 */
std::unique_ptr<CGUIDIBSection> MakeStrip(int state, int frames, bool horizontal)
{
    const SGUISize size = horizontal ? SGUISize{kFrame * frames, kFrame} : SGUISize{kFrame, kFrame * frames};
    auto strip = std::make_unique<CGUIDIBSection>(size, 32);
    const SRGBColor disc = kStateColours[state];
    for (int f = 0; f < frames; ++f)
    {
        const int left = horizontal ? f * kFrame : 0;
        const int top = horizontal ? 0 : f * kFrame;
        // Spreads the frames so that the first is at -135 and the last at +135: with 64 frames
        // each step is 270 / 63, about 4.3 degrees. A strip of one frame divides by 1 instead of 0
        // and stays at -135.
        const double angle = (-135.0 + 270.0 * f / (frames > 1 ? frames - 1 : 1)) * M_PI / 180.0;
        for (int y = 0; y < kFrame; ++y)
        {
            for (int x = 0; x < kFrame; ++x)
            {
                const double dx = x - (kFrame - 1) / 2.0;
                const double dy = y - (kFrame - 1) / 2.0;
                // Turns the pixel's offset from the centre into the pointer's own axes: distance
                // along it and sideways from it. The cosine is subtracted because y grows
                // downwards, so angle 0 points up.
                const double along = dx * std::sin(angle) - dy * std::cos(angle);
                const double across = dx * std::cos(angle) + dy * std::sin(angle);
                const double radius = std::sqrt(dx * dx + dy * dy);
                uint32_t colour = 0x1E1E1E;
                if (radius < 14.0)
                {
                    colour = static_cast<uint32_t>(disc.red) << 16 | static_cast<uint32_t>(disc.green) << 8 |
                             disc.blue;
                }
                // Drawn over the disc: the pointer begins 3 pixels from the centre and ends inside
                // the disc's edge, at 12.5 of 14.
                if (radius < 12.5 && along > 3.0 && std::abs(across) < 1.3)
                {
                    colour = 0xF0F0F0;
                }
                // Comes last so that nothing overwrites the code. Red holds frame × 4 in one byte,
                // so a strip can have at most 64 frames: frame 63 gives 252, frame 64 would spill
                // over.
                if (x == 0 && y == 0)
                {
                    colour =
                        static_cast<uint32_t>(f * 4) << 16 | static_cast<uint32_t>(state * 50) << 8 | kMarker;
                }
                drawing_test::Pixel32(*strip, left + x, top + y) = colour;
            }
        }
    }
    return strip;
}

/** What the knob at host (x, y) shows: its state and frame, or -1 for both when no strip is drawn there. */
struct SKnobShown
{
    int state;
    int frame;
};

SKnobShown Probe(HWND host, int x, int y)
{
    const uint32_t pixel = headless::CaptureWindow(host).At(x, y);
    // Without the marker the red and green parts mean nothing, so they are not decoded.
    if ((pixel & 0xFF) != kMarker)
    {
        return SKnobShown{-1, -1};
    }
    // Undoes the coding of MakeStrip: a pixel with red 128 and green 50 is frame 32 of state 1.
    return SKnobShown{static_cast<int>((pixel >> 8 & 0xFF) / 50), static_cast<int>((pixel >> 16 & 0xFF) / 4)};
}

class CImageParamKnobTest : public widget_test::WidgetTest
{
protected:
    /** A knob of `frames` frames with a strip for every state but those in `without`. */
    void Dress(CImageParamKnob& knob, int frames, bool horizontal = false, int without = -1)
    {
        // The frame count and the direction have to be set before UpdateSizeFromImage below, which
        // divides the strip by them.
        knob.SetImagesCount(frames);
        knob.GetKnobDrawable().SetHorizontal(horizontal);
        for (int state = 0; state < CWidgetState::kStatesCount; ++state)
        {
            if (state != without)
            {
                knob.GetImages().SetImage(state, *MakeStrip(state, frames, horizontal), nullptr);
            }
        }
        knob.UpdateSizeFromImage();
    }
    void Place(CImageParamKnob& knob, int x, int y)
    {
        knob.SetPosition(SGUIPoint{x, y});
        // A failed ASSERT leaves only this helper, not the test that called it, so the test
        // carries on with a knob that has no window.
        ASSERT_TRUE(knob.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
    }
};

TEST_F(CImageParamKnobTest, TheFrameShownIsTheNearestToThePosition)
{
    struct Case
    {
        bool horizontal;
        float value;
        int frame;
    };
    // With 64 frames the position is value × 63, rounded: 0.25 gives 15.75 and so frame 16, while
    // 0.5 gives 31.5 and goes up to 32.
    const Case cases[] = {
        {false, 0.0f, 0}, {false, 0.25f, 16}, {false, 0.5f, 32}, {false, 1.0f, 63}, {true, 0.5f, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.horizontal ? "horizontal " : "vertical ") << c.value);
        CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
        CImageParamKnob knob(&parameter);
        Dress(knob, 64, c.horizontal);
        EXPECT_EQ(knob.GetSize(), (SGUISize{kFrame, kFrame}));
        Place(knob, 20, 20);
        // Set after the window exists, so the knob has to follow a change of its parameter and not
        // just show its starting value.
        parameter.SetValue(c.value);
        headless::PumpUntilIdle();
        const SKnobShown shown = Probe(host, 20, 20);
        EXPECT_EQ(shown.frame, c.frame);
        EXPECT_EQ(shown.state, CWidgetState::Normal);
    }
}

TEST_F(CImageParamKnobTest, ElevenPositionsOverSixtyFourFramesStepATenthAtATime)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamKnob knob(&parameter);
    Dress(knob, 64);
    // Eleven positions are ten steps of 0.1, far coarser than the 64 frames, so a step skips
    // several frames.
    knob.GetControl().SetPositionsCount(11);
    Place(knob, 20, 20);
    // The arrow keys tapped below go to the window with the focus, so this follows Place, which
    // creates the window.
    knob.SetFocus(true);
    // Each is (k + 1) / 10 × 63, rounded: 6.3 gives 6, 12.6 gives 13, 31.5 gives 32.
    const int frames[] = {6, 13, 19, 25, 32, 38, 44, 50, 57, 63};
    for (int k = 0; k < 10; ++k)
    {
        Tap(VK_UP);
        headless::PumpUntilIdle();
        EXPECT_NEAR(parameter.GetValue(), (k + 1) / 10.0f, 1e-6f);
        EXPECT_EQ(Probe(host, 20, 20).frame, frames[k]) << "step " << k + 1;
    }
}

TEST_F(CImageParamKnobTest, EachStateShowsItsStripAndAMissingStripShowsNothing)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CImageParamKnob knob(&parameter);
    // Leaves out the disabled strip only, so disabling the knob is the one step where Probe should
    // find no marker.
    Dress(knob, 64, false, CWidgetState::Disabled);
    Place(knob, 20, 20);
    const struct
    {
        const char* what;
        std::function<void()> act;
        // The steps build on each other and must run in this order. The press gives the knob the
        // focus, which shows once the button is released outside; disabling takes the focus away
        // again, so the enabled knob comes back as normal.
        int state;
    } steps[] = {
        {"at rest", [] {}, CWidgetState::Normal},
        {"pointer over", [] { MoveTo(30, 30); }, CWidgetState::Hover},
        {"button held", [] { headless::MouseDown(MouseButton::Left); }, CWidgetState::Pushed},
        {"held outside", [] { MoveTo(100, 30); }, CWidgetState::Pushed},
        {"released outside", [] { headless::MouseUp(MouseButton::Left); }, CWidgetState::Focus},
        {"disabled, no strip", [&knob] { knob.SetEnabled(false); }, -1},
        {"enabled again", [&knob] { knob.SetEnabled(true); }, CWidgetState::Normal},
    };
    for (const auto& step : steps)
    {
        step.act();
        headless::PumpUntilIdle();
        const SKnobShown shown = Probe(host, 20, 20);
        EXPECT_EQ(shown.state, step.state) << step.what;
        // The value stays at 0.5 throughout, because the pointer is dragged out sideways at the
        // same height. Where nothing is drawn there is no frame to compare.
        if (step.state != -1)
        {
            EXPECT_EQ(shown.frame, 32) << step.what;
        }
    }
}

TEST_F(CImageParamKnobTest, ADragOfItsPixelRangeRunsThroughTheWholeRangeInOneGesture)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamKnob knob(&parameter);
    Dress(knob, 64);
    // With -1 the value does not snap to positions, which lets the drag reach 0.525 below.
    knob.GetControl().SetPositionsCount(-1);
    Place(knob, 20, 20);
    MoveTo(36, 36);
    headless::MouseDown(MouseButton::Left);
    MoveTo(36, 26);
    // Twenty pixels up from the press at y = 36 make 0.5, so the whole range takes 40 pixels.
    MoveTo(36, 16);
    headless::PumpUntilIdle();
    EXPECT_EQ(Probe(host, 20, 20).frame, 32);
    // Shift halfway: the next ten pixels move a tenth as far.
    headless::KeyDown(VK_SHIFT);
    // At a tenth of the speed, ten pixels add 10 / 40 / 10 = 0.025 to the 0.5 reached so far.
    MoveTo(36, 6);
    headless::KeyUp(VK_SHIFT);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(parameter.GetValue(), 0.525f);
    // Another 26 pixels would add 0.65 and pass the end, so the value stops at 1. The pointer is
    // above the window by now, yet the held knob still follows it.
    MoveTo(36, -20);
    headless::PumpUntilIdle();
    EXPECT_EQ(Probe(host, 20, 20).state, CWidgetState::Pushed);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(parameter.GetValue(), 1.0f);
    EXPECT_EQ(Probe(host, 20, 20).frame, 63);
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());

    // A wheel notch over 64 positions is one frame, in a gesture of its own.
    parameter.edits.clear();
    // The record was emptied first, so the gesture check below sees the wheel's edits alone. The
    // notch goes down because the value is already at its upper end.
    headless::MouseWheel(-WHEEL_DELTA);
    headless::PumpUntilIdle();
    // The notch takes off 10 / 400 = 0.025, leaving 0.975.
    EXPECT_NEAR(parameter.GetValue(), 1.0f - 1.0f / 400.0f * 10.0f, 1e-6f);
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());
}

TEST_F(CImageParamKnobTest, ItsSizeIsOneFrameOfTheNormalStrip)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CImageParamKnob knob(&parameter);
    // With no image set the size is empty.
    knob.UpdateSizeFromImage();
    EXPECT_EQ(knob.GetSize(), (SGUISize{0, 0}));
    knob.SetImagesCount(8);
    // The strip is 256 × 32 pixels: eight frames side by side.
    knob.GetImages().SetImage(CWidgetState::Normal, *MakeStrip(1, 8, true), nullptr);
    knob.GetKnobDrawable().SetHorizontal(true);
    knob.UpdateSizeFromImage();
    EXPECT_EQ(knob.GetSize(), (SGUISize{kFrame, kFrame}));
    knob.GetKnobDrawable().SetHorizontal(false);
    knob.UpdateSizeFromImage();
    // The same strip read as vertical is divided by its height instead: 256 wide and 32 / 8 = 4
    // high. The direction alone decides which side is split.
    EXPECT_EQ(knob.GetSize(), (SGUISize{kFrame * 8, kFrame / 8}));
}

TEST_F(CImageParamKnobTest, OlderGenerationStateFramesOfThirtyOneImagesAndAWheelStepWithoutAGesture)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f);
    CImageParamKnob knob(&parameter);
    // Only the wheel loses its gesture by this setting; the drag further down still begins and
    // ends one.
    knob.GetDragControl().SetWheelGesture(EWheelGesture::Unframed);
    Dress(knob, 31);
    Place(knob, 20, 20);
    const auto frameShown = [this]
    {
        const SKnobShown shown = Probe(host, 20, 20);
        // Numbers the frames of all states in one row, 31 to a state. At 0.5 the frame is 15, so
        // normal gives 46, hover 3 × 31 + 15 = 108 and pushed 4 × 31 + 15 = 139.
        return shown.state * 31 + shown.frame;
    };
    EXPECT_EQ(frameShown(), 1 * 31 + 15);
    MoveTo(30, 30);
    headless::PumpUntilIdle();
    EXPECT_EQ(frameShown(), 108);

    // A wheel step sets the parameter outside any gesture.
    parameter.SetValue(0.5f);
    parameter.edits.clear();
    headless::MouseWheel(WHEEL_DELTA);
    headless::PumpUntilIdle();
    // One notch moves one frame: from 15 / 30 to 16 / 30.
    EXPECT_NEAR(parameter.GetValue(), 16.0f / 30.0f, 1e-6f);
    ASSERT_EQ(parameter.edits.size(), 1u);
    EXPECT_EQ(parameter.edits[0].kind, SEdit::Set);
    EXPECT_FALSE(parameter.edits[0].inGesture);

    // A drag still frames its changes, and shows the pushed strip meanwhile.
    parameter.SetValue(0.5f);
    parameter.edits.clear();
    headless::MouseDown(MouseButton::Left);
    // One pixel down and back again, so that there are edits to record while the drag ends where
    // it began, on frame 15.
    MoveTo(30, 31);
    MoveTo(30, 30);
    headless::PumpUntilIdle();
    EXPECT_EQ(frameShown(), 139);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    // Has to be an ASSERT, since front and back of an empty record are undefined.
    ASSERT_FALSE(parameter.edits.empty());
    EXPECT_EQ(parameter.edits.front().kind, SEdit::Begin);
    EXPECT_EQ(parameter.edits.back().kind, SEdit::End);
    EXPECT_TRUE(parameter.OneGestureAroundEverySet());

    // Takes the pointer and then the focus off the knob, leaving disabled as the only state in
    // play.
    MoveTo(200, 200);
    ::SetFocus(host);
    knob.SetEnabled(false);
    for (const float value : {0.0f, 0.5f, 1.0f})
    {
        parameter.SetValue(value);
        headless::PumpUntilIdle();
        // The disabled state is number 0 and adds nothing, so the sum is the frame itself: 0, 15
        // and 30. A disabled knob still follows its parameter.
        EXPECT_EQ(frameShown(), static_cast<int>(value * 30.0f)) << value;
    }
}

/** The older generation's knob in its five states, one after the other; tests/data holds the picture. */
TEST_F(CImageParamKnobTest, SnapshotOfAnOlderKnobInItsFiveStates)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.25f);
    CImageParamKnob knob(&parameter);
    knob.GetDragControl().SetWheelGesture(EWheelGesture::Unframed);
    Dress(knob, 31);
    Place(knob, 20, 20);
    headless::Image image;
    image.width = 5 * kFrame;
    image.height = kFrame;
    image.pixels.assign(static_cast<size_t>(image.width * image.height), 0);
    // Each step keeps what the earlier ones did: hover shows over the focus, and pushed over both.
    const struct
    {
        int state;
        std::function<void()> act;
    } steps[] = {
        {CWidgetState::Disabled, [&knob] { knob.SetEnabled(false); }},
        {CWidgetState::Normal, [&knob] { knob.SetEnabled(true); }},
        {CWidgetState::Focus, [&knob] { knob.SetFocus(true); }},
        {CWidgetState::Hover, [] { MoveTo(30, 30); }},
        {CWidgetState::Pushed, [] { headless::MouseDown(MouseButton::Left); }},
    };
    for (const auto& step : steps)
    {
        step.act();
        headless::PumpUntilIdle();
        EXPECT_EQ(Probe(host, 20, 20).state, step.state);
        const headless::Image shown = headless::CaptureWindow(host);
        for (int y = 0; y < kFrame; ++y)
        {
            for (int x = 0; x < kFrame; ++x)
            {
                // The column comes from the state's number, not from the order of the steps, so
                // the picture keeps its layout if the steps are rearranged.
                image.pixels[static_cast<size_t>(y * image.width + step.state * kFrame + x)] =
                    shown.At(20 + x, 20 + y);
            }
        }
    }
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    graph_test::ExpectMatchesPng(image, "older_knob_states.png", 0);
}

/** Disabled at 0, normal at 0.25, pushed at 0.5, normal at 0.75 and 1; tests/data holds the picture as seen.
 */
TEST_F(CImageParamKnobTest, SnapshotOfAPanelOfKnobs)
{
    CRecordingParameter parameters[] = {
        {ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f}, {ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.25f},
        {ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.5f}, {ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.75f},
        {ParamTypeReal, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    // Declared after the parameters and so destroyed before them, as the knobs are built on
    // pointers to them.
    std::vector<std::unique_ptr<CImageParamKnob>> knobs;
    for (int i = 0; i < 5; ++i)
    {
        knobs.push_back(std::make_unique<CImageParamKnob>(&parameters[i]));
        Dress(*knobs.back(), 64);
        Place(*knobs.back(), 20 + 50 * i, 20);
    }
    knobs[0]->SetEnabled(false);
    // The centre of the third knob. The press is not followed by a move, so its value stays at
    // 0.5.
    MoveTo(20 + 50 * 2 + 16, 36);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();

    // State, then frame: 0.75 × 63 = 47.25 gives frame 47.
    const int expected[][2] = {{0, 0}, {1, 16}, {4, 32}, {1, 47}, {1, 63}};
    for (int i = 0; i < 5; ++i)
    {
        const SKnobShown shown = Probe(host, 20 + 50 * i, 20);
        EXPECT_EQ(shown.state, expected[i][0]) << "knob " << i;
        EXPECT_EQ(shown.frame, expected[i][1]) << "knob " << i;
    }
    const headless::Image whole = headless::CaptureWindow(host);
    headless::Image image;
    // The last knob ends at x = 252 and y = 52, so the picture holds all five with a margin.
    image.width = 280;
    image.height = 72;
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            // Appends row by row, which puts pixel (x, y) at y × width + x.
            image.pixels.push_back(whole.At(x, y));
        }
    }
    EXPECT_TRUE(headless::WritePng(image, SnapshotPath("gui_widgets_knob_panel.png")));
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
}

} // namespace
