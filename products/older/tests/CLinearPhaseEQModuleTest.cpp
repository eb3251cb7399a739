/*
 * Tests the linear-phase equalizer in its mono, stereo, dual and mid/side editions. The reference
 * is an independent design in double precision: settings in dB become linear gains, DirectDesign
 * turns these into taps, and the taps are compared with the module's measured impulse response or
 * with GetResponse. Other tests ramp the settings, cut the signal into different blocks and switch
 * the convolution kernel. The overall gain is kept apart from the response throughout, so it has
 * to be multiplied in wherever an output is predicted.
 */
#include "products/older/CLinearPhaseEQModule.h"

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/older/CDualLinearPhaseEQModule.h"
#include "products/older/CLinearPhaseEQPlugin.h"
#include "products/older/CStereoLinearPhaseEQModule.h"
#include "products/older/detail/CSymmetricFIR.h"
#include "products/older/tests/OlderEffectsTestSupport.h"
#include "testing/DSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>

using namespace olderfx;

namespace
{
// At this rate the half length is 128 and the design has 256 points, which is what the literal bin
// numbers and latencies in the tests below rest on.
constexpr double kRate = 44100.0;

// The module comes back initialized but with no parameters set, a state the tests rely on as flat
// with unity gain.
std::unique_ptr<CLinearPhaseEQModule> MakeModule(double rate = kRate)
{
    auto module = std::make_unique<CLinearPhaseEQModule>();
    module->Initialize(rate, nullptr, true);
    return module;
}

/** 10^(dB / 20): the module converts its gains exactly. */
double Gain(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

/**
 * The design formulas evaluated directly in double precision: the magnitude
 * table, the even spectrum of a delay of c samples (the band above the last
 * table entry keeps its gain), a plain inverse DFT and the Hann window
 * centred on tap c. Taps 0 .. 2c - 1 (tap 2c is the window's zero).
 */
std::vector<double> DirectDesign(const std::vector<double>& v, int c)
{
    const int n = 2 * c;
    std::vector<double> q(static_cast<size_t>(c));
    // Entry 0 of v, the overall gain, is not part of the shape and is not read here; callers
    // multiply it in themselves.
    q[0] = v[1];
    // The bands lie an octave apart: w is the bin where the current octave starts, m the bin where
    // it ends, and i the value at its start. Bins between are interpolated linearly in gain, not
    // in dB. For example, bin 3 has w = 2 and i = 3 and gets the mean of v[3] and v[4], and bin 8
    // gets exactly v[5].
    int i = 2, w = 1, m = 2;
    for (int j = 1; i < 8 && j < c; ++j)
    {
        q[j] = v[i] + (v[i + 1] - v[i]) * (j - w) / w;
        if (j == m)
        {
            w *= 2;
            ++i;
            m *= 2;
        }
    }
    // The last band sits half an octave above the one before, hence the doubled slope. With c =
    // 128 the loop ends at w = 64 and i = 8, so bins 65 to 96 run from v[8] to v[9] and bins 97 to
    // 127 hold v[9]. With c = 64 it ends at w = 32 and i = 7, so these lines replace bins 33 to
    // 63, the top one holds v[8], and v[9] has no effect.
    const int e = w + w / 2;
    for (int j = w + 1; j <= e && j < c; ++j)
        q[j] = v[i] + (v[i + 1] - v[i]) * 2.0 * (j - w) / w;
    for (int j = e + 1; j < c; ++j)
        q[j] = v[i + 1];
    std::vector<std::complex<double>> spectrum(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
    {
        // Bins above c mirror those below, which makes the taps real. Bin c has no table entry and
        // takes the gain of bin c - 1.
        const int bin = k <= c ? k : n - k;
        const double gain = q[static_cast<size_t>(std::min(bin, c - 1))];
        spectrum[k] = std::polar(gain, -2.0 * M_PI * k * c / n);
    }
    std::vector<double> h(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t)
    {
        std::complex<double> sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += spectrum[k] * std::polar(1.0, 2.0 * M_PI * k * t / n);
        // The window is 0 at t = 0 and 1 at t = c, so a flat setting keeps its single tap at full
        // height.
        const double s = std::sin(M_PI * t / n);
        h[t] = sum.real() / n * s * s;
    }
    return h;
}

// The distance is relative to the norm of b, so b is the reference: it must be at least as long as
// a and not all zeros.
double RelativeDistance(const std::vector<float>& a, const std::vector<float>& b)
{
    double difference = 0.0, norm = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        difference += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
        norm += static_cast<double>(b[i]) * b[i];
    }
    return std::sqrt(difference / norm);
}

// Gives the linear values that DesignFor takes, with the overall gain first, from settings written
// in dB.
std::vector<float> Linear(std::initializer_list<float> decibels)
{
    std::vector<float> values;
    for (float d : decibels)
        values.push_back(static_cast<float>(Gain(d)));
    return values;
}

/** The largest difference between tap latency + m and tap latency - m. */
double Asymmetry(const std::vector<float>& h, int latency)
{
    double worst = 0.0;
    // Pairs whose upper tap lies past the end of h are skipped, so a response of 2c samples leaves
    // tap 0 uncompared.
    for (int m = 1; m <= latency && latency + m < static_cast<int>(h.size()); ++m)
        worst = std::max(worst, std::fabs(static_cast<double>(h[latency + m]) - h[latency - m]));
    return worst;
}
} // namespace

TEST(CLinearPhaseEQModule, DescribesItsBandsByTheirNominalFrequencies)
{
    CLinearPhaseEQModule eq;
    EXPECT_STREQ("Plessan", eq.GetDescription().GetTitle());
    EXPECT_STREQ("Linear phase equalizer", eq.GetDescription().GetComment());
    const char* names[] = {"Gain",    "86 Hz",   "172 Hz",  "344 Hz", "688 Hz",
                           "1.4 kHz", "2.8 kHz", "5.5 kHz", "11 kHz", "16.5 kHz"};
    ASSERT_EQ(10, eq.GetInputParameters().GetCount());
    for (int i = 0; i < 10; ++i)
    {
        const IParamInfo& p = *eq.GetInputParameters().GetAt(i);
        EXPECT_STREQ(names[i], p.GetName());
        EXPECT_EQ(-40.0f, p.GetMin());
        EXPECT_EQ(40.0f, p.GetMax());
        EXPECT_STREQ("dB", p.GetUnit());
    }
    char label[32];
    // 1000 Hz is still written in Hz, while the 1.4 kHz band above already uses kHz.
    CLinearPhaseEQModule::FormatBandLabel(1000.0f, label, sizeof label);
    EXPECT_STREQ("1000 Hz", label);
    const IPresetList& presets = eq.GetPresets();
    ASSERT_EQ(2, presets.GetCount());
    EXPECT_STREQ("Flat", presets.GetAt(0)->GetName());
    EXPECT_EQ(nullptr, presets.GetAt(0)->GetTag());
    EXPECT_NE(nullptr, presets.GetAt(1)->GetTag());

    CLinearPhaseEQPlugin midSide;
    // The mid/side edition has one parameter of its own, then ten for M and ten for S.
    ASSERT_EQ(21, midSide.GetInputParameters().GetCount());
    EXPECT_STREQ("Center", midSide.GetInputParameters().GetAt(0)->GetName());
    EXPECT_STREQ("Gain (M)", midSide.GetInputParameters().GetAt(1)->GetName());
    EXPECT_STREQ("16.5 kHz (S)", midSide.GetInputParameters().GetAt(20)->GetName());
    EXPECT_EQ(1.0f, midSide.GetPresets().GetAt(1)->GetValues().GetValue(0));
    CDualLinearPhaseEQModule dual;
    // The dual edition has no leading parameter, so the right side starts at index 10 and its
    // first band is at 11.
    EXPECT_STREQ("86 Hz (R)", dual.GetInputParameters().GetAt(11)->GetName());
}

TEST(CLinearPhaseEQModule, DesignSizeFollowsTheSampleRateWithinWorkingLimits)
{
    // The last rows force the limits. NaN needs its own case because each ordered comparison with
    // it is false, so it can slip through an ordinary clamp.
    const struct
    {
        double rate;
        int32_t half;
    } cases[] = {{32000, 64},
                 {44100, 128},
                 {48000, 128},
                 {96000, 256},
                 {192000, 512},
                 {22050, 64},
                 {100, CLinearPhaseEQModule::kMinHalfLength},
                 {0, CLinearPhaseEQModule::kMinHalfLength},
                 {std::numeric_limits<double>::quiet_NaN(), CLinearPhaseEQModule::kMinHalfLength},
                 {1e12, CLinearPhaseEQModule::kMaxHalfLength}};
    for (const auto& c : cases)
        EXPECT_EQ(c.half, CLinearPhaseEQModule::HalfLengthFor(c.rate)) << c.rate;
    for (double rate : {32000.0, 96000.0, 100.0})
    {
        auto eq = MakeModule(rate);
        EXPECT_EQ(CLinearPhaseEQModule::HalfLengthFor(rate), eq->GetLatency());
        EXPECT_EQ(2 * eq->GetLatency(), eq->GetTailSize());
        // The run lasts well past the end of the filter, so a value that grows or turns invalid
        // after the response has passed would also be caught.
        const std::vector<float> h = ImpulseResponse(*eq, 4 * eq->GetFilterLength());
        for (float sample : h)
            ASSERT_TRUE(std::isfinite(sample));
    }
}

TEST(CLinearPhaseEQModule, FlatIsAPureDelayOfTheLatency)
{
    for (double rate : {44100.0, 32000.0, 48000.0, 96000.0})
    {
        auto eq = MakeModule(rate);
        const int c = eq->GetLatency();
        ASSERT_EQ(c, eq->GetHalfLength());
        EXPECT_EQ(1.0f, eq->GetOverallGain());
        // The design formulas give a single tap at c, and so does the module.
        const std::vector<double> expected = DirectDesign(std::vector<double>(10, 1.0), c);
        // Twice the filter's span is recorded, so anything that sounds after the last tap is
        // caught too. DirectDesign supplies just 2c taps, hence the bound on t before it is read.
        const std::vector<float> h = ImpulseResponse(*eq, 4 * c);
        for (int t = 0; t < 4 * c; ++t)
        {
            const double ideal = t == c ? 1.0 : 0.0;
            if (t < 2 * c)
            {
                ASSERT_NEAR(ideal, expected[t], 1e-12) << t << " at " << rate;
            }
            ASSERT_NEAR(ideal, h[t], 1e-7) << t << " at " << rate;
        }
    }
}

TEST(CLinearPhaseEQModule, EverySettingIsSymmetricAboutTheLatencyAndFollowsTheDesignFormulas)
{
    // The second setting puts neighbouring bands 80 dB apart, a gain ratio of 10000. The third
    // raises the last band alone, which at 32000 Hz has no influence on the design, so the
    // reference there is a plain delay scaled by 6 dB.
    const std::vector<std::vector<float>> settings = {
        {0, 12, -6, 3, 0, -20, 9, 0, 4, -40},
        {-3, -40, 40, -40, 40, -40, 40, -40, 40, -40},
        {6, 0, 0, 0, 0, 0, 0, 0, 0, 18},
    };
    for (double rate : {44100.0, 32000.0, 96000.0})
        for (const std::vector<float>& decibels : settings)
        {
            auto eq = MakeModule(rate);
            eq->SetParameters(CValueVector(10, decibels.data()));
            const int c = eq->GetLatency();
            // One sample more than the design has taps, so that tap 2c, the window's closing zero,
            // can be checked as well.
            const std::vector<float> h = ImpulseResponse(*eq, 2 * c + 1);
            EXPECT_EQ(0.0f, h[0]);
            EXPECT_EQ(0.0f, h[2 * c]);
            EXPECT_LT(Asymmetry(h, c), 1e-7) << rate;
            std::vector<double> values;
            for (float d : decibels)
                values.push_back(Gain(d));
            const std::vector<double> expected = DirectDesign(values, c);
            // The tolerance is scaled by the largest tap, because the settings give responses of
            // very different size.
            double peak = 0.0;
            for (int t = 0; t < 2 * c; ++t)
                peak = std::max(peak, std::fabs(values[0] * expected[t]));
            for (int t = 0; t < 2 * c; ++t)
                ASSERT_NEAR(values[0] * expected[t], h[t], 2e-6 * peak) << t << " at " << rate;
        }
}

TEST(CLinearPhaseEQModule, ARampingResponseStaysSymmetric)
{
    auto eq = MakeModule();
    // The first list holds the starting values in dB, the second the change per sample.
    CValueVectorSet sources =
        dsptest::Sources({{0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                          {0.05f, 0.1f, -0.08f, 0.03f, 0, 0.07f, -0.01f, 0.09f, -0.2f, 0.02f}});
    const std::vector<float> x = dsptest::Noise(700, 0.5);
    dsptest::RunModule(*eq, x, 700, &sources);
    const std::vector<float> h = eq->GetResponse();
    // Exactly zero is required: the folded form keeps one number for both taps of a pair, so
    // rounding during the ramp cannot pull them apart.
    EXPECT_EQ(0.0f, Asymmetry(h, eq->GetLatency()));
}

TEST(CLinearPhaseEQModule, GainsScaleAndShapeTheResponse)
{
    auto flat = MakeModule();
    const std::vector<float> reference = ImpulseResponse(*flat, flat->GetFilterLength());
    const double binWidth = kRate / flat->GetFilterLength();

    // Overall gain +40 dB: the same response, a hundred times louder.
    auto loud = MakeModule();
    loud->SetParameters(dsptest::Values({40, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::vector<float> louder = ImpulseResponse(*loud, loud->GetFilterLength());
    const double factor = Gain(40);
    // The factor is 100, and floats near 100 are about 7.6e-6 apart, so the tolerance allows
    // roughly one rounding step at the peak.
    for (size_t t = 0; t < reference.size(); ++t)
        ASSERT_NEAR(factor * reference[t], louder[t], 1e-5) << t;

    // Band 5 at +12 dB sits at bin 8: the magnitude table holds its gain there, and the response
    // is the design formulas' (the window spreads the peak over its neighbouring bins).
    auto band = MakeModule();
    band->SetParameters(dsptest::Values({0, 0, 0, 0, 0, 12, 0, 0, 0, 0}));
    // Bin 8 is 8 x 172.27 = 1378 Hz, exactly where band 5 sits, so no interpolation blurs the
    // value. The band's influence ends at bins 4 and 16, which leaves bin 64 at unity.
    EXPECT_EQ(static_cast<float>(Gain(12)), band->GetMagnitudes()[8]);
    EXPECT_EQ(1.0f, band->GetMagnitudes()[64]);
    const std::vector<float> shaped = ImpulseResponse(*band, band->GetFilterLength());
    std::vector<double> values(10, 1.0);
    values[5] = Gain(12);
    const std::vector<double> direct = DirectDesign(values, band->GetHalfLength());
    const std::vector<float> directFloat(direct.begin(), direct.end());
    const double gain = band->GetOverallGain();
    for (int bin = 1; bin < 32; ++bin)
    {
        const double f = bin * binWidth;
        const double measured = std::abs(Response(shaped, f, kRate));
        EXPECT_NEAR(dsptest::ToDb(gain * std::abs(Response(directFloat, f, kRate))), dsptest::ToDb(measured),
                    0.001);
    }
    const double atBin =
        std::abs(Response(shaped, 8 * binWidth, kRate)) / std::abs(Response(reference, 8 * binWidth, kRate));
    // The window averages each bin with its neighbours, weighted 1/4, 1/2, 1/4. With gains of
    // about 3.24, 3.98 and 3.61 at bins 7 to 9 the result is 3.70, or 11.4 dB, so the full 12 dB
    // cannot be expected here.
    EXPECT_GT(dsptest::ToDb(atBin), 10.0);
    const double far = std::abs(Response(shaped, 64 * binWidth, kRate)) /
                       std::abs(Response(reference, 64 * binWidth, kRate));
    // Bins 63 to 65 all have unity gain, so the same averaging changes nothing this far from the
    // band.
    EXPECT_NEAR(0.0, dsptest::ToDb(far), 0.05);
}

TEST(CLinearPhaseEQModule, ARampBlockEndsWithTheDesignForTheEndValues)
{
    const std::vector<float> x = dsptest::Noise(512, 0.5);
    auto eq = MakeModule();
    // Start at the Random preset, ramp every value over 512 samples.
    CValueVectorSet sources =
        dsptest::Sources({{0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                          {-6.0f / 512, 9.0f / 512, -20.0f / 512, 3.0f / 512, 0, 12.0f / 512, -1.0f / 512,
                           30.0f / 512, -40.0f / 512, 5.0f / 512}});
    dsptest::RunModule(*eq, x, 512, &sources);
    // Each end value is the start plus 512 slopes: the third, for example, is 1 - 20 = -19 dB.
    const std::vector<float> end = Linear({-6, 10, -19, 4, 1, 13, 0, 31, -39, 6});
    const std::vector<float> expected = eq->DesignFor(end.data());
    // The bound leaves room for the rounding that builds up when the taps are moved by a small
    // step at every sample.
    EXPECT_LT(RelativeDistance(eq->GetResponse(), expected), 1e-5);
    EXPECT_NEAR(end[0], eq->GetOverallGain(), 1e-6 * end[0]);

    // The response moved linearly: halfway through, it is halfway between the designs.
    auto half = MakeModule();
    const std::vector<float> start = Linear({0, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    const std::vector<float> startDesign = half->DesignFor(start.data());
    Channels in(1, std::vector<float>(x.begin(), x.begin() + 256)), out(1, std::vector<float>(256));
    RunChannels(*half, in, out, 256, false, &sources);
    // A block of 256 with the same slopes ends at the values reached halfway along the long ramp.
    const std::vector<float> halfway = Linear({-3, 5.5f, -9, 2.5f, 1, 7, 0.5f, 16, -19, 3.5f});
    EXPECT_LT(RelativeDistance(half->GetResponse(), half->DesignFor(halfway.data())), 1e-5);
    // Guards the check before it: a response that had stayed at the starting design would fail
    // here.
    EXPECT_GT(RelativeDistance(half->GetResponse(), startDesign), 1e-2);
}

TEST(CLinearPhaseEQModule, ABlockOfNoSamplesAppliesItsValuesWithoutRamping)
{
    auto eq = MakeModule();
    CValueVectorSet sources =
        dsptest::Sources({{3, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}});
    // The buffers hold one element so that the views have a real address, although the block has
    // no samples.
    Channels in(1, std::vector<float>(1, 0.0f)), out(1, std::vector<float>(1, 0.0f));
    CStridedChannelView inView(in[0].data(), 0, 0), outView(out[0].data(), 0, 0);
    CAudioChannelArray inList(&inView, false, 1), outList(&outView, false, 1);
    eq->Process(inList, outList, 0, &sources);
    const std::vector<float> values = Linear({3, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const std::vector<float> response = eq->GetResponse();
    // Spreading a change over zero samples would mean dividing by zero, which would show up here
    // as infinite or NaN taps.
    for (float tap : response)
        ASSERT_TRUE(std::isfinite(tap));
    EXPECT_LT(RelativeDistance(response, eq->DesignFor(values.data())), 1e-6);
    // The gain is that of 3 dB, not 4: the slope of 1 per sample must not be applied.
    EXPECT_EQ(values[0], eq->GetOverallGain());
}

// The response held still: each kernel filters as the direct convolution with the module's own response,
// within rounding (a millionth of the output's peak, far below what one wrong tap or a misplaced sample
// would change), however the signal is cut into blocks; the stereo module's two channels alike.
TEST(CLinearPhaseEQModule, FiltersAsTheConvolutionWithItsResponseInBlocksOfAnySize)
{
    // The kernel choice is shared by the whole process, so it is remembered here and put back
    // after the loops.
    const CSymmetricFIR::EKernel saved = CSymmetricFIR::GetKernel();
    const std::vector<float> settings = {-3, 12, -6, 3, 0, -20, 9, 0, 4, -40};
    const Channels input{dsptest::Noise(2000, 0.5, 3), dsptest::Noise(2000, 0.5, 4)};
    for (int32_t k = 0; k < CSymmetricFIR::KernelCount; ++k)
    {
        const auto kernel = static_cast<CSymmetricFIR::EKernel>(k);
        // SetKernel ignores an unsupported kernel, so without this check the previous one would be
        // tested again under the wrong name.
        if (!CSymmetricFIR::IsSupported(kernel))
            continue;
        CSymmetricFIR::SetKernel(kernel);
        // The sizes reach different paths of the kernels. In the AVX2 kernel a run of 300 outputs
        // is nine groups of 32, one vector of 8 and a remainder of 4, while a run of 1 or 7 is all
        // remainder.
        for (const int32_t block : {1, 7, 64, 300, 1000})
        {
            CStereoLinearPhaseEQModule eq;
            eq.Initialize(kRate, nullptr, true);
            eq.SetParameters(CValueVector(10, settings.data()));
            const std::vector<float> h = eq.GetResponse();
            const double gain = eq.GetOverallGain();
            Channels output(2, std::vector<float>(input[0].size()));
            RunChannels(eq, input, output, block);
            for (size_t c = 0; c < 2; ++c)
            {
                std::vector<double> expected(input[c].size(), 0.0);
                double peak = 0.0;
                for (size_t t = 0; t < expected.size(); ++t)
                {
                    // Input before the first sample counts as silence, so early outputs use just
                    // the taps up to j = t.
                    for (size_t j = 0; j < h.size() && j <= t; ++j)
                        expected[t] += static_cast<double>(h[j]) * input[c][t - j];
                    // GetResponse leaves the overall gain out, so it is applied after the sum.
                    expected[t] *= gain;
                    peak = std::max(peak, std::fabs(expected[t]));
                }
                for (size_t t = 0; t < expected.size(); ++t)
                    ASSERT_NEAR(expected[t], output[c][t], 1e-6 * peak)
                        << CSymmetricFIR::KernelName(kernel) << ", blocks of " << block << ", channel " << c
                        << ", sample " << t;
            }
        }
    }
    CSymmetricFIR::SetKernel(saved);
}

TEST(CLinearPhaseEQModule, AddingFormAddsWhatTheReplacingFormWrites)
{
    const std::vector<float> x = dsptest::Noise(3000, 0.5);
    auto replacing = MakeModule();
    replacing->SetParameters(dsptest::Values({-3, 6, -6, 3, 0, 9, -12, 4, 2, -8}));
    // Cloned after the settings and before any audio, so both modules start from the same state.
    std::unique_ptr<IDSPModule> adding(replacing->Clone());
    CValueVectorSet sources =
        dsptest::Sources({{-3, 6, -6, 3, 0, 9, -12, 4, 2, -8}, {0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0}});
    // The destination starts at 0.5 instead of 0, so overwriting it would be noticed.
    Channels in(1, x), out(1, std::vector<float>(x.size())), sum(1, std::vector<float>(x.size(), 0.5f));
    RunChannels(*replacing, in, out, 300, false, &sources);
    RunChannels(*adding, in, sum, 300, true, &sources);
    // The comparison allows a few units in the last place, since the sum with 0.5 may be rounded
    // at a different point inside the module.
    for (size_t n = 0; n < x.size(); ++n)
        ASSERT_FLOAT_EQ(out[0][n] + 0.5f, sum[0][n]) << n;
}

TEST(CLinearPhaseEQEditions, StereoEqualsDualWithEqualSettingsAndDualSidesAreIndependent)
{
    const std::vector<float> settings = {-2, 4, -6, 8, 0, 3, -3, 10, -20, 6};
    std::vector<float> both(settings);
    // The dual edition takes ten values for the left side, then ten for the right.
    both.insert(both.end(), settings.begin(), settings.end());
    CStereoLinearPhaseEQModule stereo;
    stereo.Initialize(kRate, nullptr, true);
    stereo.SetParameters(CValueVector(10, settings.data()));
    CDualLinearPhaseEQModule dual;
    dual.Initialize(kRate, nullptr, true);
    dual.SetParameters(CValueVector(20, both.data()));
    // The channels carry different noise, so a swap or a leak between them would change the
    // result.
    const Channels in{dsptest::Noise(5000, 0.5, 1), dsptest::Noise(5000, 0.5, 2)};
    Channels a(2, std::vector<float>(5000)), b(2, std::vector<float>(5000));
    RunChannels(stereo, in, a, 700);
    RunChannels(dual, in, b, 700);
    // The comparison is exact, so both editions have to carry out the same arithmetic in the same
    // order.
    EXPECT_EQ(b, a);
    EXPECT_EQ(128, stereo.GetLatency());
    EXPECT_EQ(128, dual.GetLatency());

    // Left "Gain" +6 dB, every other value 0: only the left channel gets louder.
    CDualLinearPhaseEQModule louder;
    louder.Initialize(kRate, nullptr, true);
    std::vector<float> left(20, 0.0f);
    left[0] = 6.0f;
    louder.SetParameters(CValueVector(20, left.data()));
    CDualLinearPhaseEQModule flat;
    flat.Initialize(kRate, nullptr, true);
    Channels c(2, std::vector<float>(5000)), d(2, std::vector<float>(5000));
    RunChannels(louder, in, c, 512);
    RunChannels(flat, in, d, 512);
    // The right channel must match bit for bit, while the left is compared within rounding,
    // because its samples are scaled by about 1.995.
    EXPECT_EQ(d[1], c[1]);
    for (size_t n = 0; n < 5000; ++n)
        ASSERT_NEAR(Gain(6) * d[0][n], c[0][n], 1e-5) << n;

    CLinearPhaseEQPlugin midSide;
    midSide.Initialize(kRate, nullptr, true);
    EXPECT_EQ(128, midSide.GetLatency());
}
