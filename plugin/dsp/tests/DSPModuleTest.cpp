/*
 * Checks what the module base class does for its modules: applying defaults in Initialize, running
 * them on silence until their tail has passed, and answering shared empty lists where a module
 * offers nothing. A probe module records the calls it gets from the base. The descriptions of
 * pins, parameters and modules are checked on real building blocks too. A limiter closes the file:
 * its own handling of silence must match the base's bit for bit, including its internal state.
 */
#include "testing/DSPTestSupport.h"

#include "params/CParamInfo.h"
#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CParamInfoPtrList.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/IPresetList.h"
#include "plugin/dsp/dynamics/CBrickwallLimiter.h"
#include "plugin/dsp/filters/CPeakFilter.h"
#include "plugin/dsp/meters/CPeakMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace dsptest;

namespace
{
/** A module that records what the base calls and writes 1.0 when it processes. */
class CProbeModule : public CDSPModule
{
public:
    // The tables are static, so the descriptions assigned to each probe stay valid for as long as
    // the program runs and are shared by all probes. Their defaults, 2 for the setup and 4 and 5
    // for the inputs, are the values the tests expect back.
    explicit CProbeModule(int32_t tail)
    {
        m_tailSize = tail;
        static const CParamInfo s_setup[1] = {CParamInfo("Mode", ParamTypeInteger, 0.0f, 3.0f, 2.0f)};
        static const CParamInfo s_inputs[2] = {CParamInfo("A", ParamTypeReal, 0.0f, 10.0f, 4.0f),
                                               CParamInfo("B", ParamTypeReal, 0.0f, 10.0f, 5.0f)};
        static const CParamInfoPtrList s_setupList(1, s_setup);
        static const CParamInfoPtrList s_inputList(2, s_inputs);
        m_setupParameters.Assign(s_setupList);
        m_inputParameters.Assign(s_inputList);
    }

    IDSPModule* Clone() const override { return new CProbeModule(*this); }
    const IModuleInfo& GetDescription() const override
    {
        static const CModuleInfo s_info("Probe", "1", nullptr, nullptr);
        return s_info;
    }
    const IPinsInfo& GetPins() const override
    {
        static const CPinsInfo s_pins(2, 1);
        return s_pins;
    }
    void Process(const IAudioChannelList& inputs, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList*) override
    {
        ++processCalls;
        lastInputCount = inputs.GetCount();
        for (int32_t i = 0; i < count; ++i)
        {
            const IAudioChannel& in = inputs.GetChannel(0);
            // Uses the stride because silent inputs have stride 0 and must not be read as a plain
            // array.
            inputSum += in.GetData()[i * in.GetStride()];
            // A constant 1 tells a processed block from one that the base filled with zeros.
            outputs.GetChannel(0).GetData()[i] = 1.0f;
        }
    }
    void SetParameters(const IConstValueArray& values) override
    {
        ++setParametersCalls;
        lastValues = CValueVector(values);
    }
    // Adds up the samples the base skips; past the tail it makes this call in place of Process.
    void SkipSamples(int32_t count) override { skipped += count; }
    void OnInitialize(const IConstValueArray& setup) override { setupValues = CValueVector(setup); }
    void ResetState() override { ++resets; }

    int32_t processCalls = 0;
    int32_t lastInputCount = 0;
    double inputSum = 0.0;
    int32_t setParametersCalls = 0;
    int32_t skipped = 0;
    int32_t resets = 0;
    CValueVector lastValues;
    CValueVector setupValues;
};

// Writes over the current size of the set, so Resize has to come first; a set without channels is
// left alone.
void Fill(CAudioChannelSet& set, float value)
{
    for (int32_t c = 0; c < set.GetCount(); ++c)
    {
        for (int32_t j = 0; j < set.GetChannel(c).GetLength(); ++j)
        {
            set.GetBuffer(c).GetData()[j] = value;
        }
    }
}
} // namespace

TEST(DSPModule, InitializeAppliesSetupAndInputDefaultsAndResets)
{
    CProbeModule module(0);
    // Without a setup the default 2 is handed to OnInitialize, and the flag makes the base pass
    // the input defaults 4 and 5 to SetParameters.
    module.Initialize(48000.0, nullptr, true);
    EXPECT_EQ(48000.0, module.GetSampleRate());
    ASSERT_EQ(1, module.setupValues.GetCount());
    EXPECT_EQ(2.0f, module.setupValues.GetValue(0));
    ASSERT_EQ(1, module.setParametersCalls);
    EXPECT_TRUE(module.lastValues.Equals(Values({4.0f, 5.0f})));
    EXPECT_EQ(1, module.resets);

    const CValueVector setup = Values({3.0f});
    module.Initialize(44100.0, &setup, false);
    EXPECT_EQ(1, module.setParametersCalls) << "no input defaults without the flag";
    EXPECT_EQ(3.0f, module.setupValues.GetValue(0));
    // The state is reset on each Initialize, with or without the input defaults.
    EXPECT_EQ(2, module.resets);
}

TEST(DSPModule, TailZeroNeverRunsOnSilence)
{
    CProbeModule module(0);
    module.Initialize(44100.0, nullptr, true);
    CAudioChannelSet outputs;
    outputs.Resize(1, 64, false);
    // The values differ from the defaults 4 and 5, so finding them later proves that they came
    // from the sources.
    const CValueVectorSet sources = Sources({{7.0f, 8.0f}});
    for (int32_t block = 0; block < 3; ++block)
    {
        // Refilled before each block, so the zeros checked below must have been written by that
        // call.
        Fill(outputs, 9.0f);
        EXPECT_FALSE(module.ProcessSilence(outputs, 64, &sources));
        for (int32_t j = 0; j < 64; ++j)
        {
            ASSERT_EQ(0.0f, outputs.GetChannel(0).GetData()[j]);
        }
    }
    EXPECT_EQ(0, module.processCalls);
    // Skipped samples are reported for each silent block, so a module can advance whatever depends
    // on time without processing.
    EXPECT_EQ(3 * 64, module.skipped);
    EXPECT_TRUE(module.lastValues.Equals(Values({7.0f, 8.0f}))) << "parameters kept current";
    // Null sources are allowed: there is then nothing to apply, and the result is the same.
    EXPECT_FALSE(module.ProcessSilence(outputs, 64, nullptr));
}

TEST(DSPModule, TailOfAThousandRunsTwoBlocksOfFiveTwelveThenReportsSilence)
{
    CProbeModule module(1000);
    module.Initialize(44100.0, nullptr, true);
    CAudioChannelSet outputs;
    outputs.Resize(1, 512, false);
    // The count is compared with the tail before the block: 0 and 512 are below 1000 and run, 1024
    // is not. A tail that ends inside a block thus still gets the whole block.
    EXPECT_TRUE(module.ProcessSilence(outputs, 512, nullptr));
    EXPECT_EQ(512, module.GetSilenceCounter());
    EXPECT_TRUE(module.ProcessSilence(outputs, 512, nullptr));
    EXPECT_EQ(1024, module.GetSilenceCounter());
    EXPECT_EQ(2, module.processCalls);
    EXPECT_EQ(2, module.lastInputCount) << "silent inputs: one per input pin";
    // The probe adds up its input, so a sum of 0 shows that the base supplied zeros.
    EXPECT_EQ(0.0, module.inputSum);
    EXPECT_EQ(1.0f, outputs.GetChannel(0).GetData()[511]);

    EXPECT_FALSE(module.ProcessSilence(outputs, 512, nullptr));
    // The last run left 1.0 here, so the base must have cleared the output itself.
    EXPECT_EQ(0.0f, outputs.GetChannel(0).GetData()[511]);
    EXPECT_EQ(2, module.processCalls);

    // A non-silent block (the caller resets the counter) restarts the tail.
    module.ResetSilenceCounter();
    EXPECT_TRUE(module.ProcessSilence(outputs, 512, nullptr));
    EXPECT_EQ(3, module.processCalls);
}

TEST(DSPModule, BaseDefaultsAreSharedEmptyObjects)
{
    CProbeModule module(0);
    EXPECT_EQ(0, module.GetPresets().GetCount());
    EXPECT_EQ(0, module.GetOutputValues().GetCount());
    EXPECT_EQ(0, module.GetCurveFunctions().GetCount());
    EXPECT_EQ(0, module.GetCurveChangeFlags().GetCount());
    EXPECT_EQ(0, module.GetOutputCurves().GetCount());
    CProbeModule other(0);
    // Two modules answer the same address, so the empty list is one shared object and nobody may
    // change or delete it for a single module.
    EXPECT_EQ(&module.GetPresets(), &other.GetPresets());
    EXPECT_EQ(0, module.GetLatency());
}

TEST(DSPModule, DescriptionAddressesSurviveInitialize)
{
    CPeakFilter filter;
    // The pointers are taken before Initialize on purpose. Callers may keep them, so a later
    // Initialize, even at another rate, must not rebuild the lists behind them.
    const IParamInfo* before = filter.GetInputParameters().GetAt(0);
    const ICurveInfo* curveBefore = filter.GetOutputCurves().GetAt(1);
    filter.Initialize(44100.0, nullptr, true);
    filter.Initialize(96000.0, nullptr, false);
    EXPECT_EQ(before, filter.GetInputParameters().GetAt(0));
    EXPECT_EQ(curveBefore, filter.GetOutputCurves().GetAt(1));
    EXPECT_STREQ("Frequency", before->GetName());
    EXPECT_EQ(500.0f, before->GetDefault());
}

TEST(DSPModule, BuildingBlocksDescribeTheirPins)
{
    CPeakFilter filter;
    EXPECT_EQ(1, filter.GetPins().GetInputCount());
    EXPECT_EQ(1, filter.GetPins().GetOutputCount());
    EXPECT_STREQ("In", filter.GetPins().GetInput(0)->GetName());
    EXPECT_EQ(1, filter.GetPins().GetInput(0)->GetFlag());
    EXPECT_STREQ("Out", filter.GetPins().GetOutput(0)->GetName());
    CPeakMeter meter;
    EXPECT_EQ(1, meter.GetPins().GetInputCount());
    EXPECT_EQ(0, meter.GetPins().GetOutputCount());

    // Built from counts alone, pins get the names "In" and "Out" and flag 0, unlike the filter's
    // input, which carries flag 1.
    CPinsInfo defaults(2, 2);
    EXPECT_STREQ("In", defaults.GetInput(1)->GetName());
    EXPECT_EQ(0, defaults.GetInput(1)->GetFlag());
    EXPECT_STREQ("Out", defaults.GetOutput(1)->GetName());
    // The cast selects the constructor that takes the interface, so the copy is made through the
    // virtual getters and must carry the flag over.
    CPinsInfo copy(static_cast<const IPinsInfo&>(filter.GetPins()));
    EXPECT_EQ(1, copy.GetInput(0)->GetFlag());
    CInputPinInfo pin("x", 1);
    // A null name must be stored as null, neither turned into an empty text nor read as a string.
    pin.SetName(nullptr);
    EXPECT_EQ(nullptr, pin.GetName());
}

TEST(DSPModule, ModuleInfoKeepsNullTextsNull)
{
    CModuleInfo info("T", "1", "c", nullptr);
    EXPECT_EQ(nullptr, info.GetComment());
    // Copies through the interface, as with the pins above; the null comment must survive next to
    // texts that are present.
    CModuleInfo copy(static_cast<const IModuleInfo&>(info));
    EXPECT_STREQ("T", copy.GetTitle());
    EXPECT_STREQ("c", copy.GetCredit());
    EXPECT_EQ(nullptr, copy.GetComment());
    CPeakMeter meter;
    EXPECT_STREQ("Peak Signal Analyzer", meter.GetDescription().GetComment());
    EXPECT_STREQ("1.1", meter.GetDescription().GetVersion());
}

TEST(DSPModule, LimiterRunsOnSilenceUntilItsTailHasPassed)
{
    CBrickwallLimiter limiter;
    limiter.Initialize(1000.0, nullptr, true);
    limiter.SetParameters(Values({0.2f, 0.0f}));
    // 0.2 s at 1000 Hz is 200 samples, and four such release times make 800.
    EXPECT_EQ(800, limiter.GetTailSize());
    RunModule(limiter, std::vector<float>(64, 3.0f), 64);
    limiter.ResetSilenceCounter();
    CAudioChannelSet outputs;
    outputs.Resize(1, 256, false);
    int32_t computed = 0;
    while (limiter.ProcessSilence(outputs, 256, nullptr))
    {
        ++computed;
        // Stops the loop with a failure if the limiter never reports the end of its tail.
        ASSERT_LT(computed, 100);
    }
    // The blocks start at counts 0, 256, 512 and 768, all below 800; the next would start at 1024
    // and is refused.
    EXPECT_EQ(4, computed) << "800 samples of tail in whole blocks of 256";
}

namespace
{
// Compares floats by their bytes: unlike ==, this tells +0 from -0 and finds a NaN equal to the
// same NaN. The copy through memcpy avoids reading a float through a pointer of another type.
uint32_t Bits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
} // namespace

TEST(DSPModule, LimiterAtRestTakesSilenceAsProcessingItWould)
{
    // The same limiter twice: one by its own silent form, one forced onto the base's, which runs Process on
    // silence within the tail. A pause from the start (at rest within the tail, as an idle instance), a tone
    // over the ceiling, a pause through the release and past the tail, the tone, a pause: every output
    // sample, gain, envelope, "Compression" and silence count the same bits.
    CBrickwallLimiter fast;
    fast.Initialize(1000.0, nullptr, true);
    fast.SetParameters(Values({0.2f, 3.0f}));
    // Copied after Initialize and SetParameters, so both limiters begin with the same settings and
    // state.
    CBrickwallLimiter full(fast);
    const std::vector<float> tone = Sine(50.0, 1000.0, 256, 2.0);
    CAudioChannelSet fastOut;
    CAudioChannelSet fullOut;
    fastOut.Resize(2, 64, false);
    fullOut.Resize(2, 64, false);
    int32_t restingInTail = 0;
    for (int32_t round = 0; round < 3; ++round)
    {
        // The first round has no tone, so its pause begins with a limiter that has not yet
        // processed anything.
        if (round > 0)
        {
            EXPECT_EQ(RunModule(fast, tone, 64), RunModule(full, tone, 64));
            // Both counts must start again after the tone; otherwise the earlier pause would count
            // towards this one and the tail would not run.
            fast.ResetSilenceCounter();
            full.ResetSilenceCounter();
        }
        // 40 blocks of 64 are 2560 samples, long enough to go through the release and beyond the
        // tail.
        for (int32_t block = 0; block < 40; ++block)
        {
            for (int32_t c = 0; c < 2; ++c)
            {
                // Both outputs hold 7 before the call, so a channel left unwritten by just one of
                // the two forms shows up as a difference.
                std::fill(fastOut.GetBuffer(c).GetData(), fastOut.GetBuffer(c).GetData() + 64, 7.0f);
                std::fill(fullOut.GetBuffer(c).GetData(), fullOut.GetBuffer(c).GetData() + 64, 7.0f);
            }
            // Taken before the call, since processing the block changes the silence count and may
            // change the follower. It counts the blocks in which the limiter is at rest although
            // its tail has not passed, the case where the two forms could part.
            restingInTail +=
                fast.GetFollower().RestsOnSilence() && fast.GetSilenceCounter() < fast.GetTailSize();
            // The qualified name bypasses the virtual call and runs the base's version on the
            // second limiter.
            ASSERT_EQ(full.CDSPModule::ProcessSilence(fullOut, 64, nullptr),
                      fast.ProcessSilence(fastOut, 64, nullptr))
                << round << " " << block;
            fast.UpdateOutputs();
            full.UpdateOutputs();
            for (int32_t c = 0; c < 2; ++c)
            {
                ASSERT_EQ(0, std::memcmp(fullOut.GetBuffer(c).GetData(), fastOut.GetBuffer(c).GetData(),
                                         64 * sizeof(float)))
                    << round << " " << block << " " << c;
            }
            ASSERT_EQ(full.GetSilenceCounter(), fast.GetSilenceCounter()) << block;
            ASSERT_EQ(Bits(full.GetGain()), Bits(fast.GetGain())) << block;
            ASSERT_EQ(Bits(full.GetFollower().GetEnvelope()), Bits(fast.GetFollower().GetEnvelope()))
                << block;
            // The hold counter is not visible in the output at once; a difference here would show
            // only in later blocks.
            ASSERT_EQ(full.GetFollower().GetHoldCounter(), fast.GetFollower().GetHoldCounter()) << block;
            ASSERT_EQ(Bits(full.GetOutputValues().GetValue(0)), Bits(fast.GetOutputValues().GetValue(0)));
        }
    }
    // In a tail of 800 samples, 13 blocks of 64 start at counts 0 to 768, so a limiter that rests
    // from the start passes this bound in the first round.
    EXPECT_GT(restingInTail, 10) << "the first pause rests within the tail";
}
