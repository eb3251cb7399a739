/*
 * Runs the stereo dynamics module on synthetic sines, noise and spikes, and compares audio,
 * meters, curves and engine state with closed-form values or with a second module instance. A
 * typical test initializes a module, builds a parameter vector from overrides, sets it, processes
 * blocks and then measures the result. Meters and curves are pulled: they must be updated after
 * processing or a parameter change before they are read. Processing advances the module's state,
 * so comparisons between two runs use two instances with equal settings or a clone. The later
 * tests demand exact equality between processing paths and between block sizes, not a tolerance.
 */
#include "DynamicsTestSupport.h"

#include "params/IChangeFlag.h"
#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "params/ICurveInfo.h"
#include "params/ICurveInfoList.h"
#include "params/IParamFunction.h"
#include "plugin/dsp/IInputPinInfo.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IOutputPinInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "products/dynamics/CDynamicsModule.h"
#include "products/dynamics/CMonoDynamicsModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>

using namespace dyntest;

namespace
{
constexpr double kRate = 44100.0;

// Initializes before setting parameters, so the values are applied at the given rate. The argument
// from With is evaluated before this body runs, so callers build their values on a module that is
// not yet initialized.
void Prepare(CDynamicsModule& module, const CValueVector& values, double rate = kRate)
{
    module.Initialize(rate, nullptr, true);
    module.SetParameters(values);
}

// Reads one meter slot by its Out index. The update has to come first, because the meter values
// are refreshed on request; without it a test could read levels from an earlier state.
float Output(CDynamicsModule& module, int32_t index)
{
    module.UpdateOutputs();
    return module.GetOutputValues().GetValue(index);
}

// Evaluates a response curve at an input level in dB, after refreshing the curves so that they
// reflect the parameters last set. Index 0 is the static curve, which includes makeup gain; index
// 1 is the current response.
float Curve(CDynamicsModule& module, int32_t curve, float x)
{
    module.UpdateCurves();
    return module.GetCurveFunctions().GetAt(curve)->GetValue(x);
}

std::vector<float> Silence(size_t n)
{
    return std::vector<float>(n, 0.0f);
}
} // namespace

// Defaults are transparent within 1e-4 dB
TEST(CDynamicsModule, DefaultsAreTransparentWithinATenThousandthOfADb)
{
    CDynamicsModule m;
    m.Initialize(kRate, nullptr, true);
    const auto noise = Noise(20000, 0.9, 3);
    const auto out = RunStereo(m, noise, Sine(997.0, kRate, 20000, 0.5));
    double worst = 0.0;
    for (size_t i = 0; i < noise.size(); ++i)
    {
        // Samples within 0.001 of zero are left out: the check divides output by input, so a zero
        // would give no ratio, and tiny samples would turn rounding into a large dB error.
        if (std::fabs(noise[i]) > 1e-3f)
        {
            worst = std::max(worst, std::fabs(ToDb(out.left[i] / noise[i])));
        }
    }
    EXPECT_LT(worst, 1e-4);
}

// Up ratio 0 holds a full-scale sine at -20 dBFS; knee 5 bends -25..-15
TEST(CDynamicsModule, UpRatioZeroHoldsAFullScaleSineAtTheThresholdAndTheKneeBendsAroundIt)
{
    CDynamicsModule m;
    // Auto gain is off because makeup would lift the held level above the threshold. With ratio 0
    // the 20 dB of overshoot vanish completely, so a 0 dB sine has to leave at -20 dB.
    Prepare(m, With(m, {{DynUpThreshold, -20}, {DynUpRatio, 0}, {DynAttack, 0}, {DynAutoGain, 0}}));
    const auto out = RunStereo(m, Sine(1000.0, kRate, 22050), Sine(1000.0, kRate, 22050));
    EXPECT_NEAR(-20.0, ToDb(PeakOf(out.left, 11025)), 0.01);
    EXPECT_NEAR(-20.0, ToDb(PeakOf(out.right, 11025)), 0.01);
    // With a knee of 5 the bend spans -25 to -15 dB. At the threshold the knee formula gives -20 -
    // 5 * 5 / (4 * 5) = -21.25, and at its upper end -15 - 10 * 10 / 20 = -20, where it joins the
    // flat part without a step.
    m.SetParameters(With(m, {{DynUpThreshold, -20}, {DynUpRatio, 0}, {DynUpKnee, 5}, {DynAutoGain, 0}}));
    EXPECT_NEAR(-25.0f, Curve(m, 0, -25.0f), 1e-4f);
    EXPECT_NEAR(-21.25f, Curve(m, 0, -20.0f), 1e-4f);
    EXPECT_NEAR(-20.0f, Curve(m, 0, -15.0f), 1e-4f);
    EXPECT_NEAR(-20.0f, Curve(m, 0, 0.0f), 1e-4f);
}

// A gate at -40 dB with ratio 30 turns a -50 dB sine down by the table's 120 dB
TEST(CDynamicsModule, AGateTurnsASineBelowItsThresholdDownByTheTablesRange)
{
    CDynamicsModule m;
    // The curve alone would ask for -40 + (-10 * 30) = -340 dB, a gain of -290 dB. The gain is
    // limited to -120 dB, so the -50 dB sine leaves at -170 dB.
    Prepare(m, With(m, {{DynDownThreshold, -40}, {DynDownRatio, 30}, {DynAttack, 0}}));
    const auto in = Sine(1000.0, kRate, 22050, std::pow(10.0, -50.0 / 20.0));
    const auto out = RunStereo(m, in, in);
    EXPECT_NEAR(-170.0, ToDb(PeakOf(out.left, 11025)), 0.1);
    // The meter has a floor of its own: it shows -60 dB although the applied gain is -120 dB.
    // Exact equality holds because the value is clamped, not measured.
    EXPECT_EQ(-60.0f, Output(m, CDynamicsModule::OutCompL));
}

// Auto gain brings a 0 dB steady input back to 0 dB
TEST(CDynamicsModule, AutoGainBringsASteadyFullScaleInputBackToFullScale)
{
    CDynamicsModule m;
    // Auto gain is left at its default here, unlike in the tests that switch it off. Ratio 0.5
    // turns 0 dB into -20 + 20 * 0.5 = -10 dB, so the makeup that restores full scale is 10 dB.
    Prepare(m, With(m, {{DynUpThreshold, -20}, {DynUpRatio, 0.5f}, {DynAttack, 0}}));
    const auto out = RunStereo(m, Sine(1000.0, kRate, 22050), Sine(1000.0, kRate, 22050));
    EXPECT_NEAR(0.0, ToDb(PeakOf(out.left, 11025)), 0.01);
    EXPECT_NEAR(0.0f, Curve(m, 0, 0.0f), 1e-3f);
    EXPECT_NEAR(-30.0f, Curve(m, 0, -40.0f), 1e-3f); // -40 below the threshold, +10 dB makeup
}

// Link flip: the right gain follows the left level, the left sees the silent right
TEST(CDynamicsModule, LinkFlipGainsTheRightChannelByTheLeftLevel)
{
    CDynamicsModule m;
    Prepare(
        m, With(m, {{DynUpThreshold, -20}, {DynUpRatio, 0}, {DynAttack, 0}, {DynAutoGain, 0}, {DynLink, 4}}));
    // The left input peaks at about -6.02 dB and the right is silent, so the two envelopes differ
    // clearly and a swap of them shows in the meters.
    const auto in = Sine(1000.0, kRate, 22050, 0.5);
    const auto out = RunStereo(m, in, Silence(in.size()));
    EXPECT_NEAR(ToDb(0.5), ToDb(PeakOf(out.left, 11025)), 1e-3);
    // A gain applied to silence stays silence, so the flipped gain of the right channel cannot be
    // seen in its audio. That is why the compressor meters are checked below: the right one should
    // read about -20 + 6.02 = -13.98 dB.
    EXPECT_EQ(0.0f, PeakOf(out.right));
    EXPECT_NEAR(0.0f, Output(m, CDynamicsModule::OutCompL), 1e-3f);
    // The right envelope is the left one: the gain that takes a -6 dB peak to -20 dB.
    EXPECT_NEAR(-20.0 - ToDb(0.5), Output(m, CDynamicsModule::OutCompR), 0.05);
}

// Link min with a silent channel compresses neither
TEST(CDynamicsModule, LinkMinWithASilentChannelCompressesNeitherAndLinkMaxBoth)
{
    CDynamicsModule m;
    Prepare(
        m, With(m, {{DynUpThreshold, -20}, {DynUpRatio, 0}, {DynAttack, 0}, {DynAutoGain, 0}, {DynLink, 2}}));
    const auto in = Sine(1000.0, kRate, 22050);
    const auto out = RunStereo(m, in, Silence(in.size()));
    EXPECT_NEAR(0.0, ToDb(PeakOf(out.left, 11025)), 1e-3);
    // The louder left channel takes over the silent right envelope, so its envelope meter sits
    // exactly on the -60 dB floor even though a full-scale sine is playing on it.
    EXPECT_EQ(-60.0f, Output(m, CDynamicsModule::OutEnvelopeL));
    // Link max with the same signals compresses both to the threshold.
    m.SetParameters(
        With(m, {{DynUpThreshold, -20}, {DynUpRatio, 0}, {DynAttack, 0}, {DynAutoGain, 0}, {DynLink, 3}}));
    // The same module keeps running without a reset, so this also covers switching the link mode
    // between blocks. With attack 0 the envelope can rise at once from the silent level to full
    // scale.
    const auto linked = RunStereo(m, in, Silence(in.size()));
    EXPECT_NEAR(-20.0, ToDb(PeakOf(linked.left, 11025)), 0.01);
}

// Listen SC outputs the pre-gained, side-chain-filtered signal; the output meter runs
TEST(CDynamicsModule, ListenSideChainOutputsThePreGainedFilteredSignal)
{
    CDynamicsModule m;
    // Dry/wet, post gain, limiter and a strong compression are set to values that would change the
    // level if they took part in listen mode. The expected level of -20 + 6 = -14 dB holds because
    // only the pre-gain and the side-chain filter act on it.
    Prepare(m, With(m, {{DynListenSC, 1},
                        {DynPreGain, 6},
                        {DynDryWet, 0},
                        {DynPostGain, -10},
                        {DynLimiterOn, 1},
                        {DynUpThreshold, -40},
                        {DynUpRatio, 0},
                        {DynSCFilterOn, 1},
                        {DynSCLowCut, 2000}}));
    const auto pass = RunStereo(m, Sine(8000.0, kRate, 8820, 0.1), Sine(8000.0, kRate, 8820, 0.1));
    EXPECT_NEAR(ToDb(0.1) + 6.0, ToDb(FitAmplitude(pass.left, 4410, 4410, 8000.0, kRate)), 0.1);
    EXPECT_GT(Output(m, CDynamicsModule::OutOutputL), -30.0f);
    // 100 Hz lies far below the 2000 Hz low cut. It has to come out at least 40 dB under the
    // pre-gained level, below about -54 dB, which shows that the filter shapes what is heard and
    // not just what is detected.
    const auto stop = RunStereo(m, Sine(100.0, kRate, 8820, 0.1), Sine(100.0, kRate, 8820, 0.1));
    EXPECT_LT(ToDb(FitAmplitude(stop.left, 4410, 4410, 100.0, kRate)), ToDb(0.1) + 6.0 - 40.0);
}

// Limiter: a 6 dB peak leaves at exactly 0 dBFS; at 100 % the knee starts 33 dB down
TEST(CDynamicsModule, TheLimiterHoldsPeaksAtFullScaleAndItsSoftKneeStarts33DbDown)
{
    CDynamicsModule m;
    Prepare(m, With(m, {{DynLimiterOn, 1}}));
    std::vector<float> spike(64, 0.0f);
    // The peak of 2 needs a gain of 0.5. The following -1.5 taken alone would be limited to -1,
    // but it meets the gain still held down by the first peak and leaves near -0.75, so the pair
    // tells a slow release from a sample-by-sample clip.
    spike[10] = 2.0f;
    spike[11] = -1.5f;
    const auto out = RunStereo(m, spike, spike);
    EXPECT_NEAR(1.0f, out.left[10], 1e-6f);
    // The next sample sees the follower 700 ms-releasing from 2.
    EXPECT_NEAR(-0.75f, out.left[11], 2e-5f);
    EXPECT_LE(PeakOf(out.left), 1.0f);
    // The meter is read 53 samples after the peak. Against a 700 ms release that is next to
    // nothing, so it still shows about -6.02 dB.
    EXPECT_NEAR(ToDb(0.5), Output(m, CDynamicsModule::OutLimiterGain), 0.05);

    CDynamicsModule soft;
    Prepare(soft, With(soft, {{DynLimiterOn, 1}, {DynHardSoft, 100}}));
    // The knee is computed on linear amplitudes, not in dB. It starts at a = 0.0224, so for b =
    // 0.1 the formula takes off 0.0776 squared / (4 * 0.9776) = 0.00154 and leaves 0.0985, or
    // about -20.13 dB.
    const double a = std::pow(10.0, -33.0 / 20.0);
    const auto held = RunStereo(soft, Sine(1000.0, kRate, 4410, 0.1), Sine(1000.0, kRate, 4410, 0.1));
    const double b = 0.1;
    const double expected = b - (b - a) * (b - a) / (4.0 * (1.0 - a));
    EXPECT_NEAR(ToDb(expected), ToDb(PeakOf(held.left, 2205)), 0.01);
    // Just below the knee start the signal passes untouched.
    CDynamicsModule below;
    // A new module is used so that the follower has not seen the louder sine before. The amplitude
    // 0.02 is just under the knee start of 0.0224, which makes the expected gain exactly 1.
    Prepare(below, With(below, {{DynLimiterOn, 1}, {DynHardSoft, 100}}));
    const auto quiet = RunStereo(below, Sine(1000.0, kRate, 4410, 0.02), Sine(1000.0, kRate, 4410, 0.02));
    EXPECT_NEAR(ToDb(0.02), ToDb(PeakOf(quiet.left, 2205)), 1e-3);
}

// 4x oversampling keeps a 1 ms attack at 1 ms
TEST(CDynamicsModule, OversamplingKeepsTheAttackTime)
{
    // The parameter counts doublings: 0, 1 and 2 stages run the engine at 1x, 2x and 4x. If the
    // attack coefficient ignored the stages, 4x would reach the target in about a quarter of the
    // expected host samples.
    for (float stages : {0.0f, 1.0f, 2.0f})
    {
        CDynamicsModule m;
        Prepare(m, With(m, {{DynAttack, 1}, {DynOversampling, stages}}));
        std::vector<float> step(400, 0.5f);
        int32_t reached = -1;
        for (size_t i = 0; i < step.size() && reached < 0; ++i)
        {
            // Feeding a single sample per call lets the envelope be inspected after each host
            // sample. State carries over between the calls, so together they form one continuous
            // step of height 0.5.
            RunStereo(m, {step[i]}, {step[i]}, 1);
            // 0.45 is 90 % of the step height 0.5. The loop condition ends the search at the first
            // index that gets there; if none does, reached stays -1 and the check below fails.
            if (m.GetEngine().GetChannel(0).envelope >= 0.45f)
            {
                reached = static_cast<int32_t>(i);
            }
        }
        // 90 % of the way in 44.1 samples, plus the half-band filters' delay.
        EXPECT_NEAR(44.0 + (stages > 0 ? 3.0 : 0.0), reached, 4.0) << stages;
    }
}

// Toggling Reset Max Output on and off clears the maximum both times
TEST(CDynamicsModule, TogglingResetMaxOutputClearsTheMaximumBothTimes)
{
    CDynamicsModule m;
    Prepare(m, Defaults(m));
    const auto loud = Sine(1000.0, kRate, 2000, 0.5);
    RunStereo(m, loud, loud);
    EXPECT_NEAR(ToDb(0.5), Output(m, CDynamicsModule::OutMaxOutputL), 0.05);
    // No audio runs between this call and the reading, so the clearing has to happen on the
    // parameter change itself. The input maximum is read as well to show that the reset touches
    // the output maxima alone.
    m.SetParameters(With(m, {{DynResetMaxOutput, 1}}));
    EXPECT_EQ(-60.0f, Output(m, CDynamicsModule::OutMaxOutputL));
    EXPECT_NEAR(ToDb(0.5), Output(m, CDynamicsModule::OutMaxInputL), 0.05);
    // The parameter is still 1 here. The maximum must be collected again, so the reset acts on the
    // change of the value and does not hold the meter down while it is on.
    RunStereo(m, loud, loud);
    EXPECT_NEAR(ToDb(0.5), Output(m, CDynamicsModule::OutMaxOutputR), 0.05);
    m.SetParameters(Defaults(m));
    EXPECT_EQ(-60.0f, Output(m, CDynamicsModule::OutMaxOutputL));
    EXPECT_EQ(-60.0f, Output(m, CDynamicsModule::OutMaxOutputR));
}

// The tail after a block at the defaults is 2.8 s = 123480 samples
TEST(CDynamicsModule, TheTailAfterABlockCoversTheSlowestFall)
{
    CDynamicsModule m;
    m.Initialize(kRate, nullptr, true);
    // Before any block has been processed there is nothing to ring out, so the tail is 0 rather
    // than the 2.8 s that the parameters would give.
    EXPECT_EQ(0, m.GetTailSize());
    RunStereo(m, Silence(64), Silence(64));
    EXPECT_EQ(123480, m.GetTailSize());
    // Skipping samples drops the pending tail: the size goes back to 0 although the parameters are
    // unchanged. The next processed block brings it back.
    m.SkipSamples(64);
    EXPECT_EQ(0, m.GetTailSize());
    // A gate's 200 dB fall and a longer window count too.
    m.SetParameters(With(m, {{DynDownRatio, 30}}));
    RunStereo(m, Silence(64), Silence(64));
    // Ten times 0.7 s gives 7 s, or 308700 samples, against 2.8 s at the defaults. Adding 0.5
    // before the cast guards against a product that lands just below the whole number and would be
    // truncated to 308699.
    EXPECT_EQ(static_cast<int32_t>(0.7 * kRate * 10 + 0.5), m.GetTailSize());
}

namespace
{
/** The static curve in double precision, from its formulas. */
double CurveDbOf(double x, const std::array<double, 6>& c)
{
    const double upRatio = c[0], upThres = c[1], upKnee = c[2], downRatio = c[3], downThres = c[4],
                 downKnee = c[5];
    double y = x;
    // With a knee of 0 the inner test x > downThres cannot be true inside this branch, so the
    // division by the knee is not reached. In the knee, x = -40 with threshold -40, knee 5 and
    // ratio 30 gives -40 - 29 * 25 / 20 = -76.25.
    if (x < downThres + downKnee)
    {
        y = x > downThres - downKnee
                ? x + (1.0 - downRatio) * std::pow(x - downThres - downKnee, 2.0) / (4.0 * downKnee)
                : downThres + (x - downThres) * downRatio;
    }
    // The comparison includes equality so that a knee of 0 also works at the threshold itself: the
    // level returns here, and higher ones fail the next test and take the straight line, again
    // without dividing by 0.
    if (y <= upThres - upKnee)
    {
        return y;
    }
    return y < upThres + upKnee ? y + (upRatio - 1.0) * std::pow(y - upThres + upKnee, 2.0) / (4.0 * upKnee)
                                : upThres + (y - upThres) * upRatio;
}
} // namespace

// The gain applied to an envelope is the curve's within 0.001 dB (limited to +-120 dB), on the
// channel-block path and on the frame path (a linked pair), over levels from below the curves' floors
// to above full scale.
TEST(CDynamicsModule, GainFollowsTheCurveWithinAThousandthOfADecibel)
{
    // upRatio, upThres, upKnee, downRatio, downThres, downKnee.
    const std::array<double, 6> curves[] = {{0.25, -24, 0, 1, -60, 0},
                                            {0, -20, 10, 30, -40, 5},
                                            {2, -10, 6, 0.2, -50, 10},
                                            {0.5, -30, 0, 30, -45, 0}};
    for (const auto& c : curves)
    {
        // Link 0 leaves the channels independent and takes the channel-block path; link 3 couples
        // them and forces the frame path. Both channels get the same signal, so linking by the
        // maximum does not alter the envelope and one expectation serves both.
        for (const float link : {0.0f, 3.0f})
        {
            CDynamicsModule m;
            Prepare(m, With(m, {{DynUpRatio, static_cast<float>(c[0])},
                                {DynUpThreshold, static_cast<float>(c[1])},
                                {DynUpKnee, static_cast<float>(c[2])},
                                {DynDownRatio, static_cast<float>(c[3])},
                                {DynDownThreshold, static_cast<float>(c[4])},
                                {DynDownKnee, static_cast<float>(c[5])},
                                {DynAttack, 0},
                                {DynRelease, 0},
                                {DynAutoGain, 0},
                                {DynLink, link}}));
            double worst = 0.0;
            for (double level = -100.0; level <= 12.0; level += 0.37)
            {
                // Five equal samples are enough because attack and release are 0, so the envelope
                // jumps to the new level. The module is not reset between levels; the assertion on
                // the envelope below catches anything carried over.
                const std::vector<float> steady(5, static_cast<float>(std::pow(10.0, level / 20.0)));
                RunStereo(m, steady, steady, 5);
                const auto& channel = m.GetEngine().GetChannel(0);
                const double e = ToDb(channel.envelope);
                ASSERT_NEAR(level, e, 1e-4);
                // The expectation starts from the measured envelope e, not the nominal level, so
                // detector rounding is not counted as a curve error. The limits matter for the
                // gates: a wanted gain of -290 dB counts as -120 dB.
                const double expected = std::min(120.0, std::max(-120.0, CurveDbOf(e, c) - e));
                worst = std::max(worst, std::fabs(ToDb(channel.gain) - expected));
            }
            EXPECT_LT(worst, 1e-3) << c[0] << " " << c[1] << ", link " << link;
        }
    }
}

// Ties the RMS detector to the drawn curve: for steady sines the output RMS has to lie on the
// curve at the input RMS. A 0 dB peak has an RMS of -3.01 dB and maps to -30 + 26.99 * 0.5, about
// -16.5 dB.
TEST(CDynamicsModule, SteadySinesInRmsModeSettleOntoTheStaticCurve)
{
    CDynamicsModule m;
    const CValueVector values = With(m, {{DynPeakRms, 100},
                                         {DynRmsAverage, 50},
                                         {DynUpThreshold, -30},
                                         {DynUpRatio, 0.5f},
                                         {DynUpKnee, 6},
                                         {DynDownThreshold, -50},
                                         {DynDownRatio, 2},
                                         {DynDownKnee, 4},
                                         {DynAutoGain, 0}});
    Prepare(m, values);
    // The pointer is fetched once and used after each UpdateCurves call in the loop, so the test
    // relies on the module refreshing this function object in place rather than replacing it.
    const IParamFunction* curve = m.GetCurveFunctions().GetAt(0);
    for (double peakDb = -60.0; peakDb <= 0.0; peakDb += 6.0)
    {
        const double amplitude = std::pow(10.0, peakDb / 20.0);
        // Each level starts from a cleared state; otherwise the window and envelope of the
        // previous sine would still be in play.
        m.ResetState();
        const auto in = Sine(1000.0, kRate, 22050, amplitude);
        const auto out = RunStereo(m, in, in);
        const double inRmsDb = ToDb(amplitude / std::sqrt(2.0));
        // The amplitude is fitted over samples 17640 to 22049, the last 0.1 s of the run, when the
        // 50 ms window and the envelope have settled.
        const double outRmsDb = ToDb(FitAmplitude(out.left, 17640, 4410, 1000.0, kRate) / std::sqrt(2.0));
        m.UpdateCurves();
        EXPECT_NEAR(curve->GetValue(static_cast<float>(inRmsDb)), outRmsDb, 0.2) << peakDb;
    }
}

// Two modules with equal settings are needed, because a second run on the same one would start
// from the state left by the first. Exact equality means the accumulating form computes the same
// sample and adds it to the buffer in a single float addition.
TEST(CDynamicsModule, AccumulatingFormAddsWhatTheReplacingFormWrites)
{
    CDynamicsModule a;
    CDynamicsModule b;
    const CValueVector values = With(a, {{DynUpThreshold, -24}, {DynUpRatio, 0.3f}, {DynOversampling, 1}});
    Prepare(a, values);
    Prepare(b, values);
    const auto left = Noise(4000, 0.8, 1);
    const auto right = Noise(4000, 0.8, 2);
    const auto replaced = RunChannels(a, {left, right}, 256);
    // The outputs are preloaded with noise rather than a constant, so a sample that is
    // overwritten, skipped or added twice shows up at its own index.
    const std::vector<std::vector<float>> start = {Noise(4000, 0.1, 5), Noise(4000, 0.1, 6)};
    const auto added = RunChannels(b, {left, right}, 256, nullptr, true, &start);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ(start[0][i] + replaced[0][i], added[0][i]) << i;
        ASSERT_EQ(start[1][i] + replaced[1][i], added[1][i]) << i;
    }
}

TEST(CDynamicsModule, TooFewBuffersClearTheOutputsAndSilenceAfterTheTailWritesZeros)
{
    CDynamicsModule m;
    m.Initialize(kRate, nullptr, true);
    std::vector<std::vector<float>> one = {std::vector<float>(32, 0.5f)};
    const std::vector<std::vector<float>> garbage = {std::vector<float>(32, 7.0f)};
    // One buffer is too few for the stereo module. In replacing mode the 7.0 left in the output
    // must be cleared, since the caller would otherwise play stale data; in accumulating mode
    // adding nothing means leaving 7.0 in place.
    const auto out = RunChannels(m, one, 32, nullptr, false, &garbage);
    EXPECT_EQ(0.0f, PeakOf(out[0]));
    const auto added = RunChannels(m, one, 32, nullptr, true, &garbage);
    EXPECT_EQ(7.0f, added[0][5]);

    // Past the tail ProcessSilence clears the outputs instead of leaving them.
    RunStereo(m, Silence(64), Silence(64));
    std::vector<float> l(256, 3.0f);
    std::vector<float> r(256, 3.0f);
    CStridedChannelView views[2] = {CStridedChannelView(l.data(), 0, 256),
                                    CStridedChannelView(r.data(), 0, 256)};
    CAudioChannelArray outputs(views, false, 2);
    // Restarts the count so that the loop measures the whole tail. ProcessSilence returns true
    // while the tail lasts: 123480 samples in blocks of 256 round up to 483 calls, and the 484th
    // returns false and ends the loop.
    m.ResetSilenceCounter();
    int32_t blocks = 0;
    while (m.ProcessSilence(outputs, 256, nullptr))
    {
        ++blocks;
    }
    EXPECT_EQ((123480 + 255) / 256, blocks);
    EXPECT_EQ(0.0f, PeakOf(l));
    EXPECT_EQ(0.0f, PeakOf(r));
}

// A recursive filter or follower that takes in a NaN would keep it for good. The settings
// therefore switch on filters, RMS window, oversampling and limiter together, so that their states
// all meet the bad block.
TEST(CDynamicsModule, RecoversAfterABlockOfNonFiniteInput)
{
    CDynamicsModule m;
    CDynamicsModule fresh;
    const CValueVector values = With(m, {{DynPeakRms, 50},
                                         {DynFilterOn, 1},
                                         {DynSCFilterOn, 1},
                                         {DynSCLowCut, 100},
                                         {DynUpThreshold, -20},
                                         {DynUpRatio, 0.5f},
                                         {DynOversampling, 2},
                                         {DynLimiterOn, 1},
                                         {DynRmsAverage, 20},
                                         {DynRelease, 20}});
    Prepare(m, values);
    Prepare(fresh, values);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> bad(512, nan);
    // Each third sample is an infinity whose sign alternates, and the samples between stay NaN, so
    // both kinds of non-finite value reach the states next to each other.
    for (size_t i = 0; i < bad.size(); i += 3)
    {
        bad[i] = i % 2 == 0 ? inf : -inf;
    }
    const auto during = RunStereo(m, bad, bad);
    EXPECT_TRUE(AllFinite(during.left));
    // One second of silence is far longer than the 20 ms window and release, so the module can
    // settle before it is compared with one that never saw the bad block.
    RunStereo(m, Silence(44100), Silence(44100));
    const auto in = Sine(440.0, kRate, 44100, 0.3);
    const auto after = RunStereo(m, in, in);
    const auto reference = RunStereo(fresh, in, in);
    EXPECT_TRUE(AllFinite(after.left));
    EXPECT_NEAR(ToDb(FitAmplitude(reference.left, 22050, 22050, 440.0, kRate)),
                ToDb(FitAmplitude(after.left, 22050, 22050, 440.0, kRate)), 0.05);
    // A meter stuck at NaN would fail this comparison, and one stuck at the floor would too. The
    // 0.3 sine should read near -10.5 dB.
    EXPECT_GT(Output(m, CDynamicsModule::OutInputL), -20.0f);
}

TEST(CDynamicsModule, DescriptionsPinsAndCurves)
{
    CDynamicsModule m;
    EXPECT_STREQ("Stereo Dynamics", m.GetDescription().GetTitle());
    EXPECT_STREQ("1.0", m.GetDescription().GetVersion());
    EXPECT_STREQ("", m.GetDescription().GetComment());
    // The counts are asserted, not just expected, because the fixed indices below would otherwise
    // reach past the end of a shorter list.
    ASSERT_EQ(31, m.GetInputParameters().GetCount());
    EXPECT_STREQ("(L)/(R) Link", m.GetInputParameters().GetAt(30)->GetName());
    EXPECT_STREQ("Release", m.GetInputParameters().GetAt(28)->GetName());
    EXPECT_STREQ("Enevelope detection mode", m.GetInputParameters().GetAt(10)->GetComment());
    ASSERT_EQ(15, m.GetOutputParameters().GetCount());
    EXPECT_STREQ("Max Output(R)", m.GetOutputParameters().GetAt(11)->GetName());
    EXPECT_STREQ("Limiter Gain", m.GetOutputParameters().GetAt(14)->GetName());
    EXPECT_EQ(10.0f, m.GetOutputParameters().GetAt(1)->GetMax());
    ASSERT_EQ(3, m.GetOutputCurves().GetCount());
    EXPECT_STREQ("Current response(R)", m.GetOutputCurves().GetAt(2)->GetName());
    EXPECT_EQ(2, m.GetPins().GetInputCount());
    EXPECT_EQ(2, m.GetPins().GetOutputCount());
    EXPECT_EQ(1, m.GetPins().GetInput(1)->GetFlag());
    EXPECT_STREQ("Out", m.GetPins().GetOutput(1)->GetName());

    // The current response draws the static one up to the detector level and -80 dB above it.
    Prepare(m, With(m, {{DynUpThreshold, -20}, {DynUpRatio, 0}, {DynAttack, 0}, {DynAutoGain, 0}}));
    // The flag is cleared first, so finding it set afterwards proves that the new detector level
    // marked the curve as changed, and not the earlier parameter change.
    m.GetCurveChangeFlags().GetAt(1)->Clear();
    RunStereo(m, Sine(1000.0, kRate, 4410, 0.1), Sine(1000.0, kRate, 4410, 0.1));
    m.UpdateCurves();
    EXPECT_TRUE(m.GetCurveChangeFlags().GetAt(1)->IsSet());
    const IParamFunction* current = m.GetCurveFunctions().GetAt(1);
    // The 0.1 sine puts the detector at about -20 dB. An input of -30 lies below it and follows
    // the static curve; -5 lies above it and gets the -80 dB that ends the drawn line. The clone
    // has to carry that level with it.
    EXPECT_NEAR(-30.0f, current->GetValue(-30.0f), 1e-4f);
    EXPECT_EQ(-80.0f, current->GetValue(-5.0f));
    std::unique_ptr<IParamFunction> clone(current->Clone());
    EXPECT_EQ(-80.0f, clone->GetValue(-5.0f));
    EXPECT_NEAR(-30.0f, clone->GetValue(-30.0f), 1e-4f);
}

// The copy is taken in the middle of a signal, when filters, RMS window, envelope, limiter and
// oversampling hold history. Any state that Clone failed to copy would make the two outputs
// differ, so the samples are compared for equality.
TEST(CDynamicsModule, CloneContinuesExactlyWhereTheOriginalIs)
{
    CDynamicsModule m;
    Prepare(m, With(m, {{DynFilterOn, 1},
                        {DynHighCut, 3000},
                        {DynSCFilterOn, 1},
                        {DynUpThreshold, -30},
                        {DynUpRatio, 0.2f},
                        {DynLimiterOn, 1},
                        {DynOversampling, 1},
                        {DynPeakRms, 50}}));
    const auto in = Noise(3000, 0.9, 4);
    RunStereo(m, in, in);
    // Clone hands over ownership as a raw pointer, so it goes straight into a unique_ptr. The copy
    // is then driven through the interface without another Initialize, which would risk discarding
    // the state under test.
    std::unique_ptr<IDSPModule> copy(m.Clone());
    const auto a = RunStereo(m, in, in);
    const auto b = RunStereo(*copy, in, in);
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_EQ(a.left[i], b.left[i]) << i;
    }
    copy->UpdateCurves();
    m.UpdateCurves();
    for (float x : {-50.0f, -30.0f, -10.0f})
    {
        EXPECT_EQ(m.GetCurveFunctions().GetAt(0)->GetValue(x),
                  copy->GetCurveFunctions().GetAt(0)->GetValue(x));
    }
}

TEST(CDynamicsModule, RampsReachTheBlockEndValues)
{
    CDynamicsModule m;
    Prepare(m, Defaults(m));
    // Post Gain from 0 to -6 dB over a block of 1000 samples: first sample at 0 dB, last near -6 dB.
    CValueVectorSet sources(2, CDynamicsModule::kInputCount);
    // Vector 0 carries the values at the start of the block and vector 1 the change per sample.
    // Steps of 0 keep the other parameters constant.
    const CValueVector start = Defaults(m);
    for (int32_t i = 0; i < CDynamicsModule::kInputCount; ++i)
    {
        sources.GetVector(0).SetValue(i, start.GetValue(i));
        sources.GetVector(1).SetValue(i, 0.0f);
    }
    sources.GetVector(1).SetValue(DynPostGain, -6.0f / 1000.0f);
    std::vector<float> ones(1000, 0.5f);
    const auto out = RunStereo(m, ones, ones, 1000, &sources);
    EXPECT_NEAR(0.5f, out.left[0], 1e-4f);
    // The last sample has seen 999 of the 1000 steps, so it sits at -5.994 dB relative to the
    // input; -6 dB is reached at the start of the next block.
    EXPECT_NEAR(ToDb(0.5) - 6.0 * 999.0 / 1000.0, ToDb(out.left[999]), 0.02);
}

// Hosts may cut the stream anywhere, so state must pass over block borders without loss. Blocks of
// 1, 7 and 511 put the borders at odd places, and a new module per size starts from the same state
// as the reference.
TEST(CDynamicsModule, OutputDoesNotDependOnHowTheInputIsCutIntoBlocks)
{
    CDynamicsModule reference;
    const CValueVector values = With(reference, {{DynPeakRms, 60},
                                                 {DynVcaOpto, 40},
                                                 {DynRmsAverage, 3},
                                                 {DynSCFilterOn, 1},
                                                 {DynUpThreshold, -25},
                                                 {DynUpRatio, 0.4f},
                                                 {DynOversampling, 2},
                                                 {DynLimiterOn, 1},
                                                 {DynLink, 1}});
    Prepare(reference, values);
    // The left noise goes above full scale to make the limiter work, while the quieter right one
    // keeps the linked channels apart.
    const auto left = Noise(5000, 1.2, 11);
    const auto right = Noise(5000, 0.4, 12);
    const Stereo whole = RunStereo(reference, left, right, 5000);
    for (int32_t block : {1, 7, 64, 511})
    {
        CDynamicsModule m;
        Prepare(m, values);
        const Stereo cut = RunStereo(m, left, right, block);
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ(whole.left[i], cut.left[i]) << block << " " << i;
            ASSERT_EQ(whole.right[i], cut.right[i]) << block << " " << i;
        }
    }
}

// Unlinked channels at the host rate without limiter or ramps run a whole block per channel; steps of
// zero send the same settings down the frame-by-frame path, which must give the same samples bit for bit.
TEST(CDynamicsModule, ChannelBlocksMatchTheFramePath)
{
    const std::vector<std::pair<const char*, std::vector<std::pair<int32_t, float>>>> settings = {
        {"defaults", {}},
        {"filters, RMS, opto, curve",
         {{DynFilterOn, 1},
          {DynLowCut, 60},
          {DynHighCut, 9000},
          {DynSCFilterOn, 1},
          {DynSCLowCut, 200},
          {DynPeakRms, 70},
          {DynVcaOpto, 30},
          {DynRmsAverage, 5},
          {DynHold, 2},
          {DynUpThreshold, -30},
          {DynUpRatio, 0.3f},
          {DynUpKnee, 6},
          {DynDownThreshold, -45},
          {DynDownRatio, 3},
          {DynAutoGain, 0},
          {DynMakeupGain, 4},
          {DynPreGain, 3},
          {DynPostGain, -2},
          {DynDryWet, 60}}},
        {"feed-forward: filters, RMS, hold, both knees",
         {{DynFilterOn, 1},   {DynLowCut, 60},         {DynHighCut, 9000},    {DynSCFilterOn, 1},
          {DynSCLowCut, 200}, {DynPeakRms, 70},        {DynRmsAverage, 5},    {DynAttack, 0},
          {DynHold, 2},       {DynRelease, 30},        {DynUpThreshold, -30}, {DynUpRatio, 0.3f},
          {DynUpKnee, 6},     {DynDownThreshold, -45}, {DynDownRatio, 3},     {DynDownKnee, 4},
          {DynMakeupGain, 4}, {DynPreGain, 3},         {DynPostGain, -2},     {DynDryWet, 60}}},
        {"feed-forward RMS only, gate",
         {{DynPeakRms, 100}, {DynRmsAverage, 2}, {DynDownThreshold, -20}, {DynDownRatio, 30}}},
        {"listen side chain", {{DynListenSC, 1}, {DynSCFilterOn, 1}, {DynSCHighCut, 2000}}},
    };
    auto left = Noise(3000, 1.5, 21);
    auto right = Noise(3000, 0.2, 22);
    // Hostile samples: both paths take them as silence or hold them at +120 dBFS alike.
    left[100] = std::numeric_limits<float>::quiet_NaN();
    // 3e9 and -2e7 are finite but above +120 dBFS, which is an amplitude of 1e6. With blocks of
    // 512 the bad samples fall into the first three blocks, so later ones also check the state
    // they leave behind.
    left[101] = 3e9f;
    right[700] = -std::numeric_limits<float>::infinity();
    right[1401] = -2e7f;
    for (const auto& setting : settings)
    {
        for (int32_t channels : {2, 1})
        {
            std::unique_ptr<IDSPModule> blocks;
            std::unique_ptr<IDSPModule> frames;
            if (channels == 2)
            {
                blocks = std::make_unique<CDynamicsModule>();
                frames = std::make_unique<CDynamicsModule>();
            }
            else
            {
                blocks = std::make_unique<CMonoDynamicsModule>();
                frames = std::make_unique<CMonoDynamicsModule>();
            }
            // The defaults come from the module under test, so the vector has the right number of
            // values for the stereo or the mono module.
            CValueVector values = Defaults(*blocks);
            for (const auto& change : setting.second)
            {
                values.SetValue(change.first, change.second);
            }
            // The first vector repeats the values and the other two are 0, which describes a ramp
            // that goes nowhere. The settings are the same as in the plain source, but the
            // presence of steps selects the frame path.
            CValueVectorSet zeroSteps(3, values.GetCount());
            for (int32_t i = 0; i < values.GetCount(); ++i)
            {
                zeroSteps.GetVector(0).SetValue(i, values.GetValue(i));
                zeroSteps.GetVector(1).SetValue(i, 0.0f);
                zeroSteps.GetVector(2).SetValue(i, 0.0f);
            }
            const CValueVectorSet plain = SourceOf(values);
            for (IDSPModule* m : {blocks.get(), frames.get()})
            {
                m->Initialize(kRate, nullptr, true);
                m->SetParameters(values);
            }
            std::vector<std::vector<float>> inputs = {left, right};
            // For the mono module this drops the right channel, so its runs see just the two bad
            // samples of the left one.
            inputs.resize(static_cast<size_t>(channels));
            const auto a = RunChannels(*blocks, inputs, 512, &plain);
            const auto b = RunChannels(*frames, inputs, 512, &zeroSteps);
            for (int32_t c = 0; c < channels; ++c)
            {
                for (size_t i = 0; i < left.size(); ++i)
                {
                    // A NaN is unequal to itself, so this equality would also fail if both paths
                    // let one through.
                    ASSERT_EQ(a[c][i], b[c][i])
                        << setting.first << ", " << channels << " channels, " << c << " " << i;
                }
            }
        }
    }
}

// The stereo block path runs both channels' meters, detectors and windows side by side: after every block
// each output value (levels, maxima, envelopes, gains) is the frame path's, bit for bit, whatever the block
// lengths.
TEST(CDynamicsModule, StereoBlocksKeepEveryMeterOfTheFramePath)
{
    const std::vector<std::vector<std::pair<int32_t, float>>> settings = {
        {{DynPeakRms, 100}, {DynRmsAverage, 2}, {DynUpThreshold, -30}, {DynUpRatio, 0.25f}},
        {{DynSCFilterOn, 1},
         {DynSCHighCut, 3000},
         {DynPeakRms, 40},
         {DynRmsAverage, 1},
         {DynHold, 1},
         {DynDownThreshold, -35},
         {DynDownRatio, 4},
         {DynDownKnee, 3}},
    };
    const auto left = Noise(6000, 1.1, 31);
    const auto right = Noise(6000, 0.3, 32);
    for (size_t s = 0; s < settings.size(); ++s)
    {
        CDynamicsModule blocks, frames;
        CValueVector values = Defaults(blocks);
        for (const auto& change : settings[s])
        {
            values.SetValue(change.first, change.second);
        }
        CValueVectorSet zeroSteps(2, values.GetCount());
        for (int32_t i = 0; i < values.GetCount(); ++i)
        {
            zeroSteps.GetVector(0).SetValue(i, values.GetValue(i));
            zeroSteps.GetVector(1).SetValue(i, 0.0f);
        }
        const CValueVectorSet plain = SourceOf(values);
        Prepare(blocks, values);
        Prepare(frames, values);
        size_t first = 0;
        // Both modules keep their state from one length to the next, so the sequence also tests
        // changes of block size. The lengths mix large, odd and single-sample blocks.
        for (int32_t block : {512, 37, 130, 64, 1000, 1, 300})
        {
            // Three blocks are taken per length, cut to what remains. The first six lengths use
            // 5232 samples, so the last slice gets 768 rather than 900 and ends in a partial block
            // of 168.
            const size_t n = std::min<size_t>(static_cast<size_t>(block) * 3, left.size() - first);
            const std::vector<std::vector<float>> slice = {
                std::vector<float>(left.begin() + first, left.begin() + first + n),
                std::vector<float>(right.begin() + first, right.begin() + first + n)};
            RunChannels(blocks, slice, block, &plain);
            RunChannels(frames, slice, block, &zeroSteps);
            blocks.UpdateOutputs();
            frames.UpdateOutputs();
            for (int32_t k = 0; k < CDynamicsModule::kOutputCount; ++k)
            {
                const float a = blocks.GetOutputValues().GetValue(k);
                const float b = frames.GetOutputValues().GetValue(k);
                // Comparing bytes is stricter than == for zeros: a 0 and a -0 count as different
                // here.
                ASSERT_EQ(0, std::memcmp(&a, &b, sizeof a))
                    << "setting " << s << ", output " << k << " at " << first;
            }
            first += n;
        }
    }
}
