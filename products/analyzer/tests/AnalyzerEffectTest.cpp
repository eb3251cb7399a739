// The two analyzer products inside the plug-in effect, driven through the
// host's binary interface as a host drives a deliverable.
#include "core/CProductPaths.h"
#include "params/CurveFunctionsRegistration.h"
#include "params/ParamsRegistration.h"
#include "plugin/CGlobalSettings.h"
#include "plugin/SLibraryServices.h"
#include "plugin/vst/CreatePluginEffect.h"
#include "plugin/vst/VstInterface.h"
#include "products/analyzer/CSpectrumAnalyzerModule.h"
#include "products/analyzer/CStereoSpectrumAnalyzerModule.h"
#include "products/analyzer/LumbraeProduct.h"
#include "testing/CAllocationScope.h"
#include "testing/DSPTestSupport.h"
#include "testing/SpokenRecording.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace dsptest;

namespace
{
// One audioMasterAutomate call as the host received it: the host's parameter index and the value
// from the float argument.
struct Automation
{
    int32_t index;
    float value;
};
// Global because Host is a plain function that cannot reach the fixture. It outlives each test, so
// SetUp empties it.
std::vector<Automation> g_automation;

// The host side of the binary interface. It reports version 2400, records automation for the tests
// to inspect and answers every other opcode with 0, which tells the effect that the request is not
// supported.
intptr_t Host(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt)
{
    if (opcode == audioMasterVersion)
    {
        return 2400;
    }
    if (opcode == audioMasterAutomate)
    {
        g_automation.push_back({index, opt});
    }
    return 0;
}

// Builds effects the way a host does and owns all they depend on. The services hold raw pointers
// to the paths and the settings, so both must outlive the effects. TearDown closes the effects
// first, and the members are destroyed only after it has run.
class AnalyzerEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterParamsClasses();
        RegisterCurveFunctionClasses();
        g_automation.clear();
        // The host's own record must not allocate inside the audio-thread checks.
        g_automation.reserve(1 << 20);
        // The process id and the test's name give each test its own directory, so test processes
        // running side by side do not delete each other's files.
        m_root = std::filesystem::temp_directory_path() /
                 ("analyzer-effect-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root / "data");
        std::filesystem::create_directories(m_root / "user");
        m_paths = std::make_unique<CProductPaths>((m_root / "data").c_str(), (m_root / "user").c_str());
        // The settings are built on the paths object, so the paths must exist first. The member
        // order also destroys the settings before the paths.
        m_settings = std::make_unique<CGlobalSettings>(m_paths.get());
        m_services.paths = m_paths.get();
        m_services.globalSettings = m_settings.get();
    }
    void TearDown() override
    {
        // Effects are closed while the paths, settings and directories they were given still
        // exist. Removing the directories comes last.
        for (AEffect* effect : m_effects)
        {
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
        std::filesystem::remove_all(m_root);
    }

    // Returns a running effect, or null when creation fails. The fixture keeps the pointer and
    // closes it in TearDown, so a test must not close it itself.
    AEffect* Make(bool stereo)
    {
        // The casts give both branches one type, since the conditional operator cannot join
        // pointers to two different module classes.
        IDSPModule* product = stereo ? static_cast<IDSPModule*>(new CStereoSpectrumAnalyzerModule())
                                     : static_cast<IDSPModule*>(new CSpectrumAnalyzerModule());
        AEffect* effect =
            CreatePluginEffect(nullptr, product, Host, stereo ? kLumbraeStereoUniqueId : kLumbraeMonoUniqueId,
                               nullptr, 20.0, &GetLumbraeDescription(), m_services);
        if (effect != nullptr)
        {
            // Recorded before anything else is called, so TearDown closes the effect even if an
            // assertion ends the test early.
            m_effects.push_back(effect);
            // The rate travels in the float argument and the block size in the integer one. Both
            // are set before effMainsChanged switches processing on, because a host changes them
            // only while the effect is suspended.
            effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
            effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
            effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        }
        return effect;
    }

    static std::string ParamName(AEffect* effect, int32_t index)
    {
        // Zeroed, so a call that writes nothing reads as an empty name. The 64 bytes leave ample
        // room for the 23 characters of a host name.
        char text[64] = {};
        effect->dispatcher(effect, effGetParamName, index, 0, text, 0.0f);
        return text;
    }

    /** Runs `left` (and `right`, or `left` again) through processReplacing in blocks; the outputs. */
    static std::vector<std::vector<float>> Run(AEffect* effect, const std::vector<float>& left,
                                               const std::vector<float>* right = nullptr, int32_t block = 512)
    {
        // Two channels are passed to the mono effect as well, although it declares one input, so
        // one helper serves both products.
        std::vector<std::vector<float>> outputs(2, std::vector<float>(left.size()));
        const std::vector<float>& r = right != nullptr ? *right : left;
        for (size_t first = 0; first < left.size(); first += block)
        {
            // The last block may be short: 1000 samples in blocks of 512 run as 512 and 488.
            const int32_t count = static_cast<int32_t>(std::min<size_t>(block, left.size() - first));
            // The interface takes writable pointers, so the effect gets copies and the caller's
            // vectors stay intact for comparison with the output.
            std::vector<float> l(left.begin() + first, left.begin() + first + count);
            std::vector<float> rr(r.begin() + first, r.begin() + first + count);
            float* in[2] = {l.data(), rr.data()};
            float* out[2] = {outputs[0].data() + first, outputs[1].data() + first};
            effect->processReplacing(effect, in, out, count);
        }
        return outputs;
    }

    std::filesystem::path m_root;
    std::unique_ptr<CProductPaths> m_paths;
    std::unique_ptr<CGlobalSettings> m_settings;
    SLibraryServices m_services;
    std::vector<AEffect*> m_effects;
};
} // namespace

TEST_F(AnalyzerEffectTest, MonoHostsOneChannelWithItsParameters)
{
    AEffect* effect = Make(false);
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(0x78323538, effect->uniqueID);
    // Index 0 is the bypass, 1 to 20 are the module's inputs and 21 to 29 its outputs. A module
    // input therefore sits at its own index plus one.
    EXPECT_EQ(1 + 20 + 9, effect->numParams);
    EXPECT_EQ(1, effect->numInputs);
    EXPECT_EQ("Bypass", ParamName(effect, 0));
    EXPECT_EQ("Precision", ParamName(effect, 1));
    EXPECT_EQ("Center Pitch Amount ", ParamName(effect, 1 + CSpectrumAnalyzerModule::InputCenterPitchAmount));
    EXPECT_EQ("OUT:Center Freq", ParamName(effect, 21));
    EXPECT_EQ("OUT:Trans. Max Pitch", ParamName(effect, 29));
    char name[64] = {};
    effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f);
    EXPECT_STREQ("Torvane's Lumbrae Pro", name);
}

TEST_F(AnalyzerEffectTest, StereoHas48HostParametersAndCombinedOutputs)
{
    AEffect* effect = Make(true);
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(0x38753373, effect->uniqueID);
    // One bypass, 20 shared inputs and three groups of nine outputs: left from 21, right from 30
    // and combined from 39, ending at 47.
    EXPECT_EQ(48, effect->numParams);
    EXPECT_EQ(2, effect->numInputs);
    EXPECT_EQ("OUT:Center Freq (L)", ParamName(effect, 21));
    EXPECT_EQ("OUT:Center Freq (R)", ParamName(effect, 30));
    EXPECT_EQ("OUT:Center Freq (LR)", ParamName(effect, 39));
    // Host names are cut to 23 characters.
    EXPECT_EQ("OUT:Trans. Max Pitch (L", ParamName(effect, 47));
}

TEST_F(AnalyzerEffectTest, RecordingPassesThroughUnchangedAndOutputsStayNormalised)
{
    const std::vector<float> recording =
        SpokenRecording("The analyzer listens and passes the sound on.", 44100);
    // Stops here when no usable recording was made, since the comparisons below would pass on an
    // empty one.
    ASSERT_GT(recording.size(), 20000u) << "espeak-ng and sox make the test recording";
    for (bool stereo : {false, true})
    {
        AEffect* effect = Make(stereo);
        ASSERT_NE(nullptr, effect);
        // The right channel gets a different level, so swapped or mixed channels would fail the
        // comparison.
        std::vector<float> quieter(recording);
        for (float& sample : quieter)
        {
            sample *= 0.25f;
        }
        // Dropped once the effect is set up. It is not cleared between the two runs below, so the
        // range checks cover the automation of both.
        g_automation.clear();
        const auto outputs = Run(effect, recording, &quieter);
        EXPECT_EQ(recording, outputs[0]) << stereo;
        if (stereo)
        {
            EXPECT_EQ(quieter, outputs[1]);
        }
        // The pitch outputs leave their declared ranges through the transforms;
        // the host still sees normalised values only.
        effect->setParameter(effect, 1 + CSpectrumAnalyzerModule::InputCenterPitchOffset, 1.0f);
        Run(effect, recording, &quieter);
        // Without this the loop below would pass on an empty record.
        ASSERT_FALSE(g_automation.empty());
        bool sawOutput = false;
        for (const Automation& automation : g_automation)
        {
            EXPECT_GE(automation.value, 0.0f) << automation.index;
            EXPECT_LE(automation.value, 1.0f) << automation.index;
            // Indices above 20 are the module's outputs, which shows that measured values, and not
            // only inputs, reached the host.
            sawOutput = sawOutput || automation.index > 20;
        }
        EXPECT_TRUE(sawOutput);
        for (int32_t i = 0; i < effect->numParams; ++i)
        {
            const float value = effect->getParameter(effect, i);
            // Both comparisons are false for NaN, so a NaN fails here too.
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << i << " " << value;
        }
    }
}

TEST_F(AnalyzerEffectTest, ProgramChunkKeepsTheSettings)
{
    for (bool stereo : {false, true})
    {
        AEffect* first = Make(stereo);
        ASSERT_NE(nullptr, first);
        first->setParameter(first, 1 + CSpectrumAnalyzerModule::InputPrecision, 1.0f);
        first->setParameter(first, 1 + CSpectrumAnalyzerModule::InputSlope, 0.75f);
        first->setParameter(first, 1 + CSpectrumAnalyzerModule::InputMaxPitchReverse, 1.0f);
        std::vector<float> before;
        // Covers the bypass and the 20 inputs. The outputs from 21 on are results of the analysis
        // and not settings.
        for (int32_t i = 0; i <= 20; ++i)
        {
            before.push_back(first->getParameter(first, i));
        }
        void* data = nullptr;
        // Index 1 asks for the current program instead of the whole bank. The call returns the
        // size and leaves a pointer to memory that belongs to the effect.
        const intptr_t size = first->dispatcher(first, effGetChunk, 1, 0, &data, 0.0f);
        ASSERT_GT(size, 1);
        // Copied with its explicit size, because the chunk may contain zero bytes and its memory
        // is the first effect's.
        const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));

        AEffect* second = Make(stereo);
        ASSERT_NE(nullptr, second);
        EXPECT_EQ(1, second->dispatcher(second, effSetChunk, 1, size, const_cast<char*>(chunk.data()), 0.0f));
        for (int32_t i = 0; i <= 20; ++i)
        {
            EXPECT_FLOAT_EQ(before[static_cast<size_t>(i)], second->getParameter(second, i)) << i;
        }
        void* again = nullptr;
        const intptr_t againSize = second->dispatcher(second, effGetChunk, 1, 0, &again, 0.0f);
        // Saving what was just loaded must give the same bytes, which also catches a setting that
        // loads slightly altered.
        EXPECT_EQ(chunk, std::string(static_cast<const char*>(again), static_cast<size_t>(againSize)));
        // The restored settings reach the analysis: Precision 10 is N = 16384.
        Run(second, Sine(1000.0, 44100.0, 2048));
    }
}

TEST_F(AnalyzerEffectTest, SteadyProcessingAndPrecisionChangesDoNotAllocate)
{
    for (bool stereo : {false, true})
    {
        AEffect* effect = Make(stereo);
        ASSERT_NE(nullptr, effect);
        const std::vector<float> tone = Sine(440.0, 44100.0, 512, 0.5);
        // All buffers are allocated before the counting starts, so the test itself adds nothing to
        // the count.
        std::vector<float> left(tone), right(tone), outLeft(512), outRight(512);
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        // Warm up: the first polls publish the curves into their holders.
        for (int32_t i = 0; i < 400; ++i)
        {
            effect->processReplacing(effect, in, out, 512);
        }
        // From here on nothing may allocate, including setParameter and the host's record, which
        // has its room reserved in SetUp.
        CAllocationScope scope;
        // The order moves the precision both up and down, from the smallest transform to the
        // largest and back. The 200 blocks after each change are 102400 samples, more than six of
        // the largest transforms of 16384.
        for (float precision : {0.0f, 1.0f, 0.5f, 0.9f})
        {
            effect->setParameter(effect, 1 + CSpectrumAnalyzerModule::InputPrecision, precision);
            for (int32_t i = 0; i < 200; ++i)
            {
                effect->processReplacing(effect, in, out, 512);
            }
        }
        EXPECT_EQ(0, scope.GetCount()) << (stereo ? "stereo" : "mono");
    }
}
