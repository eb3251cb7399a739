/*
 * Checks the effect base classes from the host's side: most calls go through the AEffect record,
 * as a host would make them. Probe classes log what the dispatcher delivers, while RecordingHost
 * notes what the effect asks of its host. The later fixture repeats the contract against a library
 * opened with dlopen. Effects are created with new and destroyed by effClose, so a test may touch
 * neither the effect nor its record after that call. The recorded calls and the host version are
 * globals shared by the tests, which clear or restore them where it matters.
 */
#include "plugin/vst/AEffEditor.h"
#include "plugin/vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
struct HostCall
{
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

// Keeps growing from test to test; a test that counts calls must clear it first.
std::vector<HostCall> g_hostCalls;
// The answer to audioMasterVersion. Setting it to 0 plays a host that does not answer the query.
intptr_t g_hostVersion = 2400;

intptr_t RecordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t value, void*, float opt)
{
    g_hostCalls.push_back({opcode, index, value, opt});
    if (opcode == audioMasterVersion)
    {
        return g_hostVersion;
    }
    // Only event delivery is accepted, so that sendVstEventsToHost has a success to pass on.
    return opcode == audioMasterProcessEvents ? 1 : 0;
}

// Records what the routing delivers to the effect and editor operations.
struct CProbeEditor : AEffEditor
{
    using AEffEditor::AEffEditor;
    std::vector<std::string> calls;
    // Handed out by address, so the host's pointer is good only while this editor lives.
    ERect rect{0, 0, 300, 400};
    intptr_t getRect(ERect** out) override
    {
        calls.push_back("getRect");
        *out = &rect;
        return 1;
    }
    intptr_t open(void* ptr) override
    {
        calls.push_back("open");
        systemWindow = ptr;
        return 1;
    }
    void close() override { calls.push_back("close"); }
    void idle() override { calls.push_back("idle"); }
};

// Overrides just the operations whose routing is tested; other opcodes fall through to the base
// class. The log is held by reference and must outlive the effect.
struct CProbeEffect : AudioEffectX
{
    CProbeEffect(std::vector<std::string>& log, int* destroyed)
        : AudioEffectX(RecordingHost, 4, 3), log(log), destroyed(destroyed)
    {
    }
    ~CProbeEffect() override
    {
        // destroyed may be null for tests that do not count destructions.
        if (destroyed)
        {
            ++*destroyed;
        }
    }
    std::vector<std::string>& log;
    int* destroyed;
    void setProgram(int32_t p) override
    {
        log.push_back("setProgram " + std::to_string(p));
        // Overriding setProgram replaces the base's version, so the new program has to be stored
        // here for effGetProgram to answer it.
        curProgram = p;
    }
    void suspend() override { log.push_back("suspend"); }
    void resume() override { log.push_back("resume"); }
    void close() override { log.push_back("close"); }
    int32_t getChunk(void** data, bool isPreset) override
    {
        log.push_back(isPreset ? "getChunk program" : "getChunk bank");
        *data = nullptr;
        // An arbitrary size that no default answer uses, so seeing 7 at the host shows that the
        // value was passed through.
        return 7;
    }
    int32_t setChunk(void*, int32_t size, bool isPreset) override
    {
        log.push_back(std::string(isPreset ? "setChunk program " : "setChunk bank ") + std::to_string(size));
        return 1;
    }
    int32_t processEvents(VstEvents*) override
    {
        log.push_back("processEvents");
        return 1;
    }
    int32_t getGetTailSize() override { return 17; }
};

// Calls through the record's function pointer rather than the C++ object, so the static entry and
// its routing are part of each test.
intptr_t Dispatch(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                  float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}
} // namespace

TEST(AudioEffect, RecordDefaults)
{
    std::vector<std::string> log;
    auto* effect = new CProbeEffect(log, nullptr);
    AEffect* e = effect->getAeffect();
    // Written as a number rather than kEffectMagic, so that an error in VstFourCC would show.
    EXPECT_EQ(e->magic, 0x56737450);
    EXPECT_EQ(e->object, effect);
    EXPECT_EQ(e->numPrograms, 4);
    EXPECT_EQ(e->numParams, 3);
    EXPECT_EQ(e->version, 1);
    EXPECT_FLOAT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(e->processDoubleReplacing, nullptr);
    EXPECT_EQ(e->user, nullptr);
    EXPECT_EQ(effect->getSampleRate(), 44100.0f);
    EXPECT_EQ(effect->getBlockSize(), 1024);
    // Destroys the effect as well; a separate delete would be a double one.
    Dispatch(e, effClose);
}

// The answers a host gets for opcodes the effect leaves to the base.
TEST(AudioEffect, DefaultAnswers)
{
    std::vector<std::string> log;
    auto* effect = new CProbeEffect(log, nullptr);
    AEffect* e = effect->getAeffect();
    char text[256] = "untouched";
    struct Row
    {
        int32_t opcode;
        intptr_t expected;
    } rows[] = {
        {effGetProgram, 0},
        {effCanBeAutomated, 1},
        {effGetVstVersion, 2300},
        {effGetCurrentMidiProgram, -1},
        {effKeysRequired, 1},
        {effGetPlugCategory, 0},
        {effSetBypass, 0},
        {effGetErrorText, 0},
        {effGetParameterProperties, 0},
        {effString2Parameter, 0},
        {effGetInputProperties, 0},
        {effGetOutputProperties, 0},
        {effGetNumProgramCategories, 1},
        {effIdentify, 0x4E764566}, // 'NvEf'
        {effGetVu, 0},
        {effEditGetRect, 0},
        {effEditOpen, 0},
        {effEditIdle, 0},
        {effEditKeyDown, 0},
        {effEditKeyUp, 0},
        {effSetEditKnobMode, 0},
        {effGetTailSize, 17},
        {effGetMidiProgramName, 0},
        {effShellGetNextPlugin, 0},
        {effBeginLoadProgram, 0},
        {9999, 0},
    };
    // Each opcode is sent with index and value 0 to an effect without an editor, which is why the
    // edit opcodes expect 0. The last row lies far beyond the known opcodes and must be answered
    // rather than crash.
    for (const Row& row : rows)
    {
        EXPECT_EQ(Dispatch(e, row.opcode, 0, 0, text), row.expected) << "opcode " << row.opcode;
    }
    Dispatch(e, effClose);
}

TEST(AudioEffect, RoutingToEffectOperations)
{
    std::vector<std::string> log;
    int destroyed = 0;
    auto* effect = new CProbeEffect(log, &destroyed);
    AEffect* e = effect->getAeffect();

    Dispatch(e, effSetProgram, 0, 2);
    Dispatch(e, effSetProgram, 0, 4);  // past the end: ignored
    Dispatch(e, effSetProgram, 0, -1); // negative: ignored
    // Still 2: neither out-of-range request reached setProgram.
    EXPECT_EQ(Dispatch(e, effGetProgram), 2);
    Dispatch(e, effMainsChanged, 0, 1);
    Dispatch(e, effMainsChanged, 0, 0);
    // Any non-zero value switches on, so 5 gives a second resume.
    Dispatch(e, effMainsChanged, 0, 5);
    void* data = nullptr;
    // The index chooses the scope: 1 asks for the current program, 0 for the whole bank.
    EXPECT_EQ(Dispatch(e, effGetChunk, 1, 0, &data), 7);
    EXPECT_EQ(Dispatch(e, effGetChunk, 0, 0, &data), 7);
    char chunk[12] = {};
    EXPECT_EQ(Dispatch(e, effSetChunk, 1, 12, chunk), 1);
    EXPECT_EQ(Dispatch(e, effSetChunk, 0, 12, chunk), 1);
    VstEvents events{};
    EXPECT_EQ(Dispatch(e, effProcessEvents, 0, 0, &events), 1);
    // The sample rate travels in opt, the block size in value. Neither appears in the log because
    // the probe does not override these operations.
    Dispatch(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    Dispatch(e, effSetBlockSize, 0, 256);
    EXPECT_EQ(effect->getSampleRate(), 96000.0f);
    EXPECT_EQ(effect->getBlockSize(), 256);

    // The last use of e and effect. The log and the counter are locals of the test and can still
    // be read afterwards.
    EXPECT_EQ(Dispatch(e, effClose), 1);
    EXPECT_EQ(destroyed, 1);
    // Comparing the whole list also proves the order and the absence of extra calls, such as
    // setProgram for 4 or -1.
    const std::vector<std::string> expected = {"setProgram 2",
                                               "resume",
                                               "suspend",
                                               "resume",
                                               "getChunk program",
                                               "getChunk bank",
                                               "setChunk program 12",
                                               "setChunk bank 12",
                                               "processEvents",
                                               "close"};
    EXPECT_EQ(log, expected);
}

// A host call that throws is answered as a soft failure, and its reason is said once per kind of call and
// instance: what a host's log then holds.
TEST(AudioEffect, ACallThatThrowsAnswersZeroAndSaysWhyOncePerKindOfCall)
{
    struct CThrowingEffect : AudioEffectX
    {
        CThrowingEffect() : AudioEffectX(RecordingHost, 1, 1) {}
        int32_t getChunk(void**, bool) override { throw std::runtime_error("no memory for the chunk"); }
        // Not a std::exception, so there is no message to quote and the report falls back to its
        // fixed text.
        void processReplacing(float**, float**, int32_t) override { throw 7; }
        float getParameter(int32_t) override { throw std::runtime_error("lost"); }
    };
    // 23 is the value of effGetChunk; the dispatcher's failures are named by opcode number.
    const std::string chunkLine =
        "Torvane Audio plug-in: dispatcher opcode 23 failed: no memory for the chunk\n";
    // The second instance must print the same lines again: what has been reported is remembered
    // per effect, not per process.
    for (int instance = 0; instance < 2; ++instance)
    {
        auto* effect = new CThrowingEffect;
        AEffect* e = effect->getAeffect();
        void* data = nullptr;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(0, Dispatch(e, effGetChunk, 0, 0, &data));
        // A different index but the same opcode, hence the same kind: answered with 0 again,
        // without a second line.
        EXPECT_EQ(0, Dispatch(e, effGetChunk, 1, 0, &data));
        // The null buffers are never read, since the override throws at once. With no return
        // value, the line on standard error is the only sign of failure.
        e->processReplacing(e, nullptr, nullptr, 1);
        e->processReplacing(e, nullptr, nullptr, 1);
        EXPECT_EQ(0.0f, e->getParameter(e, 0));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(chunkLine +
                      "Torvane Audio plug-in: processReplacing failed: an exception of unknown type\n" +
                      "Torvane Audio plug-in: getParameter failed: lost\n",
                  said)
            << "instance " << instance;
        EXPECT_EQ(1, Dispatch(e, effClose));
    }
}

TEST(AudioEffect, EditorOpcodesGoToTheEditor)
{
    std::vector<std::string> log;
    auto* effect = new CProbeEffect(log, nullptr);
    AEffect* e = effect->getAeffect();
    // A local object, unlike the effect, so it must be detached before the effect is closed.
    CProbeEditor editor(effect);
    effect->setEditor(&editor);
    EXPECT_EQ(e->flags & effFlagsHasEditor, effFlagsHasEditor);

    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(e, effEditGetRect, 0, 0, &rect), 1);
    // Fatal on mismatch; the pointer must be the editor's own rectangle, not a copy.
    ASSERT_EQ(rect, &editor.rect);
    int window = 0;
    EXPECT_EQ(Dispatch(e, effEditOpen, 0, 0, &window), 1);
    Dispatch(e, effEditIdle);
    Dispatch(e, effEditClose);
    // Key and knob calls keep the editor base's answers.
    EXPECT_EQ(Dispatch(e, effEditKeyDown, 'a', 0), -1);
    // With an editor attached, unhandled keys answer -1; DefaultAnswers gets 0 for the same
    // opcodes without one.
    EXPECT_EQ(Dispatch(e, effEditKeyUp, 'a', 0), -1);
    EXPECT_EQ(Dispatch(e, effSetEditKnobMode, 0, 2), 0);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"getRect", "open", "idle", "close"}));

    // Detaching clears the flag too, so the host no longer sees an editor to open.
    effect->setEditor(nullptr);
    EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
    Dispatch(e, effClose);
}

TEST(AudioEffect, HostServices)
{
    std::vector<std::string> log;
    auto* effect = new CProbeEffect(log, nullptr);
    // Cleared after construction, so that only the calls below are counted.
    g_hostCalls.clear();
    effect->setParameterAutomated(2, 0.25f);
    effect->beginEdit(1);
    effect->endEdit(1);
    effect->sizeWindow(640, 480);
    effect->wantEvents();
    // Asks the host again, which is why a version query appears among the recorded calls.
    EXPECT_EQ(effect->getMasterVersion(), 2400);
    VstEvents events{};
    EXPECT_TRUE(effect->sendVstEventsToHost(&events));
    effect->setInitialDelay(12);
    EXPECT_EQ(effect->getAeffect()->initialDelay, 12);

    // Seven calls for eight operations: setInitialDelay changes the record without calling the
    // host.
    ASSERT_EQ(g_hostCalls.size(), 7u);
    EXPECT_EQ(g_hostCalls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(g_hostCalls[0].index, 2);
    EXPECT_FLOAT_EQ(g_hostCalls[0].opt, 0.25f);
    EXPECT_EQ(g_hostCalls[1].opcode, audioMasterBeginEdit);
    EXPECT_EQ(g_hostCalls[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(g_hostCalls[3].opcode, audioMasterSizeWindow);
    // Width goes in index and height in value.
    EXPECT_EQ(g_hostCalls[3].index, 640);
    EXPECT_EQ(g_hostCalls[3].value, 480);
    EXPECT_EQ(g_hostCalls[4].opcode, audioMasterWantMidi);
    EXPECT_EQ(g_hostCalls[4].value, 1);
    EXPECT_EQ(g_hostCalls[5].opcode, audioMasterVersion);
    EXPECT_EQ(g_hostCalls[6].opcode, audioMasterProcessEvents);
    Dispatch(effect->getAeffect(), effClose);
}

// The same contract seen through a real shared library, as a host loads it.
class LoadedTestEffect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here instead of at its first call. RTLD_LOCAL
        // keeps the library's names, "main" among them, out of the lookups of libraries loaded
        // later.
        m_library = dlopen(TEST_EFFECT_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there is no library to close.
        if (m_library)
        {
            dlclose(m_library);
        }
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    // dlsym gives null for a name the library does not export.
    Entry Find(const char* name) { return reinterpret_cast<Entry>(dlsym(m_library, name)); }
    void* m_library = nullptr;
};

TEST_F(LoadedTestEffect, BothEntriesCreateAnEffect)
{
    // Set here so that the test does not depend on what an earlier one left behind.
    g_hostVersion = 2400;
    for (const char* name : {"VSTPluginMain", "main"})
    {
        Entry entry = Find(name);
        ASSERT_NE(entry, nullptr) << name;
        AEffect* e = entry(RecordingHost);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->magic, kEffectMagic);
        EXPECT_EQ(e->uniqueID, VstFourCC('t', 'E', 's', 't'));
        EXPECT_EQ(e->numInputs, 2);
        EXPECT_EQ(e->numOutputs, 2);
        // Compares the whole word, so an unexpected flag, such as the one for an editor, fails
        // too.
        EXPECT_EQ(e->flags, effFlagsCanMono | effFlagsCanReplacing);
        char name32[kVstMaxEffectNameLen] = {};
        EXPECT_EQ(Dispatch(e, effGetEffectName, 0, 0, name32), 1);
        EXPECT_STREQ(name32, "Test Gain");

        e->setParameter(e, 0, 0.25f);
        EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.25f);
        float left[4] = {1, -1, 0.5f, 0}, right[4] = {0.25f, 0, 0, 1};
        float outLeft[4] = {}, outRight[4] = {};
        float* in[2] = {left, right};
        float* out[2] = {outLeft, outRight};
        e->processReplacing(e, in, out, 4);
        // At parameter 0.25 the effect halves the signal: 1 becomes 0.5 on either channel.
        EXPECT_FLOAT_EQ(outLeft[0], 0.5f);
        EXPECT_FLOAT_EQ(outRight[3], 0.5f);
        e->process(e, in, out, 4); // accumulating
        // process adds to the earlier output, 0.5 + 0.5 = 1.0; a replacing call would have left
        // 0.5.
        EXPECT_FLOAT_EQ(outLeft[0], 1.0f);
        EXPECT_EQ(Dispatch(e, effClose), 1);
    }
}

TEST_F(LoadedTestEffect, HostWithoutVersionGetsNothing)
{
    g_hostVersion = 0;
    EXPECT_EQ(Find("VSTPluginMain")(RecordingHost), nullptr);
    EXPECT_EQ(Find("main")(RecordingHost), nullptr);
    // Restored for whichever test runs next. The checks above do not abort the test, so this line
    // is reached even when they fail.
    g_hostVersion = 2400;
}

TEST(AudioEffect, FloatToTextWritesEightCharacters)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Sign, digits, point and exponent share the eight characters, so a minus sign costs a digit:
    // 0.5 keeps six decimals, -0.5 only five. 1234567 fills seven places and leaves just the
    // point. Only NaN and the infinities come out shorter.
    const Case cases[] = {
        {0.0f, "0.000000"},         {0.5f, "0.500000"},        {-0.5f, "-0.50000"},
        {1.0f, "1.000000"},         {20000.0f, "20000.00"},    {-40.0f, "-40.0000"},
        {123.456f, "123.4560"},     {0.1234567f, "0.123457"},  // rounded to nearest
        {9.9999999f, "10.00000"},                              // the carry adds an integer digit
        {0.99999997f, "1.000000"},  {1234567.0f, "1234567."},  // no room for a fraction digit
        {-123456.0f, "-123456."},   {12345678.0f, "1.23e+07"}, // the integer part does not fit
        {-12345678.0f, "-1.2e+07"}, {3.4e38f, "3.40e+38"},     {-0.0f, "0.000000"},
        {-0.0000001f, "0.000000"}, // rounds to zero: no sign
        {1e-40f, "0.000000"},      // subnormal
        {std::nanf(""), "NaN"},     {INFINITY, "Inf"},         {-INFINITY, "-Inf"},
    };
    for (const Case& c : cases)
    {
        char text[32];
        // Filling the buffer with 'x' exposes a missing terminator: the text would run on into the
        // filler and the comparison would fail.
        std::memset(text, 'x', sizeof(text));
        AudioEffect::FloatToText(c.value, text);
        EXPECT_STREQ(c.text, text) << c.value;
    }
}
