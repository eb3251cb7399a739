/*
 * Checks five biquad filter modules against independently computed results: textbook formulas, a
 * reference filter driven sample by sample, or exact values. In the table-driven test a FilterCase
 * supplies the module through Make, its parameters through ValuesFor, the expected level through
 * CookbookDb and the failure text through Describe. The order of calls matters throughout:
 * parameters set before Initialize are ignored, and the response curves follow new parameters only
 * after UpdateCurves. The later tests cover ramps, limits, silence, channel handling and cloning,
 * mostly by looking at the section's coefficients and stored samples.
 */
#include "testing/DSPTestSupport.h"

#include "core/CValueVector.h"
#include "params/IChangeFlag.h"
#include "params/IChangeFlagList.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/filters/CBiquadGain.h"
#include "plugin/dsp/filters/CHighPassFilter.h"
#include "plugin/dsp/filters/CHighShelfFilter.h"
#include "plugin/dsp/filters/CLowPassFilter.h"
#include "plugin/dsp/filters/CLowShelfFilter.h"
#include "plugin/dsp/filters/CPeakFilter.h"

#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <memory>
#include <string>

using namespace dsptest;

namespace
{
// Describe prints the numeric value, so a message with kind 2 means LowShelf; reordering the
// entries changes what the messages say.
enum class EKind
{
    Peak,
    HighShelf,
    LowShelf,
    HighPass,
    LowPass
};

// One row of the table. Fields that a kind doesn't use are 0: the passes ignore gainDb, and only
// the peak reads bandwidth.
struct FilterCase
{
    EKind kind;
    float frequency;
    float gainDb;
    // CookbookDb takes Q as 1 over this, so 0.5 gives Q = 2; a peak case needs a nonzero value.
    float bandwidth;
};

// Each call builds a fresh module owned by the caller, so no signal history leaks from one case
// into the next. Null comes back only for a value outside the enum, and the callers dereference
// without checking.
std::unique_ptr<CBiquadFilterModule> Make(EKind kind)
{
    switch (kind)
    {
    case EKind::Peak:
        return std::make_unique<CPeakFilter>();
    case EKind::HighShelf:
        return std::make_unique<CHighShelfFilter>();
    case EKind::LowShelf:
        return std::make_unique<CLowShelfFilter>();
    case EKind::HighPass:
        return std::make_unique<CHighPassFilter>();
    case EKind::LowPass:
        return std::make_unique<CLowPassFilter>();
    }
    return nullptr;
}

// The peak expects bandwidth before gain, the reverse of the field order in FilterCase: {Peak,
// 1000, 12, 1} becomes the vector {1000, 1, 12}.
CValueVector ValuesFor(const FilterCase& c)
{
    switch (c.kind)
    {
    case EKind::Peak:
        return Values({c.frequency, c.bandwidth, c.gainDb});
    case EKind::HighShelf:
    case EKind::LowShelf:
        return Values({c.frequency, c.gainDb});
    default:
        return Values({c.frequency});
    }
}

/**
 * Textbook magnitude in dB of the Audio EQ Cookbook designs, from b0..b2 and
 * a0..a2 with complex arithmetic (peak: the bandwidth value is 1/Q; shelves:
 * slope 1; passes: Q = 1/sqrt(2)).
 */
double CookbookDb(const FilterCase& c, double sampleRate, double frequency)
{
    // The design frequency as an angle per sample: 1000 Hz at 44100 Hz gives about 0.1425 radians.
    const double w0 = 2.0 * kPi * c.frequency / sampleRate;
    const double cw = std::cos(w0);
    const double sw = std::sin(w0);
    double b[3] = {0, 0, 0};
    double a[3] = {1, 0, 0};
    switch (c.kind)
    {
    case EKind::Peak:
    {
        // Divided by 40, not 20, because the factor acts twice: at the centre frequency the
        // response is (alpha * gain) / (alpha / gain), the square of gain. For 12 dB this is
        // 1.995, and its square 3.98 is the full boost.
        const double gain = std::pow(10.0, c.gainDb / 40.0);
        const double q = 1.0 / c.bandwidth;
        const double alpha = sw / (2.0 * q);
        b[0] = 1 + alpha * gain;
        b[1] = -2 * cw;
        b[2] = 1 - alpha * gain;
        a[0] = 1 + alpha / gain;
        a[1] = -2 * cw;
        a[2] = 1 - alpha / gain;
        break;
    }
    case EKind::HighShelf:
    case EKind::LowShelf:
    {
        const double gain = std::pow(10.0, c.gainDb / 40.0);
        // With slope 1 the first term under the root vanishes, so alpha is sw / sqrt(2) whatever
        // the gain.
        const double slope = 1.0;
        const double alpha = sw / 2.0 * std::sqrt((gain + 1.0 / gain) * (1.0 / slope - 1.0) + 2.0);
        const double k = 2.0 * std::sqrt(gain) * alpha;
        // The shelves mirror each other, so one set of formulas with a sign serves both. At 0 Hz
        // the high shelf's sums of b and a are equal, giving unity, while the low shelf's ratio is
        // gain squared.
        const double sign = c.kind == EKind::HighShelf ? 1.0 : -1.0;
        b[0] = gain * ((gain + 1) + sign * (gain - 1) * cw + k);
        b[1] = -sign * 2 * gain * ((gain - 1) + sign * (gain + 1) * cw);
        b[2] = gain * ((gain + 1) + sign * (gain - 1) * cw - k);
        a[0] = (gain + 1) - sign * (gain - 1) * cw + k;
        a[1] = sign * 2 * ((gain - 1) - sign * (gain + 1) * cw);
        a[2] = (gain + 1) - sign * (gain - 1) * cw - k;
        break;
    }
    case EKind::HighPass:
    case EKind::LowPass:
    {
        const double alpha = sw / (2.0 * (1.0 / std::sqrt(2.0)));
        // For the high pass b0 + b1 + b2 is 0, which blocks 0 Hz; for the low pass b0 - b1 + b2 is
        // 0, which blocks half the sample rate.
        const double sign = c.kind == EKind::HighPass ? 1.0 : -1.0;
        b[0] = (1 + sign * cw) / 2;
        b[1] = -sign * (1 + sign * cw);
        b[2] = b[0];
        a[0] = 1 + alpha;
        a[1] = -2 * cw;
        a[2] = 1 - alpha;
        break;
    }
    }
    // One sample of delay at the measured frequency, not the design frequency. The coefficients
    // need no division by a[0], since it cancels in the ratio.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / sampleRate);
    const std::complex<double> h = (b[0] + b[1] * z1 + b[2] * z1 * z1) / (a[0] + a[1] * z1 + a[2] * z1 * z1);
    return ToDb(std::abs(h));
}

// Names one run of the nested loops completely. Values that the kind ignores are printed as well,
// so a high pass shows its gain and bandwidth as zeros.
std::string Describe(const FilterCase& c, double rate, double frequency)
{
    return "kind " + std::to_string(static_cast<int>(c.kind)) + " f0 " + std::to_string(c.frequency) +
           " gain " + std::to_string(c.gainDb) + " bw " + std::to_string(c.bandwidth) + " at " +
           std::to_string(rate) + " Hz, measured at " + std::to_string(frequency);
}
} // namespace

// Compares three routes to the same level: a sine sent through the filter, the module's own gain
// curve, and CookbookDb. The curve alone could agree with the textbook while the audio path did
// not.
TEST(BiquadFilters, SinesThroughProcessMatchTheResponseFunctionAndTheCookbook)
{
    const FilterCase cases[] = {
        {EKind::Peak, 1000.0f, 12.0f, 1.0f},       {EKind::Peak, 100.0f, -18.0f, 0.5f},
        {EKind::Peak, 8000.0f, 6.0f, 2.0f},        {EKind::Peak, 15000.0f, -40.0f, 0.3f},
        {EKind::HighShelf, 500.0f, 9.0f, 0.0f},    {EKind::HighShelf, 5000.0f, -12.0f, 0.0f},
        {EKind::HighShelf, 12000.0f, 15.0f, 0.0f}, {EKind::LowShelf, 100.0f, 12.0f, 0.0f},
        {EKind::LowShelf, 1000.0f, -6.0f, 0.0f},   {EKind::LowShelf, 300.0f, -24.0f, 0.0f},
        {EKind::HighPass, 50.0f, 0.0f, 0.0f},      {EKind::HighPass, 1000.0f, 0.0f, 0.0f},
        {EKind::HighPass, 10000.0f, 0.0f, 0.0f},   {EKind::LowPass, 200.0f, 0.0f, 0.0f},
        {EKind::LowPass, 2000.0f, 0.0f, 0.0f},     {EKind::LowPass, 15000.0f, 0.0f, 0.0f},
    };
    for (double rate : {44100.0, 96000.0})
    {
        // The first half second is left out of the fit so that the filter's onset has died away;
        // the next quarter second is measured. At 44100 Hz that is 22050 and then 11025 samples.
        const int32_t settle = static_cast<int32_t>(rate / 2);
        const int32_t window = static_cast<int32_t>(rate / 4);
        for (const FilterCase& c : cases)
        {
            // Measures below, at and above the design frequency, so that a wrong slope shows as
            // well as a wrong centre.
            for (double ratio : {0.7, 1.0, 1.5})
            {
                const double frequency = c.frequency * ratio;
                // Leaves out tones close to half the sample rate. The 15000 Hz cases at ratio 1.5
                // ask for 22500 Hz, which is skipped at 44100 Hz (limit 19845) but measured at
                // 96000 Hz (limit 43200).
                if (frequency > 0.45 * rate)
                {
                    continue;
                }
                auto filter = Make(c.kind);
                filter->Initialize(rate, nullptr, true);
                filter->SetParameters(ValuesFor(c));
                // Without this the gain function read below would still show the curve from before
                // SetParameters.
                filter->UpdateCurves();
                const auto output = RunModule(*filter, Sine(frequency, rate, settle + window), 512);
                // The fitted amplitude is taken as the gain itself, which relies on Sine having
                // amplitude 1 when none is passed.
                const double measured = ToDb(FitAmplitude(output, settle, window, frequency, rate));
                const double response =
                    ToDb(filter->GetGainFunction().GetValue(static_cast<float>(frequency)));
                const double textbook = CookbookDb(c, rate, frequency);
                // Both results are held to the textbook, so audio and curve can differ from each
                // other by at most 0.02 dB.
                EXPECT_NEAR(textbook, measured, 0.01) << Describe(c, rate, frequency);
                EXPECT_NEAR(textbook, response, 0.01) << Describe(c, rate, frequency);
            }
        }
    }
}

// At 0 dB numerator and denominator are equal, so the filter must pass its input through bit for
// bit, not just closely.
TEST(BiquadFilters, PeakAtZeroDecibelsIsExactUnity)
{
    for (double rate : {44100.0, 96000.0})
    {
        CPeakFilter filter;
        filter.Initialize(rate, nullptr, true);
        filter.SetParameters(Values({2500.0f, 0.7f, 0.0f}));
        const CBiquadSection& s = filter.GetSection();
        EXPECT_EQ(1.0, s.GetCoefficient(0));
        // Coefficients 0 to 2 weigh the inputs, 3 and 4 the earlier outputs with their sign
        // already turned. Opposite pairs cancel as long as each earlier output equals its input,
        // which holds from a cleared state onwards.
        EXPECT_EQ(-s.GetCoefficient(3), s.GetCoefficient(1));
        EXPECT_EQ(-s.GetCoefficient(4), s.GetCoefficient(2));
        filter.UpdateCurves();
        for (float f : {20.0f, 440.0f, 2500.0f, 10000.0f, 20000.0f})
        {
            EXPECT_EQ(1.0f, filter.GetGainFunction().GetValue(f)) << f;
        }
        std::vector<float> input = Sine(997.0, rate, 4096, 0.8);
        const auto noise = Noise(4096, 0.2);
        for (size_t i = 0; i < input.size(); ++i)
        {
            input[i] += noise[i];
        }
        const auto output = RunModule(filter, input, 256);
        for (size_t i = 0; i < input.size(); ++i)
        {
            // Stops at the first differing sample, because a deviation feeds back and would
            // otherwise be reported for thousands of samples.
            ASSERT_EQ(input[i], output[i]) << i;
        }
    }
}

TEST(BiquadFilters, DesignFrequencyStaysBelowTheHostsNyquistFrequency)
{
    // At 22.05 kHz a 16 kHz peak, a 20 kHz shelf and a 22 kHz low pass lie above half the
    // sample rate; their designs are limited to 0.49 of it and stay stable.
    const double rate = 22050.0;
    // One second of noise, long enough for a growing output to show.
    const auto noise = Noise(static_cast<int32_t>(rate), 1.0);
    std::unique_ptr<CBiquadFilterModule> filters[] = {Make(EKind::Peak), Make(EKind::HighShelf),
                                                      Make(EKind::LowShelf), Make(EKind::LowPass),
                                                      Make(EKind::HighPass)};
    // Paired with the filters array by index, so both must keep the same order, in which the low
    // pass comes before the high pass, unlike in EKind. The limit is 0.49 * 22050 = 10804.5 Hz,
    // below each frequency here.
    const CValueVector values[] = {Values({16000.0f, 5.0f, 40.0f}), Values({20000.0f, 40.0f}),
                                   Values({20000.0f, -40.0f}), Values({22000.0f}), Values({22000.0f})};
    for (int32_t i = 0; i < 5; ++i)
    {
        filters[i]->Initialize(rate, nullptr, true);
        filters[i]->SetParameters(values[i]);
        const CBiquadSection& s = filters[i]->GetSection();
        // Poles inside the unit circle: |c4| < 1 and |c3| < 1 - c4.
        EXPECT_LT(std::abs(s.GetCoefficient(4)), 1.0) << i;
        // The poles solve z * z = c3 * z + c4. For example c3 = 1.6 with c4 = -0.7 passes, since
        // 1.6 is less than 1.7.
        EXPECT_LT(std::abs(s.GetCoefficient(3)), 1.0 - s.GetCoefficient(4)) << i;
        const auto output = RunModule(*filters[i], noise, 512);
        float peak = 0.0f;
        for (float y : output)
        {
            ASSERT_TRUE(std::isfinite(y)) << i;
            peak = std::max(peak, std::abs(y));
        }
        // The 40 dB boosts are a factor of 100; the bound leaves ten times that, yet catches an
        // output that grows while staying finite.
        EXPECT_LT(peak, 1000.0f) << i;
    }
    // The same limit catches a frequency that is not a number.
    CPeakFilter broken;
    broken.Initialize(rate, nullptr, true);
    // Ordered comparisons with NaN are false, so a limit that merely tested for "greater than"
    // would let it through into the coefficients.
    broken.SetParameters(Values({std::numeric_limits<float>::quiet_NaN(), 1.0f, 6.0f}));
    for (int32_t k = 0; k < 5; ++k)
    {
        EXPECT_TRUE(std::isfinite(broken.GetSection().GetCoefficient(k))) << k;
    }
}

TEST(BiquadFilters, RampsMoveTheCoefficientsEverySampleAndEndAtTheBlockEndValues)
{
    const double rate = 48000.0;
    const int32_t block = 64;
    // Frequency 1000 -> 2000 Hz, gain 0 -> 12 dB over one block.
    const CValueVectorSet sources = Sources({{1000.0f, 1.0f, 0.0f}, {1000.0f / block, 0.0f, 12.0f / block}});
    const auto input = Noise(block, 0.5);

    CPeakFilter ramped;
    ramped.Initialize(rate, nullptr, true);
    const auto output = RunModule(ramped, input, block, &sources);

    // Reference: the values of each sample applied one sample at a time. Sample i runs with
    // the coefficients of the values after i steps (the first with the block-start values).
    CPeakFilter reference;
    reference.Initialize(rate, nullptr, true);
    for (int32_t i = 0; i < block; ++i)
    {
        // Sample 32, for example, gets 1500 Hz and 6 dB. The same reference object runs
        // throughout, so its history carries over from one single-sample run to the next.
        reference.SetParameters(Values({1000.0f + 1000.0f * i / block, 1.0f, 12.0f * i / block}));
        const auto y = RunModule(reference, std::vector<float>{input[i]}, 1);
        EXPECT_NEAR(y[0], output[i], 2e-5) << i;
    }

    CPeakFilter end;
    end.Initialize(rate, nullptr, true);
    end.SetParameters(Values({2000.0f, 1.0f, 12.0f}));
    for (int32_t k = 0; k < 5; ++k)
    {
        // The last sample ran with the values after 63 steps; the 64th step still has to happen,
        // leaving the module at 2000 Hz and 12 dB. The tolerance covers rounding gathered over the
        // steps.
        EXPECT_NEAR(end.GetSection().GetCoefficient(k), ramped.GetSection().GetCoefficient(k), 1e-5) << k;
    }
    EXPECT_NEAR(ramped.WorkingSet(0).w0, end.WorkingSet(0).w0, 1e-6);
    EXPECT_NEAR(ramped.WorkingSet(0).a, end.WorkingSet(0).a, 1e-5);
}

TEST(BiquadFilters, StepsConvertLikeValuesAndSecondOrderStepsAdvanceFirst)
{
    CPeakFilter filter;
    filter.Initialize(44100.0, nullptr, true);
    // Bandwidth +0.5 per sample moves h by 0.25; gain +1 dB per sample multiplies A by 10^(1/40).
    const CValueVectorSet steps = Sources({{500.0f, 1.0f, 0.0f}, {0.0f, 0.5f, 1.0f}});
    RunModule(filter, std::vector<float>(4, 0.0f), 4, &steps);
    // Bandwidth 1 starts as 0.5, and four steps of 0.25 make 1.5.
    EXPECT_FLOAT_EQ(0.5f + 4 * 0.25f, filter.WorkingSet(0).h);
    // Steps in dB add up, so their factors multiply: four steps of 1 dB give 10^(4/40), about
    // 1.259.
    EXPECT_NEAR(std::pow(10.0, 4.0 / 40.0), filter.WorkingSet(0).a, 1e-5);

    // With a second-order step, set 1 moves before set 0: after n samples
    // h = h0 + n*d + d2*n(n+1)/2 (in half-bandwidth units).
    CPeakFilter accelerated;
    accelerated.Initialize(44100.0, nullptr, true);
    const CValueVectorSet curved = Sources({{500.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f}});
    RunModule(accelerated, std::vector<float>(4, 0.0f), 4, &curved);
    // The increments are 0.1, 0.2, 0.3 and 0.4, which ends at 1.5. Were set 0 moved first, they
    // would be 0, 0.1, 0.2 and 0.3, ending at 1.1.
    EXPECT_FLOAT_EQ(0.5f + 0.1f * (1 + 2 + 3 + 4), accelerated.WorkingSet(0).h);
}

TEST(BiquadFilters, BeforeInitializeParametersAreIgnoredAndTheOutputIsSilent)
{
    CLowPassFilter filter;
    filter.SetParameters(Values({1000.0f}));
    for (int32_t k = 0; k < 5; ++k)
    {
        // With all five coefficients at zero neither input nor history reaches the output, which
        // is why the noise below comes out silent.
        EXPECT_EQ(0.0, filter.GetSection().GetCoefficient(k));
    }
    const auto output = RunModule(filter, Noise(64, 1.0), 64);
    for (float y : output)
    {
        EXPECT_EQ(0.0f, y);
    }
}

TEST(BiquadFilters, DenormalInputGivesExactZerosAndAClearState)
{
    CHighShelfFilter filter;
    filter.Initialize(44100.0, nullptr, true);
    filter.SetParameters(Values({3000.0f, 6.0f}));
    // Three times the smallest positive float, about 4.2e-45: not zero, yet far below the normal
    // float range.
    const std::vector<float> tiny(256, std::numeric_limits<float>::denorm_min() * 3.0f);
    const auto output = RunModule(filter, tiny, 64);
    for (float y : output)
    {
        ASSERT_EQ(0.0f, y);
    }
    // The stored outputs must be zero too, or tiny values would go on circulating through the
    // feedback.
    EXPECT_EQ(0.0, filter.GetSection().GetY1());
    EXPECT_EQ(0.0, filter.GetSection().GetY2());
}

TEST(BiquadFilters, OnlyChannelZeroIsFilteredAndSingleVectorSourcesDesignOnce)
{
    CLowPassFilter filter;
    filter.Initialize(44100.0, nullptr, true);
    const CValueVectorSet single = Sources({{300.0f}});
    std::vector<float> in0 = Noise(32, 1.0, 1);
    std::vector<float> in1 = Noise(32, 1.0, 2);
    // Filled with 5 rather than 0, so that an untouched channel can be told from one that was
    // written with silence.
    std::vector<float> out0(32, 5.0f);
    std::vector<float> out1(32, 5.0f);
    CStridedChannelView ins[2] = {CStridedChannelView(in0.data(), 0, 32),
                                  CStridedChannelView(in1.data(), 0, 32)};
    CStridedChannelView outs[2] = {CStridedChannelView(out0.data(), 0, 32),
                                   CStridedChannelView(out1.data(), 0, 32)};
    CAudioChannelArray inList(ins, false, 2);
    CAudioChannelArray outList(outs, false, 2);
    // Called directly because RunModule takes a single signal and this test needs two channels.
    filter.Process(inList, outList, 32, &single);
    for (float y : out1)
    {
        EXPECT_EQ(5.0f, y);
    }
    CLowPassFilter reference;
    reference.Initialize(44100.0, nullptr, true);
    reference.SetParameters(Values({300.0f}));
    const auto expected = RunModule(reference, in0, 32);
    for (int32_t i = 0; i < 32; ++i)
    {
        // A source with one row has no steps, so the result must equal a single SetParameters
        // exactly. It also shows that channel 0 is overwritten, not added to the 5s.
        EXPECT_EQ(expected[i], out0[i]) << i;
    }
}

TEST(BiquadFilters, CurvesFollowTheCoefficientsOnlyThroughUpdateCurves)
{
    CPeakFilter filter;
    filter.Initialize(44100.0, nullptr, true);
    IChangeFlagList& flags = filter.GetCurveChangeFlags();
    ASSERT_EQ(3, flags.GetCount());
    for (int32_t i = 0; i < 3; ++i)
    {
        // Lowers flags left over from setup, so that those found raised later come from the calls
        // below.
        flags.GetAt(i)->Clear();
    }
    filter.SetParameters(Values({1000.0f, 1.0f, 6.0f}));
    // The curve still shows the flat response from before the new parameters.
    EXPECT_NEAR(1.0f, filter.GetGainFunction().GetValue(1000.0f), 1e-6) << "changed before UpdateCurves";
    filter.UpdateCurves();
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(flags.GetAt(i)->IsSet()) << i;
        flags.GetAt(i)->Clear();
    }
    EXPECT_NEAR(6.0, ToDb(filter.GetGainFunction().GetValue(1000.0f)), 1e-4);
    // This curve is in dB already, while the gain function is a linear factor, about 1.995 for 6
    // dB.
    EXPECT_NEAR(6.0, filter.GetCurveFunctions().GetAt(1)->GetValue(1000.0f), 1e-4);

    // The same values again: the coefficients are recomputed but equal, so no flag rises.
    filter.SetParameters(Values({1000.0f, 1.0f, 6.0f}));
    filter.UpdateCurves();
    // A repeated call without new parameters must stay quiet as well.
    filter.UpdateCurves();
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(flags.GetAt(i)->IsSet()) << i;
    }
}

TEST(BiquadFilters, SkippedSilenceClearsTheStateAndCloneCarriesIt)
{
    CPeakFilter filter;
    filter.Initialize(44100.0, nullptr, true);
    filter.SetParameters(Values({200.0f, 1.0f, 12.0f}));
    // Fills the history with nonzero samples, so that a clone starting from silence would give
    // different output.
    RunModule(filter, Noise(100, 1.0), 100);
    std::unique_ptr<IDSPModule> copy(filter.Clone());
    const auto next = Noise(50, 1.0, 3);
    // The original runs first; if the copy shared its history instead of owning one, its output
    // would differ.
    const auto fromOriginal = RunModule(filter, next, 50);
    const auto fromCopy = RunModule(*copy, next, 50);
    EXPECT_EQ(fromOriginal, fromCopy);
    EXPECT_STREQ("Peak Filter", copy->GetDescription().GetTitle());
    EXPECT_EQ(&filter.GetInputParameters(), &filter.GetInputParameters());

    filter.SkipSamples(0);
    // Skipping zero samples must leave the history alone; a single skipped sample below already
    // clears it.
    EXPECT_NE(0.0, filter.GetSection().GetY1());
    filter.SkipSamples(1);
    EXPECT_EQ(0.0, filter.GetSection().GetY1());
    EXPECT_EQ(0.0, filter.GetSection().GetX1());
}
