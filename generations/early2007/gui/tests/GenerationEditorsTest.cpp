// The editors of the older and the early-2007 generation in a host window:
// what their skins can bind to, the skin's persistent values across skin
// changes and in the editor record, restores that no link of the skin
// moves, the pause switches, the menu with "Export", and the About box.

#include "generations/early2007/gui/CPluginEditor.h"
#include "generations/early2007/gui/GUIRules.h"
#include "generations/older/gui/CPluginEditor.h"
#include "generations/older/gui/GUIRules.h"
#include "gui/editor/CStandardEditor.h"
#include "gui/editor/testing/EditorTestSupport.h"

#include "core/CFilePath.h"
#include "core/TListWriter.h"
#include "core/TMemberCallback.h"
#include "gui/settings/CSettingsDialog.h"
#include "lang/model/ModelRegistration.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurveInfo.h"
#include "params/CSurface.h"
#include "params/I2ParamsFunction.h"
#include "params/ICurve.h"
#include "params/ISurface.h"
#include "params/ParamsRegistration.h"
#include "params/T2ParamsFunction.h"
#include "plugin/CCurveEntry.h"
#include "plugin/ICurveEntryArray.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <functional>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace editor_test;
using ::testing::ElementsAre;

// One row of the loops over generations. The name labels failures, and the language version is
// what the About box has to end with.
struct SEditorGeneration
{
    const char* name;
    // A factory and not an editor, because each opening hands a new editor over to the GUI, which
    // then owns it.
    std::function<std::unique_ptr<CPluginEditor>()> make;
    const char* languageVersion;
};

const SEditorGeneration kOlderEditor{"older", [] { return std::make_unique<older::CPluginEditor>(); },
                                     "1.2.4"};
const SEditorGeneration kEarly2007Editor{
    "early 2007", [] { return std::make_unique<early2007::CPluginEditor>(); }, "1.3.1"};
// Pointers, so that a test can compare an entry with &kOlderEditor or &kEarly2007Editor to choose
// what it expects of that generation.
const SEditorGeneration* const kEditorGenerations[] = {&kOlderEditor, &kEarly2007Editor};
/** The current generation's editor, beside them where they share its code. */
const SEditorGeneration kCurrentEditor{"current", [] { return std::make_unique<CStandardEditor>(); }, ""};

/** One output curve of the instance. */
class CTestCurves : public ICurveEntryArray
{
public:
    int32_t GetCount() const override { return 1; }
    // Index 0 is the only valid one; any other gives null.
    ICurveEntry* GetAt(int32_t index) override { return index == 0 ? first : nullptr; }

    // Members are constructed in the order they are declared, so info has to stay before entry,
    // whose constructor receives its address, and entry before first.
    CCurveInfo info;
    CCurveEntry entry{&info};
    ICurveEntry* const first = &entry;
};

// The archive's text from the "<GUI>" tag on, so that comparisons do not depend on what precedes
// it. SaveText allocates the buffer and the caller frees it with delete[]. A text without that tag
// makes substr throw std::out_of_range, which gtest reports as a failure.
std::string RecordText(const CXMLArchive& archive)
{
    char* text = nullptr;
    EXPECT_TRUE(archive.SaveText(text));
    const std::string result = text != nullptr ? text : "";
    delete[] text;
    return result.substr(result.find("<GUI>"));
}

/** A parameter of the skin that the editor keeps (only those outlive the skin's load). */
IParam* KeptParameter(CPluginEditor& editor, const char* id)
{
    return editor.GetEditorModel()->GetRegistry().GetParameter(id);
}

// Adds two outputs and one output curve to the fixture's context, so that skins have something to
// bind to besides the inputs. They are set after the base set-up and before a test makes its
// editor.
class GenerationEditorTest : public PluginEditorFixture
{
protected:
    void SetUp() override
    {
        PluginEditorFixture::SetUp();
        context.outputs = &outputs;
        context.curves = &curves;
    }

    /** The generation's editor opened on its global skin, made of `body`; the skin's name is "Probe". */
    CPluginGUI& OpenOn(const SEditorGeneration& generation, const std::string& body,
                       const std::string& attributes = "")
    {
        // The attributes are pasted directly behind height="60", so a non-empty string has to
        // begin with a space.
        WriteSkin("probe.xml",
                  "<SKIN name=\"Probe\" width=\"100\" height=\"60\"" + attributes + ">" + body + "</SKIN>");
        // The file has to exist and be the global skin before the GUI opens, since opening is what
        // loads it.
        global->SetSkinFile(SkinPath("probe.xml").c_str());
        return OpenGUI(true, generation.make());
    }
    /** A right click on the editor's background, which shows its menu. */
    void Menu()
    {
        // Two pixels inside the top left corner, a spot the skins here leave to the background.
        // The menu is answered from the script, so callers queue their choice before calling this.
        const SGUIPoint origin = Editor().GetScreenPosition();
        RightClick(origin.x + 2, origin.y + 2);
    }
    /** The timers' refreshes of `ms` of virtual time, and what they paint. */
    void Let(uint32_t ms)
    {
        // Time goes first, so that the timers fall due; pumping then delivers them together with
        // the painting they ask for.
        headless::AdvanceTime(ms);
        headless::PumpUntilIdle();
    }

    // Indices 0 and 1, so "output1" is the last output a skin can name and "output2" is already
    // past the end.
    CEditorTestInputs outputs{"Level", "Peak"};
    CTestCurves curves;
};

TEST_F(GenerationEditorTest, SkinsBindToTheInputsOutputsAndCurvesAndTheEarly2007SwitchesButSetNoOutput)
{
    struct SCase
    {
        const char* body;
        bool older;
        bool early2007;
    };
    // The first body names its objects both with and without the "dsp." prefix, and both forms
    // must bind. input2 is the last input, so input3 is the first one out of range. The last body
    // names the pause switches, which only the early-2007 editor offers.
    const SCase cases[] = {
        {"<PARAM_TEXT param_id=\"input0\"/><PARAM_TEXT param_id=\"input2\"/><PARAM_TEXT "
         "param_id=\"dsp.input2\"/>"
         "<IMAGE_PARAM_METER param_id=\"output0\" image=\"knob.bmp\" images_count=\"16\"/>"
         "<PARAM_TEXT param_id=\"dsp.output1\"/>"
         "<CURVE_GRAPH curve_id=\"dsp.output_curve0\" width=\"40\" height=\"20\"/>",
         true, true},
        {"<PARAM_TEXT param_id=\"input3\"/>", false, false},
        {"<PARAM_TEXT param_id=\"output2\"/>", false, false},
        // An output is read, never set: a knob cannot take it.
        {"<IMAGE_PARAM_KNOB param_id=\"output0\" image=\"knob.bmp\" images_count=\"16\"/>", false, false},
        {"<PARAM_TEXT param_id=\"dsp.input0.paused\"/><PARAM_TEXT param_id=\"dsp.output1.paused\"/>"
         "<PARAM_TEXT param_id=\"dsp.output_curve0.paused\"/>",
         false, true},
    };
    for (const SEditorGeneration* generation : kEditorGenerations)
    {
        for (const SCase& c : cases)
        {
            // Picks the column for this generation; the loop knows just these two editors, so
            // whatever is not the older one is early 2007.
            const bool binds = generation == &kOlderEditor ? c.older : c.early2007;
            if (!binds)
            {
                // The parse report, the failure, and the chooser cancelled: the factory skin follows.
                headless::ScriptMessageBoxButton(IDOK);
                headless::ScriptMessageBoxButton(IDOK);
                headless::ScriptFileDialogCancel();
            }
            OpenOn(*generation, c.body);
            // The skin's name tells which way the load went: a body that cannot bind leaves the
            // factory skin in place of "Probe".
            EXPECT_EQ(binds ? "Probe" : "Factory", Editor().GetSkinName())
                << generation->name << ": " << c.body;
            // Nothing may be left in the script, which proves that a refused skin really showed
            // both message boxes and the file chooser.
            EXPECT_EQ(0, headless::PendingScriptSteps()) << generation->name << ": " << c.body;
            // The editor goes before the next case writes a new probe.xml.
            gui.reset();
        }
    }
}

TEST_F(GenerationEditorTest, ASkinWithoutASizeLeavesTheEditorAtTwentyByTwenty)
{
    // (A size of 0 is refused as an error line, in every generation.)
    WriteSkin("probe.xml", "<SKIN name=\"Probe\"/>");
    // Chosen by hand, because OpenOn would write a width and a height into the root.
    global->SetSkinFile(SkinPath("probe.xml").c_str());
    for (const SEditorGeneration* generation : kEditorGenerations)
    {
        OpenGUI(true, generation->make());
        EXPECT_EQ("Probe", Editor().GetSkinName()) << generation->name;
        EXPECT_EQ((SGUISize{20, 20}), Editor().GetSize()) << generation->name;
        gui.reset();
    }
}

TEST_F(GenerationEditorTest, APersistentParameterSurvivesASkinChangeFromTheMenuAndTheRecord)
{
    // Both skins declare the same persistent id, so the value has a parameter to return to after
    // the change. The default differs from 7, so a value that was lost would show.
    const std::string persistent = "<PARAM id=\"x\" max=\"10\"/><PERSISTENT_PARAMS param_ids=\"x\"/>";
    WriteSkin("b.xml", "<SKIN name=\"B\" width=\"80\" height=\"50\">" + persistent + "</SKIN>");
    for (const SEditorGeneration* generation : kEditorGenerations)
    {
        OpenOn(*generation, persistent);
        KeptParameter(Editor(), "x")->SetValue(7.0f);
        // Entry 1 is "Set Preset Skin...", and the file dialog it opens takes the next scripted
        // answer. Both have to be queued before the click in Menu().
        headless::ScriptMenuChoice(1);
        headless::ScriptFileDialogAnswer(SkinPath("b.xml"));
        Menu();
        ASSERT_EQ("B", Editor().GetSkinName()) << generation->name;
        EXPECT_EQ(7.0f, KeptParameter(Editor(), "x")->GetValue()) << generation->name;

        // Version 1, the persistent values beside the skin's keys; the early-2007 record has its curves'
        // list.
        const std::unique_ptr<CXMLArchive> record = Record(*gui);
        // The early-2007 record writes its curve list even when empty, as it is here since the
        // skin has no persistent curve. The older record has no such element at all.
        const std::string curves =
            generation == &kEarly2007Editor ? "<curveStates><curveCount>0</curveCount></curveStates>" : "";
        EXPECT_EQ("<GUI><version>1</version><useDefault>0</useDefault><skinFile>" + SkinPath("b.xml") +
                      "</skinFile><paramStates><paramCount>1</paramCount><param0><name>x</name><value>7</"
                      "value></param0>"
                      "</paramStates>" +
                      curves + "</GUI>",
                  RecordText(*record))
            << generation->name;

        // A new instance reads it: the value comes back with the skin.
        gui = std::make_unique<CPluginGUI>(generation->make());
        // The context and the record come before Open, so the new editor opens at once with the
        // record's skin and its saved value.
        gui->SetContext(&context);
        ASSERT_TRUE(gui->Read(*record));
        gui->Open(hostWindow);
        headless::PumpUntilIdle();
        EXPECT_EQ("B", Editor().GetSkinName());
        EXPECT_EQ(7.0f, KeptParameter(Editor(), "x")->GetValue()) << generation->name;
        gui.reset();
    }
}

TEST_F(GenerationEditorTest, TheBuildAndARecordReadWhileTheSkinStandsGiveBackTheInputsAndValuesAsSaved)
{
    // p drives input 1, which drives input 2: values that no link would give are what the tests restore.
    const std::string links =
        "<PARAM id=\"p\" max=\"1\"/><PERSISTENT_PARAMS param_ids=\"p\"/>"
        "<PARAM_LINK from=\"input1\" to=\"input2\"/><PARAM_LINK from=\"p\" to=\"input1\"/>";
    for (const SEditorGeneration* generation : kEditorGenerations)
    {
        // The links would make the two inputs equal, so 0.3 and 0.8 can both survive the build
        // only if no link leaves its mark on them.
        inputs.GetAt(1)->SetValue(0.3f);
        inputs.GetAt(2)->SetValue(0.8f);
        OpenOn(*generation, links);
        Let(100);
        EXPECT_EQ(0.3f, inputs.GetAt(1)->GetValue()) << generation->name << ": the skin's build";
        EXPECT_EQ(0.8f, inputs.GetAt(2)->GetValue()) << generation->name;

        // The links work afterwards.
        KeptParameter(Editor(), "p")->SetValue(0.6f);
        // One change of p runs through both links, to input 1 and from there to input 2, although
        // the skin writes the links in the opposite order.
        EXPECT_EQ(0.6f, inputs.GetAt(1)->GetValue()) << generation->name;
        EXPECT_EQ(0.6f, inputs.GetAt(2)->GetValue()) << generation->name;

        CXMLArchive saved("Preset");
        inputs.GetAt(1)->SetValue(0.2f);
        inputs.GetAt(2)->SetValue(0.9f);
        KeptParameter(Editor(), "p")->SetValue(0.4f);
        // Setting p to 0.4 has just pushed 0.4 through the links into both inputs, so they are set
        // again before the save. Input 1 has to come first, because setting it drives input 2 to
        // 0.2 as well; input 2 then gets its own 0.9.
        inputs.GetAt(1)->SetValue(0.2f);
        inputs.GetAt(2)->SetValue(0.9f);
        ASSERT_TRUE(state.Write(saved));
        // The links carry 0.1 to all three values, so each of them differs from the saved state
        // and has to be restored to pass.
        KeptParameter(Editor(), "p")->SetValue(0.1f);
        Let(100);

        // The state's inputs first, the editor's record last; the editor gives the values back later.
        ASSERT_TRUE(state.Read(saved));
        headless::PumpUntilIdle();
        // The time allowed here covers the editor's later step and also gives the links a chance
        // to disturb the values once they are back.
        Let(200);
        EXPECT_EQ(0.2f, inputs.GetAt(1)->GetValue()) << generation->name << ": a record read while open";
        EXPECT_EQ(0.9f, inputs.GetAt(2)->GetValue()) << generation->name;
        EXPECT_EQ(0.4f, KeptParameter(Editor(), "p")->GetValue()) << generation->name;
        gui.reset();
    }
}

// A skin chosen while the editor is open, from the menu or from a record the host hands in, shows as the same
// skin opened afresh shows: nothing of the previous skin's background stays, whatever the generation and
// whether or not the new skin has the old one's size.
TEST_F(GenerationEditorTest, ASkinChosenWhileOpenShowsNothingOfThePreviousBackground)
{
    // Columns ten pixels wide: x from 0 to 9 gives 0x2040C0, x from 10 to 19 gives 0xFFFFFF, and
    // so on. Leftovers of this pattern stand out against the plain colour of the second skin.
    ASSERT_TRUE(drawing_test::WriteBmp24(SkinPath("stripes.bmp"), 100, 60,
                                         [](int x, int)
                                         { return (x / 10) % 2 != 0 ? 0xFFFFFFu : 0x2040C0u; }));
    WriteSkin("first.xml",
              "<SKIN name=\"First\" width=\"100\" height=\"60\" background_image=\"stripes.bmp\"/>");
    const SEditorGeneration* const generations[] = {&kCurrentEditor, &kOlderEditor, &kEarly2007Editor};
    auto picture = [this]
    {
        // Pending paints are finished first, otherwise the capture could show a window that is
        // only half redrawn.
        headless::PumpUntilIdle();
        return headless::CaptureWindow(Editor().GetHandle()).pixels;
    };
    // The two ways a skin can change under an open editor: the menu entry with its file dialog,
    // and a record read by the GUI. Both end on second.xml.
    const std::function<void()> changes[] = {
        [this]
        {
            headless::ScriptMenuChoice(1);
            headless::ScriptFileDialogAnswer(SkinPath("second.xml"));
            Menu();
        },
        [this]
        {
            auto record = std::make_unique<CXMLArchive>("GUI");
            // All three generations are given this same record, with version 2 and no parameter or
            // curve lists.
            record->WriteInt("version", 2);
            record->WriteBool("useDefault", false);
            record->WriteString("skinFile", SkinPath("second.xml").c_str());
            gui->Read(*record);
            headless::PumpUntilIdle();
        },
    };
    // The second skin as large as the first (the window's pixel buffer would be kept for it), then larger.
    for (const char* size : {"width=\"100\" height=\"60\"", "width=\"130\" height=\"70\""})
    {
        // The file is rewritten for each size, so the reference picture and the changed editors
        // below load the same skin.
        WriteSkin("second.xml", std::string("<SKIN name=\"Second\" ") + size +
                                    " background_color=\"#30A050\"><PARAM_TEXT param_id=\"input1\" "
                                    "width=\"40\" height=\"14\"/></SKIN>");
        for (const SEditorGeneration* generation : generations)
        {
            SCOPED_TRACE(std::string(generation->name) + ", " + size);
            // The picture of the second skin in an editor opened on it.
            global->SetSkinFile(SkinPath("second.xml").c_str());
            OpenGUI(true, generation->make());
            ASSERT_EQ("Second", Editor().GetSkinName());
            // The reference: this editor has never shown another skin, so its pixels contain
            // nothing of an earlier background.
            const std::vector<uint32_t> fresh = picture();
            gui.reset();
            for (const auto& change : changes)
            {
                // Each change starts from a new editor on the striped skin, so the second route
                // does not begin with what the first one left behind.
                global->SetSkinFile(SkinPath("first.xml").c_str());
                OpenGUI(true, generation->make());
                ASSERT_EQ("First", Editor().GetSkinName());
                // Makes sure that the striped skin really looks different; if the pictures were
                // equal, the comparison below would pass without any change having been drawn.
                ASSERT_NE(fresh, picture());
                change();
                ASSERT_EQ("Second", Editor().GetSkinName());
                const std::vector<uint32_t> changed = picture();
                // Has to stop the test when the sizes differ, because the comparison below reads
                // as many pixels from the second picture as the first one has.
                ASSERT_EQ(fresh.size(), changed.size());
                // Used as a counter: not_equal_to gives 1 for each pair that differs and plus adds
                // them up. Pixels {1,2,3} against {1,5,3} would give 0+1+0, that is 1.
                EXPECT_EQ(0, std::inner_product(fresh.begin(), fresh.end(), changed.begin(), 0, std::plus<>(),
                                                std::not_equal_to<>()))
                    << "pixels that differ from the skin opened afresh";
                gui.reset();
            }
        }
    }
}

/** What the host heard from the plug-in's inputs: every write (also of an equal value) and every gesture. */
class CHostCalls
{
public:
    // Starts listening to every input at once. The inputs have to be CParameter objects, because
    // the result of the cast is used directly, and they have to outlive this object, whose watches
    // unsubscribe from them when destroyed.
    explicit CHostCalls(IHostParamBindingArray& inputs)
    {
        for (int32_t i = 0; i < inputs.GetCount(); ++i)
        {
            auto* input = dynamic_cast<CParameter*>(inputs.GetAt(i));
            // Makes a set to the value already held notify too, so that a redundant write is
            // counted. The destructor does not switch this back.
            input->SetValueSetNotification(CParameter::EValueSetNotification::EverySet);
            // Held by pointer, because the notifiers keep the addresses of the callbacks inside
            // each watch; a watch stored by value would move when the vector grows.
            m_watches.push_back(std::make_unique<SWatch>(*this, input));
        }
    }
    // Zero only if there was neither a write nor the start or end of a gesture. The counters only
    // grow between calls of Reset.
    int Count() const { return writes + begins + ends; }
    void Reset() { writes = begins = ends = 0; }

    int writes = 0;
    int begins = 0;
    int ends = 0;

private:
    // The subscription of one input, tied to the lifetime of this object: whatever the constructor
    // adds, the destructor removes, so no notifier keeps a pointer to a callback that is gone.
    struct SWatch
    {
        SWatch(CHostCalls& calls, CParameter* input) : calls(calls), input(input)
        {
            input->GetValueSetNotifier()->AddListener(&written);
            input->GetBeginChangeNotifier()->AddListener(&begun);
            input->GetEndChangeNotifier()->AddListener(&ended);
        }
        ~SWatch()
        {
            input->GetValueSetNotifier()->RemoveListener(&written);
            input->GetBeginChangeNotifier()->RemoveListener(&begun);
            input->GetEndChangeNotifier()->RemoveListener(&ended);
        }
        void Write() { ++calls.writes; }
        void Begin() { ++calls.begins; }
        void End() { ++calls.ends; }

        CHostCalls& calls;
        CParameter* input;
        // Each callback binds this very watch through its this pointer, so a copy or a move would
        // leave callbacks that count through the old object.
        TMemberCallback<SWatch> written{this, &SWatch::Write};
        TMemberCallback<SWatch> begun{this, &SWatch::Begin};
        TMemberCallback<SWatch> ended{this, &SWatch::End};
    };
    std::vector<std::unique_ptr<SWatch>> m_watches;
};

// Takes each skin through open, close, a host's change while closed, reopen and a skin change. The
// call counter is cleared before each later stage, so a failure tells which stage wrote to the
// host.
TEST_F(GenerationEditorTest, ClosingReopeningAndChangingTheSkinWriteNoInputAndSendTheHostNothing)
{
    struct SGeneration
    {
        SEditorGeneration editor;
        /** Its skins are built inside a restore that holds the inputs (the current generation's are not). */
        bool holdsInputsAtOpen;
    };
    const SGeneration generations[] = {
        {kOlderEditor, true},
        {kEarly2007Editor, true},
        {kCurrentEditor, false},
    };
    // The skins differ in what ties the inputs together. The persistent one has no link but lists
    // an input among its persistent ids, and the refused one has a second link without a target.
    struct SSkin
    {
        const char* name;
        const char* body;
        /** The skin is refused (an error line): the factory skin follows. */
        bool fails;
    };
    // Each but the persistent input ties input 2 to input 1, at values that no link would give.
    const SSkin skins[] = {
        {"link", "<PARAM_LINK from=\"dsp.input1\" to=\"dsp.input2\" normalized=\"true\"/>", false},
        {"multi link", "<PARAM_MULTI_LINK from=\"dsp.input1\" to=\"dsp.input2\"/>", false},
        {"connection", "<PARAM_CONNECTION id1=\"dsp.input1\" id2=\"dsp.input2\"/>", false},
        {"persistent input", "<PARAM id=\"x\" max=\"10\"/><PERSISTENT_PARAMS param_ids=\"dsp.input2;x\"/>",
         false},
        {"refused", "<PARAM_LINK from=\"dsp.input1\" to=\"dsp.input2\"/><PARAM_LINK from=\"dsp.input1\"/>",
         true},
    };
    for (const SGeneration& generation : generations)
    {
        for (const SSkin& skin : skins)
        {
            const std::string where = std::string(generation.editor.name) + ", " + skin.name;
            // The previous skin may have left other values, so each round starts from 0.3 and 0.8.
            // They are set before the counter exists and are therefore not counted.
            inputs.GetAt(1)->SetValue(0.3f);
            inputs.GetAt(2)->SetValue(0.8f);
            if (skin.fails)
            {
                // The parse report, the failure, and the chooser cancelled: the factory skin follows (and
                // becomes the global skin, which the reopen builds).
                headless::ScriptMessageBoxButton(IDOK);
                headless::ScriptMessageBoxButton(IDOK);
                headless::ScriptFileDialogCancel();
            }
            // Created just before the opening, so it hears what the build does. As a local of the
            // loop it is destroyed after gui.reset() at the end, and the inputs then get their
            // listeners removed.
            CHostCalls calls(inputs);
            OpenOn(generation.editor, skin.body);
            Let(100);
            ASSERT_EQ(skin.fails ? "Factory" : "Probe", Editor().GetSkinName()) << where;
            if (generation.holdsInputsAtOpen)
            {
                EXPECT_EQ(0.3f, inputs.GetAt(1)->GetValue()) << where << ": open";
                EXPECT_EQ(0.8f, inputs.GetAt(2)->GetValue()) << where << ": open";
                EXPECT_EQ(0, calls.Count()) << where << ": open";
            }
            // The baseline for closing is read here and not assumed to be 0.3 and 0.8, since the
            // current generation's links are allowed to move the inputs while the skin opens.
            const float input1 = inputs.GetAt(1)->GetValue();
            const float input2 = inputs.GetAt(2)->GetValue();

            // Forgets the calls made during the opening, so that the next count covers the closing
            // alone.
            calls.Reset();
            gui->Close();
            headless::PumpUntilIdle();
            EXPECT_EQ(input1, inputs.GetAt(1)->GetValue()) << where << ": close";
            EXPECT_EQ(input2, inputs.GetAt(2)->GetValue()) << where << ": close";
            EXPECT_EQ(0, calls.Count()) << where << ": close";

            // The host moves input 2 while the editor is closed; the reopened skin leaves it so.
            inputs.GetAt(2)->SetValue(0.1f);
            // Drops the test's own write to input 2, which the counter has just heard like any
            // other.
            calls.Reset();
            gui->Open(hostWindow);
            gui->SetVisible(true);
            Let(100);
            // The current generation is checked here only with the skin that has no link. That
            // skin lists dsp.input2 as persistent, yet the host's newer 0.1 has to win over the
            // 0.8 from before the close.
            if (generation.holdsInputsAtOpen || std::string(skin.name) == "persistent input")
            {
                EXPECT_EQ(input1, inputs.GetAt(1)->GetValue()) << where << ": reopen";
                EXPECT_EQ(0.1f, inputs.GetAt(2)->GetValue()) << where << ": reopen";
                EXPECT_EQ(0, calls.Count()) << where << ": reopen";
            }
            if (std::string(skin.name) == "persistent input")
            {
                // The skin's own persistent value still comes back.
                KeptParameter(Editor(), "x")->SetValue(4.0f);
                gui->Close();
                gui->Open(hostWindow);
                gui->SetVisible(true);
                headless::PumpUntilIdle();
                EXPECT_EQ(4.0f, KeptParameter(Editor(), "x")->GetValue()) << where;
            }

            // A skin change from the menu to a skin without links unloads this one.
            const float before1 = inputs.GetAt(1)->GetValue();
            const float before2 = inputs.GetAt(2)->GetValue();
            calls.Reset();
            headless::ScriptMenuChoice(1);
            headless::ScriptFileDialogAnswer(SkinPath("plain.xml"));
            Menu();
            ASSERT_EQ("Plain", Editor().GetSkinName()) << where;
            EXPECT_EQ(before1, inputs.GetAt(1)->GetValue()) << where << ": skin change";
            EXPECT_EQ(before2, inputs.GetAt(2)->GetValue()) << where << ": skin change";
            // Even a write of an equal value would be counted, so unchanged values above are not
            // enough to pass.
            EXPECT_EQ(0, calls.Count()) << where << ": skin change";
            // Covers the whole round: the dialogs of a refused skin appeared once, and neither
            // reopening nor changing the skin left a scripted answer unused.
            EXPECT_EQ(0, headless::PendingScriptSteps()) << where;
            gui.reset();
        }
    }
}

TEST_F(GenerationEditorTest, ExportAppendsOneRowPerUseToTheFileBesideTheGlobalPreferences)
{
    // This one path serves both generations below, so the early-2007 editor is held to the same
    // file as the older one.
    const std::string path = older::CPluginEditor::GetExportPath(context);
    EXPECT_EQ(CFilePath::GetFolder(paths->GetGlobalPrefsPath()).GetText() + std::string("TvaPreset.txt"),
              path);
    for (const SEditorGeneration* generation : kEditorGenerations)
    {
        // Export appends, so rows written by the previous generation would otherwise stand before
        // the expected ones.
        std::filesystem::remove(path);
        inputs.GetAt(1)->SetValue(0.5f);
        inputs.GetAt(2)->SetValue(0.25f);
        OpenOn(*generation, "", " show_presets_export=\"true\"");
        // The eleventh entry without the manual.
        headless::ScriptMenuChoice(11);
        Menu();
        // Only input 1 changes, so the second row has to show its new value beside the old 0.25.
        inputs.GetAt(1)->SetValue(1.0f);
        headless::ScriptMenuChoice(11);
        Menu();
        std::ifstream file(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Every use writes a comma, a line break and one row in braces, so the file begins with a
        // comma. With 0.5 and 0.25 the first row is {0.500000f,0.250000f}; input 0 has no place in
        // it.
        EXPECT_EQ(",\n{0.500000f,0.250000f},\n{1.000000f,0.250000f}", written) << generation->name;
        EXPECT_TRUE(MessageBoxes().empty()) << generation->name;
        gui.reset();
    }

    // Something else at the path is told, and left alone.
    std::filesystem::remove(path);
    // A directory under the file's name cannot be opened for writing, whatever rights the process
    // has.
    std::filesystem::create_directory(path);
    OpenOn(kOlderEditor, "", " show_presets_export=\"true\"");
    headless::ScriptMenuChoice(11);
    // The error box waits for a button, so its answer is queued behind the menu choice, in the
    // order in which they appear.
    headless::ScriptMessageBoxButton(IDOK);
    Menu();
    EXPECT_THAT(MessageBoxes(),
                ElementsAre("Error: Could not export the parameter values to '" + path + "'."));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(GenerationEditorTest, ExportOverAReadOnlyFileWritesNothingAndTellsTheUser)
{
    const std::string path = older::CPluginEditor::GetExportPath(context);
    std::filesystem::remove_all(path);
    std::ofstream(path, std::ios::binary) << "kept";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // A process that may write whatever the mode (root) refuses only what is no regular file.
    const bool writable = ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    // Read-only permission does not stop root, so for such a process a FIFO takes the file's
    // place. The old file goes first, because mkfifo fails when the name is taken.
    if (writable)
    {
        std::filesystem::remove(path);
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    }
    for (const SEditorGeneration* generation : kEditorGenerations)
    {
        SCOPED_TRACE(generation->name);
        OpenOn(*generation, "", " show_presets_export=\"true\"");
        headless::ScriptMenuChoice(11);
        headless::ScriptMessageBoxButton(IDOK);
        Menu();
        ASSERT_FALSE(MessageBoxes().empty());
        // Only the newest box is compared, because boxes shown for the previous generation may
        // still be in the list.
        EXPECT_EQ("Error: Could not export the parameter values to '" + path + "'.", MessageBoxes().back());
        if (writable)
        {
            // The FIFO must still be one, which shows that it was not replaced by a regular file.
            // Only its type is asked for, as opening it to read would block until a writer came.
            EXPECT_EQ(std::filesystem::file_type::fifo, std::filesystem::status(path).type());
        }
        else
        {
            std::ifstream file(path, std::ios::binary);
            EXPECT_EQ("kept",
                      std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
        }
        // No temporary file was left beside it either.
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        {
            // Looks for names that carry on after "TvaPreset.txt." with a further suffix; the
            // export file itself has no second dot and is not matched.
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find("TvaPreset.txt."))
                << entry.path();
        }
        gui.reset();
    }
    // Removes the read-only file or the FIFO, so that it does not stay behind at the export path.
    std::filesystem::remove(path);
}

TEST_F(GenerationEditorTest, TheMenuHasTwelveEntriesAtMostAndTheAboutBoxEndsWithTheLanguageVersion)
{
    // The longest menu, separators included. Shorter menus are made from it by leaving out lines,
    // which also fixes the order of the rest.
    const std::vector<std::string> full = {"Set Preset Skin...",
                                           "Use Global Skin [checked]",
                                           "-",
                                           "Preset Settings...",
                                           "-",
                                           "Global Settings...",
                                           "-",
                                           "User Manual",
                                           "Check for Updates",
                                           "Get More Skins",
                                           "About",
                                           "Export"};
    struct SCase
    {
        bool manual;
        bool exports;
    };
    for (const SEditorGeneration* generation : kEditorGenerations)
    {
        for (const SCase c : {SCase{true, true}, SCase{false, true}, SCase{true, false}, SCase{false, false}})
        {
            // The previous case may have left the manual behind. Whether this file exists decides
            // if "User Manual" is shown, so it is removed first and written again only where the
            // case wants it.
            std::filesystem::remove(data + "/manual.pdf");
            if (c.manual)
                std::ofstream(data + "/manual.pdf") << "%PDF";
            OpenOn(*generation, "", c.exports ? " show_presets_export=\"true\"" : "");
            // The menu is only to be shown and recorded, so it is closed without a choice.
            headless::ScriptMenuDismiss();
            Menu();
            std::vector<std::string> expected;
            // A line is dropped only if it is one of the two optional entries and its condition is
            // off. With neither the manual nor the export, ten of the twelve lines remain.
            for (const std::string& line : full)
                if ((line != "User Manual" || c.manual) && (line != "Export" || c.exports))
                    expected.push_back(line);
            EXPECT_EQ(expected, MenuLines(headless::AskedMenus().back())) << generation->name;
            gui.reset();
        }
        OpenOn(*generation, "", " author=\"Ann\"");
        // Separators count as entries, so "About" is entry 11 with the manual and 10 without. The
        // last case above left no manual, hence 10.
        headless::ScriptMenuChoice(10);
        headless::ScriptMessageBoxButton(IDOK);
        Menu();
        EXPECT_THAT(MessageBoxes(),
                    ElementsAre("About Test Equalizer: Test Equalizer (v1.0)\nby Torvane Audio "
                                "(torvane.audio)\n\nSkin: Probe\nSkin Design: Ann"
                                "\nSkinning Language Version: " +
                                std::string(generation->languageVersion)))
            << generation->name;
        // The fallback curve's ranges are the same in both generations: x begins at -5 and y ends
        // at 10.
        EXPECT_EQ(-5.0f, Editor().GetEditorModel()->GetFallbackCurve()->GetInfo()->GetXInfo()->GetMin());
        EXPECT_EQ(10.0f, Editor().GetEditorModel()->GetFallbackCurve()->GetInfo()->GetYInfo()->GetMax());
        gui.reset();
        // The About check expects exactly one message box, so the recorded ones are cleared before
        // the next generation. The host window has to be made anew afterwards, and the GUI is
        // already gone by then.
        headless::Reset();
        hostWindow = headless::Backend().AddHostWindow(RECT{100, 100, 500, 400});
    }
}

// The settings dialogs' edit boxes take the focus as the value edit boxes of the editor's skins do: as its
// own generation's widget rules say.
TEST_F(GenerationEditorTest, TheSettingsDialogsEditBoxesTakeTheFocusOrderOfTheirGenerationsRules)
{
    struct SCase
    {
        const SEditorGeneration* generation;
        /** "Preset Settings..." in the generation's menu. */
        UINT presetSettings;
        EEditFocusOrder order;
    };
    // The expected order comes from the same rules functions that describe each generation, with a
    // default record for the current one, so the test follows the rules if they change. The entry
    // number is 9 in the current menu and 4 in the two earlier ones.
    const SCase cases[] = {{&kCurrentEditor, 9, SGenerationRules().editFocus},
                           {&kOlderEditor, 4, older::GUIRules().editFocus},
                           {&kEarly2007Editor, 4, early2007::GUIRules().editFocus}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.generation->name);
        OpenOn(*c.generation, "");
        std::vector<EEditFocusOrder> found;
        headless::ScriptMenuChoice(c.presetSettings);
        // The dialog is modal, so Menu() returns only after it has closed. The look inside is
        // therefore queued beforehand and runs while the dialog waits, and its click on Cancel is
        // what lets the test go on.
        headless::ScriptIdleAction(
            [&found]
            {
                auto* dialog = dynamic_cast<CSettingsDialog*>(CGUIWindow::FromHandle(::GetActiveWindow()));
                // An assertion inside the lambda leaves only the lambda. The list then stays
                // empty, and the comparison after the menu fails too.
                ASSERT_NE(nullptr, dialog);
                // Copied out while the dialog is open, because its pages are not to be used once
                // Cancel has closed it.
                found = {dialog->GetInputPage().GetEditFocusOrder(),
                         dialog->GetOutputPage().GetEditFocusOrder()};
                ::SendMessageA(dialog->GetCancelButton().GetHandle(), BM_CLICK, 0, 0);
            });
        Menu();
        // Both pages have to agree with the rules, hence two copies of the expected order.
        EXPECT_EQ(std::vector<EEditFocusOrder>(2, c.order), found) << "the MIDI input and output pages";
        gui.reset();
    }
}

TEST_F(GenerationEditorTest, PausingOutputOneFreezesWhatFollowsItUntilItResumes)
{
    // "seen" follows output 1, and "pause" drives that output's pause switch through a link. Both
    // are listed as persistent, because otherwise the test could not reach them after the load.
    OpenOn(kEarly2007Editor, "<PARAM id=\"seen\" max=\"1\"/><PARAM id=\"pause\" max=\"1\"/>"
                             "<PERSISTENT_PARAMS param_ids=\"seen;pause\"/>"
                             "<PARAM_LINK from=\"dsp.output1\" to=\"seen\"/>"
                             "<PARAM_LINK from=\"pause\" to=\"dsp.output1.paused\"/>");
    outputs.GetAt(1)->SetValue(0.5f);
    // Outputs reach the skin by timed refreshes, so virtual time has to pass before "seen" can
    // follow.
    Let(50);
    EXPECT_EQ(0.5f, KeptParameter(Editor(), "seen")->GetValue());

    KeptParameter(Editor(), "pause")->SetValue(1.0f);
    outputs.GetAt(1)->SetValue(0.8f);
    // Four times the span that was enough before the pause, so a refresh that still ran would have
    // brought in the 0.8.
    Let(200);
    EXPECT_EQ(0.5f, KeptParameter(Editor(), "seen")->GetValue()) << "paused";
    KeptParameter(Editor(), "pause")->SetValue(0.0f);
    // Nothing sets the output again: the 0.8 written during the pause has to arrive with the first
    // refresh after it.
    Let(50);
    EXPECT_EQ(0.8f, KeptParameter(Editor(), "seen")->GetValue()) << "resumed";
}

/** An early-2007 editor whose skins also hold a persistent surface "s" (no skin element makes one). */
class CEditorWithSurface : public early2007::CPluginEditor
{
protected:
    bool LoadSkin(const char* path) override
    {
        // The base load runs first, and the surface is then added to the model and registry it
        // leaves. It is added even when the load fails, and the base's result is passed on. A
        // value carried over from the previous skin can reach the surface only after this method
        // returns.
        const bool loaded = early2007::CPluginEditor::LoadSkin(path);
        auto* surface = new CSurface;
        m_editorModel.AddSurface(surface);
        RegisterSurface("s", surface, m_editorModel.GetRegistry());
        return loaded;
    }
};

TEST_F(GenerationEditorTest, PersistentCurvesSurviveSkinChangesAndTheRecordPersistentSurfacesOnlySkinChanges)
{
    // Recorded functions name their class by id, so the classes have to be registered before a
    // record is read back.
    RegisterParamsClasses();
    const std::string persistent = "<CURVE id=\"c\" y_max=\"10\" persistent=\"true\"/>";
    WriteSkin("b.xml", "<SKIN name=\"B\" width=\"80\" height=\"50\">" + persistent + "</SKIN>");
    WriteSkin("probe.xml", "<SKIN name=\"Probe\" width=\"100\" height=\"60\">" + persistent + "</SKIN>");
    global->SetSkinFile(SkinPath("probe.xml").c_str());
    OpenGUI(true, std::make_unique<CEditorWithSurface>());
    // Both helpers look their object up on each call, because a skin change or a new instance
    // brings other objects under the same ids.
    auto curve = [this]
    { return Editor().GetEditorModel()->GetRegistry().GetCurve("c")->GetValue()->GetValue(0.5f); };
    auto surface = [this] { return Editor().GetEditorModel()->GetRegistry().GetSurface("s")->GetValue(); };
    const CConstantParamFunction three(3.0f);
    Editor().GetEditorModel()->GetRegistry().GetCurve("c")->SetValue(&three);
    // Adds its two parameters, so the later checks at 2 and 3 expect 5.
    const T2ParamsFunction<CFunctionsLibrary::Sum> sum;
    Editor().GetEditorModel()->GetRegistry().GetSurface("s")->SetValue(&sum);

    headless::ScriptMenuChoice(1);
    headless::ScriptFileDialogAnswer(SkinPath("b.xml"));
    Menu();
    ASSERT_EQ("B", Editor().GetSkinName());
    EXPECT_EQ(3.0f, curve()) << "after a skin change";
    // Stops the test on a null value, which the next line would otherwise dereference.
    ASSERT_NE(nullptr, surface());
    EXPECT_EQ(5.0f, surface()->GetValue(2.0f, 3.0f)) << "after a skin change";

    // A new instance reads the record: the curve comes back, the surface does not.
    const std::unique_ptr<CXMLArchive> record = Record(*gui);
    // Replaces the GUI with a new instance that reads the given record before it opens, and tells
    // whether the record was accepted. The cast is needed because Read takes a non-const archive.
    auto reopen = [this](const CXMLArchive& with)
    {
        gui = std::make_unique<CPluginGUI>(std::make_unique<CEditorWithSurface>());
        gui->SetContext(&context);
        const bool read = gui->Read(const_cast<CXMLArchive&>(with));
        gui->Open(hostWindow);
        headless::PumpUntilIdle();
        return read;
    };
    ASSERT_TRUE(reopen(*record));
    EXPECT_EQ(3.0f, curve()) << "after the record";
    // Either outcome shows that the sum did not come back: no function at all, or one that does
    // not give 5 at 2 and 3.
    EXPECT_TRUE(surface() == nullptr || surface()->GetValue(2.0f, 3.0f) != 5.0f) << "after the record";

    // An older generation's record (its parameters only) reads; a function that does not read is left out,
    // the others are kept.
    CXMLArchive older("GUI");
    older.WriteInt("version", 1);
    older.WriteBool("useDefault", false);
    older.WriteString("skinFile", SkinPath("b.xml").c_str());
    // An empty parameter list and no curveStates element, the shape of record that the older
    // editor writes.
    older.WriteObject("paramStates", TListWriter<CParamState>({}, "param"));
    EXPECT_TRUE(reopen(older));
    // With no curve in the record, c shows 0 and nothing of the 3 from the instance before.
    EXPECT_EQ(0.0f, curve());
    // Three entries for the same curve: one with an unknown class, one without a value, and one
    // constant function of 4. The count matches the three entries, so reading has to get past the
    // first two to reach the good one.
    const std::string hostile =
        "<GUI><version>1</version><useDefault>0</useDefault><skinFile>" + SkinPath("b.xml") +
        "</skinFile><curveStates><curveCount>3</curveCount>"
        "<curve0><name>c</name><value><isNull>0</isNull><type>{no such class}</type><content/></value>"
        "</curve0><curve1><name>c</name></curve1>"
        "<curve2><name>c</name><value><isNull>0</isNull><type>" +
        std::string(CConstantParamFunction::CLASS_ID) +
        "</type><content><value>4</value></content></value></curve2></curveStates></GUI>";
    CXMLArchive forged("GUI");
    ASSERT_TRUE(forged.LoadText(hostile.data(), hostile.size()));
    EXPECT_TRUE(reopen(forged));
    // The 4 comes from the last entry, which shows that the two unreadable ones neither stopped
    // the list nor made the read fail.
    EXPECT_EQ(4.0f, curve());
}
} // namespace
