/*
 * Checks how an effect saves and restores its state: as chunks a host keeps, as programs it
 * switches between and as snapshots the undo history steps through. A fixture makes the effect,
 * host parameters in 0..1 change it, a chunk, program or undo step moves the state, and the inputs
 * are read back in their own units. Host index 0 is the bypass, so host index 1 is input 0 and
 * host index 2 is input 1. Calls to the host gather in g_calls, which a test clears just before
 * the step it measures.
 */
#include "plugin/vst/tests/EffectTestSupport.h"

#include "generations/older/OlderProfiles.h"
#include "params/IMIDICCSetting.h"

#include <fstream>
#include <thread>

using namespace effect_test;

// Carries a program from one effect to another through the chunk: inputs, name, bypass, the MIDI
// default flag and a controller mapping. Inputs are written in their own units: 0.3 on the range
// -40..40 is -40 + 0.3 * 80 = -16, the param0 looked for in the text.
TEST_F(EffectFixture, ProgramChunkRestoresAFreshInstance)
{
    CVSTEffect* first = Make();
    first->setParameter(1, 0.3f);
    first->setParameter(2, 1.0f);
    first->setParameter(0, 1.0f);
    char name[] = "My Sound";
    first->setProgramName(name);
    first->GetContext().GetMIDIInputDefaultFlag()->SetValue(false);
    IMIDICCSetting& mapping = *first->GetMIDIMappings().GetInputMappings().GetAt(2);
    mapping.SetValue(true);
    mapping.SetChannel(3);
    mapping.SetNumber(21);
    void* data = nullptr;
    const int32_t size = first->getChunk(&data, true);
    const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
    // The reported size counts the closing NUL, so the copy built from that size ends in it.
    EXPECT_EQ(chunk.back(), '\0');
    EXPECT_EQ(chunk.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"", 0), 0u) << chunk;
    EXPECT_NE(chunk.find("<Preset><version>1</version><progName>My Sound</progName><bypass>1</bypass>"
                         "<inputParams><paramCount>3</paramCount><param0>-16</param0>"),
              std::string::npos)
        << chunk;

    // The pointer still refers to memory of the first effect, as VST 2 leaves chunk memory with
    // the plug-in, so the first effect has to be alive while the second one reads it.
    CVSTEffect* second = Make();
    EXPECT_EQ(second->setChunk(data, size, true), 1);
    char restored[64] = {};
    second->getProgramName(restored);
    EXPECT_STREQ(restored, "My Sound");
    EXPECT_TRUE(second->GetParams().IsBypassed());
    EXPECT_FLOAT_EQ(second->GetParams().GetCurrentInput(0), -16.0f);
    EXPECT_FLOAT_EQ(second->GetParams().GetCurrentInput(1), 1.0f);
    EXPECT_FALSE(second->GetContext().GetMIDIInputDefaultFlag()->GetValue());
    const IMIDICCSetting& copy = *second->GetMIDIMappings().GetInputMappings().GetAt(2);
    EXPECT_TRUE(copy.GetValue());
    EXPECT_EQ(copy.GetChannel(), 3);
    EXPECT_EQ(copy.GetNumber(), 21);
}

// 0.9 stored in program 2 is -40 + 0.9 * 80 = 32. The second effect already stands on program 2,
// so loading the bank has to refresh the current inputs as well as the stored programs.
TEST_F(EffectFixture, BankChunkRoundTripsAndGarbageLeavesTheStateAlone)
{
    CVSTEffect* first = Make();
    first->setProgram(2);
    first->setParameter(1, 0.9f);
    void* data = nullptr;
    const int32_t size = first->getChunk(&data, false);
    const std::string bank(static_cast<const char*>(data), static_cast<size_t>(size));

    CVSTEffect* second = Make();
    second->setProgram(2);
    EXPECT_EQ(second->setChunk(const_cast<char*>(bank.data()), size, false), 1);
    EXPECT_FLOAT_EQ(second->GetParams().GetCurrentInput(0), 32.0f);
    EXPECT_EQ(ProgramName(second, 1), "Flat");

    const float before = second->GetParams().GetCurrentInput(0);
    // Plain text, XML that breaks off and bare zero bytes. The last needs its length spelled out,
    // since a string made from the literal alone would end at the first zero.
    const std::string garbage[] = {"not xml at all", "<Presets><Preset0>", std::string("\0\0\0", 3)};
    for (const std::string& g : garbage)
    {
        EXPECT_EQ(second->setChunk(const_cast<char*>(g.data()), static_cast<int32_t>(g.size()), false), 0);
        EXPECT_EQ(second->setChunk(const_cast<char*>(g.data()), static_cast<int32_t>(g.size()), true), 0);
    }
    // A readable pointer with size 0 is refused as well.
    EXPECT_EQ(second->setChunk(const_cast<char*>("x"), 0, true), 0);
    EXPECT_FLOAT_EQ(second->GetParams().GetCurrentInput(0), before);
    EXPECT_EQ(ProgramName(second, 1), "Flat");
    EXPECT_EQ(second->getAeffect()->numPrograms, 16);
}

// Values outside a range end at its nearest limit: 1000 becomes 40, which host index 1 reads as
// (40 + 40) / 80 = 1. Input 2 has an empty range at 5, so -3 becomes 5.
TEST_F(EffectFixture, ChunkValuesAreClampedAndNaNTakesTheDefault)
{
    CVSTEffect* effect = Make();
    const std::string chunk = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><Preset><progName>Odd</progName>"
                              "<inputParams><paramCount>3</paramCount><param0>1000</param0>"
                              "<param1>nan</param1><param2>-3</param2></inputParams></Preset>";
    EXPECT_EQ(effect->setChunk(const_cast<char*>(chunk.data()), static_cast<int32_t>(chunk.size()), true), 1);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 40.0f);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(2), 5.0f);
    EXPECT_FLOAT_EQ(effect->getParameter(1), 1.0f);

    // Fewer entries than inputs: the first ones are set, the rest stay.
    effect->setParameter(2, 1.0f);
    // There is no paramCount here, and the chunk loads without it.
    const std::string shorter = "<Preset><inputParams><param0>-20</param0></inputParams></Preset>";
    EXPECT_EQ(effect->setChunk(const_cast<char*>(shorter.data()), static_cast<int32_t>(shorter.size()), true),
              1);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), -20.0f);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(1), 1.0f);
}

// A state document has to hold something of its own: refused, it changes nothing, neither as a chunk nor as
// a preset the editor reads.
TEST_F(EffectFixture, AStateWithNothingOfItsOwnIsRefusedAndOneWithoutANameKeepsTheName)
{
    CVSTEffect* effect = Make();
    effect->setProgram(2);
    effect->setParameter(0, 1.0f);
    effect->setParameter(2, 0.25f);
    void* data = nullptr;
    const int32_t size = effect->getChunk(&data, true);
    // Copied, because getChunk runs again in the loop and the memory behind the first pointer may
    // not keep these bytes.
    const std::string before(static_cast<const char*>(data), static_cast<size_t>(size));
    for (const char* empty : {"<Preset></Preset>", "<Preset><version>1</version></Preset>",
                              "<Preset><version>1</version><inputParams></inputParams></Preset>"})
    {
        EXPECT_EQ(effect->setChunk(const_cast<char*>(empty), static_cast<int32_t>(std::strlen(empty)), true),
                  0)
            << empty;
        CXMLArchive document("Preset");
        // The text parses, so the refusal that follows is the effect's judgement of the content
        // and not a syntax error.
        ASSERT_TRUE(document.LoadText(empty, std::strlen(empty)));
        EXPECT_FALSE(effect->Read(document)) << empty;
        data = nullptr;
        const int32_t now = effect->getChunk(&data, true);
        EXPECT_EQ(before, std::string(static_cast<const char*>(data), static_cast<size_t>(now))) << empty;
    }
    // One input value is enough content for the state to be taken. The name and the bypass, which
    // it does not mention, keep what program 2 had.
    const std::string unnamed = "<Preset><inputParams><param0>7</param0></inputParams></Preset>";
    EXPECT_EQ(effect->setChunk(const_cast<char*>(unnamed.data()), static_cast<int32_t>(unnamed.size()), true),
              1);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 7.0f);
    EXPECT_EQ(ProgramName(effect, 2), "Loud");
    EXPECT_TRUE(effect->GetParams().IsBypassed()) << "a state without Bypass keeps it";
}

// What the editor reads (undo, redo, a preset) moves the host's controls: each changed input as an edit of
// its own. What the host hands in itself (chunks, programs) it knows already.
TEST_F(EffectFixture, AStateThePlugInSideReadsReachesTheHostAsEditsOfTheInputsItChanged)
{
    CVSTEffect* effect = Make();
    IUndoHistory& undo = effect->GetUndoHistory();
    // The two snapshots frame the edits. Undo returns to this one, which changes the bypass and
    // input 0 and leaves host index 2 as it was.
    undo.TakeSnapshot();
    effect->setParameter(1, 0.9f);
    effect->setParameter(0, 1.0f);
    undo.TakeSnapshot();
    g_calls.clear();
    ASSERT_TRUE(undo.Undo());
    const std::vector<int32_t> edit{audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit};
    EXPECT_EQ(edit, CallsOf(0));
    EXPECT_EQ(edit, CallsOf(1));
    EXPECT_TRUE(CallsOf(2).empty()) << "an input the undo left alone";
    const auto automated = std::find_if(g_calls.begin(), g_calls.end(),
                                        [](const EffectHostCall& call)
                                        { return call.opcode == audioMasterAutomate && call.index == 1; });
    ASSERT_NE(automated, g_calls.end());
    EXPECT_EQ(effect->getParameter(1), automated->opt) << "the host records the restored value";
    EXPECT_EQ(1, CountCalls(audioMasterUpdateDisplay)) << "and shows the program again";
    g_calls.clear();
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(edit, CallsOf(1));

    // Taken after the redo, the chunk holds the edited state. The undo that follows moves the
    // effect away from it, so loading the chunk changes inputs again and the absence of host calls
    // means something.
    void* data = nullptr;
    const int32_t size = effect->getChunk(&data, true);
    const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
    ASSERT_TRUE(undo.Undo());
    g_calls.clear();
    ASSERT_EQ(effect->setChunk(const_cast<char*>(chunk.data()), size, true), 1);
    effect->setProgram(3);
    EXPECT_EQ(0, CountCalls(audioMasterAutomate) + CountCalls(audioMasterBeginEdit) +
                     CountCalls(audioMasterUpdateDisplay));
}

TEST_F(EffectFixture, ProgramsSwitchStoreAndNameWithinTheHostsBuffers)
{
    CVSTEffect* effect = Make();
    effect->setProgram(2);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 6.0f); // "Loud"
    // 0.5 is 0 dB. The edit stays with program 2 and is found there after the visit to program 0,
    // in place of the 6 dB the program started with.
    effect->setParameter(1, 0.5f);
    char longName[] = "A program name of forty characters long!";
    effect->setProgramName(longName);
    effect->setProgram(0);
    // 23 characters are kept, which with the terminator fill a VST 2 program name of 24 bytes.
    EXPECT_EQ(ProgramName(effect, 2), "A program name of forty");
    effect->setProgram(2);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 0.0f);
    effect->setProgram(16); // past the end: program 0
    EXPECT_EQ(effect->getProgram(), 0);
    effect->setProgram(-3);
    EXPECT_EQ(effect->getProgram(), 0);
}

TEST_F(EffectFixture, FactoryPresetsFileSetsTheProgramCountOnce)
{
    {
        // The enclosing block closes the stream before Make, so the whole file is on disk when the
        // effect reads it. The count is 3 presets + 2 user slots = 5, although Preset0 alone is
        // spelled out.
        std::ofstream file(m_root / "data" / "Presets" / "factory.presets");
        file << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Presets>\n<PresetCount>3</PresetCount>\n"
                "<UserSlotCount>2</UserSlotCount>\n<Preset0><progName>Warm</progName><inputParams>"
                "<param0>3</param0></inputParams></Preset0>\n</Presets>\n";
    }
    CVSTEffect* effect = Make();
    EXPECT_EQ(effect->getAeffect()->numPrograms, 5);
    EXPECT_EQ(ProgramName(effect, 0), "Warm");
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 3.0f);
    EXPECT_EQ(ProgramName(effect, 4), "User");
    // A bank chunk that fails does not count the user slots again.
    const std::string bad = "<broken";
    EXPECT_EQ(effect->setChunk(const_cast<char*>(bad.data()), static_cast<int32_t>(bad.size()), false), 0);
    EXPECT_EQ(effect->getAeffect()->numPrograms, 5);
}

TEST_F(EffectFixture, UndoAfterAProgramChangeAndTheSnapshotLimit)
{
    CVSTEffect* effect = Make();
    IUndoHistory& undo = effect->GetUndoHistory();
    undo.TakeSnapshot();
    // The program change leaves something to redo without a second TakeSnapshot from the test.
    effect->setProgram(2);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 6.0f);
    ASSERT_TRUE(undo.CanUndo());
    EXPECT_TRUE(undo.Undo());
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 0.0f);
    EXPECT_TRUE(undo.Redo());
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 6.0f);

    // 129 snapshots are one more than the history holds. Those of i = 1 to 128 remain, and from
    // the newest, which is also the current state, 127 undos lead to the oldest, 1 / 200 = 0.005.
    for (int i = 0; i < 129; ++i)
    {
        effect->setParameter(1, static_cast<float>(i) / 200.0f);
        undo.TakeSnapshot();
    }
    int undos = 0;
    while (undo.Undo())
    {
        ++undos;
    }
    EXPECT_EQ(undos, CVSTEffect::kUndoLimit - 1);
    EXPECT_NEAR(effect->getParameter(1), 1.0f / 200.0f, 1e-6); // the oldest kept: i == 1
}

// A host renames and switches programs on one thread while another reads the names, the chunk and the
// current program's name: every name read is whole (the threaded sanitizer build sees any race).
TEST_F(EffectFixture, ProgramChangesAndRenamesWhileAnotherThreadReadsTheNames)
{
    CVSTEffect* effect = Make();
    AEffect* e = effect->getAeffect();
    std::atomic<int> changes{0};
    std::atomic<bool> stop{false};
    std::thread host(
        [&]
        {
            char name[] = "Renamed while read";
            // Runs at least 200 changes and then goes on until the reader is done, so the two
            // overlap. The bound below ends the loop even if stop never comes.
            for (int i = 0; i < 200 || !stop.load(); ++i)
            {
                e->dispatcher(e, effSetProgram, 0, i % 4, nullptr, 0.0f);
                e->dispatcher(e, effSetProgramName, 0, 0, name, 0.0f);
                changes.fetch_add(1);
                if (i > 100000)
                {
                    break;
                }
            }
        });
    std::vector<std::string> wrong;
    // Waits for 200 changes as well as 200 passes, or a slow writer could start after the reading
    // was over.
    for (int pass = 0; pass < 200 || changes.load() < 200; ++pass)
    {
        char text[64] = {};
        e->dispatcher(e, effGetProgramName, 0, 0, text, 0.0f);
        const std::string current = text;
        e->dispatcher(e, effGetProgramNameIndexed, pass % 16, 0, text, 0.0f);
        void* chunk = nullptr;
        e->dispatcher(e, effGetChunk, 1, 0, &chunk, 0.0f);
        for (const std::string& seen : {current, std::string(text)})
        {
            // The writer visits programs 0 to 3, so a name is either the new one or one of the
            // four starting names; a mix of two would match none. Five samples are enough for the
            // message.
            if (seen != "Renamed while read" && seen != "Default" && seen != "Flat" && seen != "Loud" &&
                seen != "User" && wrong.size() < 5)
            {
                wrong.push_back(seen);
            }
        }
    }
    stop.store(true);
    host.join();
    // The message is built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

// The profile has to be set before Make, as it reaches the effect through the services given to
// its constructor. With the older profile a program change adds no snapshot and the context offers
// no history, while the effect's own accessor still returns an object whose count can be compared.
TEST_F(EffectFixture, EarlierGenerationsKeepNoUndoHistory)
{
    m_services.profile = &older::NovemberProfile;
    CVSTEffect* effect = Make();
    const int32_t before = effect->GetUndoHistory().GetCount();
    effect->setProgram(2);
    effect->setProgram(3);
    EXPECT_EQ(before, effect->GetUndoHistory().GetCount());
    EXPECT_EQ(nullptr, effect->GetContext().GetUndoHistory());

    // Past the end: program 0.
    effect->setProgram(16);
    EXPECT_EQ(0, effect->getProgram());

    m_services.profile = &GenerationProfiles::Current;
    CVSTEffect* current = Make();
    const int32_t currentBefore = current->GetUndoHistory().GetCount();
    current->setProgram(2);
    EXPECT_GT(current->GetUndoHistory().GetCount(), currentBefore);
}
