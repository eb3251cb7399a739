// The equalizer's editor as a host drives it: a headless build of the
// deliverable, copied with a data folder whose factory skin is the test's,
// opened in a host window, idled, clicked, dragged, saved and restored
// through the host's calls, with its menus and file dialogs answered by the
// window layer's script. And each edition with its own factory skin, drawn
// at its defaults and following the host's settings.

#include "DeliverableTestSupport.h"
#include "deliverables/table/DeliverableTable.h"
#include "deliverables/tests/EditorHostSupport.h"

#include "platform/WinUserModal.h"
#include "platform/headless/driver/Headless.h"
#include "plugin/vst/VstInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

/** Failures name the library, not the bytes of the row. */
void PrintTo(const SDeliverableRow& row, std::ostream* out)
{
    *out << row.name;
}

namespace
{
namespace fs = std::filesystem;
using ::testing::ElementsAre;

using CQuadrellEditorHostFixture = CEditorHostFixture;

/** The mid/side edition with the test's skins. */
class QuadrellEditor : public CQuadrellEditorHostFixture
{
protected:
    void SetUp() override { Load(host, "quadrell_ms"); }
};

TEST_F(QuadrellEditor, OpensAtItsSkinsSizeRepaintsOnceOnTheFourthIdleAndReloadsInAnotherHostWindow)
{
    AEffect* e = host.Effect();
    EXPECT_NE(0, e->flags & effFlagsHasEditor);
    host.calls.clear();
    const int beforeOpen = hooks->presentCount();
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    // The open paints the editor whole (the first idle call shows it), whatever time the paints take.
    EXPECT_GT(hooks->presentCount(), beforeOpen);
    const std::vector<CHostEvent> sizes = Calls(host, audioMasterSizeWindow);
    ASSERT_EQ(1u, sizes.size());
    EXPECT_EQ(200, sizes[0].index);
    EXPECT_EQ(120, sizes[0].value);
    ERect* rect = nullptr;
    host.Dispatch(effEditGetRect, 0, 0, &rect);
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(120, rect->bottom);
    EXPECT_EQ(200, rect->right);

    // The idle calls paint nothing more but on the fourth, which repaints all of it, once.
    std::vector<int> presented;
    for (int i = 0; i < 8; ++i)
    {
        const int before = hooks->presentCount();
        Idle(host);
        presented.push_back(hooks->presentCount() - before);
    }
    EXPECT_GT(presented[3], 0);
    EXPECT_EQ((std::vector<int>{0, 0, 0, presented[3], 0, 0, 0, 0}), presented);

    // Closed, the skin changes on disk; opened in another host window, the editor builds it again.
    host.Dispatch(effEditClose);
    std::ofstream(copy->DataFolder() + "/Skins/default.xml") << EditorTestSkin("Factory", 180, 110);
    void* second = hooks->addHostWindow(800, 100, 1200, 500);
    host.calls.clear();
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, second));
    ASSERT_EQ(1u, Calls(host, audioMasterSizeWindow).size());
    EXPECT_EQ(180, Calls(host, audioMasterSizeWindow)[0].index);
    host.Dispatch(effEditClose);
}

TEST_F(QuadrellEditor, AFIFOInPlaceOfTheGlobalPreferencesNeitherBlocksTheOpenCallNorGoesUntold)
{
    const std::string folder = copy->Folder() + "/config/Torvane Audio/quadrell_ms";
    fs::create_directories(folder);
    const std::string prefs = folder + "/global.pref";
    fs::remove(prefs);
    ASSERT_EQ(0, mkfifo(prefs.c_str(), 0600));
    // Saving the preferences used to open the FIFO for writing, which waits for a reader for ever: should it
    // block again, the watchdog opens the FIFO to let the call go, and the test fails instead of hanging.
    std::mutex mutex;
    std::condition_variable done;
    bool returned = false;
    bool blocked = false;
    std::thread watchdog(
        [&]
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (!done.wait_for(lock, std::chrono::seconds(20), [&] { return returned; }))
            {
                blocked = true;
                const int reader = open(prefs.c_str(), O_RDONLY | O_NONBLOCK);
                done.wait(lock, [&] { return returned; });
                close(reader);
            }
        });
    hooks->scriptMessageBoxButton(1 /* OK */);
    const intptr_t opened = host.Dispatch(effEditOpen, 0, 0, hostWindow);
    {
        std::lock_guard<std::mutex> lock(mutex);
        returned = true;
    }
    done.notify_all();
    watchdog.join();
    EXPECT_FALSE(blocked) << "effEditOpen blocked on the FIFO";
    EXPECT_EQ(1, opened);
    EXPECT_THAT(hooks->askedMessageBoxes(), ElementsAre("Error: Could not save the global preferences: '" +
                                                        prefs + "' is not a regular file."));
    EXPECT_TRUE(fs::is_fifo(prefs));
    host.Dispatch(effEditClose);
}

TEST_F(QuadrellEditor, AKnobDragIsOneEditGestureOnItsParameterAndOneUndoStep)
{
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host);
    hooks->scriptMenuDismiss();
    RightClick();
    ASSERT_GE(LastMenu().size(), 5u);
    EXPECT_EQ("Undo [grey]", LastMenu()[3]);

    // The knob sits in the middle of the 200 x 120 skin, at the host window's (190, 150).
    host.calls.clear();
    hooks->advanceTime(1000);
    DragUp(200, 160);
    EXPECT_TRUE(IsOneGesture(host, 1));
    EXPECT_GT(host.Effect()->getParameter(host.Effect(), 1), 0.0f);

    hooks->scriptMenuDismiss();
    RightClick();
    EXPECT_EQ("Undo", LastMenu()[3]) << "the gesture is a step to undo";
    EXPECT_EQ("Redo [grey]", LastMenu()[4]);
    host.Dispatch(effEditClose);
}

TEST_F(QuadrellEditor, TheStateHoldsTheEditorsRecordAndARecordNamingAnotherSkinReloadsIt)
{
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host);
    const std::string chunk = PresetChunk(host);
    const std::smatch::size_type none = 0;
    std::smatch record;
    ASSERT_TRUE(std::regex_search(chunk, record, std::regex("<GUI>([\\s\\S]*)</GUI>"))) << chunk;
    EXPECT_GT(record.size(), none);
    const std::string gui = record[1];
    EXPECT_NE(gui.find("<version>2</version>"), std::string::npos) << gui;
    EXPECT_NE(gui.find("<useDefault>1</useDefault>"), std::string::npos) << gui;
    EXPECT_NE(gui.find("<state>"), std::string::npos) << gui;

    // The same state naming the data folder's other skin, relative to it, as the editor writes it.
    const std::string other =
        std::regex_replace(chunk, std::regex("<useDefault>1</useDefault>"),
                           "<useDefault>0</useDefault><skinFile>Skins/other.xml</skinFile>");
    host.calls.clear();
    ASSERT_EQ(1, host.Dispatch(effSetChunk, 1, static_cast<intptr_t>(other.size() + 1),
                               const_cast<char*>(other.c_str())));
    EXPECT_TRUE(Calls(host, audioMasterSizeWindow).empty()) << "no skin is built inside the host's call";
    Idle(host);
    const std::vector<CHostEvent> sizes = Calls(host, audioMasterSizeWindow);
    ASSERT_EQ(1u, sizes.size());
    EXPECT_EQ(140, sizes[0].index);
    EXPECT_EQ(90, sizes[0].value);
    EXPECT_NE(PresetChunk(host).find("<skinFile>Skins/other.xml</skinFile>"), std::string::npos);
    host.Dispatch(effEditClose);
}

TEST_F(QuadrellEditor, TheContextMenuOffersTheManualOnlyWhenItIsThere)
{
    const std::vector<std::string> head = {"Set Preset Skin...",
                                           "Use Global Skin [checked] [grey]",
                                           "-",
                                           "Undo [grey]",
                                           "Redo [grey]",
                                           "-",
                                           "Load Preset...",
                                           "Save Preset...",
                                           "Preset Settings...",
                                           "-",
                                           "Global Settings...",
                                           "-"};
    std::vector<std::string> without = head;
    without.insert(without.end(), {"Check for Updates", "Get More Skins", "About"});
    std::vector<std::string> with = head;
    with.insert(with.end(), {"User Manual", "Check for Updates", "Get More Skins", "About"});

    fs::remove(copy->DataFolder() + "/manual.pdf");
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host);
    hooks->scriptMenuDismiss();
    RightClick();
    EXPECT_EQ(without, LastMenu());
    std::ofstream(copy->DataFolder() + "/manual.pdf") << "%PDF-1.4";
    hooks->scriptMenuDismiss();
    RightClick();
    EXPECT_EQ(with, LastMenu());
    host.Dispatch(effEditClose);
}

TEST_F(QuadrellEditor, WithoutADesktopOpenerTheWebPagesSayWhatToOpenByHand)
{
    // "Check for Updates" and "Get More Skins", the 13th and 14th entries without a manual, on a desktop
    // where xdg-open cannot start: each tries it once, then tells the user, with the address.
    fs::remove(copy->DataFolder() + "/manual.pdf");
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host);
    hooks->failProcessStarts();
    for (const unsigned entry : {13u, 14u})
    {
        hooks->scriptMenuChoice(entry);
        hooks->scriptMessageBoxButton(IDOK);
        RightClick();
    }
    const std::vector<std::string> boxes = hooks->askedMessageBoxes();
    ASSERT_EQ(2u, boxes.size());
    for (size_t k = 0; k < boxes.size(); ++k)
    {
        const std::string page = k == 0 ? "/?plugin" : "/Skins/?plugin";
        EXPECT_EQ(0u, boxes[k].find("Could not open: ")) << boxes[k];
        EXPECT_THAT(boxes[k], ::testing::HasSubstr("xdg-open"));
        EXPECT_THAT(boxes[k], ::testing::EndsWith("https://torvane.audio" + page));
    }
    host.Dispatch(effEditClose);
}

TEST_F(QuadrellEditor, SavePresetThenLoadPresetOnAFreshInstanceRestoresBypassAndEveryInput)
{
    // Bypass on, every input somewhere else; the "OUT:" values after them are the effect's own.
    AEffect* source = host.Effect();
    int32_t inputs = 0;
    while (inputs < source->numParams && host.ParameterName(inputs).rfind("OUT:", 0) != 0)
        ++inputs;
    ASSERT_GT(inputs, 60);
    for (int32_t index = 0; index < inputs; ++index)
        source->setParameter(source, index,
                             index == 0 ? 1.0f : static_cast<float>((index * 37) % 100) / 100.0f);
    std::vector<float> saved;
    for (int32_t index = 0; index < inputs; ++index)
        saved.push_back(source->getParameter(source, index));
    ASSERT_EQ(1.0f, saved[0]);
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host);
    const std::string preset = copy->Folder() + "/mine.preset";
    hooks->scriptMenuChoice(8);
    hooks->scriptFileDialogAnswer(preset.c_str());
    RightClick();
    ASSERT_TRUE(fs::exists(preset));
    host.Dispatch(effEditClose);

    Load(host2, "quadrell_ms");
    AEffect* fresh = host2.Effect();
    void* window = hooks->addHostWindow(800, 100, 1200, 500);
    ASSERT_EQ(1, host2.Dispatch(effEditOpen, 0, 0, window));
    Idle(host2);
    hooks->mouseMove(805, 105);
    hooks->scriptMenuChoice(7);
    hooks->scriptFileDialogAnswer(preset.c_str());
    hooks->mouseButton(true, true);
    hooks->mouseButton(true, false);
    hooks->pumpUntilIdle();
    const std::vector<std::string> dialogs = hooks->askedFileDialogs();
    EXPECT_THAT(dialogs, ElementsAre("Save Preset As", "Load Preset"));
    for (int32_t index = 0; index < inputs; ++index)
        // Values travel in the module's units: the host's value comes back within a rounding step.
        EXPECT_NEAR(saved[static_cast<size_t>(index)], fresh->getParameter(fresh, index), 1e-6f)
            << host.ParameterName(index);
    host2.Dispatch(effEditClose);
}

/** The state `chunk` holds with its editor record naming `skin` (relative to the data folder). */
std::string WithSkin(const std::string& chunk, const std::string& skin)
{
    return std::regex_replace(chunk, std::regex("<useDefault>1</useDefault>"),
                              "<useDefault>0</useDefault><skinFile>" + skin + "</skinFile>");
}

/** The host's edit calls (begin, automate, end) for parameter `index`, in order. */
std::vector<int32_t> EditsOf(const CPluginHost& host, int32_t index)
{
    std::vector<int32_t> edits;
    for (const CHostEvent& call : host.calls)
        if (call.index == index && (call.opcode == audioMasterBeginEdit ||
                                    call.opcode == audioMasterAutomate || call.opcode == audioMasterEndEdit))
            edits.push_back(call.opcode);
    return edits;
}

const std::vector<int32_t> kOneEdit{audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit};

TEST_F(QuadrellEditor, AnOpenThatLeavesNoEditorWindowAnswersZero)
{
    EXPECT_EQ(0, host.Dispatch(effEditOpen, 0, 0, nullptr));
    int unknown = 0;
    EXPECT_EQ(0, host.Dispatch(effEditOpen, 0, 0, &unknown)) << "a window id the host never had";
    // No skin at all can be built: the boxes of the chain, then nothing opened.
    std::ofstream(copy->DataFolder() + "/Skins/default.xml") << "<SKIN";
    hooks->scriptMessageBoxButton(IDOK);
    hooks->scriptMessageBoxButton(IDOK);
    hooks->scriptFileDialogCancel();
    hooks->scriptMessageBoxButton(IDOK);
    hooks->scriptMessageBoxButton(IDOK);
    EXPECT_EQ(0, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    int width = 0;
    int height = 0;
    EXPECT_TRUE(hooks->capture(hostWindow, &width, &height).empty()) << "nothing of it in the host's window";
    std::ofstream(copy->DataFolder() + "/Skins/default.xml") << EditorTestSkin("Factory", 200, 120);
    EXPECT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    host.Dispatch(effEditClose);
}

// The host closes the plug-in from the first box of the fall-back chain that a skin named by a chunk, a
// program, an undo step or a preset file starts (the sanitizer builds see any use of what it freed): the
// chain runs from the editor's own idle call, after the host's call that named the skin has answered.
TEST_F(QuadrellEditor, TheHostClosingThePluginInTheFirstBoxOfAFallBackChainTouchesNothingDeleted)
{
    std::ofstream(copy->DataFolder() + "/Skins/broken.xml") << "<SKIN name=\"Broken\"><IMAGE_PARAM_KNOB";
    const std::string preset = copy->Folder() + "/broken.preset";
    enum class ETrigger
    {
        Chunk,
        Program,
        Undo,
        Preset
    };
    for (const ETrigger trigger : {ETrigger::Chunk, ETrigger::Program, ETrigger::Undo, ETrigger::Preset})
    {
        SCOPED_TRACE(static_cast<int>(trigger));
        if (host.Effect() == nullptr)
            Load(host, "quadrell_ms");
        const std::string broken = WithSkin(PresetChunk(host), "Skins/broken.xml");
        const std::string fine = PresetChunk(host);
        if (trigger == ETrigger::Undo)
        {
            // Two steps taken before the editor opens: undoing the second names the broken skin.
            ASSERT_EQ(1, host.Dispatch(effSetChunk, 1, static_cast<intptr_t>(broken.size() + 1),
                                       const_cast<char*>(broken.c_str())));
            ASSERT_EQ(1, host.Dispatch(effSetChunk, 1, static_cast<intptr_t>(fine.size() + 1),
                                       const_cast<char*>(fine.c_str())));
        }
        if (trigger == ETrigger::Program)
        {
            char* bank = nullptr;
            const intptr_t size = host.Dispatch(effGetChunk, 0, 0, &bank);
            std::string text(bank, static_cast<size_t>(size - 1));
            const size_t program = text.find("<Preset1>");
            const size_t flag = text.find("<useDefault>1</useDefault>", program);
            ASSERT_NE(std::string::npos, flag);
            text.replace(flag, std::string("<useDefault>1</useDefault>").size(),
                         "<useDefault>0</useDefault><skinFile>Skins/broken.xml</skinFile>");
            ASSERT_EQ(1, host.Dispatch(effSetChunk, 0, static_cast<intptr_t>(text.size() + 1), &text[0]));
        }
        if (trigger == ETrigger::Preset)
            std::ofstream(preset) << broken;
        ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
        Idle(host);
        if (trigger == ETrigger::Undo)
            hooks->scriptMenuChoice(4);
        if (trigger == ETrigger::Preset)
        {
            hooks->scriptMenuChoice(7);
            hooks->scriptFileDialogAnswer(preset.c_str());
        }
        const size_t boxes = hooks->askedMessageBoxes().size();
        hooks->scriptIdleAction([](void* plugin) { static_cast<CPluginHost*>(plugin)->Unload(); }, &host);
        if (trigger == ETrigger::Chunk)
        {
            EXPECT_EQ(1, host.Dispatch(effSetChunk, 1, static_cast<intptr_t>(broken.size() + 1),
                                       const_cast<char*>(broken.c_str())));
        }
        if (trigger == ETrigger::Program)
            host.Dispatch(effSetProgram, 0, 1);
        EXPECT_EQ(boxes, hooks->askedMessageBoxes().size()) << "no box inside the host's call";
        if (trigger == ETrigger::Undo || trigger == ETrigger::Preset)
            RightClick();
        else
            Idle(host);
        EXPECT_EQ(nullptr, host.Effect());
        EXPECT_EQ(0, hooks->pendingScriptSteps());
        ASSERT_GT(hooks->askedMessageBoxes().size(), boxes);
        EXPECT_EQ(0u, hooks->askedMessageBoxes()[boxes].rfind("Skin Parsing Error: ", 0))
            << hooks->askedMessageBoxes()[boxes];
    }
}

// A host that sets chunks and programs on a thread of its own while its audio thread plays: the editor's
// record follows at once, and its skin once the editor's thread has pumped (the threaded sanitizer build
// sees any race between the three threads).
TEST_F(QuadrellEditor, ChunksAndProgramsFromAnotherThreadReachTheEditorWhenItsThreadPumps)
{
    AEffect* e = host.Effect();
    const std::string other = WithSkin(PresetChunk(host), "Skins/other.xml");
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host);
    host.Dispatch(effMainsChanged, 0, 1);
    std::atomic<bool> playing{true};
    std::thread audio(
        [&]
        {
            std::vector<std::vector<float>> buffers(4, std::vector<float>(64, 0.25f));
            float* channels[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data()};
            while (playing.load())
                host.ProcessBlock(channels, channels + 2, 64);
        });
    // Each step of the host's thread, then the editor's thread pumps, then the host reads the chunk.
    struct SStep
    {
        std::function<void()> call;
        const char* skin;
        int width;
    };
    const std::vector<SStep> steps = {
        {[&] {
             host.Dispatch(effSetChunk, 1, static_cast<intptr_t>(other.size() + 1),
                           const_cast<char*>(other.c_str()));
         },
         "<skinFile>Skins/other.xml</skinFile>", 140},
        {[&] { host.Dispatch(effSetProgram, 0, 1); }, "<useDefault>1</useDefault>", 200},
        {[&] { host.Dispatch(effSetProgram, 0, 0); }, "<skinFile>Skins/other.xml</skinFile>", 140},
    };
    for (const SStep& step : steps)
    {
        std::promise<std::string> called;
        std::promise<void> pumped;
        std::promise<std::string> read;
        std::thread hostThread(
            [&]
            {
                step.call();
                called.set_value(PresetChunk(host));
                pumped.get_future().wait();
                read.set_value(PresetChunk(host));
            });
        // The record is the chunk's before the editor's thread did anything; the skin follows its idle call.
        const std::string before = called.get_future().get();
        Idle(host);
        pumped.set_value();
        const std::string after = read.get_future().get();
        hostThread.join();
        EXPECT_NE(std::string::npos, before.find(step.skin)) << step.skin;
        EXPECT_NE(std::string::npos, after.find(step.skin)) << step.skin;
        ERect* rect = nullptr;
        host.Dispatch(effEditGetRect, 0, 0, &rect);
        ASSERT_NE(nullptr, rect);
        EXPECT_EQ(step.width, rect->right) << step.skin;
    }
    playing.store(false);
    audio.join();
    host.Dispatch(effMainsChanged, 0, 0);
    host.Dispatch(effEditClose);
    (void)e;
}

// What the editor changes outside a drag reaches the host as edits of their own, so the host's controls (and
// what it saves) follow: an undo, a redo, a preset file and the XY pad's moves.
TEST_F(QuadrellEditor, UndoRedoAPresetAndAPadMoveReachTheHostAsEditsOfTheirOwn)
{
    AEffect* e = host.Effect();
    // The mid channel's pre gain, a real value.
    const int32_t kPre = 7;
    ASSERT_EQ("Pre (M)", host.ParameterName(kPre));
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host);
    const float before = e->getParameter(e, 1);
    // A knob drag on input 1, the knob in the middle of the 200 x 120 skin.
    hooks->advanceTime(1000);
    hooks->mouseMove(200, 160);
    hooks->mouseButton(false, true);
    hooks->pumpUntilIdle();
    hooks->mouseMove(200, 120);
    hooks->pumpUntilIdle();
    hooks->mouseButton(false, false);
    hooks->pumpUntilIdle();
    const float dragged = e->getParameter(e, 1);
    ASSERT_NE(before, dragged);

    host.calls.clear();
    hooks->scriptMenuChoice(4);
    RightClick();
    EXPECT_EQ(before, e->getParameter(e, 1));
    EXPECT_EQ(kOneEdit, EditsOf(host, 1)) << "undo";
    EXPECT_TRUE(EditsOf(host, kPre).empty());
    host.calls.clear();
    hooks->scriptMenuChoice(5);
    RightClick();
    EXPECT_EQ(dragged, e->getParameter(e, 1));
    EXPECT_EQ(kOneEdit, EditsOf(host, 1)) << "redo";
    const auto automated = std::find_if(host.calls.begin(), host.calls.end(),
                                        [](const CHostEvent& call)
                                        { return call.opcode == audioMasterAutomate && call.index == 1; });
    ASSERT_NE(host.calls.end(), automated);
    EXPECT_EQ(dragged, automated->opt) << "the host records the value the redo restored";

    const std::string preset = copy->Folder() + "/two.preset";
    e->setParameter(e, kPre, 0.25f);
    hooks->scriptMenuChoice(8);
    hooks->scriptFileDialogAnswer(preset.c_str());
    RightClick();
    e->setParameter(e, kPre, 0.75f);
    host.calls.clear();
    hooks->scriptMenuChoice(7);
    hooks->scriptFileDialogAnswer(preset.c_str());
    RightClick();
    EXPECT_NEAR(0.25f, e->getParameter(e, kPre), 1e-6f);
    EXPECT_EQ(kOneEdit, EditsOf(host, kPre)) << "preset";
    EXPECT_TRUE(EditsOf(host, 1).empty());

    // A skin with an XY pad on inputs 1 and 7: the pad sets both as it is moved over, without a gesture.
    std::ofstream(copy->DataFolder() + "/Skins/pad.xml")
        << "<SKIN name=\"Pad\" width=\"120\" height=\"120\"><XY_PARAM_PAD x_param_id=\"input1\" "
           "y_param_id=\"input7\" width=\"100\" height=\"100\"/></SKIN>";
    const std::string pad = WithSkin(PresetChunk(host), "Skins/pad.xml");
    ASSERT_EQ(1, host.Dispatch(effSetChunk, 1, static_cast<intptr_t>(pad.size() + 1),
                               const_cast<char*>(pad.c_str())));
    Idle(host);
    hooks->mouseMove(180, 180);
    hooks->pumpUntilIdle();
    host.calls.clear();
    hooks->mouseMove(130, 170);
    hooks->pumpUntilIdle();
    EXPECT_EQ(kOneEdit, EditsOf(host, 1)) << "pad x";
    EXPECT_EQ(kOneEdit, EditsOf(host, kPre)) << "pad y";
    host.Dispatch(effEditClose);
}

TEST_F(QuadrellEditor, APresetFileWithNothingOfTheStateInItIsRefusedAndChangesNothing)
{
    AEffect* e = host.Effect();
    e->setParameter(e, 7, 0.75f);
    char name[] = "Mine";
    host.Dispatch(effSetProgramName, 0, 0, name);
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host);
    const std::string before = PresetChunk(host);
    for (const char* text : {"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Preset></Preset>\n",
                             "<Preset><version>1</version><inputParams></inputParams></Preset>"})
    {
        const std::string preset = copy->Folder() + "/empty.preset";
        std::ofstream(preset) << text;
        const size_t boxes = hooks->askedMessageBoxes().size();
        hooks->scriptMenuChoice(7);
        hooks->scriptFileDialogAnswer(preset.c_str());
        hooks->scriptMessageBoxButton(IDOK);
        RightClick();
        ASSERT_EQ(boxes + 1, hooks->askedMessageBoxes().size()) << text;
        EXPECT_EQ("Load Preset Error: Could not load preset file. Invalid preset file.",
                  hooks->askedMessageBoxes().back());
        EXPECT_EQ(before, PresetChunk(host)) << text;
    }
    host.Dispatch(effEditClose);
}

/** A shown window of the active dialog as the hooks describe it. */
struct SShownEditorWindow
{
    std::string text;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

/** The shown windows of the active dialog, from top to bottom of the screen. */
std::vector<SShownEditorWindow> ShownFromTheTop(const SHeadlessHostHooks& hooks)
{
    std::vector<SShownEditorWindow> windows;
    for (const std::string& line : hooks.shownWindows())
    {
        const size_t bar = line.rfind('|');
        SShownEditorWindow window;
        window.text = line.substr(0, bar);
        std::sscanf(line.c_str() + bar + 1, "%d %d %d %d", &window.left, &window.top, &window.right,
                    &window.bottom);
        windows.push_back(window);
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [](const SShownEditorWindow& a, const SShownEditorWindow& b) { return a.top < b.top; });
    return windows;
}

/** The `occurrence`-th shown window from the top with this text; an empty text when there is none. */
SShownEditorWindow FindShown(const SHeadlessHostHooks& hooks, const std::string& text, int occurrence = 0)
{
    for (const SShownEditorWindow& window : ShownFromTheTop(hooks))
        if (window.text == text && occurrence-- == 0)
            return window;
    return SShownEditorWindow{};
}

void ClickAt(const SHeadlessHostHooks& hooks, int x, int y)
{
    hooks.mouseMove(x, y);
    hooks.mouseButton(false, true);
    hooks.mouseButton(false, false);
    hooks.pumpUntilIdle();
}

TEST_F(QuadrellEditor, AControllerLearntInTheGlobalSettingsMovesItsParameterAfterOk)
{
    AEffect* e = host.Effect();
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host);
    const float before = e->getParameter(e, 1);

    // In the dialog: the "MIDI Input" tab; "Learn" in the row of input 1 (the row after Bypass); a
    // controller message, channel 5, controller 7, through the host, taken on the next 50 ms tick; that
    // row's "Enabled" box (in the column under its header); "Ok".
    bool dialogSeen = false;
    const auto learnAndOk = [&]
    {
        const SShownEditorWindow inputTab = FindShown(*hooks, "#tab1");
        ASSERT_FALSE(inputTab.text.empty());
        dialogSeen = true;
        ClickAt(*hooks, inputTab.CentreX(), inputTab.CentreY());
        const SShownEditorWindow learn = FindShown(*hooks, "Learn", 1);
        ASSERT_FALSE(learn.text.empty());
        // The row's "Enabled" box: the 13 x 13 check box left of its "Learn".
        SShownEditorWindow enabled;
        for (const SShownEditorWindow& window : ShownFromTheTop(*hooks))
            if (window.right - window.left == 13 && window.bottom - window.top == 13 &&
                window.CentreY() >= learn.top && window.CentreY() <= learn.bottom &&
                window.right <= learn.left)
                enabled = window;
        ASSERT_EQ(13, enabled.right - enabled.left);
        ClickAt(*hooks, learn.CentreX(), learn.CentreY());
        host.SendMidi({CHostMidiMessage{0, {0xB4, 7, 64}}});
        // The host's idle call hands the message to the GUI side (the effect's worker may have done it
        // already); the next tick of the dialog's 50 ms update shows it in the row.
        const auto rowShows = [&](const char* text)
        {
            for (const SShownEditorWindow& window : ShownFromTheTop(*hooks))
                if (window.text == text && window.CentreY() >= learn.top && window.CentreY() <= learn.bottom)
                    return true;
            return false;
        };
        for (int tick = 0; tick < 100 && !rowShows("7"); ++tick)
        {
            host.Dispatch(effIdle);
            hooks->advanceTime(50);
            hooks->pumpUntilIdle();
        }
        ASSERT_TRUE(rowShows("5"));
        ASSERT_TRUE(rowShows("7"));
        ClickAt(*hooks, enabled.CentreX(), enabled.CentreY());
        const SShownEditorWindow ok = FindShown(*hooks, "Ok");
        ASSERT_FALSE(ok.text.empty());
        ClickAt(*hooks, ok.CentreX(), ok.CentreY());
    };
    // A step that failed half-way still closes the dialog, so that the test ends.
    std::function<void()> step = [&]
    {
        learnAndOk();
        const SShownEditorWindow cancel = FindShown(*hooks, "Cancel");
        if (!cancel.text.empty())
            ClickAt(*hooks, cancel.CentreX(), cancel.CentreY());
    };
    hooks->scriptMenuChoice(11);
    hooks->scriptIdleAction([](void* action) { (*static_cast<std::function<void()>*>(action))(); }, &step);
    RightClick();
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ("Global Settings...", LastMenu().at(10));
    EXPECT_EQ(before, e->getParameter(e, 1)) << "learning sets the mapping, not the parameter";

    // The instance follows the global mappings: channel 5, controller 7 now sets input 1 over its range.
    host.SendMidi({CHostMidiMessage{0, {0xB4, 7, 127}}});
    EXPECT_EQ(1.0f, e->getParameter(e, 1));
    host.SendMidi({CHostMidiMessage{0, {0xB4, 7, 0}}});
    EXPECT_EQ(0.0f, e->getParameter(e, 1));
    // Another channel or controller leaves it alone.
    host.SendMidi({CHostMidiMessage{0, {0xB5, 7, 127}}, CHostMidiMessage{0, {0xB4, 8, 127}}});
    EXPECT_EQ(0.0f, e->getParameter(e, 1));
    host.Dispatch(effEditClose);

    // Ok wrote the global preferences.
    bool written = false;
    for (const auto& entry : fs::recursive_directory_iterator(copy->Folder()))
        written = written || entry.path().filename() == "global.pref";
    EXPECT_TRUE(written);
}

/** The mid/side edition with its factory skin. */
class QuadrellMSFactoryEditor : public CQuadrellEditorHostFixture
{
protected:
    void SetUp() override { Load(host, "quadrell_ms", true); }
};

TEST_F(QuadrellMSFactoryEditor, ClosingTheEditorMidGestureEndsEachGestureOnceAndChangesNothingAfter)
{
    // Places in the factory skin's picture (docs/images/quadrell_ms.png), the editor at the host window's
    // (100, 100): the Center knob, the Bypass switch and the Clip Reset toggle held down. The editor's window
    // goes first, taking the focus from the widget: a held toggle is released by that, and back at 0 (it
    // springs back when let go) before its gesture ends. A switch steps only when it is let go: its gesture
    // set nothing, and the host hears nothing of it.
    struct SGestureCase
    {
        const char* what;
        int x;
        int y;
        int32_t index;
        bool drag;
        bool springsBack;
        bool sets;
    };
    const SGestureCase cases[] = {
        {"knob drag", 873, 577, 1, true, false, true},
        {"button press", 825, 368, 0, false, false, false},
        {"held toggle", 820, 467, 6, false, true, true},
    };
    AEffect* e = host.Effect();
    for (const SGestureCase& gesture : cases)
    {
        ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow)) << gesture.what;
        Idle(host, 4);
        hooks->advanceTime(1000);
        host.calls.clear();
        hooks->mouseMove(gesture.x, gesture.y);
        hooks->mouseButton(false, true);
        hooks->pumpUntilIdle();
        if (gesture.drag)
        {
            hooks->mouseMove(gesture.x, gesture.y - 20);
            hooks->pumpUntilIdle();
        }
        const float during = e->getParameter(e, gesture.index);
        host.Dispatch(effEditClose);
        // The hand that was still down lets go after the editor went.
        hooks->mouseButton(false, false);
        hooks->pumpUntilIdle();
        std::vector<int32_t> edits;
        for (const CHostEvent& call : host.calls)
            if (call.index == gesture.index &&
                (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit ||
                 call.opcode == audioMasterAutomate))
                edits.push_back(call.opcode);
        EXPECT_EQ(gesture.springsBack ? 0.0f : during, e->getParameter(e, gesture.index)) << gesture.what;
        if (!gesture.sets)
        {
            EXPECT_THAT(edits, ::testing::IsEmpty()) << gesture.what;
            continue;
        }
        ASSERT_FALSE(edits.empty()) << gesture.what;
        EXPECT_EQ(audioMasterBeginEdit, edits.front()) << gesture.what;
        EXPECT_EQ(audioMasterEndEdit, edits.back()) << gesture.what << ": nothing after the end";
        EXPECT_EQ(1, std::count(edits.begin(), edits.end(), int32_t{audioMasterBeginEdit})) << gesture.what;
        EXPECT_EQ(1, std::count(edits.begin(), edits.end(), int32_t{audioMasterEndEdit})) << gesture.what;
    }
}

TEST_F(QuadrellMSFactoryEditor, ADoubleClickThatOpensTheValueBoxAndAClickAwayFromItTellTheHostNothing)
{
    // The Center knob of the factory skin's picture, the editor at the host window's (100, 100). Neither the
    // first click's gesture, nor the double click that opens the box (titled with the parameter's name), nor
    // a click on the Mid channel's Pre knob that closes it untouched sets a value: the host hears of no
    // gesture at all.
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    Idle(host, 4);
    host.calls.clear();
    ClickAt(*hooks, 873, 577);
    ClickAt(*hooks, 873, 577);
    Idle(host, 2);
    EXPECT_FALSE(FindShown(*hooks, "Center").text.empty()) << "no value box";
    ClickAt(*hooks, 142, 199);
    Idle(host, 2);
    EXPECT_TRUE(FindShown(*hooks, "Center").text.empty()) << "the value box stayed";
    for (const int32_t opcode : {audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit})
    {
        EXPECT_THAT(Calls(host, opcode), ::testing::IsEmpty()) << "host call " << opcode;
    }
    host.Dispatch(effEditClose);
}

TEST_F(QuadrellMSFactoryEditor, WhileNothingChangesTheWorkerSleepsAndTheOpenEditorPaintsNothing)
{
    AEffect* e = host.Effect();
    host.Dispatch(effMainsChanged, 0, 1);
    const auto block = static_cast<int32_t>(host.SampleRate() / 100.0f);
    SEditorHostBuffers buffers(e, block);
    // Silence in blocks of 10 ms; the meters fall to their floor and stay there.
    auto play = [&](int blocks, bool idle)
    {
        for (int i = 0; i < blocks; ++i)
        {
            host.ProcessBlock(buffers.Inputs(), buffers.Outputs(), block);
            if (idle)
                Idle(host);
            hooks->advanceTime(10);
        }
    };
    play(600, false);
    EXPECT_EQ(std::vector<int64_t>{-1}, hooks->sleeperDeadlines()) << "the worker without an editor";

    // Opened, the editor settles (its first paints, the fourth idle call's), then paints nothing more and
    // its worker still sleeps, the live peak history included.
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    play(200, true);
    const int presented = hooks->presentCount();
    play(300, true);
    EXPECT_EQ(presented, hooks->presentCount()) << "paints of an editor whose values stand still";
    EXPECT_EQ(std::vector<int64_t>{-1}, hooks->sleeperDeadlines()) << "the worker with the editor open";

    // A change of the host's is work: the editor shows it, and the worker sleeps again once it is done.
    e->setParameter(e, 10, 1.0f);
    play(20, true);
    EXPECT_GT(hooks->presentCount(), presented);
    play(300, true);
    EXPECT_EQ(std::vector<int64_t>{-1}, hooks->sleeperDeadlines());
    host.Dispatch(effEditClose);
    host.Dispatch(effMainsChanged, 0, 0);
}

struct SFactoryEditor
{
    const char* library;
    /**
     * A switch and a knob the host sets: the equalizers' first band's switch and gain (the first channel's
     * where there are two), the analyzer's centre pitch's Reverse and the display's Slope, the dynamics
     * processor's limiter and makeup gain.
     */
    const char* bandActive;
    const char* bandGain;
    /** Inside the response display's grid, clear of its labels: only the curves draw there (none: empty). */
    SEditorPictureArea response;
};

const SFactoryEditor kFactoryEditors[] = {
    {"quadrell_ms", "Band 1 Active (M)", "Gain 1 (M)", {750, 60, 1130, 235}},
    {"quadrell_dual", "Band 1 Active (L)", "Gain 1 (L)", {750, 48, 1130, 223}},
    {"quadrell_st", "Band 1 Active", "Gain 1", {205, 45, 735, 228}},
    {"quadrell_mono", "Band 1 Active", "Gain 1", {190, 45, 715, 228}},
    // The older generation's three-band equalizers: the Bypass switch and the first channel's Low band.
    {"ternvale_ms", "Bypass", "Low (M)", {50, 85, 395, 235}},
    {"ternvale_dual", "Bypass", "Low (L)", {50, 65, 395, 215}},
    {"ternvale_st", "Bypass", "Low", {50, 65, 395, 215}},
    {"ternvale_mono", "Bypass", "Low", {50, 65, 395, 215}},
    // The linear-phase equalizers, which draw no curve: the Bypass switch and the first channel's output
    // gain.
    {"plessan_ms", "Bypass", "Gain (M)", {}},
    {"plessan_dual", "Bypass", "Gain (L)", {}},
    {"plessan_st", "Bypass", "Gain", {}},
    {"plessan_mono", "Bypass", "Gain", {}},
    // The early-2007 analyzer, whose spectra of silence stay on the floor whatever the display's settings:
    // its centre pitch's Reverse and the display's Slope; the dynamics processor's limiter and makeup gain.
    {"lumbrae_st", "Center Pitch Reverse", "Slope", {}},
    {"lumbrae_mono", "Center Pitch Reverse", "Slope", {}},
    {"brenmoor_st", "Limiter On", "Makeup Gain", {55, 75, 345, 368}},
    {"brenmoor_mono", "Limiter On", "Makeup Gain", {55, 75, 345, 368}},
    // The meters, the phaser and the remote controls, which draw no response: the Bypass switch and a knob.
    {"ostrel_st", "Bypass", "Release", {}},
    {"ostrel_mono", "Bypass", "Attack", {}},
    {"vimbrel_ms", "Bypass", "Center", {}},
    {"wendrix", "Bypass", "Depth", {}},
    {"corvask_16", "Bypass", "C 16", {}},
    {"corvask_32", "Bypass", "C 20", {}},
    {"corvask_64", "Bypass", "C 64", {}},
};

/** What the test expects of the editor of the deliverable named `library`, or null. */
const SFactoryEditor* FindFactoryEditor(const char* library)
{
    for (const SFactoryEditor& editor : kFactoryEditors)
    {
        if (std::string(editor.library) == library)
        {
            return &editor;
        }
    }
    return nullptr;
}

/** Every deliverable of the table with its factory skin, as the build laid out its data folder. */
class FactoryEditor : public CQuadrellEditorHostFixture, public ::testing::WithParamInterface<SDeliverableRow>
{
protected:
    void SetUp() override { Load(host, GetParam().name, true); }
};

TEST_P(FactoryEditor, ShowsTheREADMEsPictureOfItsDefaultsAndTheHostsSettings100MsLater)
{
    const SFactoryEditor* found = FindFactoryEditor(GetParam().name);
    ASSERT_NE(found, nullptr) << "nothing expected of " << GetParam().name << "'s editor";
    const SFactoryEditor& edition = *found;
    const std::string picture = std::string(EDITOR_PICTURES_DIR) + "/" + edition.library + ".png";
    headless::Image expected;
    ASSERT_TRUE(headless::ReadPng(picture, &expected)) << picture;
    // A host that sizes its window before it opens the editor is told the size the editor opens at.
    ERect* before = nullptr;
    ASSERT_EQ(1, host.Dispatch(effEditGetRect, 0, 0, &before));
    ASSERT_NE(nullptr, before);
    EXPECT_EQ(expected.width, before->right - before->left);
    EXPECT_EQ(expected.height, before->bottom - before->top);
    ASSERT_EQ(1, host.Dispatch(effEditOpen, 0, 0, hostWindow));
    // Built without a line in its log: no report of the parse (nor of a fall-back) was shown.
    EXPECT_THAT(hooks->askedMessageBoxes(), ::testing::IsEmpty());
    Idle(host, 4); // the fourth idle call repaints all of the editor

    // The README's picture, taken again on demand.
    const headless::Image shown = ShownEditor();
    ExpectTheREADMEsPicture(shown, edition.library);
    if (HasFatalFailure())
        return;

    // The host switches the first band on at its highest gain while it plays, and idles the editor every
    // 25 ms: 100 ms later the band's gain knob and switch show their new frames, no other strip shows another
    // frame, and the response curve moved.
    AEffect* e = host.Effect();
    const int32_t active = host.FindParameter(edition.bandActive);
    const int32_t gain = host.FindParameter(edition.bandGain);
    ASSERT_GE(active, 0);
    ASSERT_GE(gain, 0);
    const int gainFrame = static_cast<int>(e->getParameter(e, gain) * (kEditorKnobFrames - 1) + 0.5f);
    host.Dispatch(effMainsChanged, 0, 1);
    e->setParameter(e, active, 1.0f);
    e->setParameter(e, gain, 1.0f);
    // 25 ms of sound in two blocks, each within the block size the host announced.
    const auto block = static_cast<int32_t>(host.SampleRate() / 80.0f);
    SEditorHostBuffers buffers(e, block);
    for (int ms = 0; ms < 100; ms += 25)
    {
        host.ProcessBlock(buffers.Inputs(), buffers.Outputs(), block);
        host.ProcessBlock(buffers.Inputs(), buffers.Outputs(), block);
        Idle(host);
        hooks->advanceTime(25);
    }
    const headless::Image after = ShownEditor();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}, {gainFrame, kEditorKnobFrames - 1}}),
              EditorChangedFrames(shown, after))
        << "the frames before and after of each strip that changed";
    if (edition.response.right > edition.response.left)
    {
        EXPECT_GE(EditorDifferingPixels(after, shown, edition.response), 100)
            << "pixels of the response display that changed";
    }
    host.Dispatch(effEditClose);
    host.Dispatch(effMainsChanged, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, FactoryEditor, ::testing::ValuesIn(kDeliverableTable),
                         [](const ::testing::TestParamInfo<SDeliverableRow>& info)
                         { return std::string(info.param.name); });

} // namespace
