/*
 * Builds small skins from XML text and checks the pad widgets that come out, by reading their
 * state and by driving them with simulated mouse input. The attribute tests pair a table of rows
 * (attribute, value, expected text) with readers that turn a widget into text, and hand both to
 * CheckRows. The remaining tests call Build themselves, then find their widgets through
 * window->owned or Last. Builds within one test add to the same window->owned, so indexes into it
 * depend on the order of the builds. Mouse tests pump the event loop before they read the outcome.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/testing/DrawingTestSupport.h"
#include "gui/widgets/CXYParamPad.h"
#include "gui/widgets/CXYZImageParamJoystick.h"
#include "gui/widgets/CXYZParamScratchPad.h"
#include "params/IParamInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// XY_PARAM_PAD, XYZ_PARAM_SCRATCH_PAD and XYZ_IMAGE_PARAM_JOYSTICK: their
// per-axis attributes and bindings, the warning when nothing is bound, and
// drags that reach the bound parameters.

using headless::MouseButton;
using testing::ElementsAre;

namespace
{
/** Three parameters the pads bind to, named after their ids. */
constexpr const char* kPadParams = R"(<PARAM id="px" name="PX" min="0" max="1" default="0"/>
    <PARAM id="py" name="PY" min="0" max="1" default="0"/><PARAM id="pz" name="PZ" min="0" max="1" default="0"/>)";

using CPadElementsTest = SkinTest;

/** The names of the parameters a pad's axes are bound to ("?" is the fallback). */
std::string PadBindings(std::initializer_list<CParamControl*> controls)
{
    std::string text;
    for (CParamControl* control : controls)
    {
        // The separator is added only once there is text before it, so a bound x and an unbound y
        // read "PX ?" with no leading space.
        text += text.empty() ? "" : " ";
        // An unbound axis holds the fallback parameter rather than null, which is why this chain
        // has no null check.
        text += control->GetParameter()->GetInfo()->GetName();
    }
    return text;
}

// Both dimensions go into one text, so a row such as width 120 expecting "120x0" also shows that
// the other dimension was left alone.
std::string PadSize(IGUIWindow& window)
{
    const SGUISize size = window.GetSize();
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string FineRatios(std::initializer_list<CParamControl*> controls)
{
    std::string text;
    for (CParamControl* control : controls)
    {
        // The rows expect whole numbers such as "4 10"; std::to_string prints those only for an
        // integer type, a float would come out as 4.000000.
        text += (text.empty() ? "" : " ") + std::to_string(control->GetFineRatio());
    }
    return text;
}

// The readers print both axes whichever attribute a row sets, so a value that lands on the wrong
// axis, or on both, fails the row.
TEST_F(CPadElementsTest, XYPadAttributes)
{
    auto binding = [](CXYParamPad& pad) { return PadBindings({&pad.GetXControl(), &pad.GetYControl()}); };
    auto fine = [](CXYParamPad& pad) { return FineRatios({&pad.GetXControl(), &pad.GetYControl()}); };
    // The keys must match the attribute names used in the rows below, since a row carries no
    // reader of its own.
    const std::map<std::string, std::function<std::string(CXYParamPad&)>> readers = {
        {"x_param_id", binding},
        {"y_param_id", binding},
        {"x_fine_ratio", fine},
        {"y_fine_ratio", fine},
        {"x_positions_count",
         [](CXYParamPad& pad)
         {
             return std::to_string(pad.GetXControl().GetPositionsCount()) + " " +
                    std::to_string(pad.GetYControl().GetPositionsCount());
         }},
        {"width", [](CXYParamPad& pad) { return PadSize(pad); }},
        {"height", [](CXYParamPad& pad) { return PadSize(pad); }},
    };
    // Rows with nullptr expect the defaults. A y_fine_ratio of 0 comes out as 1, neither 0 nor the
    // default 10. An x_positions_count of 5 leaves y at -1, and a width that is no number ends at
    // 0, just like a missing one.
    const std::vector<SSkinAttributeRow> rows = {
        {"x_param_id", nullptr, "? ?"}, {"x_param_id", "px", "PX ?"},
        {"y_param_id", "py", "? PY"},   {"x_fine_ratio", nullptr, "10 10"},
        {"x_fine_ratio", "4", "4 10"},  {"y_fine_ratio", "25", "10 25"},
        {"y_fine_ratio", "0", "10 1"},  {"x_positions_count", "5", "5 -1"},
        {"width", nullptr, "0x0"},      {"width", "120", "120x0"},
        {"width", "x", "0x0"},          {"height", "80", "0x80"},
    };
    // The last argument supplies the PARAM elements; without them an id such as "px" would have
    // nothing to resolve to.
    CheckRows<CXYParamPad>("XY_PARAM_PAD", "", rows, readers, kPadParams);
}

TEST_F(CPadElementsTest, ScratchPadAttributes)
{
    auto binding = [](CXYZParamScratchPad& pad) {
        return PadBindings({&pad.GetXControl(), &pad.GetYControl(), &pad.GetZControl()});
    };
    // The pad's drag ranges and its key handler's ranges are separate values fed by the same
    // attributes. Printing all six catches a range that reaches only one of them: x_pixel_range
    // 200 has to read "200 40 40 200 40 40".
    auto ranges = [](CXYZParamScratchPad& pad)
    {
        // The drag handler's ranges, then the key handler's.
        std::string text;
        for (const float range : {pad.GetXPixelRange(), pad.GetYPixelRange(), pad.GetZPixelRange(),
                                  pad.GetKeyControl().GetXRange(), pad.GetKeyControl().GetYRange(),
                                  pad.GetKeyControl().GetZRange()})
        {
            // The cast drops the decimals std::to_string would print for a float, giving 200
            // instead of 200.000000.
            text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(range));
        }
        return text;
    };
    // Numeric entry is switched separately for the mouse and for the keys, so both flags are read.
    auto entry = [](CXYZParamScratchPad& pad)
    {
        return std::string(pad.GetDragControl().IsNumericEntryEnabled() ? "drag on" : "drag off") +
               (pad.GetKeyControl().IsNumericEntryEnabled() ? ", keys on" : ", keys off");
    };
    // The z_param_id reader captures binding and entry by reference. That holds because CheckRows
    // runs while both locals are still alive; a reader kept beyond this test would dangle.
    const std::map<std::string, std::function<std::string(CXYZParamScratchPad&)>> readers = {
        {"x_param_id", binding},
        {"z_param_id", [&](CXYZParamScratchPad& pad) { return binding(pad) + ", " + entry(pad); }},
        {"x_pixel_range", ranges},
        {"y_pixel_range", ranges},
        {"z_pixel_range", ranges},
        {"z_fine_ratio",
         [](CXYZParamScratchPad& pad) {
             return FineRatios({&pad.GetXControl(), &pad.GetYControl(), &pad.GetZControl()});
         }},
        {"width", [](CXYZParamScratchPad& pad) { return PadSize(pad); }},
    };
    // Negative and non-numeric ranges keep the default 40, but 0 is accepted as given:
    // y_pixel_range "0" reads 0 for both the drag and the keys.
    const std::vector<SSkinAttributeRow> rows = {
        {"x_param_id", nullptr, "? ? ?"},
        {"x_param_id", "px", "PX ? ?"},
        // Without a z parameter a double click or "e" opens no value edit box.
        {"z_param_id", nullptr, "? ? ?, drag off, keys off"},
        {"z_param_id", "pz", "? ? PZ, drag on, keys on"},
        {"x_pixel_range", nullptr, "40 40 40 40 40 40"},
        {"x_pixel_range", "200", "200 40 40 200 40 40"},
        {"x_pixel_range", "-1", "40 40 40 40 40 40"},
        {"x_pixel_range", "x", "40 40 40 40 40 40"},
        {"y_pixel_range", "0", "40 0 40 40 0 40"},
        {"z_pixel_range", "300", "40 40 300 40 40 300"},
        {"z_fine_ratio", "7", "10 10 7"},
        {"width", "150", "150x0"},
    };
    CheckRows<CXYZParamScratchPad>("XYZ_PARAM_SCRATCH_PAD", "", rows, readers, kPadParams);
}

TEST_F(CPadElementsTest, JoystickAttributes)
{
    // Each image has its own width, so the width of an entry is enough to tell which file it was
    // loaded from. The files must exist before CheckRows builds the skins that name them.
    WriteImage("thumb.bmp", 10, 10);
    WriteImage("thumb_disabled.bmp", 11, 10);
    WriteImage("thumb_hover.bmp", 12, 10);
    WriteImage("alt.bmp", 14, 10);
    const std::map<std::string, std::function<std::string(CXYZImageParamJoystick&)>> readers = {
        {"y_param_id",
         [](CXYZImageParamJoystick& stick) {
             return PadBindings({&stick.GetXControl(), &stick.GetYControl(), &stick.GetZControl()});
         }},
        {"x_fine_ratio",
         [](CXYZImageParamJoystick& stick) {
             return FineRatios({&stick.GetXControl(), &stick.GetYControl(), &stick.GetZControl()});
         }},
        {"thumb_image",
         [](CXYZImageParamJoystick& stick)
         {
             // Entries 0 disabled, 1 normal, 2 hover, 3 focus; a state without a file of its own takes the
             // base image.
             std::string text;
             // For thumb.bmp the widths read 11 10 12 10: disabled and hover pick up the files
             // with those suffixes, while focus has none and takes the base image's 10.
             for (int32_t entry = 0; entry < 4; ++entry)
             {
                 text += (entry == 0 ? "" : " ") +
                         std::to_string(stick.GetThumbImages().GetImageSize(entry).width);
             }
             return text;
         }},
        {"thumb_image_focus", [](CXYZImageParamJoystick& stick)
         { return std::to_string(stick.GetThumbImages().GetImageSize(3).width); }},
        {"height", [](CXYZImageParamJoystick& stick) { return PadSize(stick); }},
    };
    // The thumb_image_focus row gives no thumb_image at all, so its 14 shows that one state can be
    // set without a base image.
    const std::vector<SSkinAttributeRow> rows = {
        {"y_param_id", "py", "? PY ?"},
        {"x_fine_ratio", "3", "3 10 10"},
        {"thumb_image", nullptr, "0 0 0 0"},
        {"thumb_image", "thumb.bmp", "11 10 12 10"},
        {"thumb_image_focus", "alt.bmp", "14"},
        {"height", nullptr, "0x0"},
        {"height", "90", "0x90"},
    };
    CheckRows<CXYZImageParamJoystick>("XYZ_IMAGE_PARAM_JOYSTICK", "", rows, readers, kPadParams);
}

// Each element comes once with no binding and once with a single axis bound. One bound axis,
// whichever it is, is enough to keep the warning away.
TEST_F(CPadElementsTest, PadsBoundToNothingAreWarnedAboutAndStillPlaced)
{
    const struct
    {
        const char* element;
        const char* warning;
    } cases[] = {
        {R"(<XY_PARAM_PAD width="50" height="40"/>)",
         "XY_PARAM_PAD, not connected to any parameter (x or y)"},
        {R"(<XY_PARAM_PAD width="50" height="40" y_param_id="py"/>)", nullptr},
        {R"(<XYZ_PARAM_SCRATCH_PAD width="50" height="40"/>)",
         "XYZ_PARAM_SCRATCH_PAD, not connected to any parameter (x, y or z)"},
        {R"(<XYZ_PARAM_SCRATCH_PAD width="50" height="40" z_param_id="pz"/>)", nullptr},
        {R"(<XYZ_IMAGE_PARAM_JOYSTICK width="50" height="40"/>)",
         "XYZ_IMAGE_PARAM_JOYSTICK, not connected to any parameter (x, y or z)"},
        {R"(<XYZ_IMAGE_PARAM_JOYSTICK width="50" height="40" x_param_id="px"/>)", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        // The log would otherwise carry the warning of an earlier case into the next one. The
        // widgets are not cleared, and the check after the loop relies on that.
        log.Clear();
        ASSERT_TRUE(Build(std::string("<SKIN>") + kPadParams + c.element + "</SKIN>"));
        if (c.warning != nullptr)
        {
            EXPECT_THAT(Lines(1), ElementsAre(c.warning));
        }
        else
        {
            // The streamed front() is evaluated only when the expectation fails, that is when
            // there is a line to show, so an empty list is never dereferenced.
            EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
        }
        EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
        ASSERT_FALSE(window->owned.empty());
        // The widget just built is the last one owned. Its size must be as given even when nothing
        // is bound, so the warning does not stop the layout.
        EXPECT_EQ("50x40", PadSize(*window->owned.back()));
    }

    // An unbound scratch pad still takes a drag (on the fallback) without harm.
    auto* pad = dynamic_cast<CXYZParamScratchPad*>(window->owned[2].get());
    // Index 2 is the third case, the scratch pad without any binding, because each build added one
    // widget to the same window.
    ASSERT_NE(nullptr, pad);
    const SGUIPoint at = pad->GetScreenPosition();
    // The pointer has to be over the pad before the button goes down. Mouse positions are on the
    // screen, hence the pad's own screen position as the base, and both 10,10 and 30,5 lie within
    // its 50x40.
    headless::MouseMove(at.x + 10, at.y + 10);
    headless::MouseDown(MouseButton::Left);
    headless::MouseMove(at.x + 30, at.y + 5);
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FALSE(pad->GetDragControl().IsDragging());
}

TEST_F(CPadElementsTest, AScratchPadWithAnIdPublishesItsPixelRanges)
{
    // A published name is the element's id, a dot and the name of the value. Only x_pixel_range is
    // set here, so the y and z parameters must start from the default.
    ASSERT_TRUE(Build(std::string("<SKIN>") + kPadParams +
                      R"(<XYZ_PARAM_SCRATCH_PAD id="pad" x_param_id="px" x_pixel_range="200"/>
                      <PERSISTENT_OBJECTS object_ids="pad.x_pixel_range;pad.y_pixel_range;pad.z_pixel_range"/>
                      <PERSISTENT_OBJECTS object_ids="pad.x_value;pad.z_value"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    auto* pad = Last<CXYZParamScratchPad>();
    ASSERT_NE(nullptr, pad);
    const struct
    {
        const char* name;
        float defaultValue;
    } ranges[] = {{"pad.x_pixel_range", 200.0f}, {"pad.y_pixel_range", 40.0f}, {"pad.z_pixel_range", 40.0f}};
    for (const auto& range : ranges)
    {
        SCOPED_TRACE(range.name);
        IParam* published = Published(range.name);
        ASSERT_NE(nullptr, published);
        const IParamInfo* info = published->GetInfo();
        EXPECT_STREQ(range.name, info->GetName());
        EXPECT_EQ(ParamTypeInteger, info->GetType());
        EXPECT_EQ(0.0f, info->GetMin());
        // This is 2 to the power of 31. The largest 32-bit signed integer, 2147483647, has no
        // exact float and rounds up to it.
        EXPECT_EQ(2147483648.0f, info->GetMax());
        // The published default is the range the skin gave, 200 for x, and not the built-in 40.
        EXPECT_EQ(range.defaultValue, info->GetDefault());
        EXPECT_EQ(range.defaultValue, published->GetValue());
    }
    // Writing the published parameter must change the drag range and the key range together. No
    // events are pumped before the reads, so the change has to take effect within SetValue; x
    // staying at 200 shows the axes are independent.
    Published("pad.y_pixel_range")->SetValue(120.0f);
    EXPECT_EQ(120.0f, pad->GetYPixelRange());
    EXPECT_EQ(120.0f, pad->GetKeyControl().GetYRange());
    EXPECT_EQ(200.0f, pad->GetXPixelRange());
    // The drag control attributes publish each axis's value beside them.
    EXPECT_NE(nullptr, Published("pad.x_value"));
    EXPECT_NE(nullptr, Published("pad.z_value"));
}

TEST_F(CPadElementsTest, DraggingAScratchPadMovesXAndYInOneGestureEach)
{
    // A pixel range is the distance that takes a parameter across its full span. With 100 for x
    // and 50 for y, the same distance moves y twice as far.
    ASSERT_TRUE(Build(std::string("<SKIN>") + kPadParams +
                      R"(<XYZ_PARAM_SCRATCH_PAD x_param_id="px" y_param_id="py" z_param_id="pz"
                          width="100" height="100" x_pixel_range="100" y_pixel_range="50"/></SKIN>)"));
    auto* pad = Last<CXYZParamScratchPad>();
    ASSERT_NE(nullptr, pad);
    IParam* x = pad->GetXControl().GetParameter();
    IParam* y = pad->GetYControl().GetParameter();
    IParam* z = pad->GetZControl().GetParameter();
    // One pair of counters serves both parameters, so the expected 2 stands for one gesture on x
    // plus one on y.
    CCountingListener begins;
    CCountingListener ends;
    x->GetBeginChangeNotifier()->AddListener(&begins);
    x->GetEndChangeNotifier()->AddListener(&ends);
    y->GetBeginChangeNotifier()->AddListener(&begins);
    y->GetEndChangeNotifier()->AddListener(&ends);
    const SGUIPoint at = pad->GetScreenPosition();
    headless::MouseMove(at.x + 20, at.y + 60);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    // Several moves are needed to show that a gesture spans the whole drag: a begin and end per
    // move would count 10 instead of 2.
    for (int step = 1; step <= 5; ++step)
    {
        // Screen y grows downwards while the parameter grows upwards, so y is subtracted. The last
        // step ends at 70,35 from a press at 20,60.
        headless::MouseMove(at.x + 20 + step * 10, at.y + 60 - step * 5);
        headless::PumpUntilIdle();
    }
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    // 50 px right of 100 and 25 px up of 50.
    EXPECT_FLOAT_EQ(0.5f, x->GetValue());
    EXPECT_FLOAT_EQ(0.5f, y->GetValue());
    // The z axis is bound too, yet a plain left drag must leave it at its default.
    EXPECT_FLOAT_EQ(0.0f, z->GetValue());
    EXPECT_EQ(2, begins.count);
    EXPECT_EQ(2, ends.count);
    // The listeners are locals, while the parameters belong to the fixture's window and outlive
    // this body, so they are detached before they go out of scope.
    for (IParam* parameter : {x, y})
    {
        parameter->GetBeginChangeNotifier()->RemoveListener(&begins);
        parameter->GetEndChangeNotifier()->RemoveListener(&ends);
    }
}

TEST_F(CPadElementsTest, TheJoystickAndTheXYPadPutTheirParametersUnderThePointer)
{
    WriteImage("thumb.bmp", 10, 10);
    // Sizes of 101 and 51 put exactly 100 and 50 pixels between the first and last pixel, which
    // keeps the expected values round. Both widgets bind py, so the second one moves the same y
    // parameter as the first.
    ASSERT_TRUE(Build(std::string("<SKIN>") + kPadParams + R"(<COLUMN>
        <XYZ_IMAGE_PARAM_JOYSTICK x_param_id="px" y_param_id="py" thumb_image="thumb.bmp" width="101"
            height="101"/>
        <XY_PARAM_PAD x_param_id="pz" y_param_id="py" width="51" height="51"/></COLUMN></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
    // Only the two pads are counted, in the order they stand in the skin; the surrounding COLUMN
    // does not appear in this list.
    ASSERT_EQ(2u, window->owned.size());
    auto* stick = dynamic_cast<CXYZImageParamJoystick*>(window->owned[0].get());
    auto* pad = dynamic_cast<CXYParamPad*>(window->owned[1].get());
    ASSERT_NE(nullptr, stick);
    ASSERT_NE(nullptr, pad);
    IParam* x = stick->GetXControl().GetParameter();
    IParam* y = stick->GetYControl().GetParameter();

    // A press takes the point under the pointer; the drag then carries it one to one.
    const SGUIPoint stickAt = stick->GetScreenPosition();
    headless::MouseMove(stickAt.x + 25, stickAt.y + 75);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    // 25 of 100 pixels from the left gives 0.25, and 75 down leaves 25 of 100 from the bottom,
    // also 0.25. The tolerance allows an error of about one pixel.
    EXPECT_NEAR(0.25f, x->GetValue(), 0.011f);
    EXPECT_NEAR(0.25f, y->GetValue(), 0.011f);
    // Moving 50 pixels right and 50 up adds 0.5 to each axis, from 0.25 to 0.75.
    headless::MouseMove(stickAt.x + 75, stickAt.y + 25);
    headless::PumpUntilIdle();
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_NEAR(0.75f, x->GetValue(), 0.011f);
    EXPECT_NEAR(0.75f, y->GetValue(), 0.011f);

    // The XY pad follows the pointer without a button: z's parameter on x, y's on y.
    const SGUIPoint padAt = pad->GetScreenPosition();
    headless::MouseMove(padAt.x + 10, padAt.y + 40);
    headless::PumpUntilIdle();
    // 10 of 50 pixels gives 0.2 on x, and 50 - 40 = 10 from the bottom gives 0.2 on y. The
    // joystick left y at 0.75, so the new value can only come from this pad.
    EXPECT_FLOAT_EQ(0.2f, pad->GetXControl().GetParameter()->GetValue());
    EXPECT_FLOAT_EQ(0.2f, y->GetValue());
}

TEST_F(CPadElementsTest, AGivenDimensionIsKeptAndAMissingOneFollowsTheContents)
{
    // The placeholder inside each pad measures 30x20, which is where a missing dimension comes
    // from. The last case is smaller than the contents and must still be kept, not grown to fit.
    const struct
    {
        const char* size;
        const char* expected;
    } cases[] = {{"", "30x20"},
                 {R"(width="50")", "50x20"},
                 {R"(height="45")", "30x45"},
                 {R"(width="8" height="9")", "8x9"}};
    for (const auto& c : cases)
    {
        for (const char* element : {"XY_PARAM_PAD", "XYZ_PARAM_SCRATCH_PAD", "XYZ_IMAGE_PARAM_JOYSTICK"})
        {
            SCOPED_TRACE(std::string(element) + " " + c.size);
            // The pad is found by its index before the build, since back() could be the
            // placeholder nested in it.
            const size_t first = window->owned.size();
            ASSERT_TRUE(Build(std::string("<SKIN>") + kPadParams + "<" + element + " x_param_id=\"px\" " +
                              c.size + R"(><PLACEHOLDER width="30" height="20"/></)" + element + "></SKIN>"));
            ASSERT_LT(first, window->owned.size());
            EXPECT_EQ(c.expected, PadSize(*window->owned[first]));
        }
    }
}
} // namespace
