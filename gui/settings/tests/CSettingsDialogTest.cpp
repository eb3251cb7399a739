// The settings dialog on a headless display: its tabs in both forms, greying, Ok and Cancel, learning
// from a controller message sent on another thread, and snapshots of both pages.

#include "gui/settings/CSettingsDialog.h"

#include "core/CTextString.h"
#include "gui/settings/SettingsLaunchers.h"

#include "core/CProductPaths.h"
#include "gui/settings/CMIDICCEventCopy.h"
#include "gui/settings/CSettingsCopies.h"
#include "gui/settings/tests/SettingsTestSupport.h"
#include "gui/testing/HeadlessHost.h"
#include "gui/widgets/CParamEditBox.h"
#include "gui/widgets/CParamTextControl.h"
#include "gui/window/CGUIPeriodicUpdate.h"
#include "gui/window/CGUIWindow.h"
#include "params/CParameter.h"
#include "params/IMIDICCSetting.h"
#include "params/TListView.h"
#include "platform/CommCtrl.h"
#include "platform/headless/driver/Headless.h"
#include "plugin/CMIDICCEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace settings_test;

// Owns the parameters that describe the dialog's rows and offers the GetCount() and GetAt() pair
// through which TListView presents them as IParamValue. GetAt() doesn't check its index.
struct CDialogParameterList
{
    int32_t GetCount() const { return static_cast<int32_t>(items.size()); }
    CParameter* GetAt(int32_t index) { return items[static_cast<size_t>(index)].get(); }
    std::vector<std::unique_ptr<CParameter>> items;
};

std::unique_ptr<CParameter> Described(const char* name, float min, float max, const char* unit)
{
    // The value is left as CParameter constructs it; the tests need only the description.
    auto parameter = std::make_unique<CParameter>();
    IModifiableParamInfo& info = parameter->GetModifiableInfo();
    info.SetName(name);
    info.SetMin(min);
    info.SetMax(max);
    info.SetUnit(unit);
    return parameter;
}

/** Input descriptions that note the cursor shown each time the dialog reads them, which it does while it
 * builds its pages. */
class CCursorNotingDescriptions : public IPointerArray<IParamValue>
{
public:
    explicit CCursorNotingDescriptions(IPointerArray<IParamValue>& descriptions)
        : m_descriptions(descriptions)
    {
    }
    int32_t GetCount() const override
    {
        // Only GetCount() notes the cursor; GetAt() just forwards. The list is mutable because
        // this method is const in the interface.
        cursors.push_back(::GetCursor());
        return m_descriptions.GetCount();
    }
    IParamValue* GetAt(int32_t index) const override { return m_descriptions.GetAt(index); }

    mutable std::vector<HCURSOR> cursors;

private:
    // Held by reference, so the wrapped descriptions must outlive this object.
    IPointerArray<IParamValue>& m_descriptions;
};

// Gives each test a fresh headless display with a 700 by 600 host window, four input descriptions
// and one output description. The tests make their own context, copies and dialog, and several
// finish by checking that failures, which was handed to the display reset, has stayed empty.
class CSettingsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless_host::ResetDisplay(failures);
        host = headless_host::CreateHostWindow(0, 0, 700, 600);
        // A fatal failure here keeps the test body from running without a parent window.
        ASSERT_NE(host, nullptr);
        headless::PumpUntilIdle();
        // The tests address rows by position: 0 is Bypass, 1 Gain, 2 Frequency and 3 Delay. A
        // context made with four inputs has one mapping for each of them.
        inputs.items.push_back(Described("Bypass", 0.0f, 1.0f, ""));
        inputs.items.push_back(Described("Gain", -24.0f, 24.0f, "dB"));
        inputs.items.push_back(Described("Frequency", 20.0f, 20000.0f, "Hz"));
        inputs.items.push_back(Described("Delay", 0.0f, 100.0f, "samples"));
        outputs.items.push_back(Described("OUT: Peak", -60.0f, 0.0f, "dB"));
    }
    // Runs after the test body's dialogs have gone out of scope but before the fixture's own
    // members are destroyed.
    void TearDown() override { headless::Reset(); }

    static std::string SnapshotPath(const std::string& name)
    {
        // The separator is added only to the environment's folder, since TempDir() brings its own.
        const char* binary = std::getenv("PROJECT_BINARY_DIR");
        return (binary != nullptr ? std::string(binary) + "/" : ::testing::TempDir()) + name;
    }
    /** Selects a tab as a click on it would. */
    static void SelectTab(CSettingsDialog& dialog, int32_t index)
    {
        HWND tabs = dialog.GetTabs().GetHandle();
        ::SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        // As in Win32, TCM_SETCURSEL changes the selection without sending TCN_SELCHANGE. The
        // parent is therefore notified by hand; otherwise the page shown would not follow the tab.
        NMHDR header{};
        header.hwndFrom = tabs;
        header.idFrom = 0;
        header.code = TCN_SELCHANGE;
        ::SendMessageA(::GetParent(tabs), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        headless::PumpUntilIdle();
    }
    void Snapshot(CSettingsDialog& dialog, const std::string& name)
    {
        // Pending layout and paint messages have to be handled first, or the picture could show an
        // earlier state.
        headless::PumpUntilIdle();
        const headless::Image image = headless::CaptureWindow(dialog.GetHandle());
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_GT(image.width, 0);
        EXPECT_TRUE(headless::WritePng(image, SnapshotPath(name)));
    }

    HWND host = nullptr;
    std::vector<std::string> failures;
    CDialogParameterList inputs;
    CDialogParameterList outputs;
    // The views are bound to the addresses of the lists while these are still empty; SetUp() fills
    // them later. The lists are declared first so that they exist before the views and outlive
    // them.
    TListView<IParamValue, CDialogParameterList> inputView{&inputs};
    TListView<IParamValue, CDialogParameterList> outputView{&outputs};
    CMIDICCEvent event;
};

TEST_F(CSettingsDialogTest, PresetFormShowsEveryTabAndGreysWithItsUseGlobalSwitches)
{
    CContext context(4, 1);
    // The output's mapping as an instance would hold it: the widest range text must fit its column.
    IMIDICCSetting* peak = context.mappings.GetOutputArray()->GetAt(0);
    peak->SetChannel(2);
    peak->SetNumber(74);
    peak->SetValue(true);
    peak->SetMin(-60.0f);
    peak->SetMax(0.0f);
    // The copies are made after the output mapping is filled in, so that the MIDI Output page
    // shows these values.
    auto copies = CSettingsCopies::ForPreset(context, "/skins/Preset.xml", false);
    CSettingsDialog dialog(&event, *copies, &inputView, &outputView);
    ASSERT_TRUE(dialog.Create(CGUIWindow::FromHandle(host)));
    ::SetWindowTextA(dialog.GetHandle(), "Current Preset Settings");
    headless::PumpUntilIdle();
    EXPECT_EQ(3, dialog.GetTabs().GetPageCount());
    EXPECT_STREQ("Skin", dialog.GetSkinPage().GetText());
    EXPECT_STREQ("MIDI Input", dialog.GetInputPage().GetText());
    EXPECT_STREQ("MIDI Output", dialog.GetOutputPage().GetText());
    ASSERT_NE(nullptr, dialog.GetSkinPage().GetUseGlobalBox());
    ASSERT_NE(nullptr, dialog.GetInputPage().GetTable()->GetUseGlobal());
    // The channel range differs between the pages: an output's channel starts at 1, while an
    // input's may also be 0.
    EXPECT_EQ(1.0f, dialog.GetOutputPage().GetTable()->GetRow(0).channel->GetInfo()->GetMin());
    EXPECT_EQ(0.0f, dialog.GetInputPage().GetTable()->GetRow(0).channel->GetInfo()->GetMin());
    Snapshot(dialog, "gui_settings_preset_skin.png");

    // "Use global skin" greys the path and "Browse..."; unchecked they come back with the path unchanged.
    IParam* useGlobalSkin = dialog.GetSkinPage().GetUseGlobalBox()->GetControl().GetParameter();
    ASSERT_NE(nullptr, useGlobalSkin);
    useGlobalSkin->SetValue(1.0f);
    headless::PumpUntilIdle();
    EXPECT_FALSE(::IsWindowEnabled(dialog.GetSkinPage().GetPathBox().GetHandle()));
    EXPECT_FALSE(::IsWindowEnabled(dialog.GetSkinPage().GetBrowseButton().GetHandle()));
    useGlobalSkin->SetValue(0.0f);
    headless::PumpUntilIdle();
    EXPECT_TRUE(::IsWindowEnabled(dialog.GetSkinPage().GetPathBox().GetHandle()));
    EXPECT_STREQ("/skins/Preset.xml", copies->GetSkinPath().GetValue());

    SelectTab(dialog, 1);
    EXPECT_TRUE(::IsWindowVisible(dialog.GetInputPage().GetHandle()));
    Snapshot(dialog, "gui_settings_preset_midi_input.png");

    // "Use global setting" disables every value control, the All Parameters row's included.
    CMIDIMappingTable& table = *dialog.GetInputPage().GetTable();
    table.GetUseGlobal()->SetValue(1.0f);
    headless::PumpUntilIdle();
    int enabled = 0;
    int disabled = 0;
    // The walk has two levels: the page's children are the rows, and the rows' children are the
    // controls to count.
    for (HWND child = ::GetWindow(dialog.GetInputPage().GetHandle(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
    {
        for (HWND control = ::GetWindow(child, GW_CHILD); control != nullptr;
             control = ::GetWindow(control, GW_HWNDNEXT))
        {
            (::IsWindowEnabled(control) ? enabled : disabled) += 1;
        }
    }
    // Per parameter row and in All Parameters: edit boxes, check boxes, Learn, list and value texts.
    EXPECT_EQ(4 * 7 + 3, disabled);
    Snapshot(dialog, "gui_settings_preset_midi_input_global.png");
    // Switched back so that the controls are enabled again for the cursor check and the edit
    // below.
    table.GetUseGlobal()->SetValue(0.0f);
    headless::PumpUntilIdle();

    // The Min and Max texts, which a vertical drag sets, show the vertical resize cursor under the pointer.
    int rangeTexts = 0;
    for (HWND child = ::GetWindow(dialog.GetInputPage().GetHandle(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
    {
        for (HWND control = ::GetWindow(child, GW_CHILD); control != nullptr;
             control = ::GetWindow(control, GW_HWNDNEXT))
        {
            // The cast picks out the range texts by class. It also gives null, and so skips the
            // control, when FromHandle() finds no window object.
            if (dynamic_cast<CParamTextControl*>(CGUIWindow::FromHandle(control)) == nullptr)
                continue;
            ++rangeTexts;
            RECT rect{};
            ::GetWindowRect(control, &rect);
            // The pointer goes to the centre of the text: edges at 100 and 140 would give 120.
            headless::MouseMove((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            headless::PumpUntilIdle();
            EXPECT_EQ(::LoadCursorA(nullptr, IDC_SIZENS), headless::Backend().MirroredCursor());
        }
    }
    // Min and Max in each of four parameter rows make eight. The count also keeps the loop from
    // passing without having found a single text.
    EXPECT_EQ(2 * 4, rangeTexts);

    SelectTab(dialog, 2);
    EXPECT_TRUE(::IsWindowVisible(dialog.GetOutputPage().GetHandle()));
    Snapshot(dialog, "gui_settings_preset_midi_output.png");

    // Cancel: nothing reaches the instance.
    table.GetAllResponse()->SetValue(9.0f);
    // The All Parameters response spreads to the rows, so the copy of input 3 goes to 9 at once,
    // before any button is pressed.
    EXPECT_EQ(9, copies->GetInputs().GetAt(3)->GetCurve());
    // RunModalLoop() blocks until the dialog closes, so the click is queued beforehand and is
    // carried out from inside the loop when it becomes idle.
    headless::ScriptIdleAction([&] { ::SendMessageA(dialog.GetCancelButton().GetHandle(), BM_CLICK, 0, 0); });
    // The loop returns true for Cancel as well as for Ok; IsAccepted() tells the two apart.
    EXPECT_TRUE(dialog.RunModalLoop(true));
    EXPECT_FALSE(dialog.IsAccepted());
    // The instance keeps its 6 because the dialog edits only the copies. Carrying them over takes
    // ApplyToPreset(), which a caller runs after an accepted dialog.
    EXPECT_EQ(6, context.mappings.GetInputArray()->GetAt(3)->GetCurve());
    EXPECT_TRUE(failures.empty());
}

TEST_F(CSettingsDialogTest, GlobalFormHasNoUseGlobalSwitchesAndOkIsAccepted)
{
    CContext context(4, 1);
    CProductPaths paths("/nonexistent/Eq data", "");
    CGlobalSettings global(&paths);
    // ForGlobal() receives only the context and reaches the preferences through it, so this has to
    // be set before the copies are made.
    context.global = &global;
    auto copies = CSettingsCopies::ForGlobal(context);
    CSettingsDialog dialog(&event, *copies, &inputView, &outputView);
    ASSERT_TRUE(dialog.Create(CGUIWindow::FromHandle(host)));
    ::SetWindowTextA(dialog.GetHandle(), "Global Settings");
    EXPECT_EQ(nullptr, dialog.GetSkinPage().GetUseGlobalBox());
    EXPECT_EQ(nullptr, dialog.GetInputPage().GetTable()->GetUseGlobal());
    Snapshot(dialog, "gui_settings_global_skin.png");
    SelectTab(dialog, 1);
    Snapshot(dialog, "gui_settings_global_midi_input.png");
    SelectTab(dialog, 2);
    Snapshot(dialog, "gui_settings_global_midi_output.png");

    headless::ScriptIdleAction([&] { ::SendMessageA(dialog.GetOkButton().GetHandle(), BM_CLICK, 0, 0); });
    EXPECT_TRUE(dialog.RunModalLoop(true));
    // Ok merely marks the dialog as accepted. This test doesn't call ApplyToGlobal(), so the
    // nonexistent folder in paths doesn't matter.
    EXPECT_TRUE(dialog.IsAccepted());
    EXPECT_TRUE(failures.empty());
}

TEST_F(CSettingsDialogTest, TheMIDIPagesEditBoxesTakeTheFocusOrderTheDialogIsGiven)
{
    // The focus orders of the edit boxes on both MIDI pages, children of the pages' rows.
    const auto orders = [](CSettingsDialog& dialog)
    {
        std::vector<EEditFocusOrder> found;
        for (CMIDIMappingPage* page : {&dialog.GetInputPage(), &dialog.GetOutputPage()})
        {
            for (HWND row = ::GetWindow(page->GetHandle(), GW_CHILD); row != nullptr;
                 row = ::GetWindow(row, GW_HWNDNEXT))
            {
                for (HWND control = ::GetWindow(row, GW_CHILD); control != nullptr;
                     control = ::GetWindow(control, GW_HWNDNEXT))
                {
                    // Check boxes, texts and other controls fail the cast and are left out.
                    if (auto* box = dynamic_cast<CParamEditBox*>(CGUIWindow::FromHandle(control)))
                        found.push_back(box->GetFocusOrder());
                }
            }
        }
        return found;
    };
    CContext context(2, 1);
    auto copies = CSettingsCopies::ForPreset(context, "", false);
    for (const EEditFocusOrder order : {EEditFocusOrder::EntryFirst, EEditFocusOrder::NativeFirst})
    {
        CSettingsDialog dialog(&event, *copies, &inputView, &outputView);
        // EntryFirst is tested without calling the setter, which makes it the order a dialog has
        // by default. The other order is given before Create(), which builds the pages and their
        // edit boxes.
        if (order != EEditFocusOrder::EntryFirst)
            dialog.SetEditFocusOrder(order);
        ASSERT_TRUE(dialog.Create(CGUIWindow::FromHandle(host)));
        const std::vector<EEditFocusOrder> found = orders(dialog);
        // Without this lower bound the comparison below would also hold for an empty list.
        EXPECT_GE(found.size(), 6u);
        EXPECT_EQ(std::vector<EEditFocusOrder>(found.size(), order), found);
    }
}

TEST_F(CSettingsDialogTest, WithoutOutputsOnlySkinAndMIDIInputAndTheCloseBoxCancels)
{
    CContext context(4, 0);
    auto copies = CSettingsCopies::ForPreset(context, "", true);
    // A null output list leaves out the MIDI Output tab, so two pages remain of the three.
    CSettingsDialog dialog(&event, *copies, &inputView, nullptr);
    ASSERT_TRUE(dialog.Create(CGUIWindow::FromHandle(host)));
    EXPECT_EQ(2, dialog.GetTabs().GetPageCount());
    // WM_CLOSE is what the title bar's close box leads to; it has to end the loop just as Cancel
    // does.
    headless::ScriptIdleAction([&] { ::SendMessageA(dialog.GetHandle(), WM_CLOSE, 0, 0); });
    EXPECT_TRUE(dialog.RunModalLoop(true));
    EXPECT_FALSE(dialog.IsAccepted());
}

TEST_F(CSettingsDialogTest, EscapeCancelsFromTheDialogAndFromAControlThatDoesNotWantIt)
{
    CContext context(4, 1);
    for (bool fromPathBox : {false, true})
    {
        auto copies = CSettingsCopies::ForPreset(context, "", true);
        CSettingsDialog dialog(&event, *copies, &inputView, &outputView);
        ASSERT_TRUE(dialog.Create(CGUIWindow::FromHandle(host)));
        headless::PumpUntilIdle();
        // The casts give both branches the common type IGUIWindow, without which the conditional
        // expression would not compile.
        IGUIWindow& focused = fromPathBox ? static_cast<IGUIWindow&>(dialog.GetSkinPage().GetPathBox())
                                          : static_cast<IGUIWindow&>(dialog);
        // Focus and key press come from inside the modal loop, so that Escape takes the route
        // through the loop's own message handling.
        headless::ScriptIdleAction(
            [&]
            {
                focused.SetFocus(true);
                headless::KeyDown(VK_ESCAPE);
                headless::KeyUp(VK_ESCAPE);
            });
        EXPECT_TRUE(dialog.RunModalLoop(true));
        EXPECT_FALSE(dialog.IsAccepted());
        // Leaving the loop must also have destroyed the window, not just hidden it. The text names
        // the case that failed.
        EXPECT_FALSE(dialog.IsCreated()) << (fromPathBox ? "from the path box" : "from the dialog");
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(CSettingsDialogTest, TheApplicationStartingCursorShowsWhileTheDialogIsBuilt)
{
    const HCURSOR starting = ::LoadCursorA(nullptr, IDC_APPSTARTING);
    // The second case starts with no cursor at all, so that null has to be restored just like a
    // real cursor.
    for (HCURSOR before : {::LoadCursorA(nullptr, IDC_HAND), HCURSOR{}})
    {
        CContext context(4, 1);
        auto copies = CSettingsCopies::ForPreset(context, "", false);
        // Wraps the input descriptions, so that each count the dialog asks for during Create()
        // records the cursor of that moment.
        CCursorNotingDescriptions noting(inputView);
        CSettingsDialog dialog(&event, *copies, &noting, &outputView);
        ::SetCursor(before);
        ASSERT_TRUE(dialog.Create(CGUIWindow::FromHandle(host)));
        // With nothing recorded, the loop below would pass without checking anything.
        ASSERT_FALSE(noting.cursors.empty());
        for (HCURSOR seen : noting.cursors)
        {
            EXPECT_EQ(starting, seen);
        }
        // The waiting cursor must be gone once Create() returns.
        EXPECT_EQ(before, ::GetCursor());
    }
}

TEST_F(CSettingsDialogTest, LearnTakesAControllerMessageSentFromAnotherThread)
{
    CContext context(4, 1);
    auto copies = CSettingsCopies::ForPreset(context, "", false);
    // This first dialog is here for its timers, which drive the periodic update. The dialog under
    // test comes later because it listens to the copy, which in turn needs the update. Destruction
    // runs in the opposite order, so each object outlives those that depend on it.
    CSettingsDialog owner(&event, *copies, &inputView, &outputView);
    ASSERT_TRUE(owner.Create(CGUIWindow::FromHandle(host)));
    // The last event as the dialog sees it: copied whole on the ticks of a 50 ms periodic update.
    CGUIPeriodicUpdate update(event.GetChangeNotifier(), owner.GetTimers());
    CMIDICCEventCopy copy(event, update.GetChangeNotifier());
    CSettingsDialog dialog(&copy, *copies, &inputView, &outputView);
    ASSERT_TRUE(dialog.Create(CGUIWindow::FromHandle(host)));
    CMIDIMappingTable& table = *dialog.GetInputPage().GetTable();
    // Learning is switched on before the message is sent, so that row 1 is the one waiting for it.
    table.GetRow(1).learn->SetValue(1.0f);

    std::thread audio(
        [&]
        {
            CMIDICCEvent message;
            message.SetChannel(5);
            message.SetNumber(7);
            message.SetValue(100);
            event.Assign(message);
        });
    // Joining first guarantees that the event is completely written before the tick that copies
    // it.
    audio.join();
    // The headless clock is moved on by one full 50 ms period, so the test triggers the tick
    // without really waiting.
    headless::AdvanceTime(50);
    headless::PumpUntilIdle();
    EXPECT_EQ(5, copies->GetInputs().GetAt(1)->GetChannel());
    EXPECT_EQ(7, copies->GetInputs().GetAt(1)->GetNumber());
    // The learned channel has to show in the table's control as well as in the copies.
    EXPECT_EQ(5.0f, table.GetRow(1).channel->GetValue());

    table.GetRow(2).learn->SetValue(1.0f);
    // After row 2 starts to learn, row 1 must not be learning, so the next message can go to one
    // row only.
    EXPECT_EQ(0.0f, table.GetRow(1).learn->GetValue());
}

TEST_F(CSettingsDialogTest, LaunchersApplyOnOkOnlyAndNotAfterTheEditorWasClosed)
{
    char pattern[] = "/tmp/settingslaunchXXXXXX";
    const std::string folder = mkdtemp(pattern) != nullptr ? pattern : "";
    ASSERT_FALSE(folder.empty());
    CProductPaths paths((folder + "/Eq data").c_str(), folder.c_str());
    CGlobalSettings global(&paths);
    CContext context(2, 1);
    context.global = &global;
    CGUIChildWindow editor;
    ASSERT_TRUE(editor.CreateChildWindow(host, true, false));
    headless::PumpUntilIdle();

    // The global form's Ok writes global.pref.
    headless::ScriptIdleAction(
        [&]
        {
            // The launcher creates its dialog itself and blocks, so the scripted step has to find
            // it as the active window.
            HWND top = ::GetActiveWindow();
            char title[64] = {};
            ::GetWindowTextA(top, title, sizeof(title));
            EXPECT_STREQ("Global Settings", title);
            auto* settings = dynamic_cast<CSettingsDialog*>(CGUIWindow::FromHandle(top));
            // A failed ASSERT leaves only this lambda, not the test.
            ASSERT_NE(nullptr, settings);
            ::SendMessageA(settings->GetOkButton().GetHandle(), BM_CLICK, 0, 0);
        });
    CTextString skin;
    EXPECT_TRUE(ShowGlobalSettings(editor, context, skin));
    std::ifstream written(paths.GetGlobalPrefsPath());
    EXPECT_TRUE(written.good());

    // The host closes the editor while the preset settings are up: nothing is applied.
    context.mappings.GetInputArray()->GetAt(1)->SetNumber(30);
    // Only the window is destroyed here; the editor object stays alive on the stack. The next test
    // covers the deletion of the object itself.
    headless::ScriptIdleAction([&] { editor.Destroy(); });
    CTextString presetSkin("/skins/a.xml");
    bool useGlobalSkin = false;
    // False tells the caller that nothing was applied; the skin path and the number 30 set above
    // must both be unchanged.
    EXPECT_FALSE(ShowPresetSettings(editor, context, presetSkin, useGlobalSkin));
    EXPECT_STREQ("/skins/a.xml", presetSkin.GetText());
    EXPECT_EQ(30, context.mappings.GetInputArray()->GetAt(1)->GetNumber());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(0, std::system(("rm -rf '" + folder + "'").c_str()));
}
} // namespace

namespace
{
/** An editor as the launchers' callers hold it: its window and the skin choice the preset form writes back.
 */
struct CDeletableEditor
{
    CGUIChildWindow window;
    CTextString skin{"/skins/a.xml"};
    bool useGlobalSkin = false;
};

TEST_F(CSettingsDialogTest, ALauncherTouchesNeitherAnEditorNorAnInstanceDeletedUnderItsDialog)
{
    CProductPaths paths("/nonexistent/Eq data", "");
    CGlobalSettings global(&paths);
    // A common signature lets both launchers run through both ways of closing, which makes four
    // runs.
    const std::function<bool(CDeletableEditor&, IPluginContext&)> launchers[] = {
        [](CDeletableEditor& editor, IPluginContext& context)
        { return ShowPresetSettings(editor.window, context, editor.skin, editor.useGlobalSkin); },
        [](CDeletableEditor& editor, IPluginContext& context)
        { return ShowGlobalSettings(editor.window, context, editor.skin); },
    };
    // The host closes the editor's window first, or deletes the editor outright, as an effect deleted by its
    // host does before its parts go.
    for (bool destroyWindowFirst : {true, false})
    {
        for (const auto& launch : launchers)
        {
            // Held by a plain pointer because the scripted step deletes it while the launcher is
            // still running.
            auto* editor = new CDeletableEditor;
            ASSERT_TRUE(editor->window.CreateChildWindow(host, true, false));
            auto context = std::make_unique<CContext>(2, 1);
            context->global = &global;
            headless::PumpUntilIdle();
            // The step runs inside the launcher's modal loop. When it ends, the editor, its skin
            // choice and the whole instance are gone, and the references the launcher received no
            // longer refer to living objects. The preferences stay, since global is declared
            // outside the loops.
            headless::ScriptIdleAction(
                [&]
                {
                    if (destroyWindowFirst)
                    {
                        editor->window.Destroy();
                    }
                    delete editor;
                    context.reset();
                });
            // After its loop the launcher has to notice the loss and return false without writing
            // the skin choice or reading the context.
            EXPECT_FALSE(launch(*editor, *context));
            // No step left over proves that the deletion really happened during the launch.
            EXPECT_EQ(0, headless::PendingScriptSteps());
        }
    }
    EXPECT_TRUE(failures.empty());
}
} // namespace
