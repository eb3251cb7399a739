/*
 * Builds one skin that holds many kinds of element and compares its picture with a stored PNG. Two
 * small function classes supply a curve and a surface computed from formulas, and the fixture owns
 * the objects that carry them, along with an action that does nothing. Its probe callback
 * registers those objects while the skin is being built, so that elements further down can refer
 * to them by id. The test writes the bitmaps the skin names, builds it, expects no logged errors
 * or warnings, drains the message queue, captures the window and compares it channel by channel.
 * Widgets and model are released while the fixture's objects still exist.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/testing/DrawingTestSupport.h"
#include "gui/testing/HeadlessHost.h"
#include "lang/model/ModelRegistration.h"
#include "params/CAction.h"
#include "params/CCurve.h"
#include "params/CFunctionsLibrary.h"
#include "params/CParamFunctionsComposition.h"
#include "params/CParamInfo.h"
#include "params/CSurface.h"
#include "params/I2ParamsFunction.h"
#include "params/IParamFunction.h"
#include "params/TParamFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

// One skin with an element of every kind, bound to what a plug-in's registry
// holds (parameters, a curve, a surface, an action), built without an error
// and drawn as the committed snapshot shows it.

namespace
{
/** A bell around 1 kHz, linear magnitude. */
class CEveryElementBell : public IParamFunction
{
public:
    float GetValue(float x) const override
    {
        // Distance from the centre in octaves, so the bell is symmetric on a logarithmic axis: 500
        // and 2000 give -1 and 1. A negative x would give NaN.
        const float octaves = std::log2(x / 1000.0f);
        // The exponential shapes a gain in dB that peaks at 9, and the power of ten turns it into
        // a linear factor. At x = 1000 that is 10^(9/20), about 2.82; one octave away 9 * exp(-1)
        // is about 3.3 dB, a factor of about 1.46; far away it tends to 1.
        return std::pow(10.0f, 9.0f * std::exp(-octaves * octaves) / 20.0f);
    }
    // The class has no members, so a fresh object equals a copy, and Write and Read succeed
    // without touching the archive.
    IParamFunction* Clone() const override { return new CEveryElementBell; }
    const char* GetClassID() const override { return "{every-element-bell}"; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }
};

/** Diagonal bands over time and frequency. */
class CEveryElementBands : public I2ParamsFunction
{
public:
    // Scaling the sine by 0.5 and shifting it by 0.5 keeps the result within 0..1, the range SetUp
    // gives the Z axis. Over x and y from 0 to 1 the phase grows by 6 and 9 radians, which is
    // roughly one period across and one and a half periods up.
    float GetValue(float x, float y) const override { return 0.5f + 0.5f * std::sin(x * 6.0f + y * 9.0f); }
    I2ParamsFunction* Clone() const override { return new CEveryElementBands; }
    const char* GetClassID() const override { return "{every-element-bands}"; }
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }
};

class CEveryElementAction : public IAction
{
public:
    // Only gives the action button something to be bound to; the test never presses it.
    bool Execute() override { return true; }
};

// Frame sizes and counts of the strips drawn in WriteEveryImage. The skin text repeats the counts
// as images_count="16" and images_count="8", so a change here needs the same change there.
constexpr int kEveryKnobFrame = 32;
constexpr int kEveryKnobFrames = 16;
constexpr int kEveryMeterFrame = 32;
constexpr int kEveryMeterFrames = 8;

// The curve, surface and action are members of this class, so they are destroyed before the
// members of the SkinTest base. Whatever the base still holds that points to them has to be
// released earlier, which the test does in its last lines.
class EveryElementSkinTest : public SkinTest
{
protected:
    void SetUp() override
    {
        // The base is set up first, before this fixture adds its own objects and replaces the
        // probe.
        SkinTest::SetUp();
        ShowInDecibels(curve, decibels, &bell, 12.0f);
        surface.GetSurfaceInfo().GetXAxis().CopyFrom(
            CParamInfo("Time", ParamTypeReal, 0.0f, 1.0f, 0.0f, "s"));
        surface.GetSurfaceInfo().GetYAxis().CopyFrom(
            CParamInfo("Frequency", ParamTypeReal, 0.0f, 1.0f, 0.0f, "Hz"));
        surface.GetSurfaceInfo().GetZAxis().CopyFrom(
            CParamInfo("Level", ParamTypeReal, 0.0f, 1.0f, 0.0f, ""));
        surface.SetValue(&bands);
        // PROBE stands for the plug-in: it puts its curve, surface and action in the skin's registry.
        probe = [this](CSkinBuilder& builder, const IXMLAttributeList*)
        {
            // These ids are the ones the skin text uses in curve_id, surface_id and action_id.
            // PROBE stands ahead of the elements that use them, so the objects are registered by
            // the time those elements are reached.
            RegisterCurve("response", &curve, builder.GetRegistry());
            RegisterSurface("spectrum", &surface, builder.GetRegistry());
            RegisterAction("reset", &action, builder.GetRegistry());
        };
    }

    /** The images of every element: drawn shapes in distinct colours, so that each shows in the snapshot. */
    void WriteEveryImage()
    {
        // Knob: a grey disc with a white dot that turns with the frame.
        WriteBitmap("knob.bmp", kEveryKnobFrame, kEveryKnobFrame * kEveryKnobFrames,
                    [](int x, int y)
                    {
                        // The frames are stacked from top to bottom in one bitmap of 32 by 512
                        // pixels: y / 32 is the frame and y % 32 the row inside it. The offset
                        // 15.5 is the exact middle of 32 pixels numbered 0 to 31.
                        const int frame = y / kEveryKnobFrame;
                        const double dx = x - 15.5;
                        const double dy = y % kEveryKnobFrame - 15.5;
                        // Dividing by the count less one makes the last frame reach the end of the
                        // sweep: frame 0 is at -135 degrees, frame 15 at +135, with 18 degrees
                        // between neighbours.
                        const double angle = (-135.0 + 270.0 * frame / (kEveryKnobFrames - 1)) * M_PI / 180.0;
                        const double px = 10.0 * std::sin(angle);
                        // Negated because y grows downwards, so angle 0 points up. Frame 0 puts
                        // the dot at about (-7.1, 7.1) from the middle, the lower left.
                        const double py = -10.0 * std::cos(angle);
                        // The dot has radius 3 and its centre lies 10 from the middle, so it stays
                        // inside the disc of radius 15. It must be tested before the disc, which
                        // would otherwise cover it.
                        if ((dx - px) * (dx - px) + (dy - py) * (dy - py) < 9.0)
                        {
                            return 0xFFFFFFu;
                        }
                        return dx * dx + dy * dy < 15.0 * 15.0 ? 0x606878u : 0x203040u;
                    });
        WriteBitmap("track.bmp", 12, 100, [](int x, int) { return x >= 4 && x < 8 ? 0x101010u : 0x203040u; });
        WriteBitmap("thumb.bmp", 20, 10, [](int, int) { return 0xFF9020u; });
        // Meter: frame f lights f of 8 green bars from the bottom.
        WriteBitmap("meter.bmp", kEveryMeterFrame, kEveryMeterFrame * kEveryMeterFrames,
                    [](int x, int y)
                    {
                        const int frame = y / kEveryMeterFrame;
                        // Bars are 4 rows high and counted from the bottom, so row 0 belongs to
                        // bar 7 and row 31 to bar 0. In frame 3, row 20 is bar 2 and lit, while
                        // row 16 is bar 3 and dark. The last frame is 7, so the top bar stays dark
                        // in all of them.
                        const int bar = 7 - (y % kEveryMeterFrame) / 4;
                        // Leaves a margin of 4 columns on either side and one empty row below each
                        // bar, which keeps neighbouring bars apart.
                        if (x < 4 || x >= 28 || y % 4 == 3)
                        {
                            return 0x203040u;
                        }
                        return bar < frame ? 0x30E030u : 0x183018u;
                    });
        WriteBitmap("bar.bmp", 12, 100,
                    [](int, int y) { return y < 30 ? 0xE03030u : (y < 50 ? 0xE0E030u : 0x30E030u); });
        WriteBitmap("bar_disabled.bmp", 12, 100, [](int, int) { return 0x183018u; });
        // Two frames of 20 rows, dark above light, matching images_count="2" in the skin.
        WriteBitmap("btn.bmp", 40, 40, [](int, int y) { return y < 20 ? 0x304080u : 0x70A0FFu; });
        WriteBitmap("sw.bmp", 30, 20, [](int x, int) { return x < 15 ? 0xE0C020u : 0x605010u; });
        WriteBitmap("act.bmp", 30, 20,
                    [](int x, int y)
                    { return (x - 15) * (x - 15) + (y - 10) * (y - 10) < 64 ? 0xFFFFFFu : 0xC030C0u; });
        WriteBitmap("logo.bmp", 60, 20, [](int x, int) { return (x / 10) % 2 == 0 ? 0x20C0C0u : 0x108080u; });
        WriteBitmap("joy.bmp", 12, 12,
                    [](int x, int y)
                    { return (x - 6) * (x - 6) + (y - 6) * (y - 6) < 30 ? 0xFF4040u : 0x203040u; });
        // Two squares of 4 pixels each way make one full period of the chequerboard, so the tile
        // joins without a seam when the skin repeats it.
        WriteBitmap("pad.bmp", 8, 8,
                    [](int x, int y) { return (x / 4 + y / 4) % 2 == 0 ? 0x304858u : 0x283848u; });
        WriteBitmap("corner.bmp", 4, 4, [](int, int) { return 0xC0C0C0u; });
        WriteBitmap("edge.bmp", 4, 4, [](int, int) { return 0x909090u; });
        WriteBitmap("centre.bmp", 4, 4, [](int, int) { return 0x283848u; });
    }

    // Declaration order matters: members are built from top to bottom and destroyed in reverse, so
    // the callback exists before the action that receives its address and outlives it.
    CEveryElementBell bell;
    CParamFunctionsComposition decibels{2};
    CCurve curve;
    CEveryElementBands bands;
    CSurface surface;
    CEveryElementAction callback;
    CAction action{&callback};
};

TEST_F(EveryElementSkinTest, ASkinWithEveryElementBuildsWithoutErrorAndDrawsEachOne)
{
    // The images and the font have to be in the folder before Build, since the skin refers to them
    // by file name.
    WriteEveryImage();
    // Throws if the font is not installed at this path, which fails the test before the skin is
    // built.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", Folder() + "/sans.ttf");
    // The background is the same colour that the knob, track, meter and joystick bitmaps use
    // around their shapes, so only the shapes stand out in the snapshot.
    const std::string skin = R"(<SKIN background_color="#203040" text_color="#E0E0E0" font_height="11">
  <LOAD_FONT file="sans.ttf"/>
  <PROBE/>
  <PARAM id="gain" name="Gain" min="-10" max="10" default="2.5"/>
  <PARAM id="level" name="Level" min="0" max="1" default="0.6"/>
  <PARAM id="mode" name="Mode" min="0" max="1" default="1"/>
  <PARAM id="hold" name="Hold" min="0" max="1" default="0"/>
  <PARAM id="px" name="PX" min="0" max="1" default="0.3"/>
  <PARAM id="py" name="PY" min="0" max="1" default="0.7"/>
  <PARAM id="pz" name="PZ" min="0" max="1" default="0.5"/>
  <PARAM id="steps" name="Steps" type="integer" min="0" max="4" default="1"/>
  <PARAM id="band" name="Band" type="integer" min="0" max="4" default="0"/>
  <COLUMN spacing="6" margin="6">
    <IMAGE_GROUP_BOX image_top_left="corner.bmp" image_top="edge.bmp" image_top_right="corner.bmp"
        image_left="edge.bmp" image_center="centre.bmp" image_right="edge.bmp"
        image_bottom_left="corner.bmp" image_bottom="edge.bmp" image_bottom_right="corner.bmp">
      <TABLE spacing="8" margin="8">
        <TABLE_ROW>
          <IMAGE_PARAM_KNOB param_id="gain" image="knob.bmp" images_count="16"/>
          <IMAGE_PARAM_SLIDER param_id="gain" image="track.bmp" thumb_image="thumb.bmp" height="60"/>
          <IMAGE_PARAM_METER param_id="level" image="meter.bmp" images_count="8"/>
          <IMAGE_PARAM_LINEAR_METER param_id="level" image="bar.bmp" height="60"/>
          <IMAGE_PARAM_BUTTON param_id="mode" image="btn.bmp" images_count="2"/>
          <IMAGE_PARAM_TOGGLE_SWITCH param_id="hold" image="sw.bmp"/>
          <IMAGE_ACTION_BUTTON action_id="reset" image="act.bmp"/>
          <IMAGE image="logo.bmp"/>
        </TABLE_ROW>
        <TABLE_ROW>
          <TEXT value="Every element" width="90" height="16">
            <TOOLTIP text="A tip"/>
          </TEXT>
          <PARAM_TEXT param_id="gain" value_format=".1" width="60" height="16"/>
          <PARAM_TEXT_CONTROL param_id="level" value_format=".2" width="60" height="16">
            <PARAM_TOOLTIP param_id="level" value_format=".2"/>
          </PARAM_TEXT_CONTROL>
        </TABLE_ROW>
      </TABLE>
    </IMAGE_GROUP_BOX>
    <ROW spacing="6">
      <CURVE_YSCALE curve_id="response" y_positions_count="5" value_format="+.0" color="#E0E0E0" width="44"
          height="90"/>
      <CELL layout_type="column" spacing="2">
        <LAYER_STACK>
          <CURVE_GRID curve_id="response" x_scale="log" x_positions_count="4" y_positions_count="5"
              x_subdiv_count="2" color="#3C4652" origin_color="#6E7884" subdiv_color="#303844" width="200"
              height="90"/>
          <CURVE_GRAPH curve_id="response" x_scale="log" color="#FAB428" width="200" height="90"/>
        </LAYER_STACK>
        <CURVE_XSCALE curve_id="response" x_scale="log" x_positions_count="4" value_format=".0"
            value_suffix="true" content="{value}" color="#E0E0E0" width="200" height="16"/>
      </CELL>
      <SURFACE_COLORMAP_2DPLOT surface_id="spectrum" low_color="#000040" high_color="#FFE000" width="90"
          height="90"/>
      <LAYER_STACK>
        <IMAGE image="pad.bmp" width="60" height="60" repeat="true"/>
        <TEXT value="XY" width="60" height="60"/>
        <XY_PARAM_PAD x_param_id="px" y_param_id="py" width="60" height="60"/>
      </LAYER_STACK>
      <LAYER_STACK>
        <IMAGE image="pad.bmp" width="60" height="60" repeat="true"/>
        <TEXT value="XYZ" width="60" height="60"/>
        <XYZ_PARAM_SCRATCH_PAD x_param_id="px" y_param_id="py" z_param_id="pz" width="60" height="60"/>
      </LAYER_STACK>
      <XYZ_IMAGE_PARAM_JOYSTICK x_param_id="px" y_param_id="py" thumb_image="joy.bmp" width="60" height="60"/>
    </ROW>
    <ROW spacing="6">
      <GRID x_param_info_id="steps.info" y_param_info_id="steps.info" color="#8090A0" width="80" height="40"/>
      <RULER param_info_id="steps.info" color="#E0E0E0" width="180" height="20" h_margin="12"
          text_h_align="center"/>
      <COLOR_SCALE param_info_id="band.info" low_color="#0000FF" high_color="#FF0000" width="120" height="20"/>
    </ROW>
  </COLUMN>
</SKIN>)";
    ASSERT_TRUE(Build(skin));
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    // Each warning becomes a failure of its own without ending the test, so all of them are listed
    // and the picture is still written.
    for (const std::string& line : Lines(1))
    {
        ADD_FAILURE() << "warning: " << line;
    }
    headless::PumpUntilIdle();

    const headless::Image image = headless_host::CaptureSkin(window->GetHandle());
    ASSERT_GT(image.width, 0);
    const char* binary = std::getenv("PROJECT_BINARY_DIR");
    // Written before the comparison, so a run that fails on a difference leaves its picture to
    // look at.
    headless::WritePng(image, (binary != nullptr ? std::string(binary) + "/" : ::testing::TempDir()) +
                                  "every-element.png");
    // A relative path, so the test has to run from the directory that contains tests/data.
    const std::string path = "tests/data/every-element.png";
    // Setting the variable to any value, even an empty one, replaces the stored picture. The
    // comparison below still runs, against the file just written.
    if (std::getenv("SKIN_UPDATE_GOLDEN") != nullptr)
    {
        ASSERT_TRUE(headless::WritePng(image, path));
    }
    headless::Image golden;
    ASSERT_TRUE(headless::ReadPng(path, &golden)) << path;
    // Equal sizes are required before the loop, which uses one index for both pixel arrays.
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    int worst = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        // Covers the three colour channels and leaves out the top byte. Each channel is converted
        // to int before subtracting, so that a negative difference does not wrap around: 0x20
        // against 0x23 gives -3, counted as 3.
        for (int shift : {0, 8, 16})
        {
            worst = std::max(worst, std::abs(static_cast<int>(golden.pixels[i] >> shift & 0xFF) -
                                             static_cast<int>(image.pixels[i] >> shift & 0xFF)));
        }
    }
    // The worst channel of the whole picture decides, so a single pixel that is off by 3 fails the
    // test, while differences of 1 or 2 in 255 pass.
    EXPECT_LE(worst, 2) << "every-element.png";
    // The widgets go before the skin's parameters that they are bound to.
    window->owned.clear();
    DisposeModel();
}
} // namespace
