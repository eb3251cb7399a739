/*
 * Compares the phaser's measured output with a closed-form model of its allpass chain, and checks
 * its limits under automation, full feedback and long tails. For static settings the LFO rate is
 * zero, so the section coefficient is constant and an impulse response describes the module
 * completely; AnalyticResponse gives the expected value at each frequency. Further tests cover the
 * LFO position, the adding form, the stereo variant, and exact silence after decay. A module has
 * to be initialized before its parameters are set, and its state carries over from one run to the
 * next.
 */
#include "products/older/CPhaserModule.h"

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/older/CStereoPhaserModule.h"
#include "products/older/tests/OlderEffectsTestSupport.h"
#include "testing/DSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

using namespace olderfx;

namespace
{
constexpr double kPhaserRate = 44100.0;
/** 0 dB read from the gain table: its points straddle 0 dB. */
constexpr double kUnity = 1.0000228;

// The fields follow the module's nine inputs in order, so they can be passed on by index. Gain is
// in dB; dry, wet, feedback and depth are percentages, and phase is a percentage of an LFO cycle.
struct SPhaserSetting
{
    float gain, dry, wet, feedback, stages, depth, rate, shape, phase;
};

CValueVector ValuesOf(const SPhaserSetting& s)
{
    return dsptest::Values({s.gain, s.dry, s.wet, s.feedback, s.stages, s.depth, s.rate, s.shape, s.phase});
}

/**
 * The response at angular frequency w: dry + wet C / (1 - fb z^-1 C), C the sections' product (with the
 * fractional section mixed in); the feedback is the chain's output one sample earlier.
 */
std::complex<double> AnalyticResponse(const SPhaserSetting& s, double a, double w)
{
    // Multiplying by z1 delays by one sample. The section built from it is a first-order allpass:
    // for a real coefficient below 1 in size its magnitude is 1 at all frequencies, and it changes
    // phase alone.
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> section = (z1 - a) / (1.0 - a * z1);
    const int whole = static_cast<int>(s.stages);
    // With 4.5 stages, four sections apply fully and the fifth is blended half with its own input.
    // That blend is no longer an allpass, so it has to be multiplied in separately.
    const double fraction = s.stages - whole;
    std::complex<double> chain = std::pow(section, whole);
    chain = chain * ((1.0 - fraction) + fraction * section);
    const double fb = s.feedback * 0.01;
    return kUnity * std::pow(10.0, s.gain / 20.0) *
           (s.dry * 0.01 + s.wet * 0.01 * chain / (1.0 - fb * z1 * chain));
}
} // namespace

TEST(CPhaserModule, DescribesItselfAndItsPresets)
{
    CPhaserModule phaser;
    EXPECT_STREQ("Phaser", phaser.GetDescription().GetTitle());
    EXPECT_STREQ("2.0", phaser.GetDescription().GetVersion());
    EXPECT_STREQ("Analog Phaser Effect", phaser.GetDescription().GetComment());
    ASSERT_EQ(9, phaser.GetInputParameters().GetCount());
    EXPECT_STREQ("Stages", phaser.GetInputParameters().GetAt(4)->GetName());
    EXPECT_STREQ("Number of phasing stages", phaser.GetInputParameters().GetAt(4)->GetComment());
    const IPresetList& presets = phaser.GetPresets();
    ASSERT_EQ(9, presets.GetCount());
    EXPECT_STREQ("Deep Phase", presets.GetAt(5)->GetName());
    // A null tag marks a preset with fixed values here, while the last preset, Random, carries a
    // tag.
    EXPECT_EQ(nullptr, presets.GetAt(5)->GetTag());
    EXPECT_STREQ("Random", presets.GetAt(8)->GetName());
    EXPECT_NE(nullptr, presets.GetAt(8)->GetTag());

    CStereoPhaserModule stereo;
    // The stereo variant uses the ninth input for the spread between the channels in place of the
    // phase offset.
    EXPECT_STREQ("Stereo Phaser", stereo.GetDescription().GetTitle());
    EXPECT_STREQ("Stereo", stereo.GetInputParameters().GetAt(8)->GetName());
    EXPECT_EQ(100.0f, stereo.GetInputParameters().GetAt(8)->GetDefault());
    EXPECT_EQ(80.0f, stereo.GetPresets().GetAt(1)->GetValues().GetValue(8));
}

TEST(CPhaserModule, AStaticSettingIsTheAllpassChainWithItsNotchesWhereTheFormulasPutThem)
{
    // Rate 0 holds the LFO at its phase offset: 25 % reads the sine's peak, 75 % its trough.
    const SPhaserSetting cases[] = {
        {0, 100, 100, 0, 4, 50, 0, 0, 25},
        {-6, 50, -70, 40, 7, 80, 0, 0, 75},
        {3, 0, 100, -30, 4.5f, 60, 0, 1, 25},
        {0, 100, 100, 0, 12, 90, 0, 0, 25},
    };
    for (const SPhaserSetting& s : cases)
    {
        CPhaserModule phaser;
        phaser.Initialize(kPhaserRate, nullptr, true);
        phaser.SetParameters(ValuesOf(s));
        // The response must be long enough for the ringing to fade, since cutting it off would
        // disturb the measured levels. 32768 samples are about 0.74 s.
        const std::vector<float> h = ImpulseResponse(phaser, 1 << 15);
        // The cases use a phase of 25 or 75, so the LFO stands at +1 or -1 and the coefficient is
        // plus or minus the depth. This holds for the triangle as well, whose extremes lie at the
        // same places.
        const double lfo = s.phase == 25 ? 1.0 : -1.0;
        const double a = lfo * s.depth * 0.01;
        for (double f : {50.0, 300.0, 1000.0, 2500.0, 6000.0, 12000.0, 19000.0})
        {
            const double w = 2.0 * dsptest::kPi * f / kPhaserRate;
            const double expected = std::abs(AnalyticResponse(s, a, w));
            const double measured = std::abs(Response(h, f, kPhaserRate));
            EXPECT_NEAR(dsptest::ToDb(expected), dsptest::ToDb(measured), 0.01)
                << f << " Hz, stages " << s.stages;
        }
        // Full cancellation needs equal dry and wet levels and no feedback. Of the four settings,
        // the first and the last meet this.
        if (s.dry == 100 && s.wet == 100 && s.feedback == 0)
        {
            // Notches where the chain's phase reaches an odd multiple of pi: each section gives
            // phase(w) = -w - 2 atan(a sin w / (1 - a cos w)), falling from 0 to -pi.
            const int stages = static_cast<int>(s.stages);
            // A chain of N sections covers a phase from 0 to -N pi. Four stages therefore give
            // notches at -pi and -3 pi, two in all, and twelve stages give six.
            for (int k = 1; 2 * k - 1 < stages; ++k)
            {
                const double target = -(2 * k - 1) * dsptest::kPi / stages;
                // Bisection works because the phase falls steadily with frequency. While it is
                // still above the target the notch lies higher, so the lower bound moves up; sixty
                // halvings exhaust the precision of a double.
                double lo = 0.0, hi = dsptest::kPi;
                for (int i = 0; i < 60; ++i)
                {
                    const double mid = 0.5 * (lo + hi);
                    const double phase =
                        -mid - 2.0 * std::atan(a * std::sin(mid) / (1.0 - a * std::cos(mid)));
                    (phase > target ? lo : hi) = mid;
                }
                const double notch = 0.5 * (lo + hi) * kPhaserRate / (2.0 * dsptest::kPi);
                // At this frequency the chain's output is the input inverted, so dry and wet
                // cancel. Searching for the notch with the formula and measuring it in the audio
                // output ties the two together.
                EXPECT_LT(dsptest::ToDb(std::abs(Response(h, notch, kPhaserRate))), -60.0) << notch << " Hz";
            }
        }
    }
}

TEST(CPhaserModule, DepthZeroMakesEverySectionAOneSampleDelay)
{
    // Four whole stages, then four and a half: the fifth section mixed in by half.
    for (float stages : {4.0f, 4.5f, 0.0f})
    {
        CPhaserModule phaser;
        phaser.Initialize(kPhaserRate, nullptr, true);
        // The LFO runs at 3 Hz, but zero depth multiplies it away. The coefficient is 0 and each
        // section reduces to z^-1.
        phaser.SetParameters(dsptest::Values({0, 0, 100, 0, stages, 0, 3, 0, 0}));
        const std::vector<float> x = dsptest::Noise(2000, 0.5);
        const std::vector<float> y = dsptest::RunModule(phaser, x, 128);
        const int whole = static_cast<int>(stages);
        const float fraction = stages - static_cast<float>(whole);
        // Starting at 8 skips the samples whose delayed partner would lie before the signal. The
        // longest delay is five samples, reached with 4.5 stages.
        for (size_t n = 8; n < x.size(); ++n)
        {
            const double expected = kUnity * (x[n - whole] + (x[n - whole - 1] - x[n - whole]) * fraction);
            ASSERT_NEAR(expected, y[n], 1e-6) << n << " at " << stages << " stages";
        }
    }
}

TEST(CPhaserModule, NoEffectPassesTheInput)
{
    CPhaserModule phaser;
    phaser.Initialize(kPhaserRate, nullptr, true);
    // The preset at index 7 should leave the signal alone apart from the small gain error of the
    // table, which is why the comparison uses kUnity.
    phaser.SetParameters(phaser.GetPresets().GetAt(7)->GetValues());
    const std::vector<float> x = dsptest::Noise(4000, 0.8);
    const std::vector<float> y = dsptest::RunModule(phaser, x, 256);
    for (size_t n = 0; n < x.size(); ++n)
        ASSERT_NEAR(kUnity * x[n], y[n], 1e-6) << n;
}

TEST(CPhaserModule, StatesThatDecayIntoTheDenormalRangeBecomeExactZeros)
{
    CPhaserModule phaser;
    phaser.Initialize(kPhaserRate, nullptr, true);
    // Strong feedback over eight sections keeps the impulse ringing for a long time. Without a
    // flush to zero, the states would pass through the denormal range, where arithmetic can be
    // very slow.
    phaser.SetParameters(dsptest::Values({0, 0, 100, 90, 8, 90, 0.5f, 0, 0}));
    std::vector<float> x(200000, 0.0f);
    x[0] = 1.0f;
    const std::vector<float> y = dsptest::RunModule(phaser, x, 512);
    // The comparison is exact on purpose: a tiny remainder would hear as silence but would show
    // that the states had not been cleared.
    for (size_t n = 150000; n < y.size(); ++n)
        ASSERT_EQ(0.0f, y[n]) << n;
}

TEST(CPhaserModule, AShapeChangeKeepsTheLfoPositionAndSkippingMovesIt)
{
    CPhaserModule phaser;
    phaser.Initialize(kPhaserRate, nullptr, true);
    phaser.SetParameters(dsptest::Values({0, 50, 50, 0, 4, 70, 2, 0, 0}));
    dsptest::RunModule(phaser, dsptest::Noise(1000, 0.1), 100);
    const double position = phaser.GetReadPosition();
    // The position counts steps in a cycle of 4096. At 2 Hz, 1000 samples move it by 1000 * 2 *
    // 4096 / 44100 = 185.76 steps.
    EXPECT_NEAR(1000 * 2 * 4096 / kPhaserRate, position, 1e-6);
    // Only the shape differs from the setting before. The position must be kept exactly, because a
    // restart of the LFO would make the sound jump.
    phaser.SetParameters(dsptest::Values({0, 50, 50, 0, 4, 70, 2, 1, 0}));
    EXPECT_TRUE(phaser.IsTriangle());
    EXPECT_EQ(position, phaser.GetReadPosition());
    phaser.SkipSamples(44100);
    EXPECT_NEAR(position, phaser.GetReadPosition(), 1e-6); // two whole cycles
}

TEST(CPhaserModule, AddingFormAddsWhatTheReplacingFormWrites)
{
    const std::vector<float> x = dsptest::Noise(3000, 0.5);
    CPhaserModule replacing;
    replacing.Initialize(kPhaserRate, nullptr, true);
    replacing.SetParameters(replacing.GetPresets().GetAt(0)->GetValues());
    // The copy is made before either module has run, so both start with the same states and LFO
    // position and their outputs can be compared sample by sample.
    CPhaserModule adding(replacing);
    // The nonzero 0.25 in the sum buffer reveals whether the adding form keeps what is already
    // there or overwrites it.
    Channels in(1, x), out(1, std::vector<float>(x.size(), 0.0f)),
        sum(1, std::vector<float>(x.size(), 0.25f));
    RunChannels(replacing, in, out, 300);
    RunChannels(adding, in, sum, 300, true);
    for (size_t n = 0; n < x.size(); ++n)
        ASSERT_FLOAT_EQ(out[0][n] + 0.25f, sum[0][n]) << n;
}

TEST(CStereoPhaserModule, StereoZeroTreatsTheChannelsAlikeAndStereoHundredPutsTheLfosHalfACycleApart)
{
    const std::vector<float> x = dsptest::Noise(20000, 0.5);
    {
        CStereoPhaserModule stereo;
        stereo.Initialize(kPhaserRate, nullptr, true);
        stereo.SetParameters(dsptest::Values({-3, 50, 67, 39, 12, 70, 3, 0, 0}));
        // The first vector holds the start values and the second the change per sample, here a
        // slow rise of feedback and rate.
        Channels in{x, x}, out(2, std::vector<float>(x.size()));
        // A ramp of the rate and feedback as well: both sides follow the same sources.
        CValueVectorSet sources =
            dsptest::Sources({{-3, 50, 67, 39, 12, 70, 3, 0, 0}, {0, 0, 0, 0.001f, 0, 0, 0.0001f, 0, 0}});
        RunChannels(stereo, in, out, 512, false, &sources);
        // Equality is exact: both sides must go through the same arithmetic, so even a rounding
        // difference would fail.
        EXPECT_EQ(out[0], out[1]);
    }
    // Rate 0: left reads the sine a quarter cycle behind its start (-1), right a quarter ahead (+1).
    CStereoPhaserModule stereo;
    stereo.Initialize(kPhaserRate, nullptr, true);
    stereo.SetParameters(dsptest::Values({0, 0, 100, 0, 4, 50, 0, 0, 100}));
    // Two mono phasers serve as references. A quarter cycle behind is the same as 75 % ahead, so
    // the left channel matches phase 75 and the right channel phase 25.
    CPhaserModule behind, ahead;
    behind.Initialize(kPhaserRate, nullptr, true);
    behind.SetParameters(dsptest::Values({0, 0, 100, 0, 4, 50, 0, 0, 75}));
    ahead.Initialize(kPhaserRate, nullptr, true);
    ahead.SetParameters(dsptest::Values({0, 0, 100, 0, 4, 50, 0, 0, 25}));
    Channels in{x, x}, out(2, std::vector<float>(x.size()));
    RunChannels(stereo, in, out, 512);
    const std::vector<float> left = dsptest::RunModule(behind, x, 512);
    const std::vector<float> right = dsptest::RunModule(ahead, x, 512);
    for (size_t n = 0; n < x.size(); ++n)
    {
        ASSERT_NEAR(left[n], out[0][n], 1e-6) << n;
        ASSERT_NEAR(right[n], out[1][n], 1e-6) << n;
    }
    EXPECT_NE(out[0], out[1]);
}

TEST(CPhaserModule, FuzzedAutomationAtTheExtremesStaysFiniteAndBounded)
{
    // The fixed seed keeps the block lengths and ramps the same from run to run, so a failure can
    // be repeated.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, 1);
    std::uniform_int_distribution<int> blockLength(1, 700);
    CPhaserModule phaser;
    phaser.Initialize(kPhaserRate, nullptr, true);
    const IParamInfoList& parameters = phaser.GetInputParameters();
    const std::vector<float> x = dsptest::Sine(97.0, kPhaserRate, 1 << 20, 1.0);
    size_t first = 0;
    float peak = 0.0f;
    while (first < x.size())
    {
        const int32_t count = std::min<int32_t>(blockLength(random), static_cast<int32_t>(x.size() - first));
        // One vector carries the values at the block's start and the other the slopes. Dividing
        // the difference by the block length makes the ramp arrive at its end value when the block
        // ends.
        CValueVectorSet sources(2, 9);
        for (int32_t i = 0; i < 9; ++i)
        {
            const IParamInfo& p = *parameters.GetAt(i);
            const float start = pick(random) ? p.GetMax() : p.GetMin();
            const float end = pick(random) ? p.GetMax() : p.GetMin();
            // Gain is held at 0 dB with no slope, since otherwise the peak bound at the end would
            // depend on the gain drawn. The other eight inputs jump between their extremes.
            sources.GetVector(0).SetValue(i, i == 0 ? 0.0f : start);
            sources.GetVector(1).SetValue(i, i == 0 ? 0.0f : (end - start) / count);
        }
        const std::vector<float> part(x.begin() + first, x.begin() + first + count);
        const std::vector<float> y = dsptest::RunModule(phaser, part, count, &sources);
        for (float sample : y)
        {
            ASSERT_TRUE(std::isfinite(sample));
            peak = std::max(peak, std::fabs(sample));
        }
        first += count;
    }
    // 0 dB gain: at most the limited chain plus the dry input, +24 dBFS.
    EXPECT_LE(peak, std::pow(10.0f, 24.0f / 20.0f));
}

TEST(CPhaserModule, FullFeedbackRunsTheLoopBelowUnityGainAndLowerFeedbackAsGiven)
{
    // Rate 0 holds the LFO at the sine's peak or trough: the responses of the formulas, with the loop gain
    // of +-100 % at 0.8 and every other feedback as set.
    const SPhaserSetting cases[] = {
        {0, 0, 100, 100, 4, 60, 0, 0, 25}, {0, 100, -100, -100, 7, 80, 0, 0, 75},
        {0, 0, 100, 99, 4, 60, 0, 0, 25},  {0, 100, -100, -99, 7, 80, 0, 0, 75},
        {0, 50, 100, 100, 0, 0, 0, 0, 25}, {0, 0, 100, -100, 2.5f, 90, 0, 1, 25},
    };
    for (const SPhaserSetting& s : cases)
    {
        CPhaserModule phaser;
        phaser.Initialize(kRate, nullptr, true);
        phaser.SetParameters(ValuesOf(s));
        const std::vector<float> h = ImpulseResponse(phaser, 1 << 16);
        SPhaserSetting expected = s;
        // At exactly 100 % the loop gain is 0.8, while 99 % is used as 0.99. At 0 Hz a section
        // passes its input unchanged, so the wet part is 1 / (1 - 0.8) = 5 in the first case and 1
        // / (1 - 0.99) = 100 in the third.
        if (std::fabs(s.feedback) == 100.0f)
            expected.feedback = 0.8f * s.feedback;
        const double a = (s.phase == 25 ? 1.0 : -1.0) * s.depth * 0.01;
        for (double f : {0.0, 50.0, 300.0, 1000.0, 2500.0, 6000.0, 12000.0, 19000.0})
        {
            const double w = 2.0 * dsptest::kPi * f / kRate;
            EXPECT_NEAR(dsptest::ToDb(std::abs(AnalyticResponse(expected, a, w))),
                        dsptest::ToDb(std::abs(Response(h, f, kRate))), 0.01)
                << f << " Hz, feedback " << s.feedback << ", stages " << s.stages;
        }
    }
}

TEST(CPhaserModule, AtFullFeedbackMinusTwentyDbfsNoiseStaysBelowFullScaleForThirtySeconds)
{
    // Full depth, full dry and wet of either sign, the LFO from still (at its peak: every section at a = 1)
    // to its fastest.
    const SPhaserSetting cases[] = {
        {0, 100, 100, 100, 0, 100, 0.4f, 0, 0},  {0, 100, -100, -100, 1, 100, 20, 0, 0},
        {0, 100, 100, -100, 4.5f, 100, 5, 1, 0}, {0, 0, 100, 100, 12, 100, 0, 0, 25},
        {0, 100, 100, -100, 32, 100, 20, 0, 0},
    };
    const auto length = static_cast<int32_t>(30 * kRate);
    std::mt19937 random(5);
    // A range of plus or minus 0.1 puts the noise peaks at -20 dBFS. The same signal is used for
    // all settings, so their peaks can be compared.
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    std::vector<float> x(static_cast<size_t>(length));
    for (float& sample : x)
        sample = noise(random);
    for (const SPhaserSetting& s : cases)
    {
        CPhaserModule phaser;
        phaser.Initialize(kRate, nullptr, true);
        phaser.SetParameters(ValuesOf(s));
        const std::vector<float> y = dsptest::RunModule(phaser, x, 4096);
        float peak = 0.0f;
        for (float sample : y)
            peak = std::max(peak, std::fabs(sample));
        // The output may rise by up to 20 dB over the input before this fails, which leaves room
        // for resonance but not for a loop that keeps growing over thirty seconds.
        EXPECT_LT(peak, 1.0f) << "feedback " << s.feedback << ", stages " << s.stages << ", rate " << s.rate;
    }
}

TEST(CPhaserModule, TheTailLastsUntilTheSectionsAndTheLoopHaveFallen120Db)
{
    // Rate 0 at the LFO's peak or trough: the sections sit at their largest coefficient.
    const SPhaserSetting cases[] = {
        {0, 0, 100, 0, 4, 70, 0, 0, 25},     {0, 0, 100, 80, 20, 74, 0, 0, 25},
        {0, 0, 100, -84, 23, 72, 0, 1, 75},  {0, 0, 100, 99, 3, 40, 0, 0, 75},
        {0, 0, 100, -100, 32, 90, 0, 0, 25}, {0, 0, 100, 90, 0, 50, 0, 0, 25},
        {0, 0, 100, 60, 8.5f, 95, 0, 0, 75},
    };
    for (const SPhaserSetting& s : cases)
    {
        CPhaserModule phaser;
        phaser.Initialize(kRate, nullptr, true);
        phaser.SetParameters(ValuesOf(s));
        const int32_t tail = phaser.GetTailSize();
        ASSERT_GT(tail, 0);
        // The tail must stay under the thirty-second bound here. A result equal to the bound would
        // mean that it was cut off rather than worked out from the setting.
        ASSERT_LT(tail, static_cast<int32_t>(30 * kRate))
            << "feedback " << s.feedback << ", stages " << s.stages;
        // Another 4096 samples are recorded after the reported tail so that the remainder can be
        // measured.
        const std::vector<float> h = ImpulseResponse(phaser, tail + 4096);
        float peak = 0.0f, after = 0.0f;
        // Splits the response at the tail: samples before it feed the reference peak and samples
        // from it onwards feed the remainder. The ratio of 1e-6 below is -120 dB.
        for (int32_t n = 0; n < static_cast<int32_t>(h.size()); ++n)
            (n < tail ? peak : after) = std::max(n < tail ? peak : after, std::fabs(h[n]));
        EXPECT_LT(after, 1e-6f * peak) << "feedback " << s.feedback << ", stages " << s.stages;
    }

    // Nothing rings without sections and feedback; full depth puts a pole on the unit circle: the bound,
    // thirty seconds.
    CPhaserModule phaser;
    phaser.Initialize(kRate, nullptr, true);
    phaser.SetParameters(dsptest::Values({0, 100, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(0, phaser.GetTailSize());
    // At full depth the coefficient can reach 1, the radius of the section's pole. Its ringing
    // then does not decay, and no finite tail could be derived.
    phaser.SetParameters(dsptest::Values({0, 0, 100, 50, 4, 100, 0.4f, 0, 0}));
    EXPECT_EQ(static_cast<int32_t>(30 * kRate), phaser.GetTailSize());
}
