/*
 * Checks how a crossfader drives a module while it is switched in, switched out, or blending
 * between the two. Switch sets the target, Restart sets the ramp step and jumps to the target, and
 * each processed block moves the weight. A test module that writes a constant makes the blend
 * weight visible in the output, and its call counters show whether it was run on a signal, on
 * silence, or not at all. The work buffer belongs to the test and is lent to the fader by pointer.
 */
#include "testing/DSPTestSupport.h"

#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CCrossfader.h"
#include "plugin/dsp/CDSPModule.h"
#include "plugin/dsp/CModuleInfo.h"
#include "plugin/dsp/CPinsInfo.h"
#include "plugin/dsp/CSilentChannelList.h"
#include "plugin/dsp/dynamics/CGainModule.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dsptest;

namespace
{
/** One in, one out: writes a constant and counts how it was driven; a settable tail. */
class CConstantModule : public CDSPModule
{
public:
    // The tail goes straight into the base's field, where it decides how long the base keeps
    // calling Process on silence.
    explicit CConstantModule(float value, int32_t tail = 0) : m_value(value) { m_tailSize = tail; }
    IDSPModule* Clone() const override { return new CConstantModule(*this); }
    const IModuleInfo& GetDescription() const override
    {
        static const CModuleInfo s_info("Constant", "1", nullptr, nullptr);
        return s_info;
    }
    const IPinsInfo& GetPins() const override
    {
        static const CPinsInfo s_pins(1, 1);
        return s_pins;
    }
    void Process(const IAudioChannelList&, IAudioChannelList& outputs, int32_t count,
                 const IValueVectorList*) override
    {
        ++processCalls;
        for (int32_t i = 0; i < count; ++i)
        {
            outputs.GetChannel(0).GetData()[i] = m_value;
        }
    }
    // Counts the call and leaves the decision to the base, which calls Process only while the tail
    // lasts. The two counters can therefore differ.
    bool ProcessSilence(IAudioChannelList& outputs, int32_t count, const IValueVectorList* sources) override
    {
        ++silenceCalls;
        return CDSPModule::ProcessSilence(outputs, count, sources);
    }

    int32_t processCalls = 0;
    int32_t silenceCalls = 0;

private:
    float m_value;
};

/** A one-channel list over a vector. */
struct Channel
{
    // Members are set up in the order of their declaration: the view needs the address and size of
    // the vector, and the list needs the view. The vector must not be reallocated later, since the
    // view keeps its address.
    explicit Channel(std::vector<float> samples)
        : data(std::move(samples)), view(data.data(), 0, Size()), list(&view, false)
    {
    }
    int32_t Size() const { return static_cast<int32_t>(data.size()); }
    std::vector<float> data;
    CStridedChannelView view;
    CSingleChannelList list;
};
} // namespace

TEST(Crossfader, SettledInRunsTheModuleStraightIntoTheOutputs)
{
    CAudioChannelSet work;
    CCrossfader fader(&work);
    fader.Restart(44100.0, 0.01f);
    CConstantModule module(0.5f);
    module.Initialize(44100.0, nullptr, true);
    Channel in(std::vector<float>(32, 0.25f));
    Channel out(std::vector<float>(32, 0.0f));
    fader.ProcessSilence(module, out.list, 32, nullptr);
    fader.Process(module, in.list, out.list, 32, nullptr);
    EXPECT_EQ(0, module.GetSilenceCounter()) << "reset before every non-silent block";
    EXPECT_EQ(std::vector<float>(32, 0.5f), out.data);
    EXPECT_EQ(0, work.GetCount()) << "the work buffer is not used";
}

TEST(Crossfader, SettledOutCopiesTheInputAndRunsTheModuleOnSilenceUntilItsTailPassed)
{
    CAudioChannelSet work;
    CCrossfader fader(&work);
    fader.Switch(false);
    // Restart after Switch takes the target weight at once, so there is no fade and the module
    // starts fully out.
    fader.Restart(44100.0, 0.01f);
    EXPECT_FALSE(fader.IsInTransition());
    EXPECT_EQ(0.0f, fader.GetWeight());
    CConstantModule module(0.5f, 100);
    module.Initialize(44100.0, nullptr, true);
    Channel in(std::vector<float>(64, 0.25f));
    Channel out(std::vector<float>(64, 0.0f));
    for (int32_t block = 0; block < 4; ++block)
    {
        fader.Process(module, in.list, out.list, 64, nullptr);
        EXPECT_EQ(std::vector<float>(64, 0.25f), out.data);
    }
    EXPECT_EQ(4, module.silenceCalls);
    // The blocks start at silence counts 0 and 64, both below 100; at 128 the tail has passed and
    // Process is no longer called.
    EXPECT_EQ(2, module.processCalls) << "100 samples of tail: two blocks of 64";

    // A silent block while switched out writes zeros.
    EXPECT_FALSE(fader.ProcessSilence(module, out.list, 64, nullptr));
    // The output still held 0.25 from the last copy, so the zeros must have been written by this
    // call.
    EXPECT_EQ(std::vector<float>(64, 0.0f), out.data);
}

TEST(Crossfader, FadeOutByQuarterStepsEndsSettledOut)
{
    CAudioChannelSet work;
    CCrossfader fader(&work);
    fader.Restart(4.0, 1.0f);
    // One second at 4 Hz is four samples, so each sample moves the weight by 1/4.
    EXPECT_EQ(0.25f, fader.GetStep());
    fader.Switch(false);
    EXPECT_TRUE(fader.IsInTransition());
    CConstantModule module(1.0f);
    module.Initialize(4.0, nullptr, true);
    Channel in(std::vector<float>(8, 0.0f));
    Channel out(std::vector<float>(8, -1.0f));
    fader.Process(module, in.list, out.list, 8, nullptr);
    // With a dry signal of 0 and a module output of 1, each output sample is the weight itself.
    EXPECT_EQ(std::vector<float>({1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f}), out.data);
    EXPECT_FALSE(fader.IsInTransition());
    fader.Process(module, in.list, out.list, 8, nullptr);
    EXPECT_EQ(std::vector<float>(8, 0.0f), out.data) << "settled out: the dry input";
}

TEST(Crossfader, SwitchingBackDuringABlendReversesFromTheCurrentWeight)
{
    CAudioChannelSet work;
    CCrossfader fader(&work);
    fader.Restart(4.0, 1.0f);
    fader.Switch(false);
    CConstantModule module(1.0f);
    module.Initialize(4.0, nullptr, true);
    Channel in(std::vector<float>(2, 0.0f));
    Channel out(std::vector<float>(2, -1.0f));
    fader.Process(module, in.list, out.list, 2, nullptr);
    // Two samples use the weights 1.0 and 0.75 and leave 0.5 for the next block.
    EXPECT_EQ(std::vector<float>({1.0f, 0.75f}), out.data);
    // Switch alone turns the direction round and keeps the weight; a Restart here would jump to 1.
    fader.Switch(true);
    Channel longer(std::vector<float>(4, 0.0f));
    Channel longerOut(std::vector<float>(4, -1.0f));
    fader.Process(module, longer.list, longerOut.list, 4, nullptr);
    // No jump: the blend goes on from 0.5 back up to 1.
    EXPECT_EQ(std::vector<float>({0.5f, 0.75f, 1.0f, 1.0f}), longerOut.data);
    EXPECT_FALSE(fader.IsInTransition());
    EXPECT_TRUE(fader.IsEnabled());
}

TEST(Crossfader, InPlaceBlendEqualsOutOfPlace)
{
    const auto signal = Noise(50, 1.0);
    auto run = [&](bool inPlace)
    {
        CAudioChannelSet work;
        CCrossfader fader(&work);
        // 0.04 s at 1000 Hz is a ramp of 40 samples, so the 50-sample signal covers the whole
        // blend and some dry samples after it.
        fader.Restart(1000.0, 0.04f);
        fader.Switch(false);
        CGainModule gain;
        gain.Initialize(1000.0, nullptr, true);
        gain.SetParameters(Values({-6.0f}));
        Channel in(signal);
        Channel out(std::vector<float>(signal.size(), 0.0f));
        // In place, the module's result must not overwrite the input before the blend has read it
        // as the dry signal.
        fader.Process(gain, in.list, inPlace ? in.list : out.list, in.Size(), nullptr);
        return inPlace ? in.data : out.data;
    };
    const auto separate = run(false);
    const auto same = run(true);
    EXPECT_EQ(separate, same);
    // Makes sure the gain had an effect; an untouched signal would also be equal in both runs.
    EXPECT_NE(signal, same);
}

TEST(Crossfader, SilentBlockDuringABlendFadesTheModulesTail)
{
    CAudioChannelSet work;
    CCrossfader fader(&work);
    fader.Restart(4.0, 1.0f);
    fader.Switch(false);
    CConstantModule module(1.0f, 1000);
    module.Initialize(4.0, nullptr, true);
    Channel out(std::vector<float>(4, -1.0f));
    // The dry side is silence, so the constant 1 is faded by the weight alone. True is returned
    // because the tail of 1000 samples is still running.
    EXPECT_TRUE(fader.ProcessSilence(module, out.list, 4, nullptr));
    EXPECT_EQ(std::vector<float>({1.0f, 0.75f, 0.5f, 0.25f}), out.data);
    EXPECT_FALSE(fader.IsInTransition());
    // Settled out: zeros reach the output while the module's tail still runs into the work buffer.
    EXPECT_TRUE(fader.ProcessSilence(module, out.list, 4, nullptr));
    EXPECT_EQ(std::vector<float>(4, 0.0f), out.data);
}

TEST(Crossfader, RestartTakesTheRampTimeInDoublePrecision)
{
    // At 19 Hz the step of this ramp time differs from that of the nearest float time.
    CCrossfader fader;
    // Only the ramp step is examined, so the fader needs no work buffer here.
    fader.Restart(19.0, 0.06000000284984708);
    EXPECT_EQ(static_cast<float>(1.0 / (0.06000000284984708 * 19.0)), fader.GetStep());
    // The double to float cast inside this expression shows what a float parameter would have
    // given.
    EXPECT_NE(static_cast<float>(1.0 / (static_cast<double>(0.06000000284984708f) * 19.0)), fader.GetStep());
    fader.Switch(false);
    // A sample rate of 0 gives a ramp of no length; the step must become 0 instead of the result
    // of a division by zero, and the weight takes the target.
    fader.Restart(0.0, 0.06);
    EXPECT_EQ(0.0f, fader.GetWeight());
    EXPECT_EQ(0.0f, fader.GetStep());
}
