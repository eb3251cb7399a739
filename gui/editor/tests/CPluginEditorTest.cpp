// The plug-in editor in a host window: its size, its record, the undo
// snapshots of edit gestures, the context menu in each kind of context, the
// host window's layered style, and what happens when the host closes the
// editor or the plug-in while a menu, a dialog or a message box is up. Its
// skin choice has tests of its own (CSkinChoiceTest).

#include "gui/editor/testing/EditorTestSupport.h"

#include "core/IListener.h"
#include "gui/draw/CGUIResources.h"
#include "gui/editor/CPluginEditor.h"
#include "gui/window/GUIWindowHelpers.h"
#include "platform/WinHost.h"
#include "platform/WinUser.h"
#include "platform/WinUserControls.h"

#include <gmock/gmock.h>

#include "gui/window/IGUIWindowIterator.h"
#include <algorithm>
#include <functional>

namespace
{
using namespace editor_test;
using ::testing::ElementsAreArray;

using PluginEditorTest = PluginEditorFixture;

TEST_F(PluginEditorTest, AClosedEditorHoldsNoDecodedPicture)
{
    ASSERT_TRUE(
        drawing_test::WriteBmp24(SkinPath("back.bmp"), 300, 200, [](int x, int) { return x * 100u; }));
    WriteSkin("global.xml",
              R"(<SKIN name="Pictures" background_image="back.bmp">)"
              R"(<IMAGE_PARAM_KNOB param_id="input1" image="knob.bmp" images_count="16"/></SKIN>)");
    const int32_t before = CGUIResources::GetInstance().GetEntryCount();
    OpenGUI();
    ASSERT_EQ("Pictures", Editor().GetSkinName());
    EXPECT_LT(before, CGUIResources::GetInstance().GetEntryCount());
    // The host's close call: the editor object stays, its pictures go.
    gui->Close();
    EXPECT_EQ(before, CGUIResources::GetInstance().GetEntryCount());
    OpenGUI();
    EXPECT_EQ("Pictures", Editor().GetSkinName());
}

TEST_F(PluginEditorTest, ASkinWithoutASizeLeavesTheEditorAtTwentyByTwenty)
{
    WriteSkin("global.xml", KnobSkin("Unsized", 0, 0));
    OpenGUI();
    ASSERT_TRUE(Editor().IsCreated());
    EXPECT_EQ((SGUISize{20, 20}), Editor().GetSize());
}

// A host may size its window before the first open: the size is the declared one of the skin that would
// open, read without building it, then the size of the skin last built.
TEST_F(PluginEditorTest, BeforeItOpensTheEditorAnswersTheSizeOfTheSkinThatWouldOpen)
{
    gui = std::make_unique<CPluginGUI>();
    gui->SetContext(&context);
    SPluginGUISize size{};
    auto sizeOf = [this, &size]
    {
        gui->GetSize(&size);
        return SGUISize{size.width, size.height};
    };
    EXPECT_EQ((SGUISize{160, 100}), sizeOf()) << "the global skin";
    EXPECT_FALSE(Editor().IsCreated()) << "nothing was built";
    ASSERT_TRUE(gui->Read(*PresetSkinRecord(SkinPath("other.xml"))));
    EXPECT_EQ((SGUISize{140, 90}), sizeOf()) << "the skin a record names";
    WriteSkin("unsized.xml", KnobSkin("Unsized", 0, 0));
    ASSERT_TRUE(gui->Read(*PresetSkinRecord(SkinPath("unsized.xml"))));
    EXPECT_EQ((SGUISize{0, 0}), sizeOf()) << "a skin that declares no size";
    ASSERT_TRUE(gui->Read(*PresetSkinRecord(SkinPath("other.xml"))));
    ASSERT_TRUE(gui->Open(hostWindow));
    gui->Close();
    WriteSkin("other.xml", KnobSkin("Other", 150, 95));
    EXPECT_EQ((SGUISize{140, 90}), sizeOf()) << "the skin last built";
}

TEST_F(PluginEditorTest, TheRecordRoundTripsAndARecordNamingAnotherSkinReloadsItInPlace)
{
    CPluginGUI& plugin = OpenGUI();
    char* text = nullptr;
    ASSERT_TRUE(Record(plugin)->SaveText(text));
    const std::string written(text);
    delete[] text;
    EXPECT_NE(written.find("<version>2</version>"), std::string::npos) << written;
    EXPECT_NE(written.find("<useDefault>1</useDefault>"), std::string::npos) << written;
    EXPECT_EQ(written.find("skinFile"), std::string::npos) << "a global skin names no file";
    EXPECT_NE(written.find("<state>"), std::string::npos) << written;

    HWND hostChild = plugin.GetHostChildWindow().GetHandle();
    ASSERT_TRUE(plugin.Read(*PresetSkinRecord(SkinPath("other.xml"))));
    headless::PumpUntilIdle();
    ASSERT_TRUE(Editor().IsCreated());
    EXPECT_EQ("Other", Editor().GetSkinName());
    EXPECT_FALSE(Editor().UsesGlobalSkin());
    EXPECT_EQ(hostChild, plugin.GetHostChildWindow().GetHandle());
    EXPECT_EQ((SGUISize{140, 90}), plugin.GetHostChildWindow().GetSize()) << "the host child follows";

    // Another instance reads what this one wrote (this skin lies outside the library's data folder, so its
    // path stays absolute) and opens the same skin.
    std::unique_ptr<CXMLArchive> record = Record(plugin);
    auto second = std::make_unique<CPluginGUI>();
    second->SetContext(&context);
    EXPECT_TRUE(second->Read(*record));
    EXPECT_STREQ(SkinPath("other.xml").c_str(), second->GetEditor().GetSkinPath().GetText());

    // A record without "version" reads as a failure but applies what it holds.
    CXMLArchive partial("GUI");
    partial.WriteBool("useDefault", true);
    EXPECT_FALSE(second->Read(partial));
    EXPECT_TRUE(second->GetEditor().UsesGlobalSkin());
}

TEST_F(PluginEditorTest, TheGUIStateSurvivesAReopenAndReadsFromBothRecordVersions)
{
    WriteSkin("global.xml",
              "<SKIN name=\"Kept\" width=\"100\" height=\"50\"><PARAM id=\"x\" min=\"0\" max=\"10\" "
              "default=\"1\"/><PERSISTENT_PARAMS param_ids=\"x\"/></SKIN>");
    CPluginGUI& plugin = OpenGUI();
    IDynamicObject* object = Editor().GetEditorModel()->GetRegistry().Find("x");
    ASSERT_NE(nullptr, object);
    auto* x = static_cast<IParam*>(object->QueryInterface(IParam::INTERFACE_ID));
    ASSERT_NE(nullptr, x);
    x->SetValue(7.0f);
    plugin.Close();
    EXPECT_FALSE(Editor().IsCreated());
    plugin.Open(hostWindow);
    auto xValue = [this]
    {
        IDynamicObject* object = Editor().GetEditorModel()->GetRegistry().Find("x");
        return object != nullptr
                   ? static_cast<IParam*>(object->QueryInterface(IParam::INTERFACE_ID))->GetValue()
                   : -1.0f;
    };
    EXPECT_EQ(7.0f, xValue());

    // Version 2 keeps the state under "state"; version 1 kept its lists in the record itself.
    for (int version : {1, 2})
    {
        CXMLArchive record("GUI");
        record.WriteInt("version", version);
        record.WriteBool("useDefault", true);
        CGUIState state;
        state.params.push_back(new CParamState("x", static_cast<float>(version + 2)));
        if (version >= 2)
            record.WriteObject("state", state);
        else
            state.Write(record);
        EXPECT_TRUE(plugin.Read(record));
        headless::PumpUntilIdle();
        EXPECT_EQ(static_cast<float>(version + 2), xValue()) << version;
    }
    EXPECT_EQ(0, undo.snapshots) << "a restored state is no edit";
}

TEST_F(PluginEditorTest, OneUndoSnapshotPerKnobGestureThatChangedSomething)
{
    OpenGUI();
    ASSERT_TRUE(Editor().IsCreated());
    // The skin's only widget, the knob, in the middle of the editor.
    std::unique_ptr<IGUIWindowIterator> children(Editor().GetChildren());
    children->First();
    ASSERT_FALSE(children->IsDone());
    const SGUIPoint knob = children->Current()->GetScreenPosition();
    const int x = knob.x + kKnobFrame / 2;
    const int y = knob.y + kKnobFrame / 2;

    // A click without a move changes nothing.
    headless::MouseMove(x, y);
    headless::MouseDown(headless::MouseButton::Left);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_EQ(0.0f, inputs.GetAt(1)->GetValue());
    EXPECT_EQ(0, undo.snapshots);

    // A drag that moves the value through several steps is one gesture (later than a double click).
    headless::AdvanceTime(2000);
    headless::MouseDown(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    for (int dy = 10; dy <= 40; dy += 10)
    {
        headless::MouseMove(x, y - dy);
        headless::PumpUntilIdle();
    }
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_GT(inputs.GetAt(1)->GetValue(), 0.0f);
    EXPECT_EQ(1, undo.snapshots);
}

TEST_F(PluginEditorTest, TheContextMenuFollowsTheContext)
{
    struct Case
    {
        const char* name;
        bool undoHistory;
        bool canUndo;
        bool presetSource;
        bool manual;
        bool bound;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> tail = {"Preset Settings...", "-", "Global Settings...", "-"};
    const std::vector<Case> cases = {
        {"everything",
         true,
         false,
         true,
         true,
         true,
         {"Set Preset Skin...", "Use Global Skin [checked] [grey]", "-", "Undo [grey]", "Redo [grey]", "-",
          "Load Preset...", "Save Preset...", "Preset Settings...", "-", "Global Settings...", "-",
          "User Manual", "Check for Updates", "Get More Skins", "About"}},
        {"undo possible",
         true,
         true,
         true,
         false,
         true,
         {"Set Preset Skin...", "Use Global Skin [checked] [grey]", "-", "Undo", "Redo [grey]", "-",
          "Load Preset...", "Save Preset...", "Preset Settings...", "-", "Global Settings...", "-",
          "Check for Updates", "Get More Skins", "About"}},
        {"no history, no preset source",
         false,
         false,
         false,
         true,
         true,
         {"Set Preset Skin...", "Use Global Skin [checked] [grey]", "-", "-", "Preset Settings...", "-",
          "Global Settings...", "-", "User Manual", "Check for Updates", "Get More Skins", "About"}},
        {"no context",
         false,
         false,
         false,
         false,
         false,
         {"Set Preset Skin...", "Use Global Skin", "-", "-", "Preset Settings...", "-", "Global Settings...",
          "-", "Check for Updates", "Get More Skins", "About"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless::Reset();
        headless::SetFailureHandler([this](const char* reason) { failures.emplace_back(reason); });
        hostWindow = headless::Backend().AddHostWindow(RECT{100, 100, 500, 400});
        context.undo = c.undoHistory ? &undo : nullptr;
        undo.canUndo = c.canUndo;
        context.state = c.presetSource ? &state : nullptr;
        std::error_code ignored;
        std::filesystem::remove(data + "/manual.pdf", ignored);
        if (c.manual)
            std::ofstream(data + "/manual.pdf") << "%PDF";
        if (!c.bound)
        {
            // Without global preferences there is no skin at all: the window gets one as a record names it.
            // A knob would find no input to bind to.
            gui = std::make_unique<CPluginGUI>();
            gui->Read(*PresetSkinRecord(SkinPath("plain.xml")));
            gui->Open(hostWindow);
            gui->SetVisible(true);
            headless::PumpUntilIdle();
        }
        else
        {
            OpenGUI();
        }
        ASSERT_TRUE(Editor().IsCreated()) << ::testing::PrintToString(MessageBoxes());
        const SGUIPoint origin = Editor().GetScreenPosition();
        headless::ScriptMenuDismiss();
        // Beside the knob: the editor's own area.
        RightClick(origin.x + 5, origin.y + 5);
        ASSERT_EQ(1u, headless::AskedMenus().size());
        EXPECT_THAT(MenuLines(headless::AskedMenus()[0]), ElementsAreArray(c.lines));
        gui.reset();
    }
}

TEST_F(PluginEditorTest, UndoAndRedoRunTheHistoryFromTheGUIThreadsQueueAndFollowItsState)
{
    OpenGUI();
    undo.canUndo = true;
    undo.undoNotifier.Trigger();
    headless::ScriptMenuChoice(4);
    RightClick(Editor().GetScreenPosition().x + 5, Editor().GetScreenPosition().y + 5);
    EXPECT_EQ(1, undo.undos);
    EXPECT_EQ(0, undo.redos);
    headless::ScriptMenuChoice(5);
    RightClick(Editor().GetScreenPosition().x + 5, Editor().GetScreenPosition().y + 5);
    EXPECT_EQ(0, undo.redos) << "a grey entry runs nothing";
    auto* stdEditor = dynamic_cast<CStandardEditor*>(&Editor());
    ASSERT_NE(nullptr, stdEditor);
    ASSERT_NE(nullptr, stdEditor->GetUndoHolder());
    EXPECT_STREQ("Undo", stdEditor->GetUndoHolder()->GetItem().GetName());
    EXPECT_TRUE(stdEditor->GetUndoHolder()->GetValue());
    EXPECT_FALSE(stdEditor->GetRedoHolder()->GetValue());
}

TEST_F(PluginEditorTest, TheOpacityFadesTheHostWindowByItsAlphaAndClosingGivesItsStyleBack)
{
    CPluginGUI& plugin = OpenGUI();
    HWND top = GetTopLevelHandle(&Editor());
    ASSERT_NE(nullptr, top);
    auto layered = [top] { return (::GetWindowLongPtrA(top, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; };
    // The alpha the window layer holds and the one its backend was told to show.
    auto alpha = [top]
    {
        BYTE held = 0;
        DWORD flags = 0;
        const bool read = ::GetLayeredWindowAttributes(top, nullptr, &held, &flags) != FALSE;
        return std::make_pair(read && flags == LWA_ALPHA ? int{held} : -1,
                              int{headless::Backend().MirroredAlpha(top)});
    };
    EXPECT_FALSE(layered());
    EXPECT_EQ(1.0f, Editor().GetSkinOpacity());
    Editor().SetSkinOpacity(0.5f);
    EXPECT_TRUE(layered());
    EXPECT_EQ(0.5f, Editor().GetSkinOpacity());
    EXPECT_EQ(std::make_pair(145, 145), alpha());
    Editor().SetSkinOpacity(1.0f);
    EXPECT_FALSE(layered()) << "alpha 255 is opaque";
    EXPECT_EQ(255, headless::Backend().MirroredAlpha(top));
    Editor().SetSkinOpacity(0.0f);
    EXPECT_TRUE(layered());
    EXPECT_EQ(std::make_pair(35, 35), alpha());
    // The skin's window goes (another skin replaces it): the host window gets back the style it had.
    ASSERT_TRUE(plugin.Read(*PresetSkinRecord(SkinPath("other.xml"))));
    headless::PumpUntilIdle();
    EXPECT_FALSE(layered());
    EXPECT_EQ(255, headless::Backend().MirroredAlpha(top));
    EXPECT_EQ(1.0f, Editor().GetSkinOpacity());
}

TEST_F(PluginEditorTest, OpenCloseReopenAndSkinChangesLeaveNoWidgetOnADeadObject)
{
    CPluginGUI& plugin = OpenGUI();
    void* secondHost = headless::Backend().AddHostWindow(RECT{600, 100, 900, 400});
    for (int round = 0; round < 3; ++round)
    {
        plugin.Read(*PresetSkinRecord(SkinPath(round % 2 == 0 ? "other.xml" : "default.xml")));
        headless::PumpUntilIdle();
        plugin.Close();
        headless::PumpUntilIdle();
        ASSERT_TRUE(plugin.Open(round % 2 == 0 ? secondHost : hostWindow));
        headless::PumpUntilIdle();
        ASSERT_TRUE(Editor().IsCreated());
        plugin.RedrawAll();
        headless::PumpUntilIdle();
    }
    // Opened twice without a close in between, it stays with its skin in the newest host window; in the same
    // host window it keeps its windows and skin as they are.
    ASSERT_TRUE(plugin.Open(secondHost));
    headless::PumpUntilIdle();
    EXPECT_TRUE(Editor().IsCreated());
    EXPECT_EQ("Other", Editor().GetSkinName());
    const HWND editorWindow = Editor().GetHandle();
    Editor().SetSkinOpacity(0.5f);
    ASSERT_TRUE(plugin.Open(secondHost));
    EXPECT_EQ(editorWindow, Editor().GetHandle());
    EXPECT_EQ(0.5f, Editor().GetSkinOpacity()) << "the opacity is applied again";
}

/** Counts the timer ticks it gets. */
class CReparentTickCounter : public IListener
{
public:
    void OnNotify() override { ++ticks; }
    int ticks = 0;
};

/** The editor's area of the root window that holds it, row by row. */
std::vector<uint32_t> ReparentEditorPixels(CPluginEditor& editor)
{
    const headless::Image image = headless::CaptureWindow(editor.GetHandle());
    POINT origin{0, 0};
    ::ClientToScreen(GetTopLevelHandle(&editor), &origin);
    const SGUIPoint at = editor.GetScreenPosition();
    const SGUISize size = editor.GetSize();
    std::vector<uint32_t> pixels;
    for (int y = at.y - origin.y; y < at.y - origin.y + size.height && y < image.height; ++y)
        for (int x = at.x - origin.x; x < at.x - origin.x + size.width && x < image.width; ++x)
            pixels.push_back(image.At(x, y));
    return pixels;
}

TEST_F(PluginEditorTest, TheFirstIdleCallPaintsAllOfASkinWithMoreWindowsThanOnePassDispatches)
{
    // 15 rows of 20 knobs: each knob is shown by a posted command and then painted, far beyond one pass.
    std::string skin = "<SKIN name=\"Many\" width=\"400\" height=\"300\"><COLUMN>";
    for (int row = 0; row < 15; ++row)
    {
        skin += "<ROW>";
        for (int column = 0; column < 20; ++column)
            skin += "<IMAGE_PARAM_KNOB param_id=\"input1\" image=\"knob.bmp\" images_count=\"16\"/>";
        skin += "</ROW>";
    }
    WriteSkin("global.xml", skin + "</COLUMN></SKIN>");
    gui = std::make_unique<CPluginGUI>();
    gui->SetContext(&context);
    ASSERT_TRUE(gui->Open(hostWindow));
    gui->SetVisible(true);
    gui->OnIdle();
    const std::vector<uint32_t> shown = ReparentEditorPixels(Editor());
    headless::PumpUntilIdle();
    const std::vector<uint32_t> settled = ReparentEditorPixels(Editor());
    ASSERT_EQ(static_cast<size_t>(400 * 300), settled.size());
    EXPECT_TRUE(shown == settled) << "the editor was painted in part after the first idle call";
}

TEST_F(PluginEditorTest, ASecondOpenInAnotherHostWindowMovesTheEditorThereAsItIs)
{
    CPluginGUI& plugin = OpenGUI();
    ASSERT_TRUE(Editor().IsCreated());
    const HWND firstTop = GetTopLevelHandle(&Editor());
    const HWND editorWindow = Editor().GetHandle();
    std::unique_ptr<IGUIWindowIterator> children(Editor().GetChildren());
    children->First();
    ASSERT_FALSE(children->IsDone());
    IGUIWindow* const knob = children->Current();
    Editor().SetSkinOpacity(0.5f);
    headless::PumpUntilIdle();
    const std::vector<uint32_t> painted = ReparentEditorPixels(Editor());
    ASSERT_FALSE(painted.empty());
    // A reload would find another skin behind the same file.
    WriteSkin("global.xml", KnobSkin("Reloaded", 150, 80));

    void* secondHost = headless::Backend().AddHostWindow(RECT{600, 100, 900, 400});
    ASSERT_TRUE(plugin.Open(secondHost));
    plugin.SetVisible(true);
    EXPECT_EQ(AttachHostWindow(secondHost), GetTopLevelHandle(&Editor()));
    EXPECT_FALSE(::IsWindow(firstTop)) << "the first host window is let go";
    EXPECT_EQ(editorWindow, Editor().GetHandle());
    EXPECT_EQ("Global", Editor().GetSkinName());
    children.reset(Editor().GetChildren());
    children->First();
    ASSERT_FALSE(children->IsDone());
    EXPECT_EQ(knob, children->Current()) << "the skin's widgets are the same objects";
    EXPECT_EQ(1, undo.updates);
    EXPECT_EQ((SGUISize{160, 100}), Editor().GetSize());
    EXPECT_EQ((SGUISize{160, 100}), plugin.GetHostChildWindow().GetSize());
    EXPECT_EQ((SGUIPoint{600, 100}), Editor().GetScreenPosition());
    EXPECT_EQ(0.5f, Editor().GetSkinOpacity()) << "the new host window is made translucent";

    // The host closes its first window: nothing of the editor goes with it. It paints in the new host
    // window, its timers tick and its posted commands (the context menu) run.
    ::DestroyWindow(AttachHostWindow(hostWindow));
    ASSERT_TRUE(Editor().IsCreated());
    headless::PumpUntilIdle();
    EXPECT_EQ(painted, ReparentEditorPixels(Editor()));
    EXPECT_NE(std::count(painted.begin(), painted.end(), painted.front()),
              static_cast<std::ptrdiff_t>(painted.size()))
        << "the knob is drawn";
    CReparentTickCounter counter;
    Editor().GetTimers().Add(10, &counter);
    headless::AdvanceTime(25);
    headless::PumpUntilIdle();
    Editor().GetTimers().Remove(&counter, false);
    EXPECT_GT(counter.ticks, 0);
    headless::ScriptMenuDismiss();
    RightClick(605, 105);
    EXPECT_EQ(1u, headless::AskedMenus().size());
    EXPECT_TRUE(MessageBoxes().empty()) << MessageBoxes().front();
}

/** What the scripted step does while a modal loop of the editor is up. */
enum class EHostAction
{
    CloseEditor,
    DeletePlugin,
};

TEST_F(PluginEditorTest, TheHostClosingTheEditorOrThePluginDuringAModalLoopTouchesNothingDeleted)
{
    struct Case
    {
        const char* name;
        EHostAction action;
        /** The user's answers before the modal loop in which the host acts. */
        std::function<void()> answers;
        /** What brings the modal loops up. */
        std::function<void()> trigger;
    };
    auto none = [] {};
    auto menu = [this]
    {
        const SGUIPoint origin = gui->GetEditor().GetScreenPosition();
        RightClick(origin.x + 5, origin.y + 5);
    };
    auto failedSkin = [this] { gui->Read(*PresetSkinRecord(SkinPath("broken.xml"))); };
    const std::vector<Case> cases = {
        {"menu, close", EHostAction::CloseEditor, none, menu},
        {"menu, delete", EHostAction::DeletePlugin, none, menu},
        {"skin chooser, delete", EHostAction::DeletePlugin, [] { headless::ScriptMenuChoice(1); }, menu},
        {"skin chooser, close", EHostAction::CloseEditor, [] { headless::ScriptMenuChoice(1); }, menu},
        {"parse report of a skin read from a record, delete", EHostAction::DeletePlugin, none, failedSkin},
        {"About box, delete", EHostAction::DeletePlugin, [] { headless::ScriptMenuChoice(16); }, menu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless::Reset();
        headless::SetFailureHandler([this](const char* reason) { failures.emplace_back(reason); });
        hostWindow = headless::Backend().AddHostWindow(RECT{100, 100, 500, 400});
        std::ofstream(data + "/manual.pdf") << "%PDF";
        OpenGUI();
        ASSERT_TRUE(Editor().IsCreated());
        const EHostAction action = c.action;
        c.answers();
        headless::ScriptIdleAction(
            [this, action]
            {
                if (action == EHostAction::CloseEditor)
                    gui->Close();
                else
                    gui.reset();
            });
        c.trigger();
        headless::PumpUntilIdle();
        EXPECT_EQ(0, headless::PendingScriptSteps());
        if (action == EHostAction::CloseEditor)
        {
            ASSERT_NE(nullptr, gui);
            EXPECT_FALSE(Editor().IsCreated());
            EXPECT_TRUE(gui->Open(hostWindow)) << "the editor opens again afterwards";
            gui->SetVisible(true);
            headless::PumpUntilIdle();
            EXPECT_TRUE(Editor().IsCreated());
        }
        else
        {
            EXPECT_EQ(nullptr, gui);
        }
        gui.reset();
    }
}

} // namespace
