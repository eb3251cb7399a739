/*
 * Drives a CVSTEffect the way a VST 2 host does and checks the samples, the parameters and the
 * calls that come back. EffectHost plays the host and records those calls in file-wide vectors,
 * which the fixture empties before a test. The fixture builds effects over a CTestProduct that a
 * test can steer and inspect, and Blocks feeds them sound; 2205 frames make one output poll.
 * effMainsChanged resumes an effect before sound runs: changes made while suspended apply at once,
 * those made while running ramp or wait. Tests with further threads join them or remove their
 * listeners before comparing what was gathered.
 */
#include "plugin/vst/CVSTEffect.h"
#include "generations/early2007/Early2007Profiles.h"
#include "generations/older/OlderProfiles.h"

#include "core/CProductPaths.h"
#include "core/CTaskThread.h"
#include "core/CWorkerThreadHolder.h"
#include "core/IListener.h"
#include "core/INotifier.h"
#include "params/IMIDICCSetting.h"
#include "params/IParamFunction.h"
#include "params/ResponseCurves.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/ICurveEntry.h"
#include "plugin/ICurveEntryArray.h"
#include "plugin/vst/CreatePluginEffect.h"
#include "testing/CAllocationScope.h"
#include "testing/CTestProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One call the effect made to the host. The pointer argument is left out, because what it refers
// to need not outlive the call.
struct EffectHostCall
{
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

// The first three data bytes of a MIDI event, held unsigned so that a status such as 0xB4 compares
// as written and not as a negative char.
struct MidiOut
{
    int32_t byteSize;
    uint8_t bytes[3];
};

// Filled by the callback without a lock. Where another thread makes the effect call the host, the
// test reads the list after joining that thread.
std::vector<EffectHostCall> g_calls;
std::vector<MidiOut> g_midiOut;
std::vector<std::vector<uint8_t>> g_eventsPassedOn;
// The answer to audioMasterVersion. The factory test sets it to 0 to see the host refused.
intptr_t g_version = 2400;

// The host callback given to the effects. The version query is answered without being recorded, so
// it does not disturb a test that looks at the last call or counts them. Outgoing events are
// copied here, as the list belongs to the caller, and are read as MIDI without a look at their
// type: the effect may send nothing else in these tests.
intptr_t EffectHost(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    if (opcode == audioMasterVersion)
    {
        return g_version;
    }
    g_calls.push_back({opcode, index, value, opt});
    if (opcode == audioMasterProcessEvents && ptr)
    {
        auto* events = static_cast<VstEvents*>(ptr);
        std::vector<uint8_t> block;
        for (int32_t i = 0; i < events->numEvents; ++i)
        {
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
            g_midiOut.push_back(
                {midi->byteSize,
                 {static_cast<uint8_t>(midi->midiData[0]), static_cast<uint8_t>(midi->midiData[1]),
                  static_cast<uint8_t>(midi->midiData[2])}});
            // The status bytes alone show whether a block was passed on whole and in its order.
            block.push_back(static_cast<uint8_t>(midi->midiData[0]));
        }
        g_eventsPassedOn.push_back(block);
    }
    return 1;
}

// Counts recorded calls of one opcode. A negative index, the default, counts them for all
// parameters together.
int CountCalls(int32_t opcode, int32_t index = -1)
{
    int n = 0;
    for (const EffectHostCall& call : g_calls)
    {
        if (call.opcode == opcode && (index < 0 || call.index == index))
        {
            ++n;
        }
    }
    return n;
}

/** The host's edit calls (begin, automate, end) for parameter `index`, in order. */
std::vector<int32_t> CallsOf(int32_t index)
{
    std::vector<int32_t> opcodes;
    for (const EffectHostCall& call : g_calls)
    {
        if (call.index == index && (call.opcode == audioMasterBeginEdit ||
                                    call.opcode == audioMasterAutomate || call.opcode == audioMasterEndEdit))
        {
            opcodes.push_back(call.opcode);
        }
    }
    return opcodes;
}

/** Temporary data and user folders, and the library services over them. */
class EffectFixture : public ::testing::Test
{
protected:
    // The process id and the test's name keep the folders of test processes that run side by side
    // apart. The globals live as long as the process, so what the last test left in them goes
    // here, including a changed host version. m_services needs no such care: a test gets a fixture
    // of its own, and a profile it picked ends with it.
    void SetUp() override
    {
        g_calls.clear();
        g_midiOut.clear();
        g_eventsPassedOn.clear();
        g_version = 2400;
        m_root = std::filesystem::temp_directory_path() /
                 ("effect-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root / "data" / "Presets");
        std::filesystem::create_directories(m_root / "user");
        m_paths = std::make_unique<CProductPaths>((m_root / "data").c_str(), (m_root / "user").c_str());
        m_settings = std::make_unique<CGlobalSettings>(m_paths.get());
        m_services.paths = m_paths.get();
        m_services.globalSettings = m_settings.get();
    }
    // Effects are deleted before the folders go and while the members still exist. They were given
    // services that point at m_paths and m_settings, and those are destroyed with the fixture,
    // after TearDown.
    void TearDown() override
    {
        for (CVSTEffect* effect : m_effects)
        {
            delete effect;
        }
        m_effects.clear();
        std::filesystem::remove_all(m_root);
    }

    // Returns a suspended effect at 44100 Hz. The product is initialised before the effect is
    // built on it. A test that wants to steer or inspect the product passes its own and keeps the
    // pointer. TearDown deletes the effect, so a test must neither delete it nor send it effClose.
    CVSTEffect* Make(CTestProduct* product = nullptr)
    {
        if (!product)
        {
            product = new CTestProduct;
        }
        product->Initialize(44100.0, nullptr, true);
        auto* effect = new CVSTEffect(product, EffectHost, nullptr, 20.0, nullptr, nullptr, m_services);
        m_effects.push_back(effect);
        return effect;
    }
    static CTestProduct& ProductOf(CVSTEffect* effect, CTestProduct* product)
    {
        return (void)effect, *product;
    }

    // The buffer is filled with x first, so the name compares equal only if the effect writes the
    // terminator itself.
    std::string Name(CVSTEffect* effect, int32_t index)
    {
        char text[64];
        std::memset(text, 'x', sizeof(text));
        effect->getParameterName(index, text);
        return text;
    }
    std::string Display(CVSTEffect* effect, int32_t index)
    {
        char text[64] = {};
        effect->getParameterDisplay(index, text);
        return text;
    }
    std::string ProgramName(CVSTEffect* effect, int32_t index)
    {
        char text[64] = {};
        effect->getProgramNameIndexed(0, index, text);
        return text;
    }

    std::filesystem::path m_root;
    // Declared before m_settings, which was given a pointer to it. Members are destroyed in
    // reverse order, so the settings go first.
    std::unique_ptr<CProductPaths> m_paths;
    std::unique_ptr<CGlobalSettings> m_settings;
    SLibraryServices m_services;
    // The effects to delete in TearDown. A test that builds one without Make has to add it here.
    std::vector<CVSTEffect*> m_effects;
};

/** Runs blocks of a constant stereo signal through the effect. */
struct Blocks
{
    // Both channels start with the same value and the outputs with zeros. A test may overwrite
    // samples before it runs the block.
    explicit Blocks(int32_t frames, float value = 0.5f)
        : left(frames, value), right(frames, value), outLeft(frames), outRight(frames)
    {
    }
    // Hands the block over in one call, whatever size was announced to the effect. The outputs are
    // replaced, and repeated runs feed the same input again.
    void Run(CVSTEffect* effect)
    {
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        effect->processReplacing(in, out, static_cast<int32_t>(left.size()));
    }
    std::vector<float> left, right, outLeft, outRight;
};

// Turns decibels into a gain factor, 10^(db / 20): Db(10) is about 3.162.
float Db(float db)
{
    return std::pow(10.0f, db * 0.05f);
}
} // namespace

TEST_F(EffectFixture, ConstructionReportsParametersChannelsProgramsAndFlags)
{
    CVSTEffect* effect = Make();
    AEffect* e = effect->getAeffect();
    // The bypass, three inputs and one output, numbered in this order: host index 0 is the bypass,
    // 1 to 3 are the inputs and 4 is the output.
    EXPECT_EQ(e->numParams, 1 + 3 + 1);
    EXPECT_EQ(e->numPrograms, 16); // "Flat" and "Loud" are untagged: max(2 + 1, 16)
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    // Compared as a whole, so a flag too many fails as well as a missing one.
    EXPECT_EQ(e->flags, effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks);
    // 2205 is 44100 / 20, the rate and the 20.0 that Make passes. The period is not worked out
    // again when the rate becomes 96000.
    EXPECT_EQ(effect->GetPollPeriod(), 2205);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(effect->GetPollPeriod(), 2205);

    // Without factory.presets: the default program, the untagged presets, then user slots.
    EXPECT_EQ(ProgramName(effect, 0), "Default");
    EXPECT_EQ(ProgramName(effect, 1), "Flat");
    EXPECT_EQ(ProgramName(effect, 2), "Loud");
    EXPECT_EQ(ProgramName(effect, 3), "User");
    EXPECT_EQ(ProgramName(effect, 15), "User");

    char name[64] = {};
    effect->getEffectName(name);
    EXPECT_STREQ(name, "Test Product With A Lon"); // cut to 23 characters
    effect->getVendorString(name);
    EXPECT_STREQ(name, "Torvane Audio");
    EXPECT_EQ(effect->getVendorVersion(), 1000);
    EXPECT_STREQ(effect->GetClassID(), "{17E62F0F-8256-4134-B8C9-09F76D601328}");
}

// With enough presets the count passes the 16 that the default product is raised to.
TEST_F(EffectFixture, ProgramCountFollowsTheProductsPresets)
{
    EXPECT_EQ(Make(new CTestProduct(2, 2, 18))->getAeffect()->numPrograms, 21);
}

// A side without pins takes the count of the other side, so an effect with 2 inputs and 0 outputs
// shows the host 2 and 2. With no pins at all both sides become 2. Counts that are both given stay
// as they are, as in 1 in and 2 out.
TEST_F(EffectFixture, ChannelCountsFallBackToTheOtherSide)
{
    struct Case
    {
        int32_t pinsIn, pinsOut, hostIn, hostOut;
    } cases[] = {{0, 0, 2, 2}, {2, 0, 2, 2}, {0, 1, 1, 1}, {1, 2, 1, 2}};
    for (const Case& c : cases)
    {
        AEffect* e = Make(new CTestProduct(c.pinsIn, c.pinsOut))->getAeffect();
        EXPECT_EQ(e->numInputs, c.hostIn);
        EXPECT_EQ(e->numOutputs, c.hostOut);
    }
}

TEST_F(EffectFixture, HostParametersMapToTheProductsInputsAndOutputs)
{
    CVSTEffect* effect = Make();
    EXPECT_EQ(Name(effect, 0), "Bypass");
    EXPECT_EQ(Name(effect, 1), "Gain");
    EXPECT_EQ(Name(effect, 4), "OUT:Level");
    EXPECT_EQ(Name(effect, 5), "Unknown");
    EXPECT_EQ(Name(effect, -1), "Unknown");

    // The bypass turns on strictly above 0.5: the middle itself is off, the next value tried is
    // on. It reads back as 1, not as the value that was set.
    effect->setParameter(0, 0.5f);
    EXPECT_FALSE(effect->GetParams().IsBypassed());
    EXPECT_EQ(Display(effect, 0), "Off");
    effect->setParameter(0, 0.5000001f);
    EXPECT_TRUE(effect->GetParams().IsBypassed());
    EXPECT_EQ(Display(effect, 0), "On");
    EXPECT_EQ(effect->getParameter(0), 1.0f);

    // 0.75 on this range is -40 + 0.75 * 80 = 20.
    effect->setParameter(1, 0.75f); // -40..40 dB
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 20.0f);
    EXPECT_EQ(Display(effect, 1), "20.00000 dB");
    char label[64] = {};
    effect->getParameterLabel(1, label);
    EXPECT_STREQ(label, "dB");

    // An empty range: every value normalises to 0 and reads back as the minimum.
    effect->setParameter(3, 0.8f);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(2), 5.0f);
    EXPECT_EQ(effect->getParameter(3), 0.0f);

    // Host values are clamped into 0..1; a NaN keeps the value (through automation as well).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    effect->setParameter(1, nan);
    EXPECT_FLOAT_EQ(effect->getParameter(1), 0.75f);
    // Clamped to 0 and 1 these become -40 and 40 dB. The automated form also tells the host, and
    // it passes on the clamped 1.0 and not the infinity it was given.
    effect->setParameter(1, -1e30f);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), -40.0f);
    g_calls.clear();
    effect->setParameterAutomated(1, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 40.0f);
    ASSERT_EQ(CountCalls(audioMasterAutomate, 1), 1);
    EXPECT_EQ(g_calls.back().opt, 1.0f);
    // The bypass is on from above, and a NaN must not count as off.
    effect->setParameter(0, nan);
    EXPECT_TRUE(effect->GetParams().IsBypassed());
    effect->setParameter(1, 0.75f);

    // Negative and too large indexes change nothing.
    effect->setParameter(-1, 1.0f);
    effect->setParameter(99, 1.0f);
    EXPECT_EQ(effect->getParameter(-1), 0.0f);
    EXPECT_EQ(effect->getParameter(99), 0.0f);
    EXPECT_FLOAT_EQ(effect->getParameter(1), 0.75f);
}

// Without effMainsChanged no block will carry the change to the product, so setParameter hands it
// over itself, in one call. The same step reads the product's output again: -12 on the range
// -60..0 is 48 / 60 = 0.8.
TEST_F(EffectFixture, ChangedInputReachesASuspendedProductAtOnce)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    product->level = -12.0f;
    const int before = product->setParameterCalls;
    effect->setParameter(1, 0.25f);
    EXPECT_EQ(product->setParameterCalls, before + 1);
    // The output binding heard about the product's new output (the host was not told).
    EXPECT_FLOAT_EQ(effect->getParameter(4), 48.0f / 60.0f);
    EXPECT_EQ(CountCalls(audioMasterAutomate), 0);
}

/** Counts the host's reads of parameter values. */
class CCountingEffect : public CVSTEffect
{
public:
    using CVSTEffect::CVSTEffect;
    // Counts calls from the effect's own code as well as from the test, so a test sets reads back
    // to 0 after its own.
    float getParameter(int32_t index) override
    {
        ++reads;
        return CVSTEffect::getParameter(index);
    }
    int reads = 0;
};

// The plug-in side reads a value in its own units from the table, not through the host's read: an input as
// it was set (no trip through 0..1 and back, which would not give 7.3 again), an output as the module
// reported it, even above the range the host's value is limited to.
TEST_F(EffectFixture, BindingsReadTheUnitValuesTheTableHolds)
{
    auto* product = new CTestProduct;
    product->Initialize(44100.0, nullptr, true);
    // Built by hand, since Make creates a plain CVSTEffect. The fixture's list takes it over for
    // deletion.
    auto* effect = new CCountingEffect(product, EffectHost, nullptr, 20.0, nullptr, nullptr, m_services);
    m_effects.push_back(effect);
    CHostParamBinding& gain = *effect->GetParams().GetInputBindings().GetBinding(1);
    CHostParamBinding& level = *effect->GetParams().GetOutputBindings().GetBinding(0);

    // The chunk gives the value in dB. As a host value it would be 47.3 / 80, and the comparison
    // below is exact, so it fails if the value ever made that trip.
    const std::string chunk = "<Preset><inputParams><param0>7.3</param0></inputParams></Preset>";
    ASSERT_EQ(effect->setChunk(const_cast<char*>(chunk.data()), static_cast<int32_t>(chunk.size()), true), 1);
    effect->reads = 0;
    EXPECT_EQ(gain.GetValue(), 7.3f);
    EXPECT_EQ(effect->reads, 0);

    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    product->level = 6.0f; // -60..0 dB
    // One poll period of sound, after which the effect has fetched the product's output.
    Blocks(2205).Run(effect);
    EXPECT_EQ(effect->getParameter(4), 1.0f);
    // The host's read above counted too.
    effect->reads = 0;
    EXPECT_EQ(level.GetValue(), 6.0f);
    EXPECT_EQ(effect->reads, 0);
}

// Curves cost a copy per refresh: the effect brings them up to date only while something reads them.
TEST_F(EffectFixture, CurvesAreRefreshedOnlyWhileSomethingReadsThem)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    // The counter curveUpdates tells how often the product was asked to refresh its curve. The
    // curve's value at 0 is the gain in dB, which makes an old copy easy to tell from a new one.
    ICurveEntry& curve = *effect->GetContext().GetCurveEntries()->GetAt(0);
    Blocks blocks(2205); // one output poll per block
    // The caller owns the function that GetValue returns, so it is deleted after the reading. Each
    // use of this lambda is an ask and brings a refresh at the next poll.
    auto gainOfCurve = [&] { return std::unique_ptr<IParamFunction>(curve.GetValue())->GetValue(0.0f); };

    // Nobody reads: the gain changes, the curve stays.
    const int unread = product->curveUpdates;
    effect->setParameter(1, 0.75f); // +20 dB
    blocks.Run(effect);
    blocks.Run(effect);
    EXPECT_EQ(unread, product->curveUpdates);

    // A copy asked for is old, and the ask brings the next poll's refresh (one).
    EXPECT_EQ(0.0f, gainOfCurve());
    blocks.Run(effect);
    EXPECT_EQ(unread + 1, product->curveUpdates);
    blocks.Run(effect);
    EXPECT_EQ(unread + 1, product->curveUpdates);
    // This ask also leaves a refresh waiting. It falls together with the first poll of the
    // listener below and so adds none of its own.
    EXPECT_FLOAT_EQ(20.0f, gainOfCurve());

    // A listener reads at every poll until it goes.
    struct CListener : IListener
    {
        // Empty on purpose: that the listener is registered is enough to keep the curve fresh,
        // whether or not it reads.
        void OnNotify() override {}
    } listener;
    curve.GetChangeNotifier()->AddListener(&listener);
    effect->setParameter(1, 0.25f); // -20 dB
    blocks.Run(effect);
    blocks.Run(effect);
    // One refresh from the ask at the start and two from the blocks with a listener.
    EXPECT_EQ(unread + 3, product->curveUpdates);
    curve.GetChangeNotifier()->RemoveListener(&listener);
    EXPECT_FLOAT_EQ(-20.0f, gainOfCurve());
    blocks.Run(effect);
    EXPECT_EQ(unread + 4, product->curveUpdates) << "the last ask";
    blocks.Run(effect);
    EXPECT_EQ(unread + 4, product->curveUpdates);
}

// A change made while running is spread over the next block. The product sees 2 rows during the
// ramp, 1 in the block after it and 0 once it has the settled value, and a block must not be taken
// for steady before that.
TEST_F(EffectFixture, AChangeRampsAcrossOneBlock)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(100);
    blocks.Run(effect);
    EXPECT_EQ(product->lastRows, 0);

    effect->setParameter(1, 0.625f); // 10 dB
    blocks.Run(effect);
    EXPECT_EQ(product->lastRows, 2);
    EXPECT_FLOAT_EQ(product->firstGainDb, 0.0f);
    // The ramp moves by 1/100 of the way per sample and starts at the old value, so sample 99 has
    // 9.9 dB and the full 10 dB come with the next block.
    EXPECT_NEAR(product->lastGainDb, 10.0f * 99.0f / 100.0f, 1e-4);
    EXPECT_NEAR(blocks.outLeft[0], 0.5f, 1e-6);
    blocks.Run(effect);
    EXPECT_EQ(product->lastRows, 1);
    EXPECT_NEAR(blocks.outLeft[50], 0.5f * Db(10.0f), 1e-5);
    blocks.Run(effect);
    EXPECT_EQ(product->lastRows, 0);
    EXPECT_NEAR(blocks.outRight[99], 0.5f * Db(10.0f), 1e-5);
}

// A block counts as silent while its samples lie within 1e-10 of zero, the limit included and in
// both directions.
TEST_F(EffectFixture, SilentBlocksGoThroughProcessSilence)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    struct Case
    {
        float value;
        bool silent;
    } cases[] = {{0.0f, true}, {1e-10f, true}, {-1e-10f, true}, {2e-10f, false}};
    for (const Case& c : cases)
    {
        Blocks blocks(64, 0.0f);
        // One sample in the middle of one channel decides, so looking at the ends of the block or
        // at the other channel would not be enough.
        blocks.left[33] = c.value;
        const int silent = product->silenceCalls;
        blocks.Run(effect);
        EXPECT_EQ(product->silenceCalls - silent, c.silent ? 1 : 0) << c.value;
    }
}

// Without a crossfade, a replacing block with sound in which nothing ramps reaches the product's held form
// on the host's buffers; ramps, silence, bypass, the adding call and blocks larger than announced take the
// other forms, and the samples are the same either way.
TEST_F(EffectFixture, SteadyBlocksReachTheProductsHeldForm)
{
    // This generation runs without a crossfade, so the product's forms can be counted without a
    // crossfader between them and the host.
    m_services.profile = &older::DecemberProfile;
    auto* product = new CTestProduct;
    product->heldForm = true;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    // Announced while suspended, so it holds from the resume on. The larger block further down
    // relies on the limit of 100.
    e->dispatcher(e, effSetBlockSize, 0, 100, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(100);
    struct SForms
    {
        int held, process, silence;
    };
    // Runs one block and returns how often it reached each form, as the difference of the
    // product's running totals.
    auto run = [&](Blocks& b)
    {
        const SForms before{product->heldCalls, product->processCalls, product->silenceCalls};
        b.Run(effect);
        return SForms{product->heldCalls - before.held, product->processCalls - before.process,
                      product->silenceCalls - before.silence};
    };
    auto expect = [](const SForms& forms, int held, int process, int silence, const char* what)
    {
        EXPECT_EQ(forms.held, held) << what;
        EXPECT_EQ(forms.process, process) << what;
        EXPECT_EQ(forms.silence, silence) << what;
    };
    expect(run(blocks), 1, 0, 0, "steady");
    EXPECT_FLOAT_EQ(blocks.outLeft[99], 0.5f);

    effect->setParameter(1, 0.625f); // 10 dB, ramped across the next block
    // The ramp needs values that change within the block, which the held form does not take. The
    // block after it still carries the end value, and the third one is steady.
    expect(run(blocks), 0, 1, 0, "ramp");
    expect(run(blocks), 0, 1, 0, "the block after the ramp");
    expect(run(blocks), 1, 0, 0, "steady again");
    EXPECT_NEAR(blocks.outRight[0], 0.5f * Db(10.0f), 1e-5);

    Blocks silence(100, 0.0f);
    expect(run(silence), 0, 0, 1, "silence");
    Blocks larger(150);
    // 150 frames against 100 announced are cut into two slices, and both take the ordinary form
    // although nothing ramps.
    expect(run(larger), 0, 2, 0, "a block larger than announced");
    EXPECT_NEAR(larger.outLeft[149], 0.5f * Db(10.0f), 1e-5);

    float* in[2] = {blocks.left.data(), blocks.right.data()};
    float* out[2] = {blocks.outLeft.data(), blocks.outRight.data()};
    // Filled with ones, so that the sum of old content and new sound can be told from a replaced
    // buffer.
    std::fill(blocks.outLeft.begin(), blocks.outLeft.end(), 1.0f);
    const int held = product->heldCalls;
    e->process(e, in, out, 100);
    EXPECT_EQ(product->heldCalls, held) << "adding";
    EXPECT_NEAR(blocks.outLeft[50], 1.0f + 0.5f * Db(10.0f), 1e-5);

    effect->setParameter(0, 1.0f); // bypass
    // Without a crossfade the bypass acts at once: none of the product's forms is called and the
    // input appears at the output.
    expect(run(blocks), 0, 0, 0, "bypassed");
    EXPECT_FLOAT_EQ(blocks.outLeft[10], 0.5f);
}

// With a crossfade the held form takes the steady blocks while the crossfader rests on the product; the
// blends of a bypass and the bypassed blocks go through the crossfader.
TEST_F(EffectFixture, CrossfadedSteadyBlocksReachTheHeldFormOnlyOutsideTheBlends)
{
    auto* product = new CTestProduct;
    product->heldForm = true;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    // Set before the resume, so the first block starts at 10 dB and has no ramp that would keep it
    // from the held form.
    effect->setParameter(1, 0.625f); // +10 dB while suspended
    e->dispatcher(e, effSetBlockSize, 0, 100, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(100);
    // Runs a number of blocks and returns the held calls and the ordinary calls they caused, in
    // this order.
    auto forms = [&](int count)
    {
        const int held = product->heldCalls;
        const int process = product->processCalls;
        for (int b = 0; b < count; ++b)
        {
            blocks.Run(effect);
        }
        return std::make_pair(product->heldCalls - held, product->processCalls - process);
    };
    EXPECT_EQ(forms(2), std::make_pair(2, 0)) << "settled on the product";
    effect->setParameter(0, 1.0f); // bypass: a blend of 441 samples
    // 441 samples reach into the fifth block of 100. The product keeps running during the blend,
    // as its sound is still part of the output.
    EXPECT_EQ(forms(5), std::make_pair(0, 5)) << "blending out";
    EXPECT_EQ(forms(2).first, 0) << "bypassed";
    EXPECT_FLOAT_EQ(blocks.outLeft[50], 0.5f);
    effect->setParameter(0, 0.0f);
    EXPECT_EQ(forms(5), std::make_pair(0, 5)) << "blending in";
    EXPECT_EQ(forms(2), std::make_pair(2, 0)) << "settled again";
    EXPECT_NEAR(blocks.outLeft[50], 0.5f * Db(10.0f), 1e-5);
}

TEST_F(EffectFixture, BypassBlendsToDryIn441SamplesAndBack)
{
    CVSTEffect* effect = Make();
    AEffect* e = effect->getAeffect();
    // Ten dB above the input, so that dry and processed sound differ: about 0.316 against 0.1.
    effect->setParameter(1, 0.625f); // +10 dB while suspended
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(1000, 0.1f);
    blocks.Run(effect);
    EXPECT_NEAR(blocks.outLeft[999], 0.1f * Db(10.0f), 1e-5);

    effect->setParameter(0, 1.0f);
    blocks.Run(effect);
    // The blend ends after 441 samples (10 ms at 44.1 kHz): dry from then on.
    EXPECT_GT(blocks.outLeft[0], 0.1f * 1.5f);
    // Searches for the first sample that equals the input. If there is none, -1 stays and fails
    // the check.
    int firstDry = -1;
    for (int i = 0; i < 1000; ++i)
    {
        if (std::fabs(blocks.outLeft[i] - 0.1f) < 1e-7f)
        {
            firstDry = i;
            break;
        }
    }
    EXPECT_NEAR(firstDry, 441, 1);
    // Monotonic blend.
    for (int i = 1; i < 441; ++i)
    {
        EXPECT_LE(blocks.outLeft[i], blocks.outLeft[i - 1] + 1e-7f);
    }
    // Compared exactly: past the blend the input is handed through without arithmetic that could
    // alter it.
    EXPECT_EQ(blocks.outRight[999], 0.1f);

    // Switching back during a blend reverses it from where it stands: no jump.
    effect->setParameter(0, 0.0f);
    // Blocks of 100 are shorter than the blend of 441 samples, so the second switch comes in the
    // middle of it. The tolerance of 0.01 lets one step of the blend pass but not a restart from
    // one of its ends, which lie about 0.2 apart.
    Blocks half(100, 0.1f);
    half.Run(effect);
    effect->setParameter(0, 1.0f);
    Blocks next(100, 0.1f);
    next.Run(effect);
    EXPECT_NEAR(next.outLeft[0], half.outLeft[99], 0.01f);
}

// process adds to what the buffers hold, where processReplacing overwrites it. The left output
// starts at 1 and the right at 0, so the same input of 0.25 gives 1.25 and 0.25.
TEST_F(EffectFixture, AccumulatingProcessAdds)
{
    CVSTEffect* effect = Make();
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(256, 0.25f);
    std::fill(blocks.outLeft.begin(), blocks.outLeft.end(), 1.0f);
    float* in[2] = {blocks.left.data(), blocks.right.data()};
    float* out[2] = {blocks.outLeft.data(), blocks.outRight.data()};
    e->process(e, in, out, 256);
    EXPECT_FLOAT_EQ(blocks.outLeft[17], 1.25f);
    EXPECT_FLOAT_EQ(blocks.outRight[17], 0.25f);
}

// The host still sees two outputs, taken from the input side, and they must carry something. The
// channels get different ramps, so swapped or doubled channels would show, and whole vectors are
// compared for exact equality.
TEST_F(EffectFixture, ProductsWithoutOutputsPassTheirInputThrough)
{
    CVSTEffect* effect = Make(new CTestProduct(2, 0));
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(32, 0.0f);
    for (int i = 0; i < 32; ++i)
    {
        blocks.left[i] = 0.01f * i;
        blocks.right[i] = -0.02f * i;
    }
    blocks.Run(effect);
    EXPECT_EQ(blocks.outLeft, blocks.left);
    EXPECT_EQ(blocks.outRight, blocks.right);
}

TEST_F(EffectFixture, SteadyOutputsAreReportedOnceAndNotWhileBypassed)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    // A comparison of this value with its copy turned into 0..1 and back would find a difference
    // at each poll and report the steady level again and again.
    product->level = -17.3f; // not exact after the normalised round trip
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    // The resume reports the output once. The ten polls that follow find it unchanged and add
    // nothing.
    EXPECT_EQ(CountCalls(audioMasterAutomate, 4), 1);
    Blocks blocks(2205);
    for (int i = 0; i < 10; ++i)
    {
        blocks.Run(effect);
    }
    EXPECT_EQ(CountCalls(audioMasterAutomate, 4), 1);

    product->level = -3.0f;
    blocks.Run(effect);
    EXPECT_EQ(CountCalls(audioMasterAutomate, 4), 2);
    // While bypassed the outputs are not reported, although the product's level changes and poll
    // periods go by.
    effect->setParameter(0, 1.0f);
    product->level = -6.0f;
    for (int i = 0; i < 3; ++i)
    {
        blocks.Run(effect);
    }
    EXPECT_EQ(CountCalls(audioMasterAutomate, 4), 2);
}

TEST_F(EffectFixture, OutputsOutsideTheirRangeReachTheHostLimited)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    Blocks blocks(2205);
    // Above the range, below it, no number at all and the middle of it. A NaN reaches the host as
    // 0.
    const float levels[] = {12.0f, -90.0f, std::numeric_limits<float>::quiet_NaN(), -30.0f};
    const float expected[] = {1.0f, 0.0f, 0.0f, 0.5f};
    for (size_t i = 0; i < 4; ++i)
    {
        product->level = levels[i];
        blocks.Run(effect);
        EXPECT_FLOAT_EQ(expected[i], effect->getParameter(4)) << levels[i];
    }
    for (const EffectHostCall& call : g_calls)
    {
        if (call.opcode == audioMasterAutomate)
        {
            // A NaN fails this check too, since both comparisons with it are false.
            EXPECT_TRUE(call.opt >= 0.0f && call.opt <= 1.0f) << call.index << " " << call.opt;
        }
    }
}

// Input mappings are numbered like the host's parameters: 0 is the bypass and 1 the gain. Channels
// count from 1, so channel 5 is the status byte 0xB4, and 0 accepts any channel.
TEST_F(EffectFixture, MidiControllersDriveMappedParameters)
{
    CVSTEffect* effect = Make();
    AEffect* e = effect->getAeffect();
    CMIDIMappingSet& mappings = effect->GetMIDIMappings();
    IMIDICCSetting& gain = *mappings.GetInputMappings().GetAt(1);
    gain.SetValue(true);
    gain.SetChannel(5);
    gain.SetNumber(7);
    gain.SetMin(-40.0f);
    gain.SetMax(40.0f);
    gain.SetCurve(kLinearResponseCurve);
    IMIDICCSetting& bypass = *mappings.GetInputMappings().GetAt(0);
    bypass.SetValue(true);
    bypass.SetChannel(0); // any channel
    bypass.SetNumber(64);
    bypass.SetMin(0.0f);
    bypass.SetMax(1.0f);
    // No commit: edits of the records reach the audio thread by themselves.

    auto send = [&](std::vector<std::array<uint8_t, 3>> messages)
    {
        std::vector<VstMidiEvent> events(messages.size());
        // VstEvents ends in an array of pointers that is longer than declared, so the list is laid
        // out in raw bytes: its header and one pointer for each message.
        std::vector<unsigned char> block(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(block.data());
        list->numEvents = static_cast<int32_t>(messages.size());
        for (size_t i = 0; i < messages.size(); ++i)
        {
            events[i] = VstMidiEvent{};
            events[i].type = kVstMidiType;
            events[i].byteSize = 24;
            for (int b = 0; b < 3; ++b)
            {
                events[i].midiData[b] = static_cast<char>(messages[i][b]);
            }
            // These pointers lead into the events vector, which has its full size from the start
            // and does not move its elements. It has to live until the dispatcher returns.
            list->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
        return e->dispatcher(e, effProcessEvents, 0, 0, list, 0.0f);
    };

    EXPECT_EQ(send({{0xB4, 7, 127}}), 1); // channel 5
    // Controller value 127 gives the mapping's maximum of 40 dB, which is 1.0 for the host.
    EXPECT_FLOAT_EQ(effect->getParameter(1), 1.0f);
    EXPECT_EQ(CountCalls(audioMasterAutomate, 1), 1);
    send({{0xB5, 7, 0}}); // channel 6: ignored
    EXPECT_FLOAT_EQ(effect->getParameter(1), 1.0f);
    send({{0xB4, 7, 0}});
    EXPECT_FLOAT_EQ(effect->getParameter(1), 0.0f);

    // Notes pass through unchanged and change nothing; two controls publish the second.
    g_eventsPassedOn.clear();
    send({{0x90, 60, 100}, {0xB4, 7, 64}, {0xB9, 20, 5}});
    ASSERT_EQ(g_eventsPassedOn.size(), 1u);
    EXPECT_EQ(g_eventsPassedOn[0], (std::vector<uint8_t>{0x90, 0xB4, 0xB9}));
    // The last controller is published although no mapping uses it, and with the channel counted
    // from 1: 0xB9 is channel 10.
    IMIDICCEvent& last = *mappings.GetLastEvent();
    EXPECT_EQ(last.GetChannel(), 10);
    EXPECT_EQ(last.GetNumber(), 20);
    EXPECT_EQ(last.GetValue(), 5);

    // Bypass by controller, and off again the same way; other mappings wait meanwhile.
    send({{0xB0, 64, 127}});
    EXPECT_TRUE(effect->GetParams().IsBypassed());
    // Left at what controller value 64 gave. While the bypass is on, the gain's mapping does not
    // act, but the bypass's own mapping still has to, or the controller could not switch it off
    // again.
    const float held = effect->getParameter(1);
    send({{0xB4, 7, 127}});
    EXPECT_FLOAT_EQ(effect->getParameter(1), held);
    // Sent on channel 3, while the bypass was switched on through channel 1. The mapping's channel
    // 0 takes both.
    send({{0xB2, 64, 0}});
    EXPECT_FALSE(effect->GetParams().IsBypassed());
}

TEST_F(EffectFixture, OutputMappingsSendControlChanges)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    CMIDIMappingSet& mappings = effect->GetMIDIMappings();
    // Channel 1 becomes status 0xB0 and channel 16 becomes 0xBF. Channel 0, which means any
    // channel for an input, is sent on the first one.
    struct Case
    {
        int32_t channel;
        uint8_t status;
    } cases[] = {{1, 0xB0}, {16, 0xBF}, {0, 0xB0}};
    for (const Case& c : cases)
    {
        IMIDICCSetting& level = *mappings.GetOutputMappings().GetAt(0);
        level.SetValue(true);
        level.SetChannel(c.channel);
        // 200 & 0x7F is 72. A data byte of a MIDI message must not have its top bit set.
        level.SetNumber(200); // masked to 7 bits
        level.SetMin(-60.0f);
        level.SetMax(0.0f);
        mappings.CommitChanges();
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        // Emptied after the resume, so that anything sent by the resume is not counted.
        g_midiOut.clear();
        // Moves between the ends of the range, so each case gives the poll a changed output to
        // send. The ends map to the controller values 0 and 127.
        product->level = (product->level == 0.0f) ? -60.0f : 0.0f;
        Blocks blocks(2205);
        blocks.Run(effect);
        ASSERT_EQ(g_midiOut.size(), 1u) << c.channel;
        EXPECT_EQ(g_midiOut[0].byteSize, 24);
        EXPECT_EQ(g_midiOut[0].bytes[0], c.status);
        EXPECT_EQ(g_midiOut[0].bytes[1], 200 & 0x7F);
        EXPECT_EQ(g_midiOut[0].bytes[2], product->level == 0.0f ? 127 : 0);
        // Unchanged output: nothing more.
        blocks.Run(effect);
        EXPECT_EQ(g_midiOut.size(), 1u);
    }
}

// Sets one value of each kind that a program chunk carries, then checks the text as well as the
// effect that loaded it. The text pins down the order of the elements and that paramCount counts
// the product's three inputs without the bypass, which has an element of its own.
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
    // Built with the size, since the chunk includes its terminator and the last byte is checked
    // next.
    const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
    EXPECT_EQ(chunk.back(), '\0');
    EXPECT_EQ(chunk.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"", 0), 0u) << chunk;
    EXPECT_NE(chunk.find("<Preset><version>1</version><progName>My Sound</progName><bypass>1</bypass>"
                         "<inputParams><paramCount>3</paramCount><param0>-16</param0>"),
              std::string::npos)
        << chunk;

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

// A bank is loaded, and then a series of broken chunks is refused. The value and the name are
// compared after all the refusals, so a chunk that was half applied before its error was found
// would show.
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
    // Program 2 of the bank, with 0.9 as 32 dB, takes effect at once because the second effect had
    // it selected.
    EXPECT_FLOAT_EQ(second->GetParams().GetCurrentInput(0), 32.0f);
    EXPECT_EQ(ProgramName(second, 1), "Flat");

    const float before = second->GetParams().GetCurrentInput(0);
    const std::string garbage[] = {"not xml at all", "<Presets><Preset0>", std::string("\0\0\0", 3)};
    for (const std::string& g : garbage)
    {
        // Each piece is tried as a bank and as a program, since the flag selects a different
        // document. Empty storage is not involved: the sizes passed are those of the strings.
        EXPECT_EQ(second->setChunk(const_cast<char*>(g.data()), static_cast<int32_t>(g.size()), false), 0);
        EXPECT_EQ(second->setChunk(const_cast<char*>(g.data()), static_cast<int32_t>(g.size()), true), 0);
    }
    EXPECT_EQ(second->setChunk(const_cast<char*>("x"), 0, true), 0);
    EXPECT_FLOAT_EQ(second->GetParams().GetCurrentInput(0), before);
    EXPECT_EQ(ProgramName(second, 1), "Flat");
    EXPECT_EQ(second->getAeffect()->numPrograms, 16);
}

// A chunk can come from anywhere, so its numbers are limited to the inputs' ranges instead of
// being refused. 1000 dB is cut to 40, and input 2, whose range holds nothing but 5, takes 5 for
// the -3.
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
    // Program 2, an active bypass and an input away from its end give the refused documents
    // something to destroy. The chunk taken here is compared byte by byte after each of them.
    effect->setProgram(2);
    effect->setParameter(0, 1.0f);
    effect->setParameter(2, 0.25f);
    void* data = nullptr;
    const int32_t size = effect->getChunk(&data, true);
    const std::string before(static_cast<const char*>(data), static_cast<size_t>(size));
    for (const char* empty : {"<Preset></Preset>", "<Preset><version>1</version></Preset>",
                              "<Preset><version>1</version><inputParams></inputParams></Preset>"})
    {
        EXPECT_EQ(effect->setChunk(const_cast<char*>(empty), static_cast<int32_t>(std::strlen(empty)), true),
                  0)
            << empty;
        // The same text goes through Read, the way an editor's preset takes, to show that both
        // entries refuse it.
        CXMLArchive document("Preset");
        ASSERT_TRUE(document.LoadText(empty, std::strlen(empty)));
        EXPECT_FALSE(effect->Read(document)) << empty;
        // Reset, so that the comparison cannot succeed on the pointer from an earlier call.
        data = nullptr;
        const int32_t now = effect->getChunk(&data, true);
        EXPECT_EQ(before, std::string(static_cast<const char*>(data), static_cast<size_t>(now))) << empty;
    }
    const std::string unnamed = "<Preset><inputParams><param0>7</param0></inputParams></Preset>";
    EXPECT_EQ(effect->setChunk(const_cast<char*>(unnamed.data()), static_cast<int32_t>(unnamed.size()), true),
              1);
    // The single value is applied to input 0, while name and bypass stay with what the program
    // had.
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
    undo.TakeSnapshot();
    effect->setParameter(1, 0.9f);
    effect->setParameter(0, 1.0f);
    undo.TakeSnapshot();
    // The edits before this came from the host's side. What is recorded from here on comes from
    // the undo.
    g_calls.clear();
    ASSERT_TRUE(undo.Undo());
    // The order matters to a host that records automation: the value has to lie between the begin
    // and the end of its edit.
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

    void* data = nullptr;
    const int32_t size = effect->getChunk(&data, true);
    const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));
    // Goes back once more, so that the chunk saved after the redo differs from the current state
    // and loading it has inputs to change.
    ASSERT_TRUE(undo.Undo());
    g_calls.clear();
    ASSERT_EQ(effect->setChunk(const_cast<char*>(chunk.data()), size, true), 1);
    effect->setProgram(3);
    EXPECT_EQ(0, CountCalls(audioMasterAutomate) + CountCalls(audioMasterBeginEdit) +
                     CountCalls(audioMasterUpdateDisplay));
}

// An edit and a new name are written into the selected program and are still there after a visit
// to another one. Numbers outside 0 to 15 select program 0 and do not leave the old one selected.
TEST_F(EffectFixture, ProgramsSwitchStoreAndNameWithinTheHostsBuffers)
{
    CVSTEffect* effect = Make();
    effect->setProgram(2);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 6.0f); // "Loud"
    // Replaces the program's 6 dB by 0 dB, the middle of the range -40..40.
    effect->setParameter(1, 0.5f);
    char longName[] = "A program name of forty characters long!";
    effect->setProgramName(longName);
    effect->setProgram(0);
    // The name was 40 characters long. It is cut where the host's buffer of 24 bytes ends, leaving
    // 23 and the terminator.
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
        // Has to exist before Make, which is when the effect takes its programs from it. The
        // stream's block ends first, so nothing is left unwritten in its buffer.
        std::ofstream file(m_root / "data" / "Presets" / "factory.presets");
        file << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Presets>\n<PresetCount>3</PresetCount>\n"
                "<UserSlotCount>2</UserSlotCount>\n<Preset0><progName>Warm</progName><inputParams>"
                "<param0>3</param0></inputParams></Preset0>\n</Presets>\n";
    }
    CVSTEffect* effect = Make();
    // 3 presets and 2 user slots. Without such a file the count would be 16, as in the
    // construction test.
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
    // Switching programs is recorded by the effect itself, which is why CanUndo holds after one
    // explicit snapshot.
    effect->setProgram(2);
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 6.0f);
    ASSERT_TRUE(undo.CanUndo());
    EXPECT_TRUE(undo.Undo());
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 0.0f);
    EXPECT_TRUE(undo.Redo());
    EXPECT_FLOAT_EQ(effect->GetParams().GetCurrentInput(0), 6.0f);

    // One snapshot more than fit: the states before the loop and i = 0 fall out, i = 1 to 128
    // stay.
    for (int i = 0; i < 129; ++i)
    {
        effect->setParameter(1, static_cast<float>(i) / 200.0f);
        undo.TakeSnapshot();
    }
    // Counts steps, not states. The newest snapshot is the current state, so n kept snapshots
    // allow n - 1 undos.
    int undos = 0;
    while (undo.Undo())
    {
        ++undos;
    }
    EXPECT_EQ(undos, CVSTEffect::kUndoLimit - 1);
    EXPECT_NEAR(effect->getParameter(1), 1.0f / 200.0f, 1e-6); // the oldest kept: i == 1
}

// The settings object is shared by the effects of this fixture and reads its file for the first of
// them. What it holds in memory counts from then on, and an instance follows later changes of the
// defaults while its MIDI default flag is on.
TEST_F(EffectFixture, GlobalPreferencesAreReadByTheFirstInstanceOnly)
{
    CVSTEffect* first = Make();
    const IMIDICCSetting& factory = *first->GetMIDIMappings().GetInputMappings().GetAt(1);
    EXPECT_EQ(factory.GetNumber(), 65);
    EXPECT_FALSE(factory.GetValue());
    EXPECT_FLOAT_EQ(factory.GetMin(), -40.0f);
    EXPECT_FLOAT_EQ(factory.GetMax(), 40.0f);
    // Writes the preferences, so the check below looks at a real file and its removal is a change
    // the second instance could notice.
    ASSERT_TRUE(m_settings->Save());
    const std::string prefs = (m_root / "user" / "global.pref").string();
    std::ifstream in(prefs);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<GlobalSettings>\n    <version>1</version>"), std::string::npos) << text;

    // Changed on disk after the first instance: a second instance does not read it again.
    std::filesystem::remove(prefs);
    CVSTEffect* second = Make();
    EXPECT_FALSE(std::filesystem::exists(prefs));
    EXPECT_EQ(second->GetMIDIMappings().GetInputMappings().GetAt(1)->GetNumber(), 65);

    // Later changes of the defaults reach the instances that follow them.
    CMIDICCSettingList changed(first->GetMIDIMappings().GetInputMappings());
    changed.GetAt(1)->SetNumber(11);
    // With the flag off the second effect keeps its mapping when the defaults change.
    second->GetContext().GetMIDIInputDefaultFlag()->SetValue(false);
    m_settings->SetInputCCDefaults(changed);
    EXPECT_EQ(first->GetMIDIMappings().GetInputMappings().GetAt(1)->GetNumber(), 11);
    EXPECT_EQ(second->GetMIDIMappings().GetInputMappings().GetAt(1)->GetNumber(), 65);
}

// A host that answers 0 to the version query gets no effect. The effects made here are not in the
// fixture's list, so effClose has to end them.
TEST_F(EffectFixture, FactoryRefusesAHostWithoutVersion)
{
    g_version = 0;
    EXPECT_EQ(CreatePluginEffect(nullptr, new CTestProduct, EffectHost, 0x766B3032, nullptr, 20.0, nullptr,
                                 m_services),
              nullptr);
    g_version = 2400;
    AEffect* e = CreatePluginEffect(nullptr, new CTestProduct, EffectHost, 0x766B3032, nullptr, 20.0, nullptr,
                                    m_services);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->uniqueID, 0x766B3032);
    // With no editor the flag is missing, and both editor calls answer 0 and must not reach for a
    // window that is not there.
    EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    EXPECT_EQ(e->dispatcher(e, effEditGetRect, 0, 0, &rect, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f), 0);
    // In VST 2 this call deletes the effect, so e must not be used after it.
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
}

// Hosts automate from their own threads while the audio thread runs; run under ThreadSanitizer too.
TEST_F(EffectFixture, ParametersChangeFromAnotherThreadWhileProcessing)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::atomic<bool> done{false};
    std::thread automation(
        [&]
        {
            char text[64];
            for (int i = 0; i < 3000; ++i)
            {
                // Goes through host indexes 1 to 3, the inputs, and leaves the bypass alone. The
                // reads beside it touch the output and the text of the gain while the blocks
                // change them.
                effect->setParameter(1 + i % 3, static_cast<float>(i % 100) / 100.0f);
                effect->getParameter(4);
                effect->getParameterDisplay(1, text);
            }
            done = true;
        });
    Blocks blocks(64, 0.25f);
    int processed = 0;
    // At least one block, however the threads are scheduled.
    do
    {
        blocks.Run(effect);
        ++processed;
    } while (!done.load());
    automation.join();
    // After the join the result can be predicted again: the first block ramps to 0 dB and the
    // second is settled, so its output equals the input of 0.25.
    effect->setParameter(1, 0.5f); // 0 dB
    blocks.Run(effect);
    blocks.Run(effect);
    EXPECT_GT(processed, 0);
    EXPECT_NEAR(blocks.outLeft[63], 0.25f, 1e-6);
    EXPECT_NEAR(blocks.outRight[0], 0.25f, 1e-6);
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
            // Two conditions keep the loop alive, at least 200 rounds and until the reader sets
            // stop. The limit inside ends it in any case.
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
    // The reader does 200 passes and also waits until the writer has made 200 changes, so that the
    // two run at the same time.
    for (int pass = 0; pass < 200 || changes.load() < 200; ++pass)
    {
        char text[64] = {};
        e->dispatcher(e, effGetProgramName, 0, 0, text, 0.0f);
        // Copied before the same buffer takes the next name.
        const std::string current = text;
        e->dispatcher(e, effGetProgramNameIndexed, pass % 16, 0, text, 0.0f);
        void* chunk = nullptr;
        // Index 1 asks for the program chunk. Its content is not looked at; the call makes the
        // effect read its state while the other thread writes it.
        e->dispatcher(e, effGetChunk, 1, 0, &chunk, 0.0f);
        for (const std::string& seen : {current, std::string(text)})
        {
            // The four names are those programs 0 to 3 start with, and these are the programs the
            // writer selects. Text mixed from an old and a new name would match none.
            if (seen != "Renamed while read" && seen != "Default" && seen != "Flat" && seen != "Loud" &&
                seen != "User" && wrong.size() < 5)
            {
                wrong.push_back(seen);
            }
        }
    }
    stop.store(true);
    host.join();
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

namespace
{
/**
 * Records the thread of every notification and the value its source shows
 * then. Held, its next notification blocks until Release, so the thread that
 * triggered the list keeps the list's lock meanwhile.
 */
class CRecordingListener : public IListener
{
public:
    // The function reads the source's current value. It runs inside OnNotify with the mutex held,
    // so it must not call this listener.
    explicit CRecordingListener(std::function<float()> read) : m_read(std::move(read)) {}

    // The entry is stored before the wait, so a held notification already counts. Waiting gives up
    // the listener's mutex and lets Count and the other methods work meanwhile, while the list
    // that called keeps its own lock.
    void OnNotify() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        threads.push_back(std::this_thread::get_id());
        values.push_back(m_read());
        m_changed.notify_all();
        if (m_hold)
        {
            m_holding = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_hold; });
        }
    }
    // Has to be called before the notification that is to block.
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
    }
    // Returns false after 10 s, so a notification that does not arrive fails the test instead of
    // hanging it.
    bool WaitUntilHolding()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_holding; });
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hold = false;
        }
        // Sent after the lock is gone, so the woken thread can take the mutex at once.
        m_changed.notify_all();
    }

    /** Waits (10 s at most) until `count` notifications arrived; the worker may deliver them. */
    bool WaitForCount(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return values.size() >= count; });
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return values.size();
    }

    /** Read under the listener's lock (Count, WaitForCount) or once no delivery can run. */
    std::vector<std::thread::id> threads;
    std::vector<float> values;

private:
    std::function<float()> m_read;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hold = false;
    bool m_holding = false;
};
} // namespace

// The audio thread never waits for a listener list that another thread holds and runs no listener: it marks
// what changed, and the host's next idle call or the worker's periodic delivery hands each change on once,
// with its latest value.
TEST_F(EffectFixture, ProcessingMarksChangesAndIdleOrWorkerDeliversThem)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    IMIDICCSetting& mapping = *effect->GetMIDIMappings().GetInputMappings().GetAt(1);
    mapping.SetValue(true);
    mapping.SetChannel(0);
    mapping.SetNumber(7);
    mapping.SetMin(-40.0f);
    mapping.SetMax(40.0f);
    mapping.SetCurve(kLinearResponseCurve);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    g_calls.clear();
    // Room for the calls of the three blocks. Otherwise the callback's own push_back could
    // allocate within a measured block and be taken for an allocation of the effect.
    g_calls.reserve(64);

    CHostParamBinding& level = *effect->GetParams().GetOutputBindings().GetBinding(0);
    CHostParamBinding& gain = *effect->GetParams().GetInputBindings().GetBinding(1);
    ICurveEntry& curve = *effect->GetContext().GetCurveEntries()->GetAt(0);
    IMIDICCEvent& lastEvent = *effect->GetMIDIMappings().GetLastEvent();
    CRecordingListener levelListener([&] { return level.GetValue(); });
    CRecordingListener gainListener([&] { return gain.GetValue(); });
    CRecordingListener curveListener(
        [&] { return std::unique_ptr<IParamFunction>(curve.GetValue())->GetValue(0.0f); });
    CRecordingListener eventListener([&] { return static_cast<float>(lastEvent.GetValue()); });
    level.GetChangeNotifier()->AddListener(&levelListener);
    gain.GetChangeNotifier()->AddListener(&gainListener);
    curve.GetChangeNotifier()->AddListener(&curveListener);
    lastEvent.GetChangeNotifier()->AddListener(&eventListener);

    // Two other threads hold the lists of the output and the input the blocks change.
    levelListener.Hold();
    gainListener.Hold();
    // Each holder delivers one notification of its own, which is the first entry of its listener
    // and is included in the counts further down.
    std::thread levelHolder([&] { level.NotifyValueChanged(); });
    std::thread gainHolder([&] { gain.NotifyValueChanged(); });
    ASSERT_TRUE(levelListener.WaitUntilHolding());
    ASSERT_TRUE(gainListener.WaitUntilHolding());

    VstMidiEvent controller{};
    controller.type = kVstMidiType;
    controller.byteSize = 24;
    // Channel 4, which the mapping accepts because its channel is 0.
    controller.midiData[0] = static_cast<char>(0xB3);
    controller.midiData[1] = 7;
    std::vector<unsigned char> eventBlock(sizeof(VstEvents) + sizeof(VstEvent*));
    auto* events = reinterpret_cast<VstEvents*>(eventBlock.data());
    events->numEvents = 1;
    events->events[0] = reinterpret_cast<VstEvent*>(&controller);
    Blocks blocks(2205); // one output poll per block
    const float levels[] = {-50.0f, -40.0f, -30.0f};
    const int controls[] = {100, 101, 102};
    // Written by the audio thread and read after the join, which makes a plain integer enough.
    int64_t allocations = 0;
    std::promise<void> finished;
    std::thread audio(
        [&]
        {
            for (int i = 0; i < 3; ++i)
            {
                product->level = levels[i];
                controller.midiData[2] = static_cast<char>(controls[i]);
                e->dispatcher(e, effProcessEvents, 0, 0, events, 0.0f);
                // Begins after the event call, so what is counted is the processing of the block
                // alone.
                CAllocationScope scope;
                blocks.Run(effect);
                allocations += scope.GetCount();
            }
            finished.set_value();
        });
    // A limited wait: if the audio thread is stuck behind a held list, the test finds out here and
    // can still free it.
    const bool completed =
        finished.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Released whatever the result, since the joins below could otherwise wait forever.
    levelListener.Release();
    gainListener.Release();
    // Taken before the join, after which a thread object no longer gives the id.
    const std::thread::id audioThread = audio.get_id();
    audio.join();
    levelHolder.join();
    gainHolder.join();
    // Checked after all three joins, because a failed ASSERT leaves the function, and a thread
    // object destroyed while joinable ends the program.
    ASSERT_TRUE(completed) << "the audio thread waited for a listener list held by another thread";
    EXPECT_EQ(0, allocations);

    // The host still hears of every changed output from the audio thread, as VST 2 hosts expect.
    EXPECT_EQ(3, CountCalls(audioMasterAutomate, 4));

    // The idle call, or the worker's delivery before it, hands the changes on, the last one with the
    // value of the last block (the level and the gain after their holders' own notifications). A slow
    // audio thread may see the worker deliver between blocks as well.
    const float gainDb = static_cast<float>(controls[2]) / 127.0f * 80.0f - 40.0f;
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    // Two entries for the level and the gain, of which the first came from the holder thread. The
    // curve and the controller event had no holder, so one is enough.
    ASSERT_TRUE(levelListener.WaitForCount(2));
    ASSERT_TRUE(gainListener.WaitForCount(2));
    ASSERT_TRUE(curveListener.WaitForCount(1));
    ASSERT_TRUE(eventListener.WaitForCount(1));
    // Once delivered, nothing changed since: neither the next idle call nor the worker delivers anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const size_t counts[] = {levelListener.Count(), gainListener.Count(), curveListener.Count(),
                             eventListener.Count()};
    e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The listeners are local objects and must leave the lists before the function ends. After
    // this the vectors can be read without their lock.
    level.GetChangeNotifier()->RemoveListener(&levelListener);
    gain.GetChangeNotifier()->RemoveListener(&gainListener);
    curve.GetChangeNotifier()->RemoveListener(&curveListener);
    lastEvent.GetChangeNotifier()->RemoveListener(&eventListener);

    EXPECT_EQ(counts[0], levelListener.values.size());
    EXPECT_EQ(counts[1], gainListener.values.size());
    EXPECT_EQ(counts[2], curveListener.values.size());
    EXPECT_EQ(counts[3], eventListener.values.size());
    for (const CRecordingListener* listener : {&levelListener, &gainListener, &curveListener, &eventListener})
    {
        for (std::thread::id thread : listener->threads)
        {
            EXPECT_NE(audioThread, thread) << "a listener ran on the audio thread";
        }
    }
    // One delivery per block at most: the marks coalesce.
    EXPECT_LE(levelListener.values.size(), 4u);
    EXPECT_LE(gainListener.values.size(), 4u);
    EXPECT_LE(curveListener.values.size(), 3u);
    EXPECT_LE(eventListener.values.size(), 3u);
    // However many deliveries there were, the last has to show the state after the third block.
    EXPECT_NEAR(levels[2], levelListener.values.back(), 1e-3f);
    EXPECT_NEAR(gainDb, gainListener.values.back(), 1e-3f);
    EXPECT_NEAR(gainDb, curveListener.values.back(), 1e-3f);
    EXPECT_EQ(static_cast<float>(controls[2]), eventListener.values.back());
}

namespace
{
/** An editor whose window always opens. */
class COpeningEditor : public AEffEditor
{
public:
    using AEffEditor::AEffEditor;
    // The result 1 tells the effect that the window is open, whatever the base class answers.
    intptr_t open(void* ptr) override
    {
        AEffEditor::open(ptr);
        return 1;
    }
};
} // namespace

// While the editor is open the host's idle calls deliver what the blocks marked, so the blocks ask nothing of
// the worker; once it closes the worker delivers again, at once what the idle calls left.
TEST_F(EffectFixture, WithTheEditorOpenTheIdleCallsDeliverAndTheBlocksDoNotWakeTheWorker)
{
    auto* product = new CTestProduct;
    CVSTEffect* effect = Make(product);
    // An effect from Make has no editor, so one is set before the host can open it.
    effect->SetEditorAdapter(new COpeningEditor(effect));
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    // Gives the test the worker thread, whose count of wake requests is compared before and after
    // the blocks.
    CWorkerThreadHolder holder;
    const CTaskThread& worker = *holder.Get();
    CHostParamBinding& level = *effect->GetParams().GetOutputBindings().GetBinding(0);
    CRecordingListener levelListener([&] { return level.GetValue(); });
    level.GetChangeNotifier()->AddListener(&levelListener);
    ASSERT_EQ(1, e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f));

    // Sound for twelve poll periods, every one changing the level, and an idle call after every third.
    Blocks blocks(2205);
    const uint64_t wakesBefore = worker.GetWakeRequestCount();
    size_t idleCalls = 0;
    for (int i = 0; i < 12; ++i)
    {
        // Runs from -59 to -48 in steps of 1 dB, so each poll finds a new level to mark.
        product->level = -59.0f + static_cast<float>(i);
        blocks.Run(effect);
        if (i % 3 == 2)
        {
            e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
            ++idleCalls;
            // Three changes lie between two idle calls and arrive as one notification with the
            // latest level. Twelve blocks therefore give four.
            EXPECT_EQ(idleCalls, levelListener.Count());
            EXPECT_NEAR(product->level, levelListener.values.back(), 1e-3f);
        }
    }
    EXPECT_EQ(0u, worker.GetWakeRequestCount() - wakesBefore) << "with " << idleCalls << " idle calls";
    for (std::thread::id thread : levelListener.threads)
    {
        EXPECT_EQ(std::this_thread::get_id(), thread) << "the worker delivered while the editor was open";
    }

    // A change no idle call took: the worker delivers it once the editor is closed, without another block.
    product->level = -20.0f;
    blocks.Run(effect);
    // Closing hands the delivery back to the worker. The block before it left a mark that no idle
    // call took.
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
    ASSERT_TRUE(levelListener.WaitForCount(idleCalls + 1));
    level.GetChangeNotifier()->RemoveListener(&levelListener);
    // The last notification has to come from another thread than this one, which made the idle
    // calls.
    EXPECT_NE(std::this_thread::get_id(), levelListener.threads.back());
    EXPECT_NEAR(-20.0f, levelListener.values.back(), 1e-3f);
}

// An edit from the plug-in's side reaches the host framed by a begin and an end. SetValue frames
// itself when no gesture is open. Between BeginChange and EndChange it adds nothing but its value,
// so two values give one begin, two automations and one end. Three generations have to agree on
// this.
TEST_F(EffectFixture, EveryBindingChangeReachesTheHostAsAnEditFramedByItsOwnGestureOrOne)
{
    for (const SGenerationProfile* profile :
         {&GenerationProfiles::Current, &early2007::AnalyzerProfile, &older::DecemberProfile})
    {
        m_services.profile = profile;
        // The effects of earlier rounds still exist and share g_calls, which is why it is cleared
        // before each step and the idle ones are left alone.
        CVSTEffect* effect = Make();
        CHostParamBinding* gain = effect->GetParams().GetInputBindings().GetBinding(1);
        // Outside a gesture (a pad, a key): an edit of its own.
        g_calls.clear();
        gain->SetValue(20.0f);
        EXPECT_EQ((std::vector<int32_t>{audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit}),
                  CallsOf(1))
            << profile->name;
        EXPECT_FLOAT_EQ(0.75f, effect->getParameter(1)) << profile->name;
        // Inside a gesture, the values between its begin and end.
        g_calls.clear();
        gain->BeginChange();
        gain->SetValue(-20.0f);
        gain->SetValue(-10.0f);
        gain->EndChange();
        EXPECT_EQ((std::vector<int32_t>{audioMasterBeginEdit, audioMasterAutomate, audioMasterAutomate,
                                        audioMasterEndEdit}),
                  CallsOf(1))
            << profile->name;
    }
}

// Older generations record no program changes and give the context no history. The count is
// compared with its own start, not with 0, so the check does not depend on what construction
// leaves there. The current profile then shows that the same program change is recorded there.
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

namespace
{
/** A product that throws where the test asks it to. */
class CThrowingProduct : public CTestProduct
{
public:
    enum class EWhere
    {
        Nowhere,
        Pins,
        Process,
        TailSize
    };
    explicit CThrowingProduct(EWhere where) : m_where(where) {}
    const IPinsInfo& GetPins() const override
    {
        // Thrown while the effect is being made, as the pins are needed for its channel counts.
        if (m_where == EWhere::Pins)
        {
            throw std::runtime_error("pins");
        }
        return CTestProduct::GetPins();
    }
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        if (m_where == EWhere::Process)
        {
            throw std::bad_alloc();
        }
        CTestProduct::Process(inputs, outputs, count, sources);
    }
    int32_t GetTailSize() const override
    {
        if (m_where == EWhere::TailSize)
        {
            // An int, so a handler for std::exception does not catch it and the entry point needs
            // one that takes everything.
            throw 7;
        }
        return 5;
    }

private:
    EWhere m_where;
};
} // namespace

// Exceptions must not pass into the host, whose code may not be C++. Each entry point turns them
// into a plain answer: no effect from the factory, 0 from the dispatcher and a return from the
// process calls. The product throws in one chosen place, and afterwards the effect must still
// close normally.
TEST_F(EffectFixture, NoExceptionCrossesAnEntryPoint)
{
    using EWhere = CThrowingProduct::EWhere;
    EXPECT_EQ(CreatePluginEffect(nullptr, new CThrowingProduct(EWhere::Pins), EffectHost, 1, nullptr, 20.0,
                                 nullptr, m_services),
              nullptr);

    AEffect* e = CreatePluginEffect(nullptr, new CThrowingProduct(EWhere::TailSize), EffectHost, 1, nullptr,
                                    20.0, nullptr, m_services);
    ASSERT_NE(e, nullptr);
    // The product's own answer would be 5, so 0 shows that the exception was caught and replaced.
    EXPECT_EQ(e->dispatcher(e, effGetTailSize, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);

    e = CreatePluginEffect(nullptr, new CThrowingProduct(EWhere::Process), EffectHost, 1, nullptr, 20.0,
                           nullptr, m_services);
    ASSERT_NE(e, nullptr);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> left(64, 0.5f), right(64, 0.5f);
    // The same buffers serve as input and output. No sample is checked, as returning from the
    // calls is the whole test.
    float* channels[2] = {left.data(), right.data()};
    e->processReplacing(e, channels, channels, 64);
    e->process(e, channels, channels, 64);
    EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 1);
}

namespace
{
/** Records the announced largest block and the largest block the effect handed over. */
class CBlockSizeProbe : public CTestProduct
{
public:
    // Called on suspended effects when the size changes, and again at a resume, so announced holds
    // the latest size the product may rely on.
    void SetMaxBlockSize(int32_t count) override
    {
        CTestProduct::SetMaxBlockSize(count);
        announced = count;
    }
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList* sources) override
    {
        // Keeps the maximum over all calls since a test last set it to 0.
        largest = std::max(largest, count);
        CTestProduct::Process(inputs, outputs, count, sources);
    }
    int32_t announced = 0;
    int32_t largest = 0;
};
} // namespace

// A product prepares for the announced size and must not be given more. Larger blocks are cut up,
// and the cuts must not be heard: a ramp belongs to the host's block and runs on across the
// slices.
TEST_F(EffectFixture, BlocksLargerThanAnnouncedRunInSlicesWithTheRampGoingOn)
{
    auto* product = new CBlockSizeProbe;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    e->dispatcher(e, effSetBlockSize, 0, 64, nullptr, 0.0f);
    EXPECT_EQ(product->announced, 64);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(product->announced, 64);
    Blocks blocks(1000);
    blocks.Run(effect);

    effect->setParameter(1, 0.625f); // 0 dB to 10 dB across the next block
    product->largest = 0;
    const int before = product->processCalls;
    blocks.Run(effect);
    EXPECT_EQ(product->largest, 64);
    // 15 slices of 64 make 960 frames, and a sixteenth takes the other 40.
    EXPECT_EQ(product->processCalls - before, 16);
    // 63, 64 and 65 lie around the first cut, where a ramp restarted in each slice would jump. The
    // expected gain at sample i is 10 * i / 1000 dB.
    for (int32_t i : {0, 63, 64, 65, 500, 936, 999})
    {
        EXPECT_NEAR(blocks.outLeft[i], 0.5f * Db(10.0f * i / 1000.0f), 2e-5) << i;
    }
    blocks.Run(effect);
    EXPECT_NEAR(blocks.outRight[999], 0.5f * Db(10.0f), 1e-5);

    // The accumulating form slices alike and adds.
    std::fill(blocks.outLeft.begin(), blocks.outLeft.end(), 1.0f);
    float* in[2] = {blocks.left.data(), blocks.right.data()};
    float* out[2] = {blocks.outLeft.data(), blocks.outRight.data()};
    product->largest = 0;
    e->process(e, in, out, 1000);
    EXPECT_EQ(product->largest, 64);
    EXPECT_NEAR(blocks.outLeft[999], 1.0f + 0.5f * Db(10.0f), 1e-5);

    // While running a new size waits for the next resume; larger blocks are sliced meanwhile.
    e->dispatcher(e, effSetBlockSize, 0, 512, nullptr, 0.0f);
    EXPECT_EQ(product->announced, 64);
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(product->announced, 512);

    // Hostile sizes: none means the modules' default, a huge one is bounded.
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    // Suspended again, so both sizes reach the product without a resume. The limit keeps a host's
    // huge number from turning into huge buffers.
    e->dispatcher(e, effSetBlockSize, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(product->announced, IDSPModule::kDefaultMaxBlockSize);
    e->dispatcher(e, effSetBlockSize, 0, 1 << 30, nullptr, 0.0f);
    EXPECT_EQ(product->announced, CVSTEffect::kLargestPreparedBlock);
}

// Fields are read one by one, and one that is not a number leaves the others to be applied. The
// document has no input values, so a MIDI section is content enough for the state to be accepted.
TEST_F(EffectFixture, AMappingWithAnUnreadableNumberKeepsItsOtherFields)
{
    CVSTEffect* effect = Make();
    IMIDICCSetting& gain = *effect->GetMIDIMappings().GetInputMappings().GetAt(1);
    // A value unlike the range's own maximum of 40, so that a kept field can be told from one set
    // back to its default.
    gain.SetMax(7.0f);
    const std::string chunk =
        "<Preset><MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings><setting1><channel>3</channel>"
        "<version>1</version><number>21</number><enabled>1</enabled><curve>Linear</curve><min>-6</min>"
        "<max>nan</max></setting1><setting2><channel>nan</channel><number>22</number></setting2>"
        "</MIDIInputSettings></Preset>";
    ASSERT_EQ(effect->setChunk(const_cast<char*>(chunk.data()), static_cast<int32_t>(chunk.size()), true), 1);
    EXPECT_EQ(gain.GetChannel(), 3);
    EXPECT_EQ(gain.GetNumber(), 21);
    EXPECT_TRUE(gain.GetValue());
    EXPECT_EQ(gain.GetMin(), -6.0f);
    EXPECT_EQ(gain.GetMax(), 7.0f) << "the unreadable field keeps its value";
    const IMIDICCSetting& mode = *effect->GetMIDIMappings().GetInputMappings().GetAt(2);
    EXPECT_EQ(mode.GetNumber(), 22);
    // The audio thread sees the record without a commit.
    EXPECT_EQ(effect->GetMIDIMappings().AcquireSnapshot().inputs[1].number, 21);
}

namespace
{
/** A product whose latency is one sample per kilohertz of its rate. */
class CRateLatencyProduct : public CTestProduct
{
public:
    // The latency is cut to whole samples, 44100 / 1000 giving 44. Clearing the gain here makes it
    // visible whether the parameters were handed over again after the initialisation.
    void OnInitialize(const IConstValueArray&) override
    {
        m_latency = static_cast<int32_t>(m_sampleRate / 1000.0);
        ++initializations;
        handedGainDb = 0.0f;
    }
    // Keeps the first input, the gain in dB, as it arrived.
    void SetParameters(const IConstValueArray& values) override
    {
        handedGainDb = values.GetValue(0);
        CTestProduct::SetParameters(values);
    }
    int initializations = 0;
    float handedGainDb = 0.0f;
};
} // namespace

// A new rate means initialising the product again, which changes its latency. Suspended, this
// happens at once. Running, it waits for the next resume, and since the host has read the old
// delay by then, it is told with audioMasterIOChanged.
TEST_F(EffectFixture, TheLatencyFollowsTheSampleRateAtOnceAndTheHostHearsOfAChangeWhileRunning)
{
    auto* product = new CRateLatencyProduct;
    CVSTEffect* effect = Make(product);
    AEffect* e = effect->getAeffect();
    EXPECT_EQ(e->initialDelay, 44);
    effect->setParameter(1, 0.625f);

    // Suspended: the rate applies at once, with the current inputs; the host reads the delay itself.
    g_calls.clear();
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(e->initialDelay, 96);
    EXPECT_EQ(product->GetSampleRate(), 96000.0);
    // 10 dB, set before the rate changed. A product that was initialised without getting its
    // inputs again would still show 0.
    EXPECT_EQ(product->handedGainDb, effect->GetParams().GetCurrentInput(0));
    EXPECT_NE(product->handedGainDb, 0.0f);
    e->dispatcher(e, effSetBlockSizeAndSampleRate, 0, 512, nullptr, 32000.0f);
    EXPECT_EQ(e->initialDelay, 32);
    const int before = product->initializations;
    // Not a usable rate, so the product is not initialised again and keeps its 32000 Hz.
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(product->initializations, before);
    EXPECT_EQ(e->initialDelay, 32);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(e->initialDelay, 32);
    // The delay has not changed between the last rate and this resume, so there is nothing to
    // tell.
    EXPECT_EQ(CountCalls(audioMasterIOChanged), 0);

    // Running: the product keeps its rate until the next resume, which tells the host of the new delay.
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    // The request for 48000 is held back, so rate and delay still fit the sound being processed.
    EXPECT_EQ(product->GetSampleRate(), 32000.0);
    EXPECT_EQ(e->initialDelay, 32);
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(e->initialDelay, 48);
    EXPECT_EQ(CountCalls(audioMasterIOChanged), 1);
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
}
