/*
 * Exercises a three-band equalizer module: a gain stage, a bell at a centre frequency and two
 * shelves placed around it. Tests build a module from six values in the order Gain, Frequency,
 * Bandwidth, Low, Mid, High, then push audio through it. They judge the result in two ways: the
 * spectrum of the output against the curves the module publishes or worked figures, and filter
 * coefficients against separately designed filters. Ramps arrive as a set of source vectors
 * holding start values, per-sample steps and, in one test, second-order steps. Filter state
 * carries over between runs on one module, so comparisons from rest use a fresh one.
 */
#include "products/three_band_eq/CThreeBandEQModule.h"

#include "params/IChangeFlag.h"
#include "params/IParamFunction.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "products/three_band_eq/tests/ThreeBandEQTestSupport.h"
#include "testing/CAllocationScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

using namespace dsptest;
using namespace threebandtest;

namespace
{
constexpr double kModuleRate = 44100.0;
// At 44100 Hz these 65536 samples last about 1.49 s. A filter still ringing at the end would be
// cut off, and its measured magnitude would drift from the curve.
constexpr int32_t kImpulseLength = 1 << 16;

// The module is initialized with its rate before the values go in, since the shelf frequencies
// depend on the rate as well as on the values. The runs in these tests use blocks of 512 samples
// or fewer, the maximum set here; raise it before using longer ones.
std::unique_ptr<CThreeBandEQModule> MakeModule(const IConstValueArray& values, double rate = kModuleRate)
{
    auto module = std::make_unique<CThreeBandEQModule>();
    module->Initialize(rate, nullptr, true);
    module->SetParameters(values);
    module->SetMaxBlockSize(512);
    return module;
}

// Feeds a single 1.0 followed by zeros, so the output is the impulse response itself and its
// spectrum is the module's frequency response. It starts from whatever state the filters hold, so
// pass a module that has not played audio yet, and expect its state to have moved on afterwards.
std::vector<float> ImpulseResponse(CThreeBandEQModule& module)
{
    Channels input(1, std::vector<float>(kImpulseLength, 0.0f));
    input[0][0] = 1.0f;
    Channels output(1, std::vector<float>(kImpulseLength, 0.0f));
    RunChannels(module, input, output, 512);
    return output[0];
}

// The update comes first so that values set since the last call show up in the reading. The index
// follows the curve order checked in the first test: 0 linear gain, 1 total dB, 2 low, 3 mid, 4
// high, 5 phase.
float Curve(CThreeBandEQModule& module, int32_t index, float frequency)
{
    module.UpdateCurves();
    return module.GetCurveFunctions().GetAt(index)->GetValue(frequency);
}

/** The five coefficients of a section. */
std::vector<double> Coefficients(const CBiquadFilterModule& filter)
{
    double c[5];
    filter.GetSection().GetCoefficients(c);
    return std::vector<double>(c, c + 5);
}

// The tolerance is absolute, not relative. Coefficients depend on the sample rate, so both filters
// must have been initialized with the same one for the comparison to mean anything.
void ExpectCoefficientsNear(const CBiquadFilterModule& actual, const CBiquadFilterModule& expected,
                            double tolerance, const char* what)
{
    const std::vector<double> a = Coefficients(actual), e = Coefficients(expected);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(a[i], e[i], tolerance) << what << " coefficient " << i;
    }
}
} // namespace

TEST(CThreeBandEQModule, DescribesItsInputsCurvesPinsAndPresets)
{
    CThreeBandEQModule module;
    const IParamInfoList& inputs = module.GetInputParameters();
    struct Row
    {
        const char* name;
        float min, max, def;
        const char* unit;
    };
    // The row order is the value order used throughout the tests: in Values({0, 500, 1, 0, 5, 0})
    // the 5 lands on Mid. Reordering the parameters would silently change what the other tests
    // set.
    const Row rows[] = {
        {"Gain", -40, 40, 0, "dB"}, {"Frequency", 200, 6000, 500, "Hz"}, {"Bandwidth", 0.01f, 5, 1, "Octave"},
        {"Low", -40, 40, 0, "dB"},  {"Mid", -40, 40, 0, "dB"},           {"High", -40, 40, 0, "dB"}};
    // A fatal check, because the loop below indexes the list up to 5 and dereferences each entry.
    ASSERT_EQ(6, inputs.GetCount());
    for (int32_t i = 0; i < 6; ++i)
    {
        const IParamInfo& info = *inputs.GetAt(i);
        EXPECT_STREQ(rows[i].name, info.GetName());
        EXPECT_EQ(rows[i].min, info.GetMin());
        EXPECT_EQ(rows[i].max, info.GetMax());
        EXPECT_EQ(rows[i].def, info.GetDefault());
        EXPECT_STREQ(rows[i].unit, info.GetUnit());
    }
    const char* curves[] = {"Frequency Response (Gain)",         "Frequency Response (Gain dB)",
                            "Low Frequency Response (Gain dB)",  "Mid Frequency Response (Gain dB)",
                            "High Frequency Response (Gain dB)", "Frequency Response (Phase)"};
    ASSERT_EQ(6, module.GetOutputCurves().GetCount());
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(curves[i], module.GetOutputCurves().GetAt(i)->GetName());
    }
    // The linear axis from 0.01 to 100 spans the same range as the gains: 20 log10(0.01) = -40 dB
    // and 20 log10(100) = +40 dB.
    EXPECT_FLOAT_EQ(0.01f, module.GetOutputCurves().GetAt(0)->GetYInfo()->GetMin());
    EXPECT_FLOAT_EQ(100.0f, module.GetOutputCurves().GetAt(0)->GetYInfo()->GetMax());
    EXPECT_EQ(6, module.GetCurveFunctions().GetCount());
    EXPECT_EQ(6, module.GetCurveChangeFlags().GetCount());
    EXPECT_EQ(0, module.GetOutputParameters().GetCount());
    EXPECT_EQ(1, module.GetPins().GetInputCount());
    EXPECT_EQ(1, module.GetPins().GetOutputCount());
    EXPECT_STREQ("Ternvale", module.GetDescription().GetTitle());
    EXPECT_STREQ("1.0", module.GetDescription().GetVersion());

    const char* presets[] = {"Guitar Speaker",   "High Pass", "Low Pass",   "Metal",
                             "Mid Cut",          "Mid Cut 2", "Mid Guitar", "Old Speaker",
                             "Resonator Filter", "Snare Mid", "Ultra Bass"};
    ASSERT_EQ(11, module.GetPresets().GetCount());
    for (int32_t i = 0; i < 11; ++i)
    {
        const IPreset& preset = *module.GetPresets().GetAt(i);
        EXPECT_STREQ(presets[i], preset.GetName());
        EXPECT_EQ(nullptr, preset.GetTag());
        EXPECT_EQ(6, preset.GetValues().GetCount());
    }
    // Spot-checks one preset by position: index 0 is Gain, 1 Frequency, 2 Bandwidth and 5 High, so
    // values stored in the wrong order would show up here.
    const CValueVector oldSpeaker = PresetValues(module, "Old Speaker");
    EXPECT_EQ(-4.0f, oldSpeaker.GetValue(0));
    EXPECT_EQ(925.0f, oldSpeaker.GetValue(1));
    EXPECT_EQ(4.35f, oldSpeaker.GetValue(2));
    EXPECT_EQ(-28.0f, oldSpeaker.GetValue(5));
}

// The shelves sit at centre * 2^(-bandwidth / 2) and centre * 2^(bandwidth / 2), so for 500 Hz and
// one octave they land at 353.553 and 707.107 Hz. A high shelf above half the rate is pulled back
// to 50 Hz below it.
TEST(CThreeBandEQModule, PlacesTheShelvesHalfTheBandwidthAroundTheCentre)
{
    struct Row
    {
        float centre, bandwidth;
        double rate;
        float low, high;
    };
    // The limit acts only once half the rate is exceeded. At 44100 Hz a result of 33941.1 Hz
    // becomes 22050 - 50 = 22000, yet 22008.1 Hz stays although it lies above 22000. At 32000 Hz
    // that same 22008.1 becomes 16000 - 50 = 15950.
    const Row rows[] = {
        {500, 1, 44100, 353.553f, 707.107f},
        {6000, 5, 44100, 1060.66f, 22000.0f},     // 33941.1 Hz is above 22050 Hz
        {6000, 5, 96000, 1060.66f, 33941.1f},     // below 48000 Hz: kept, not limited to the input range
        {6000, 3.75f, 44100, 1635.76f, 22008.1f}, // "Low Pass": just below half the rate
        {6000, 3.75f, 32000, 1635.76f, 15950.0f},
        {200, 5, 44100, 35.3553f, 1131.37f},
    };
    for (const Row& row : rows)
    {
        EXPECT_NEAR(row.low, CThreeBandEQModule::LowShelfFrequency(row.centre, row.bandwidth), 0.01)
            << row.centre << " Hz, " << row.bandwidth << " octaves";
        EXPECT_NEAR(row.high, CThreeBandEQModule::HighShelfFrequency(row.centre, row.bandwidth, row.rate),
                    0.1)
            << row.centre << " Hz, " << row.bandwidth << " octaves at " << row.rate;
    }
    // Exactly half the rate stays.
    EXPECT_EQ(22050.0f, CThreeBandEQModule::HighShelfFrequency(22050.0f * 0.5f, 2.0f, 44100.0));

    // The module hands these frequencies to its shelves: at 96 kHz the high
    // shelf sits at 33941.1 Hz, which a shelf designed there reproduces.
    auto module = MakeModule(Values({0, 6000, 5, 3, 0, 6}), 96000.0);
    // The reference filter takes its values as frequency, then gain. 6000 * 2^2.5 = 33941.1 Hz and
    // 6 dB match the module's centre, bandwidth and High value.
    CHighShelfFilter high;
    high.Initialize(96000.0, nullptr, true);
    high.SetParameters(Values({6000.0f * std::exp2(2.5f), 6.0f}));
    ExpectCoefficientsNear(module->GetHighShelf(), high, 1e-12, "high shelf");
    CLowShelfFilter low;
    low.Initialize(96000.0, nullptr, true);
    // The lower edge mirrors the upper one: 6000 * 2^-2.5 = 1060.66 Hz, with the module's Low
    // value of 3 dB.
    low.SetParameters(Values({6000.0f * std::exp2(-2.5f), 3.0f}));
    ExpectCoefficientsNear(module->GetLowShelf(), low, 1e-12, "low shelf");
}

TEST(CThreeBandEQModule, MeasuredResponseMatchesItsCurveAndTheCookbookFigures)
{
    // "Snare Mid": bell +12 dB at 500 Hz over one octave, low shelf -9 dB at 353.55 Hz.
    auto module = MakeModule(PresetValues(CThreeBandEQModule(), "Snare Mid"));
    const std::vector<float> response = ImpulseResponse(*module);
    // The stages add in dB. At 353.553 Hz the low shelf gives half its gain, -4.5 dB, and the bell
    // about +7.75, which makes 3.25. At 500 Hz the bell's full 12 dB loses about 1.95 to the
    // shelf. At 50 Hz nearly the whole -9 dB of the shelf remains.
    const struct
    {
        double frequency, expected;
    } figures[] = {{500.0, 10.05}, {353.553, 3.25}, {707.107, 7.14}, {50.0, -8.83}};
    for (const auto& figure : figures)
    {
        EXPECT_NEAR(figure.expected, MagnitudeDb(response, figure.frequency, kModuleRate), 0.006)
            << figure.frequency;
    }
    // Multiplying by 1.19 spaces the points evenly on a logarithmic axis, about 40 of them, and
    // stops short of the 22050 Hz limit.
    for (double f = 20.0; f < 21000.0; f *= 1.19)
    {
        EXPECT_NEAR(Curve(*module, 1, static_cast<float>(f)), MagnitudeDb(response, f, kModuleRate), 0.01)
            << f;
        // Curve 0 is linear and curve 1 is in dB, so 10^(dB / 20) must lead from one to the other;
        // 20 dB corresponds to a gain of 10.
        EXPECT_NEAR(std::pow(10.0, Curve(*module, 1, static_cast<float>(f)) / 20.0), Curve(*module, 0, f),
                    1e-4);
    }

    // Every preset, and a gain stage in the chain.
    for (int32_t p = 0; p < module->GetPresets().GetCount(); ++p)
    {
        // Each preset gets its own module, so the ring of one impulse cannot leak into the next
        // measurement.
        auto preset = MakeModule(module->GetPresets().GetAt(p)->GetValues());
        const std::vector<float> ir = ImpulseResponse(*preset);
        for (double f : {40.0, 180.0, 700.0, 2500.0, 9000.0, 18000.0})
        {
            const double measured = MagnitudeDb(ir, f, kModuleRate);
            const double published = Curve(*preset, 1, static_cast<float>(f));
            // Far below -100 dB the float signal path has no meaningful figure left.
            if (published > -100.0)
            {
                EXPECT_NEAR(published, measured, 0.01)
                    << module->GetPresets().GetAt(p)->GetName() << " " << f;
            }
        }
    }
}

TEST(CThreeBandEQModule, BellGivesItsGainAtItsCentreAndShelvesHalfTheirsAtTheirFrequency)
{
    // One band at a time gets the gain while the other two stay at 0 dB, where they pass the
    // signal unchanged, so the total response is that of the band under test.
    for (float gain : {-40.0f, -12.0f, 6.5f, 24.0f})
    {
        auto bell = MakeModule(Values({0, 1000, 0.5f, 0, gain, 0}));
        EXPECT_NEAR(gain, MagnitudeDb(ImpulseResponse(*bell), 1000.0, kModuleRate), 0.01) << gain;
        EXPECT_NEAR(gain, Curve(*bell, 3, 1000.0f), 1e-3) << gain;

        // With a centre of 1000 Hz and two octaves, the shelves fall on round figures: 1000 / 2 =
        // 500 Hz here and 1000 * 2 = 2000 Hz for the high one below. Each shelf reaches half its
        // dB gain there, for example -20 dB for -40.
        auto low = MakeModule(Values({0, 1000, 2, gain, 0, 0}));
        EXPECT_NEAR(gain / 2.0, MagnitudeDb(ImpulseResponse(*low), 500.0, kModuleRate), 0.01) << gain;
        EXPECT_NEAR(gain / 2.0, Curve(*low, 2, 500.0f), 1e-3) << gain;

        auto high = MakeModule(Values({0, 1000, 2, 0, 0, gain}));
        EXPECT_NEAR(gain / 2.0, MagnitudeDb(ImpulseResponse(*high), 2000.0, kModuleRate), 0.01) << gain;
        EXPECT_NEAR(gain / 2.0, Curve(*high, 4, 2000.0f), 1e-3) << gain;
    }
}

TEST(CThreeBandEQModule, UnityAtZeroGainAndGainStageScales)
{
    auto flat = MakeModule(Values({0, 500, 1, 0, 0, 0}));
    for (float f : {20.0f, 353.55f, 500.0f, 707.11f, 15000.0f})
    {
        EXPECT_NEAR(1.0f, Curve(*flat, 0, f), 1e-6);
        // The four dB curves read 0 where the linear curve reads 1. Phase, at index 5, is left out
        // because it is not a gain.
        for (int32_t curve = 1; curve <= 4; ++curve)
        {
            EXPECT_NEAR(0.0f, Curve(*flat, curve, f), 1e-5) << curve;
        }
    }
    // A flat setting must also return the samples themselves, without delay or rounding beyond
    // 1e-6, which a magnitude check alone would not prove.
    const std::vector<float> noise = Noise(4096, 0.9, 3);
    Channels output(1, std::vector<float>(noise.size()));
    RunChannels(*flat, Channels{noise}, output, 256);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        ASSERT_NEAR(noise[i], output[0][i], 1e-6) << i;
    }

    auto quieter = MakeModule(Values({-14, 500, 1, 0, 0, 0}));
    // With the bands at 0 dB only the gain stage acts, so the frequency chosen here does not
    // matter; -14 dB is a factor of about 0.1995.
    EXPECT_NEAR(-14.0, MagnitudeDb(ImpulseResponse(*quieter), 3000.0, kModuleRate), 1e-4);
}

TEST(CThreeBandEQModule, CurvesSurviveMinusInfinityDecibels)
{
    // A zero of the high shelf's -40 dB at Nyquist and a -40 dB gain stage give
    // very small gains; the published curves stay finite or -inf, never NaN.
    auto module = MakeModule(Values({-40, 6000, 5, -40, -40, -40}));
    for (float f = 20.0f; f < 22000.0f; f *= 1.5f)
    {
        for (int32_t curve = 0; curve < 6; ++curve)
        {
            EXPECT_FALSE(std::isnan(Curve(*module, curve, f))) << curve << " at " << f;
        }
        // Phase is published as a fraction of the half-open range from 0 to 1, so a value of
        // exactly 1 must not appear.
        const float phase = Curve(*module, 5, f);
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 1.0f);
    }
    // At 32 kHz the axis reaches past half the rate, where the filters report
    // no response: the dB curves read -inf there, never NaN.
    auto slow = MakeModule(Values({0, 500, 1, 0, 0, 0}), 32000.0);
    // 20000 Hz lies above 16000, half of this rate. The linear curve gives 0 there, whose
    // logarithm is minus infinity, and the phase falls back to 0.
    EXPECT_EQ(0.0f, Curve(*slow, 0, 20000.0f));
    EXPECT_TRUE(std::isinf(Curve(*slow, 1, 20000.0f)));
    EXPECT_LT(Curve(*slow, 1, 20000.0f), 0.0f);
    EXPECT_EQ(0.0f, Curve(*slow, 5, 20000.0f));
}

TEST(CThreeBandEQModule, AfterARampTheCoefficientsEqualAStaticDesignAtTheEndValues)
{
    const int32_t block = 256;
    const CValueVector start = Values({-6, 400, 0.8f, -5, 9, 4});
    // Per-sample steps of Frequency, Bandwidth and all three band gains.
    const float steps[6] = {0.01f, 2.0f, 0.004f, 0.02f, -0.03f, 0.01f};
    // Vector 0 holds the values at the first sample and vector 1 the change per sample, with one
    // column per parameter.
    CValueVectorSet sources(2, 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        sources.GetVector(0)[i] = start.GetValue(i);
        sources.GetVector(1)[i] = steps[i];
    }
    auto ramped = MakeModule(start);
    Channels input{Noise(block, 0.5, 4)};
    Channels output(1, std::vector<float>(block));
    // The whole input is one block, so the sources describe a single ramp from its first sample to
    // its end.
    RunChannels(*ramped, input, output, block, false, &sources);

    CValueVector end(6);
    for (int32_t i = 0; i < 6; ++i)
    {
        // The end lies a full block of steps from the start, not block - 1. Over 256 samples the
        // centre goes from 400 to 912 Hz, the bandwidth from 0.8 to 1.824 octaves and Mid from 9
        // to 1.32 dB.
        end.SetValue(i, start.GetValue(i) + block * steps[i]);
    }
    auto settled = MakeModule(end);
    ExpectCoefficientsNear(ramped->GetPeak(), settled->GetPeak(), 2e-4, "bell");
    ExpectCoefficientsNear(ramped->GetLowShelf(), settled->GetLowShelf(), 2e-4, "low shelf");
    ExpectCoefficientsNear(ramped->GetHighShelf(), settled->GetHighShelf(), 2e-4, "high shelf");
    EXPECT_NEAR(settled->GetGainStage().GetGain(), ramped->GetGainStage().GetGain(), 1e-4);

    // The shelves really moved: at the start they were elsewhere.
    auto begun = MakeModule(start);
    // The low shelf travels from about 303 Hz (400 * 2^-0.4) to about 485 Hz (912 * 2^-0.912), so
    // its coefficients must differ between the two.
    EXPECT_GT(std::abs(Coefficients(begun->GetLowShelf())[1] - Coefficients(ramped->GetLowShelf())[1]), 1e-4);
}

TEST(CThreeBandEQModule, ALowShelfRampEndsNoLowerThanTenHertz)
{
    const int32_t block = 128;
    // Frequency falls by 3 Hz a sample from 200 Hz at 5 octaves: the extrapolated
    // end centre of -184 Hz would put the shelf below 0.
    CValueVectorSet sources(2, 6);
    const float start[6] = {0, 200, 5, 6, 0, 0};
    for (int32_t i = 0; i < 6; ++i)
    {
        sources.GetVector(0)[i] = start[i];
        // Frequency alone moves: 200 - 3 * 128 = -184. The requested centre passes zero after
        // about 67 samples, so the later part of the block asks for negative frequencies.
        sources.GetVector(1)[i] = i == 1 ? -3.0f : 0.0f;
    }
    auto ramped = MakeModule(Values({0, 200, 5, 6, 0, 0}));
    Channels input{Noise(block, 0.5, 5)};
    Channels output(1, std::vector<float>(block));
    RunChannels(*ramped, input, output, block, false, &sources);
    CLowShelfFilter tenHertz;
    tenHertz.Initialize(kModuleRate, nullptr, true);
    tenHertz.SetParameters(Values({10.0f, 6.0f}));
    ExpectCoefficientsNear(ramped->GetLowShelf(), tenHertz, 1e-6, "low shelf");
    // The 10 Hz floor is checked on the final coefficients; this checks that crossing zero on the
    // way does not put NaN or infinity into the audio.
    for (float sample : output[0])
    {
        ASSERT_TRUE(std::isfinite(sample));
    }
}

TEST(CThreeBandEQModule, SilencePastTheTailClearsTheFiltersAndWritesZeros)
{
    // Silent blocks play the bell's ring out for the tail; the block after it skips.
    auto module = MakeModule(Values({0, 1000, 0.05f, 0, 30, 0}));
    auto fresh = MakeModule(Values({0, 1000, 0.05f, 0, 30, 0}));
    Channels impulse(1, std::vector<float>(64, 0.0f));
    impulse[0][0] = 1.0f;
    Channels output(1, std::vector<float>(64));
    RunChannels(*module, impulse, output, 64);

    // The 0.5 fill makes the two outcomes distinguishable: samples the module overwrites become 0,
    // samples it leaves alone stay 0.5.
    std::vector<float> silent(64, 0.5f);
    CStridedChannelView view(silent.data(), 0, 64);
    CSingleChannelList list(&view, false);
    module->ResetSilenceCounter();
    const int32_t tail = module->GetTailSize();
    int32_t played = 0;
    // ProcessSilence returns true while the tail is still being played and false once a block is
    // skipped. The bound on played ends the loop even if it kept returning true.
    while (played <= tail && module->ProcessSilence(list, 64, nullptr))
        played += 64;
    // The tail is rounded up to whole blocks, as a block that starts within it is played in full:
    // a tail of 100 samples would take two blocks, 128 samples.
    EXPECT_EQ((tail + 63) / 64 * 64, played);
    std::fill(silent.begin(), silent.end(), 0.5f);
    EXPECT_FALSE(module->ProcessSilence(list, 64, nullptr));
    for (float sample : silent)
    {
        ASSERT_EQ(0.0f, sample);
    }
    std::fill(silent.begin(), silent.end(), 0.5f);
    // The accumulating form adds to the buffer, so a skipped block must leave its contents
    // untouched, where the plain form writes zeros.
    EXPECT_FALSE(module->ProcessSilenceAccumulating(list, 64, nullptr));
    for (float sample : silent)
    {
        ASSERT_EQ(0.5f, sample);
    }
    // Processing resumes from rest.
    Channels after(1, std::vector<float>(64)), reference(1, std::vector<float>(64));
    RunChannels(*module, impulse, after, 64);
    RunChannels(*fresh, impulse, reference, 64);
    // Exact equality with a module that never played shows that the skipped block cleared the
    // filter state; any residue would be added to the new response.
    EXPECT_EQ(reference[0], after[0]);

    // A silent block with sources applies their first vector.
    const CValueVectorSet sources = Sources({{0, 1000, 0.05f, 0, -6, 0}});
    // Even a skipped block must take over the new values, or the module would resume with stale
    // ones. Mid goes from 30 to -6 dB, which the mid curve confirms at the centre.
    EXPECT_FALSE(module->ProcessSilence(list, 64, &sources));
    EXPECT_NEAR(-6.0f, Curve(*module, 3, 1000.0f), 1e-3);
}

TEST(CThreeBandEQModule, FiltersSettleToExactZeroWhileTheirStateDecaysFurther)
{
    auto module = MakeModule(Values({0, 300, 0.3f, 12, 20, -10}));
    Channels impulse(1, std::vector<float>(500, 0.0f));
    impulse[0][0] = 1.0f;
    Channels output(1, std::vector<float>(500));
    RunChannels(*module, impulse, output, 500);
    impulse[0][0] = 0.0f;
    bool settled = false;
    // Allows up to 500000 samples, about 11 s, for the decay, and stops at the first block that is
    // zero throughout.
    for (int32_t block = 0; block < 1000 && !settled; ++block)
    {
        RunChannels(*module, impulse, output, 500);
        for (float sample : output[0])
        {
            uint32_t bits;
            std::memcpy(&bits, &sample, sizeof bits);
            // The mask selects the exponent bits of the float. A nonzero sample whose exponent
            // bits are all 0 is denormal, which can slow arithmetic down badly on many processors.
            ASSERT_TRUE(sample == 0.0f || (bits & 0x7f800000u) != 0) << "denormal output";
        }
        settled = std::all_of(output[0].begin(), output[0].end(), [](float x) { return x == 0.0f; });
    }
    ASSERT_TRUE(settled);
    // The output is exactly 0 while a double state still holds the decay.
    const double state = std::abs(module->GetPeak().GetSection().GetY1()) +
                         std::abs(module->GetLowShelf().GetSection().GetY1()) +
                         std::abs(module->GetHighShelf().GetSection().GetY1());
    EXPECT_GT(state, 0.0);
}

TEST(CThreeBandEQModule, CloneContinuesFromTheSameState)
{
    auto module = MakeModule(Values({2, 800, 1.5f, 4, -6, 3}));
    Channels first{Noise(300, 0.7, 8)};
    Channels scratch(1, std::vector<float>(300));
    RunChannels(*module, first, scratch, 100);
    // Clone hands over ownership through a raw pointer, hence the wrapper. Cloning after 300
    // samples of noise means the copy must carry the filter state along with the parameters to
    // match exactly from then on.
    std::unique_ptr<IDSPModule> copy(module->Clone());
    Channels next{Noise(300, 0.7, 9)};
    Channels a(1, std::vector<float>(300)), b(1, std::vector<float>(300));
    RunChannels(*module, next, a, 100);
    RunChannels(*copy, next, b, 100);
    EXPECT_EQ(a[0], b[0]);
    // The copy's curves are its own.
    copy->SetParameters(Values({0, 800, 1.5f, 0, 0, 0}));
    copy->UpdateCurves();
    EXPECT_NEAR(0.0f, copy->GetCurveFunctions().GetAt(1)->GetValue(800.0f), 1e-4);
    EXPECT_GT(std::abs(Curve(*module, 1, 300.0f)), 1.0f);
}

TEST(CThreeBandEQModule, RaisesTheFlagsOfTheCurvesThatChanged)
{
    auto module = MakeModule(Values({0, 500, 1, 0, 0, 0}));
    // The first update publishes the initial curves and raises flags for them. Clearing afterwards
    // leaves only the coming change to be seen.
    module->UpdateCurves();
    IChangeFlagList& flags = module->GetCurveChangeFlags();
    for (int32_t i = 0; i < 6; ++i)
    {
        flags.GetAt(i)->Clear();
    }
    module->SetParameters(Values({0, 500, 1, 0, 5, 0}));
    module->UpdateCurves();
    // Mid moving from 0 to 5 dB alters both total gain curves, the mid curve and the phase. The
    // low and high curves keep their flags down, because their gains and the centre and bandwidth
    // that place them are unchanged.
    const bool expected[6] = {true, true, false, true, false, true};
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(expected[i], flags.GetAt(i)->IsSet()) << i;
        flags.GetAt(i)->Clear();
    }
    // Nothing changed: nothing raised.
    module->UpdateCurves();
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_FALSE(flags.GetAt(i)->IsSet()) << i;
    }
}

TEST(CThreeBandEQModule, SteadyBlocksAllocateNothing)
{
    auto module = MakeModule(Values({1, 700, 2, 3, -4, 5}));
    CValueVectorSet sources = Sources({{1, 700, 2, 3, -4, 5}, {0.001f, 0.5f, 0.0001f, 0.0f, 0.0f, 0.001f}});
    std::vector<float> in = Noise(512, 0.5, 1), out(512);
    CStridedChannelView inView(in.data(), 0, 512), outView(out.data(), 0, 512);
    CSingleChannelList inList(&inView, false), outList(&outView, false);
    // The effect reads the pins before any audio runs, which builds their shared record; a silent block
    // within the tail reads them again.
    module->GetPins();
    // Counting starts here, so buffers, views and source vectors are built above. Anything that
    // allocates below this point would be counted, including the test's own temporaries, which is
    // why SetParameters reuses a vector from the sources.
    CAllocationScope scope;
    module->Process(inList, outList, 512, &sources);
    module->ProcessAccumulating(inList, outList, 512, &sources);
    // A shorter block without sources covers the case of constant parameters as well as the ramps
    // before it.
    module->ProcessAccumulating(inList, outList, 300, nullptr);
    module->SetParameters(*sources.GetAt(0));
    module->ProcessSilence(outList, 512, &sources);
    module->UpdateCurves();
    EXPECT_EQ(0, scope.GetCount());
}

TEST(CThreeBandEQModule, ANonFiniteSampleSpoilsOnlyItsOwnBlock)
{
    const CValueVector values = PresetValues(CThreeBandEQModule(), "Resonator Filter");
    for (float poison : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        auto module = MakeModule(values);
        Channels first{Noise(256, 0.5, 12)};
        // The bad value sits in the middle of the block, so the recursive filters take it into
        // their state and would feed it back indefinitely unless that state is reset.
        first[0][100] = poison;
        Channels scratch(1, std::vector<float>(256));
        RunChannels(*module, first, scratch, 256);

        const Channels next{Noise(256, 0.5, 13)};
        Channels after(1, std::vector<float>(256)), fromRest(1, std::vector<float>(256));
        RunChannels(*module, next, after, 256);
        RunChannels(*MakeModule(values), next, fromRest, 256);
        // The next block must equal one played from rest, bit for bit. NaN compares unequal even
        // to itself, so a single one left in the output fails this check too.
        EXPECT_EQ(fromRest[0], after[0]) << poison;
    }
}

TEST(CThreeBandEQModule, ShelvesEndACurvedRampAtTheExtrapolatedCentreAndBandwidth)
{
    const int32_t block = 200;
    const float start[6] = {0, 1000, 2, 6, 0, -6};
    const float step[6] = {0, 1.5f, -0.002f, 0, 0, 0};
    const float curve[6] = {0, 0.01f, 0.00001f, 0, 0, 0};
    // A third vector adds a second-order term: the step itself grows by that amount per sample, so
    // the centre's step goes from 1.5 to 3.5 Hz over 200 samples.
    CValueVectorSet sources(3, 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        sources.GetVector(0)[i] = start[i];
        sources.GetVector(1)[i] = step[i];
        sources.GetVector(2)[i] = curve[i];
    }
    auto ramped = MakeModule(CValueVector(6, start), 96000.0);
    Channels input{Noise(block, 0.5, 14)};
    Channels output(1, std::vector<float>(block));
    RunChannels(*ramped, input, output, block, false, &sources);

    // v + N dv + N^2 ddv / 2 for the centre and the bandwidth.
    const float n = block;
    CValueVector end(6, start);
    // Centre: 1000 + 200 * 1.5 + 40000 * 0.01 / 2 = 1500 Hz. Bandwidth, on the next line: 2 - 0.4
    // + 0.2 = 1.8 octaves. The shelves therefore end near 804 and 2799 Hz; without the
    // second-order term the centre would stop at 1300.
    end.SetValue(1, start[1] + n * step[1] + n * n * curve[1] / 2.0f);
    end.SetValue(2, start[2] + n * step[2] + n * n * curve[2] / 2.0f);
    auto settled = MakeModule(end, 96000.0);
    ExpectCoefficientsNear(ramped->GetLowShelf(), settled->GetLowShelf(), 2e-4, "low shelf");
    ExpectCoefficientsNear(ramped->GetHighShelf(), settled->GetHighShelf(), 2e-4, "high shelf");
}

TEST(CThreeBandEQModule, TheTailLastsUntilTheFiltersHaveFallen120Db)
{
    // A narrow +20 dB bell, the narrowest bell at the lowest frequency, shelves at the range's ends.
    const std::vector<std::vector<float>> cases = {
        {0, 1000, 0.05f, 0, 20, 0}, {0, 200, 0.01f, 0, 40, 0}, {-40, 6000, 3.75f, 40, -40, -40},
        {0, 200, 5, 15, 0, 12},     {0, 500, 1, 0, 0, 0},
    };
    for (const std::vector<float>& values : cases)
    {
        auto module = MakeModule(CValueVector(6, values.data()));
        const int32_t tail = module->GetTailSize();
        // A tail is expected even for the flat setting among the cases. The upper bound keeps the
        // buffers below, which are sized from the tail, within reason.
        ASSERT_GT(tail, 0);
        ASSERT_LT(tail, static_cast<int32_t>(30 * kRate)) << values[1] << " Hz, " << values[2] << " octaves";
        // The 8192 samples beyond the tail are the region where the response must already have
        // died away.
        Channels input(1, std::vector<float>(static_cast<size_t>(tail) + 8192, 0.0f));
        input[0][0] = 1.0f;
        Channels output(1, std::vector<float>(input[0].size()));
        RunChannels(*module, input, output, 512);
        float peak = 0.0f, after = 0.0f;
        // Splits the response at the tail: earlier samples feed peak, later ones feed after. With
        // a tail of 1000, sample 999 still counts towards peak and sample 1000 towards after.
        for (size_t n = 0; n < output[0].size(); ++n)
            (static_cast<int32_t>(n) < tail ? peak : after) =
                std::max(static_cast<int32_t>(n) < tail ? peak : after, std::fabs(output[0][n]));
        // 120 dB is a factor of 10^(-120 / 20) = 1e-6, taken relative to the loudest sample so
        // that the -40 dB gain stage in one case does not loosen the test.
        EXPECT_LT(after, 1e-6f * peak) << values[1] << " Hz, " << values[2] << " octaves";
    }
}
