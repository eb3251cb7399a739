/*
 * Builds skins with image buttons, toggle switches and action buttons, then checks their
 * attributes, image entries, bindings and reaction to the mouse. The fixture owns one counting
 * action and has the PROBE element register it as "run", so a skin names PROBE ahead of the
 * element that binds to it. Attribute tests pair rows with reader lambdas found by attribute name.
 * Click tests send headless mouse events, pump until idle, and only then read the parameter, the
 * gesture counts and the frame on screen.
 */
#include "gui/skin/tests/SkinTestSupport.h"
#include "gui/testing/DrawingTestSupport.h"
#include "gui/widgets/CImageActionButton.h"
#include "gui/widgets/CImageParamButton.h"
#include "gui/widgets/CImageParamToggleSwitch.h"
#include "gui/widgets/ImageState.h"
#include "lang/model/ModelRegistration.h"
#include "params/CAction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// IMAGE_PARAM_BUTTON, IMAGE_PARAM_TOGGLE_SWITCH and IMAGE_ACTION_BUTTON:
// their attributes, images, bindings and clicks.

using headless::MouseButton;
using testing::ElementsAre;

namespace
{
std::string ButtonSize(const SGUISize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

/** The sizes of entries first .. first + count - 1. */
std::string ButtonEntrySizes(CImageFrames& images, int32_t first, int32_t count)
{
    std::string sizes;
    for (int32_t i = first; i < first + count; ++i)
    {
        // The separator goes in front of each entry but the first, when the text is still empty:
        // 5x5 and 6x6 give "5x5 6x6" with no blank at either end.
        sizes += (sizes.empty() ? "" : " ") + ButtonSize(images.GetImageSize(i));
    }
    return sizes;
}

/** Counts the runs of an action. */
class CButtonActionRuns : public IAction
{
public:
    bool Execute() override
    {
        ++runs;
        return true;
    }
    int runs = 0;
};

// The probe callback captures the fixture and hands out the address of its action, so it may be
// used only while the fixture lives. Each test gets a new fixture and so starts with a run count
// of 0.
class CImageParamButtonElementTest : public SkinTest
{
protected:
    void SetUp() override
    {
        // The override takes the place of the base's SetUp, which would not run without this call.
        // It comes first, so that the probe is set on a prepared fixture.
        SkinTest::SetUp();
        // PROBE publishes the action "run" in the skin's registry.
        probe = [this](CSkinBuilder& builder, const IXMLAttributeList*)
        { RegisterAction("run", &action, builder.GetRegistry()); };
    }

    /** Presses and lets go of the left button over the widget's top left corner. */
    void Click(IGUIWindow& widget)
    {
        const SGUIPoint at = widget.GetScreenPosition();
        // Four pixels in from the corner lies well inside a 16 pixel frame. The move comes before
        // the press, so that the pointer is already over the widget when the button goes down.
        headless::MouseMove(at.x + 4, at.y + 4);
        headless::MouseDown(MouseButton::Left);
        // Press and release are each worked off before going on, so the caller can check the
        // outcome as soon as Click returns.
        headless::PumpUntilIdle();
        headless::MouseUp(MouseButton::Left);
        headless::PumpUntilIdle();
    }

    /** The frame shown at the widget's corner and its state's tag; -1 for both without the marker. */
    std::pair<int, int> ShownFrame(IGUIWindow& widget)
    {
        // Pending work, such as a repaint after a click, has to be done before the pixels are
        // read.
        headless::PumpUntilIdle();
        const SGUIPoint at = widget.GetScreenPosition();
        return StripFrameAt(at.x + 1, at.y + 1);
    }

    // Declared ahead of the action that points to it: members are destroyed in reverse order, so
    // the pointer holds for as long as the action lives.
    CButtonActionRuns runs;
    CAction action{&runs};
};

/** Counts the edit gestures of a parameter while it lives. */
class CButtonGestures
{
public:
    // The parameter has to outlive this object, because the destructor calls it again. The counts
    // start at 0 here, so gestures made earlier do not show.
    explicit CButtonGestures(IParam* parameter) : m_parameter(parameter)
    {
        m_parameter->GetBeginChangeNotifier()->AddListener(&begins);
        m_parameter->GetEndChangeNotifier()->AddListener(&ends);
    }
    ~CButtonGestures()
    {
        // The listeners are members and die with this object. Left registered, they would be
        // dangling pointers in the parameter's notifiers.
        m_parameter->GetBeginChangeNotifier()->RemoveListener(&begins);
        m_parameter->GetEndChangeNotifier()->RemoveListener(&ends);
    }
    CCountingListener begins;
    CCountingListener ends;

private:
    // Borrowed, not deleted here.
    IParam* m_parameter;
};

TEST_F(CImageParamButtonElementTest, ButtonAttributes)
{
    // Six frames of 16x16 under each other make a 16x96 picture, which the rows cut up in
    // different ways. The btn0, btn01 and btn012 files matter to the multiple file mode alone.
    WriteStrip("btn.bmp", 6, 50);
    WriteImage("btn0.bmp", 5, 5);
    WriteImage("btn01.bmp", 6, 6);
    WriteImage("btn012.bmp", 7, 7);
    WriteImage("btn01_hover.bmp", 9, 9);
    const std::map<std::string, std::function<std::string(CImageParamButton&)>> readers = {
        {"images_count",
         [](CImageParamButton& button)
         {
             // In the text the words "entries" and "positions" stand before their number; the
             // number in front is the images count.
             return std::to_string(button.GetImagesCount()) + " entries " +
                    std::to_string(button.GetImages().GetCount()) + " positions " +
                    std::to_string(button.GetControl().GetPositionsCount()) + " " +
                    ButtonSize(button.GetSize());
         }},
        {"smooth",
         [](CImageParamButton& button)
         {
             return std::string(button.GetImageDrawable().IsSmooth() ? "smooth" : "stepped") + " positions " +
                    std::to_string(button.GetControl().GetPositionsCount()) + " entries " +
                    std::to_string(button.GetImages().GetCount());
         }},
        {"loop", [](CImageParamButton& button) { return button.GetLoop() ? "wraps" : "stops"; }},
        // Normal then hover entries of the three positions.
        {"file_mode",
         [](CImageParamButton& button)
         {
             // Entries lie state by state, with all positions of a state together, so entry =
             // state * positions + position. With three positions, hover begins at
             // ImageState::Hover * 3.
             return ButtonEntrySizes(button.GetImages(), ImageState::Normal * 3, 3) + " | " +
                    ButtonEntrySizes(button.GetImages(), ImageState::Hover * 3, 3);
         }},
        {"fine_ratio",
         [](CImageParamButton& button) { return std::to_string(button.GetControl().GetFineRatio()); }},
        {"mouse_sensitive",
         [](CImageParamButton& button) { return button.IsMouseSensitive() ? "sensitive" : "insensitive"; }},
    };
    // The strip's 96 pixels are shared out among the images: 2 give 16x48, 6 give 16x16, and -3 is
    // raised to 1, which gives 16x96. There are five states per image, hence 10, 30 and 5 entries.
    // A count that is no number gives the same as nullptr.
    const std::vector<SSkinAttributeRow> countRows = {
        {"images_count", nullptr, "2 entries 10 positions 2 16x48"},
        {"images_count", "x", "2 entries 10 positions 2 16x48"},
        {"images_count", "6", "6 entries 30 positions 6 16x16"},
        {"images_count", "-3", "1 entries 5 positions 1 16x96"},
    };
    // These rows set images_count themselves, so they cannot join the table below, whose common
    // attributes already hold it: XML does not allow an attribute twice in one tag.
    CheckRows<CImageParamButton>("IMAGE_PARAM_BUTTON", R"(image="btn.bmp")", countRows, readers, "<PROBE/>");
    // With three images a frame is 96 / 3 = 32 high. Smooth drops the steps, shown as -1
    // positions, but keeps the 3 * 5 = 15 entries. In the multiple mode only position 1 has a
    // hover file, so 9x9 stands between the normal 5x5 and 7x7.
    const std::vector<SSkinAttributeRow> rows = {
        {"smooth", nullptr, "stepped positions 3 entries 15"},
        {"smooth", "true", "smooth positions -1 entries 15"},
        {"smooth", "TRUE", "stepped positions 3 entries 15"},
        {"loop", nullptr, "wraps"},
        {"loop", "false", "stops"},
        {"loop", "FALSE", "wraps"},
        {"loop", "no", "wraps"},
        {"file_mode", nullptr, "16x32 16x32 16x32 | 16x32 16x32 16x32"},
        {"file_mode", "single", "16x32 16x32 16x32 | 16x32 16x32 16x32"},
        {"file_mode", "Multiple", "16x32 16x32 16x32 | 16x32 16x32 16x32"},
        // Growing names; a state without its own file takes the position's normal image.
        {"file_mode", "multiple", "5x5 6x6 7x7 | 5x5 9x9 7x7"},
        {"fine_ratio", nullptr, "10"},
        {"fine_ratio", "4", "4"},
        {"mouse_sensitive", nullptr, "sensitive"},
        {"mouse_sensitive", "false", "insensitive"},
    };
    CheckRows<CImageParamButton>("IMAGE_PARAM_BUTTON", R"(image="btn.bmp" images_count="3")", rows, readers,
                                 "<PROBE/>");
}

TEST_F(CImageParamButtonElementTest, ToggleSwitchAttributes)
{
    // The widths 12, 13 and 14 tell the states apart. Hover and focus have no file here and are
    // expected to fall back to the 12x8 base image.
    WriteImage("sw.bmp", 12, 8);
    WriteImage("sw_disabled.bmp", 13, 8);
    WriteImage("sw_pushed.bmp", 14, 8);
    WriteImage("other.bmp", 20, 10);
    const std::map<std::string, std::function<std::string(CImageParamToggleSwitch&)>> readers = {
        // Entries by state: disabled, normal, hover, focus, pushed; then the widget's size.
        {"image", [](CImageParamToggleSwitch& toggle)
         { return ButtonEntrySizes(toggle.GetImages(), 0, 5) + " | " + ButtonSize(toggle.GetSize()); }},
        {"image_pushed", [](CImageParamToggleSwitch& toggle)
         { return ButtonSize(toggle.GetImages().GetImageSize(ImageState::Pushed)); }},
        {"fine_ratio",
         [](CImageParamToggleSwitch& toggle) { return std::to_string(toggle.GetControl().GetFineRatio()); }},
        {"mouse_sensitive", [](CImageParamToggleSwitch& toggle)
         { return toggle.IsMouseSensitive() ? "sensitive" : "insensitive"; }},
    };
    // The first three rows set the image themselves and the others need one beside them, so the
    // table is cut at index 3 below. A row added to the first group has to move both cuts.
    const std::vector<SSkinAttributeRow> rows = {
        {"image", nullptr, "0x0 0x0 0x0 0x0 0x0 | 0x0"},
        {"image", "sw.bmp", "13x8 12x8 12x8 12x8 14x8 | 12x8"},
        {"image", "missing.bmp", "0x0 0x0 0x0 0x0 0x0 | 0x0"},
        {"image_pushed", "other.bmp", "20x10"},
        {"fine_ratio", nullptr, "10"},
        {"fine_ratio", "3", "3"},
        {"mouse_sensitive", nullptr, "sensitive"},
        {"mouse_sensitive", "false", "insensitive"},
    };
    CheckRows<CImageParamToggleSwitch>("IMAGE_PARAM_TOGGLE_SWITCH", "", {rows.begin(), rows.begin() + 3},
                                       readers, "<PROBE/>");
    // The common image brings its own sw_pushed.bmp of 14x8, so the 20x10 row also shows that an
    // explicit image_pushed wins over the file found by its suffix.
    CheckRows<CImageParamToggleSwitch>("IMAGE_PARAM_TOGGLE_SWITCH", R"(image="sw.bmp")",
                                       {rows.begin() + 3, rows.end()}, readers, "<PROBE/>");
}

TEST_F(CImageParamButtonElementTest, ActionButtonAttributes)
{
    WriteImage("act.bmp", 30, 12);
    WriteImage("act_hover.bmp", 31, 12);
    WriteImage("act_focus.bmp", 32, 12);
    // The rows are built one after another, but the fixture's action stays the same object, so its
    // address can be compared in each of them.
    CAction* bound = &action;
    const std::map<std::string, std::function<std::string(CImageActionButton&)>> readers = {
        {"action", [bound](CImageActionButton& button)
         { return button.GetActionLink().GetAction() == bound ? "run" : "other"; }},
        {"action_id", [bound](CImageActionButton& button)
         { return button.GetActionLink().GetAction() == bound ? "run" : "other"; }},
        {"image", [](CImageActionButton& button)
         { return ButtonEntrySizes(button.GetImages(), 0, 5) + " | " + ButtonSize(button.GetSize()); }},
        {"mouse_sensitive",
         [](CImageActionButton& button) { return button.IsMouseSensitive() ? "sensitive" : "insensitive"; }},
    };
    // "other" means any action but the fixture's; that it is the fallback action is checked after
    // the table. Disabled and pushed have no file, so the first and last entries repeat the 30x12
    // base image.
    const std::vector<SSkinAttributeRow> rows = {
        {"action", "run", "run"},
        {"action", "nothing", "other"},
        {"action_id", "run", "run"},
        {"action_id", "nothing", "other"},
        {"image", "act.bmp", "30x12 30x12 31x12 32x12 30x12 | 30x12"},
        {"image", nullptr, "0x0 0x0 0x0 0x0 0x0 | 0x0"},
        {"mouse_sensitive", nullptr, "sensitive"},
        {"mouse_sensitive", "false", "insensitive"},
    };
    CheckRows<CImageActionButton>("IMAGE_ACTION_BUTTON", "", rows, readers, "<PROBE/>");

    // action wins over action_id.
    ASSERT_TRUE(Build(R"(<SKIN><PROBE/><IMAGE_ACTION_BUTTON action="nothing" action_id="run"/></SKIN>)"));
    // The unknown name in action leads to the fallback action, although action_id names one that
    // exists: the second attribute is not tried when the first fails.
    EXPECT_EQ(window->model.GetFallbackAction(), Last<CImageActionButton>()->GetActionLink().GetAction());
}

TEST_F(CImageParamButtonElementTest, AClickStepsTheButtonsParameterInOneGestureAndShowsTheNewPosition)
{
    // Both strips hold the same three frames under different tags, so a pixel tells the position
    // by its frame and the state by its tag, 50 for normal and 150 for hover.
    WriteStrip("btn.bmp", 3, 50);
    WriteStrip("btn_hover.bmp", 3, 150);
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="mode" min="0" max="1" default="0"/>
        <IMAGE_PARAM_BUTTON param_id="mode" image="btn.bmp" images_count="3"/></SKIN>)"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    EXPECT_TRUE(Lines(1).empty()) << Lines(1).front();
    auto* button = Last<CImageParamButton>();
    ASSERT_NE(nullptr, button);
    IParam* mode = button->GetControl().GetParameter();
    // An unresolved param_id would leave the button on the fallback parameter, and the steps below
    // would then test nothing of "mode".
    ASSERT_NE(window->model.GetFallbackParameter(), mode);
    EXPECT_EQ(std::make_pair(0, 50), ShownFrame(*button));

    CButtonGestures gestures(mode);
    // Three positions over 0 to 1 lie 0.5 apart. The third click starts from the last position and
    // wraps round to 0, as loop is on by default.
    const float expected[] = {0.5f, 1.0f, 0.0f};
    for (int click = 0; click < 3; ++click)
    {
        Click(*button);
        EXPECT_FLOAT_EQ(expected[click], mode->GetValue()) << click;
        // Begin and end both grow by exactly one per click, so the change of value is wrapped in a
        // single gesture.
        EXPECT_EQ(click + 1, gestures.begins.count);
        EXPECT_EQ(click + 1, gestures.ends.count);
        // The pointer stays over it: the hover strip's frame of the new position.
        EXPECT_EQ(std::make_pair((click + 1) % 3, 150), ShownFrame(*button)) << click;
    }
}

TEST_F(CImageParamButtonElementTest, TheSwitchHoldsItsParameterUpWhilePressedInOneGesture)
{
    WriteStrip("sw.bmp", 1, 50);
    WriteStrip("sw_pushed.bmp", 1, 200);
    ASSERT_TRUE(Build(R"(<SKIN><PARAM id="hold" min="0" max="1" default="0"/>
        <IMAGE_PARAM_TOGGLE_SWITCH param_id="hold" image="sw.bmp"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    auto* toggle = Last<CImageParamToggleSwitch>();
    ASSERT_NE(nullptr, toggle);
    IParam* hold = toggle->GetControl().GetParameter();
    ASSERT_NE(window->model.GetFallbackParameter(), hold);

    CButtonGestures gestures(hold);
    const SGUIPoint at = toggle->GetScreenPosition();
    // Click is not used here, because the state between press and release is what has to be
    // checked.
    headless::MouseMove(at.x + 4, at.y + 4);
    headless::MouseDown(MouseButton::Left);
    headless::PumpUntilIdle();
    // The press alone takes the parameter to its maximum; the release below brings it back to 0.
    EXPECT_FLOAT_EQ(1.0f, hold->GetValue());
    EXPECT_EQ(200, ShownFrame(*toggle).second) << "the pushed image";
    EXPECT_EQ(0, gestures.ends.count) << "the gesture lasts while held";
    headless::MouseUp(MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FLOAT_EQ(0.0f, hold->GetValue());
    EXPECT_EQ(1, gestures.begins.count);
    EXPECT_EQ(1, gestures.ends.count);
}

TEST_F(CImageParamButtonElementTest, TheActionButtonRunsItsActionOncePerClick)
{
    WriteStrip("act.bmp", 1, 50);
    ASSERT_TRUE(Build(R"(<SKIN><PROBE/><IMAGE_ACTION_BUTTON action="run" image="act.bmp"/></SKIN>)"));
    EXPECT_TRUE(Lines(0).empty()) << Lines(0).front();
    auto* button = Last<CImageActionButton>();
    ASSERT_NE(nullptr, button);
    Click(*button);
    EXPECT_EQ(1, runs.runs);
    Click(*button);
    EXPECT_EQ(2, runs.runs);
}

TEST_F(CImageParamButtonElementTest, ElementsBoundToNothingAreReportedAndStayUsable)
{
    WriteStrip("btn.bmp", 2, 50);
    WriteStrip("sw.bmp", 1, 50);
    WriteStrip("act.bmp", 1, 50);
    // Each element fails in its own way: an id that does not exist, an id that belongs to an
    // action instead of a parameter, an unknown action, and no id at all, which is reported with
    // an empty name. The column gives them separate places on screen, so a click reaches one of
    // them.
    ASSERT_TRUE(Build(R"(<SKIN><PROBE/><COLUMN>
        <IMAGE_PARAM_BUTTON param_id="nothing" image="btn.bmp"/>
        <IMAGE_PARAM_TOGGLE_SWITCH param_id="run" image="sw.bmp"/>
        <IMAGE_ACTION_BUTTON action_id="gone" image="act.bmp"/>
        <IMAGE_PARAM_BUTTON image="btn.bmp"/></COLUMN></SKIN>)"));
    EXPECT_THAT(Lines(0), ElementsAre("nothing: Unknown identifier (object does not exist).",
                                      "run: Unknown parameter identifier (wrong object type).",
                                      "gone: Unknown identifier (object does not exist).",
                                      ": Unknown identifier (object does not exist)."));
    // The column is not counted among the owned widgets, so indexes 0 to 3 follow the order of the
    // elements in the skin.
    ASSERT_EQ(4u, window->owned.size());
    auto* button = dynamic_cast<CImageParamButton*>(window->owned[0].get());
    auto* toggle = dynamic_cast<CImageParamToggleSwitch*>(window->owned[1].get());
    auto* actionButton = dynamic_cast<CImageActionButton*>(window->owned[2].get());
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, toggle);
    ASSERT_NE(nullptr, actionButton);
    IParam* fallback = window->model.GetFallbackParameter();
    EXPECT_EQ(fallback, button->GetControl().GetParameter());
    EXPECT_EQ(fallback, toggle->GetControl().GetParameter());
    EXPECT_EQ(window->model.GetFallbackAction(), actionButton->GetActionLink().GetAction());

    // Still widgets that take clicks: edits of the fallback parameter (whose range is the single value 0)
    // and the fallback action, which does nothing.
    CButtonGestures gestures(fallback);
    Click(*button);
    EXPECT_EQ(0.0f, fallback->GetValue());
    EXPECT_EQ(1, gestures.begins.count);
    EXPECT_EQ(1, gestures.ends.count);
    // Button and switch share the one fallback parameter, so the same counter sees both and the
    // switch's gesture is the second.
    Click(*toggle);
    EXPECT_EQ(2, gestures.ends.count);
    Click(*actionButton);
    // PROBE did register "run", yet a button that asked for "gone" must not reach it.
    EXPECT_EQ(0, runs.runs);
    EXPECT_EQ((SGUISize{kStripFrame, kStripFrame}), button->GetSize());
}
} // namespace
