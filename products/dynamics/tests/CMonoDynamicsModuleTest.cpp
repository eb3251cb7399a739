/*
 * Checks the single-channel dynamics module, partly alone and partly against the stereo one as a
 * reference. Both read the same parameter indices 0 to 29, and the stereo module adds the link at
 * index 30, so one set of values can drive both. With link 0 the audio has to match the stereo
 * left channel exactly. Two tests then pin where the modules differ on purpose of their own
 * arithmetic: rounding of the hold time and conversion of ramp steps when oversampling changes.
 */
#include "DynamicsTestSupport.h"

#include "params/ICurveInfo.h"
#include "params/ICurveInfoList.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "products/dynamics/CDynamicsModule.h"
#include "products/dynamics/CMonoDynamicsModule.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dyntest;

namespace
{
constexpr double kMonoRate = 44100.0;

/** The stereo module's values for the same settings: the mono ones and a link of 0. */
CValueVector StereoOf(const CValueVector& mono)
{
    // Index 30 is not written by the loop, so the link of 0 relies on a new vector starting out
    // with zeros.
    CValueVector stereo(31);
    for (int32_t i = 0; i < 30; ++i)
    {
        stereo.SetValue(i, mono.GetValue(i));
    }
    return stereo;
}
} // namespace

TEST(CMonoDynamicsModule, NamesCountsAndLayout)
{
    CMonoDynamicsModule m;
    EXPECT_STREQ("Dynamics", m.GetDescription().GetTitle());
    EXPECT_STREQ("1.0", m.GetDescription().GetVersion());
    ASSERT_EQ(30, m.GetInputParameters().GetCount());
    ASSERT_EQ(8, m.GetOutputParameters().GetCount());
    const IParamInfoList& in = m.GetInputParameters();
    EXPECT_STREQ("Oversample", in.GetAt(25)->GetName());
    EXPECT_STREQ("Amount of wet signal", in.GetAt(0)->GetComment());
    EXPECT_STREQ("Listen to Side Chain signal", in.GetAt(5)->GetComment());
    EXPECT_STREQ("Activate Side Chain filter", in.GetAt(6)->GetComment());
    EXPECT_STREQ("Envelope detection mode", in.GetAt(10)->GetComment());
    EXPECT_STREQ("Threshold for the limiter", in.GetAt(15)->GetComment());
    EXPECT_STREQ("Post Gain", in.GetAt(29)->GetName());
    const IParamInfoList& out = m.GetOutputParameters();
    EXPECT_STREQ("Limiter gain", out.GetAt(6)->GetName());
    EXPECT_STREQ("Total Gain", out.GetAt(7)->GetName());
    EXPECT_EQ(60.0f, out.GetAt(7)->GetMax());
    ASSERT_EQ(2, m.GetOutputCurves().GetCount());
    EXPECT_STREQ("Current response", m.GetOutputCurves().GetAt(1)->GetName());
    EXPECT_EQ(1, m.GetPins().GetInputCount());
    EXPECT_EQ(1, m.GetPins().GetOutputCount());

    // Limiter gain and total gain land in their own slots.
    m.Initialize(kMonoRate, nullptr, true);
    m.SetParameters(With(m, {{DynLimiterOn, 1}, {DynPostGain, -6}, {DynAutoGain, 0}}));
    std::vector<float> spike(32, 0.0f);
    // The peak of 4 needs a gain of 1/4, or -12.04 dB. A limiter placed after the -6 dB post gain
    // would see about 2 and show -6 dB, so the expected -12 fixes the order: limiter first, then
    // post gain, with -18 dB in total.
    spike[3] = 4.0f;
    RunChannels(m, {spike}, 32);
    m.UpdateOutputs();
    EXPECT_NEAR(-12.0f, m.GetOutputValues().GetValue(CMonoDynamicsModule::OutLimiterGain), 0.05f);
    EXPECT_NEAR(-18.0f, m.GetOutputValues().GetValue(CMonoDynamicsModule::OutTotalGain), 0.05f);
}

// The stereo module gets the same noise on both channels with link 0, so its left channel is a
// valid reference for exact comparison. Noise up to 1.5 also drives the limiter.
TEST(CMonoDynamicsModule, MatchesTheStereoLeftChannelWithoutLink)
{
    CMonoDynamicsModule mono;
    CDynamicsModule stereo;
    const CValueVector values = With(mono, {{DynUpThreshold, -30},
                                            {DynUpRatio, 0.3f},
                                            {DynUpKnee, 4},
                                            {DynPeakRms, 40},
                                            {DynVcaOpto, 30},
                                            {DynFilterOn, 1},
                                            {DynLowCut, 80},
                                            {DynSCFilterOn, 1},
                                            {DynSCLowCut, 200},
                                            {DynOversampling, 1},
                                            {DynLimiterOn, 1},
                                            {DynHardSoft, 20}});
    mono.Initialize(kMonoRate, nullptr, true);
    stereo.Initialize(kMonoRate, nullptr, true);
    mono.SetParameters(values);
    stereo.SetParameters(StereoOf(values));
    const auto left = Noise(8000, 1.5, 9);
    const auto m = RunChannels(mono, {left}, 300);
    const auto s = RunStereo(stereo, left, left, 300);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ(s.left[i], m[0][i]) << i;
    }
    // A stereo program's 31 values are not the mono module's.
    mono.SetParameters(StereoOf(With(mono, {{DynUpThreshold, -50}, {DynUpRatio, 0}})));
    EXPECT_EQ(-30.0f, mono.GetEngine().GetRecord(0, DynUpThreshold));
}

// 1.9 ms at 44.1 kHz is 83.79 samples, which the mono module rounds to 84 and the stereo module
// cuts to 83. Sharing this conversion between the two would change the timing of one of them.
TEST(CMonoDynamicsModule, RoundsTheHoldWhereTheStereoModuleTruncates)
{
    CMonoDynamicsModule mono;
    CDynamicsModule stereo;
    mono.Initialize(kMonoRate, nullptr, true);
    stereo.Initialize(kMonoRate, nullptr, true);
    mono.SetParameters(With(mono, {{DynHold, 1.9f}}));
    stereo.SetParameters(With(stereo, {{DynHold, 1.9f}}));
    EXPECT_EQ(84, mono.GetEngine().GetHoldSamples());
    EXPECT_EQ(83, stereo.GetEngine().GetHoldSamples());
}

TEST(CMonoDynamicsModule, ScalesRampStepsWithTheBlocksOwnOversampling)
{
    // A block that switches to 2x oversampling while Attack ramps by 0.01 ms per sample.
    CMonoDynamicsModule mono;
    CDynamicsModule stereo;
    mono.Initialize(kMonoRate, nullptr, true);
    stereo.Initialize(kMonoRate, nullptr, true);
    const CValueVector start = With(mono, {{DynAttack, 1}, {DynOversampling, 1}});
    // The value count selects the layout: 30 values mean one buffer, 31 mean two, and the extra
    // link value is 0. SetParameters is not called, so the switch to 2x arrives with the block
    // itself.
    auto run = [&](IDSPModule& module, int32_t count)
    {
        CValueVectorSet sources(2, count);
        for (int32_t i = 0; i < count; ++i)
        {
            sources.GetVector(0).SetValue(i, i < 30 ? start.GetValue(i) : 0.0f);
            sources.GetVector(1).SetValue(i, 0.0f);
        }
        sources.GetVector(1).SetValue(DynAttack, 0.01f);
        std::vector<std::vector<float>> silence(count == 30 ? 1 : 2, std::vector<float>(100, 0.0f));
        RunChannels(module, silence, 100, &sources);
    };
    run(mono, 30);
    run(stereo, 31);
    // The records hold times in engine samples, 88.2 per ms at 2x. After 100 steps of 0.01 ms the
    // mono record is 2 * 88.2 = 176.4; the stereo one is 88.2 + 44.1 = 132.3, because its step was
    // converted at the old rate.
    const double samplesPerMs = 2 * 44.1;
    // Mono: the step is converted at 2x; stereo: at the 1x in force before the block.
    EXPECT_NEAR((1.0 + 100 * 0.01) * samplesPerMs, mono.GetEngine().GetRecord(0, DynAttack), 1e-3);
    EXPECT_NEAR(1.0 * samplesPerMs + 100 * 0.01 * 44.1, stereo.GetEngine().GetRecord(0, DynAttack), 1e-3);
}

TEST(CMonoDynamicsModule, ListenSideChainAndMissingBuffers)
{
    CMonoDynamicsModule m;
    m.Initialize(kMonoRate, nullptr, true);
    // Post gain and the strong compression must not affect the listened signal, which leaves at
    // -20 + 6 = -14 dB. The output meter has to follow that signal too, hence the limit of -20
    // below.
    m.SetParameters(With(
        m, {{DynListenSC, 1}, {DynPreGain, 6}, {DynPostGain, -20}, {DynUpThreshold, -40}, {DynUpRatio, 0}}));
    const auto out = RunChannels(m, {Sine(1000.0, kMonoRate, 4410, 0.1)}, 441);
    EXPECT_NEAR(ToDb(0.1) + 6.0, ToDb(FitAmplitude(out[0], 2205, 2205, 1000.0, kMonoRate)), 0.05);
    m.UpdateOutputs();
    EXPECT_GT(m.GetOutputValues().GetValue(CMonoDynamicsModule::OutOutput), -20.0f);

    // No buffers: marked as processed, nothing else.
    CAudioChannelArray none(nullptr, false, 0);
    CAudioChannelArray noneOut(nullptr, false, 0);
    m.Process(none, noneOut, 64, nullptr);
    EXPECT_GT(m.GetTailSize(), 0);
}
