#include "plugin/dsp/filters/CHalfBandFilter.h"
#include "plugin/dsp/filters/CAllpassCascade.h"
#include "testing/DSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace dsptest;

namespace
{
std::vector<float> Upsample(CHalfBandFilter& filter, const std::vector<float>& input)
{
    std::vector<float> up(2 * input.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        filter.Upsample2(input[i], up[2 * i], up[2 * i + 1]);
    }
    return up;
}

std::vector<float> Downsample(CHalfBandFilter& filter, const std::vector<float>& input)
{
    std::vector<float> down(input.size() / 2);
    for (size_t i = 0; i < down.size(); ++i)
    {
        down[i] = filter.Downsample2(input[2 * i], input[2 * i + 1]);
    }
    return down;
}
} // namespace

TEST(CHalfBandFilter, ConstantInputKeepsItsLevelUpAndDown)
{
    CHalfBandFilter up;
    CHalfBandFilter down;
    const std::vector<float> input(4000, 0.75f);
    const auto upsampled = Upsample(up, input);
    // The factor 2 makes up for the inserted zeros.
    EXPECT_NEAR(0.75f, upsampled[7000], 1e-5f);
    EXPECT_NEAR(0.75f, upsampled[7001], 1e-5f);
    const auto output = Downsample(down, upsampled);
    EXPECT_NEAR(0.75f, output.back(), 1e-5f);
}

TEST(CHalfBandFilter, PassesLowFrequenciesAndRemovesTheirImages)
{
    const double rate = 44100.0;
    for (double frequency : {100.0, 1000.0, 5000.0, 10000.0})
    {
        CHalfBandFilter up;
        CHalfBandFilter down;
        const auto input = Sine(frequency, rate, 8820, 0.5);
        const auto upsampled = Upsample(up, input);
        const auto output = Downsample(down, upsampled);
        SCOPED_TRACE(frequency);
        EXPECT_NEAR(0.0, ToDb(FitAmplitude(output, 4410, 4410, frequency, rate) / 0.5), 0.01);
        // The image at (rate - f) of the zero-stuffed signal is gone at the doubled rate.
        EXPECT_LT(ToDb(FitAmplitude(upsampled, 8820, 8820, rate - frequency, 2 * rate) / 0.5), -40.0);
    }
}

TEST(CHalfBandFilter, ResetClearsTheState)
{
    CHalfBandFilter filter;
    float a = 0.0f;
    float b = 0.0f;
    filter.Upsample2(1.0f, a, b);
    filter.Upsample2(0.3f, a, b);
    filter.Reset();
    CHalfBandFilter fresh;
    float c = 0.0f;
    float d = 0.0f;
    filter.Upsample2(0.5f, a, b);
    fresh.Upsample2(0.5f, c, d);
    EXPECT_EQ(c, a);
    EXPECT_EQ(d, b);
    EXPECT_EQ(fresh.Downsample2(0.2f, 0.1f), filter.Downsample2(0.2f, 0.1f));
}

TEST(CAllpassCascade, FlushesTinyResultsToExactZeros)
{
    const double coefficients[3] = {0.21597144456092948, 0.6043586264658363, 0.9238861386532906};
    CAllpassCascade cascade;
    cascade.SetCoefficients(coefficients, 3);
    EXPECT_EQ(3, cascade.GetSectionCount());
    // A denormal (and the smallest normals) never leave the cascade.
    EXPECT_EQ(0.0, cascade.Process(4.9e-324));
    EXPECT_EQ(0.0, cascade.Process(3.0e-308));
    EXPECT_EQ(0.0, cascade.Process(0.0));

    // An impulse dies away to exact zeros instead of lingering as denormals.
    cascade.Process(1.0);
    double last = 1.0;
    for (int32_t i = 0; i < 200000; ++i)
    {
        last = cascade.Process(0.0);
    }
    EXPECT_EQ(0.0, last);
}

TEST(CAllpassCascade, IsAnAllpassThatKeepsAtMostItsCapacity)
{
    const double coefficients[5] = {0.5, 0.25, 0.125, 0.9, 0.9};
    CAllpassCascade cascade(3);
    cascade.SetCoefficients(coefficients, 5);
    EXPECT_EQ(3, cascade.GetSectionCount());
    // Energy in equals energy out for a section chain of allpasses.
    double in = 0.0;
    double out = 0.0;
    const auto noise = Noise(20000, 1.0, 5);
    for (float x : noise)
    {
        const double y = cascade.Process(x);
        in += static_cast<double>(x) * x;
        out += y * y;
    }
    for (int32_t i = 0; i < 20000; ++i)
    {
        const double y = cascade.Process(0.0);
        out += y * y;
    }
    EXPECT_NEAR(1.0, out / in, 1e-9);
}

// The block forms give the per-sample forms' samples bit for bit, block after
// block, for every order and steepness and with a strided low-rate side;
// the signal ends in tiny values and silence, so the flush runs too.
TEST(CHalfBandFilter, BlockFormsMatchTheSampleForms)
{
    std::vector<float> signal = Noise(1500, 0.8, 31);
    for (size_t i = 1000; i < 1300; ++i)
    {
        signal[i] *= 1e-37f;
    }
    for (size_t i = 1300; i < signal.size(); ++i)
    {
        signal[i] = 0.0f;
    }
    for (int32_t order = 1; order <= 6; ++order)
    {
        for (const bool steep : {false, true})
        {
            CHalfBandFilter upSample(CAllpassCascade::kMaxSections, order, steep);
            CHalfBandFilter upBlock(CAllpassCascade::kMaxSections, order, steep);
            CHalfBandFilter downSample(CAllpassCascade::kMaxSections, order, steep);
            CHalfBandFilter downBlock(CAllpassCascade::kMaxSections, order, steep);
            const std::vector<float> expectedUp = Upsample(upSample, signal);
            const std::vector<float> expectedDown = Downsample(downSample, expectedUp);
            std::vector<float> strided(2 * signal.size());
            for (size_t i = 0; i < signal.size(); ++i)
            {
                strided[2 * i] = signal[i];
            }
            std::vector<float> up(2 * signal.size());
            std::vector<float> down(2 * signal.size(), -1.0f);
            for (size_t first = 0; first < signal.size(); first += 300)
            {
                upBlock.UpsampleBlock(strided.data() + 2 * first, 2, up.data() + 2 * first, 300);
                downBlock.DownsampleBlock(up.data() + 2 * first, down.data() + 2 * first, 2, 300);
            }
            ASSERT_EQ(0, std::memcmp(expectedUp.data(), up.data(), up.size() * sizeof(float)))
                << order << (steep ? " steep" : "");
            for (size_t i = 0; i < expectedDown.size(); ++i)
            {
                ASSERT_EQ(0, std::memcmp(&expectedDown[i], &down[2 * i], sizeof(float)))
                    << order << " at " << i;
            }
        }
    }
}

// Configuring picks the set of an order 1..6 (any other order gets 4's), path A taking its even
// entries and path B its odd ones, order sections each: a filter built that way by hand from the
// set must give the same steps, bit for bit.
TEST(CHalfBandFilter, ConfigureSplitsTheSetOfItsOrderBetweenThePaths)
{
    const struct
    {
        int32_t order;
        bool steep;
        int32_t used;
    } cases[] = {{1, false, 1}, {3, true, 3},  {6, false, 6}, {6, true, 6},  {0, false, 4},
                 {0, true, 4},  {7, false, 4}, {7, true, 4},  {-2, true, 4}, {4, true, 4}};
    const std::vector<float> signal = Noise(200, 0.8, 7);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.order) + (c.steep ? " steep" : " gentle"));
        CHalfBandFilter filter(CAllpassCascade::kMaxSections, 2, !c.steep);
        ConfigureHalfBandFilter(c.order, c.steep, filter);
        const double* set = CHalfBandFilter::GetCoefficientSet(c.used, c.steep);
        std::vector<double> even, odd;
        for (int32_t i = 0; i < c.used; ++i)
        {
            even.push_back(set[2 * i]);
            odd.push_back(set[2 * i + 1]);
        }
        CAllpassCascade pathA, pathB;
        pathA.SetCoefficients(even.data(), c.used);
        pathB.SetCoefficients(odd.data(), c.used);
        ASSERT_EQ(c.used, pathA.GetSectionCount());
        double previousB = 0.0;
        for (size_t i = 0; i < signal.size(); ++i)
        {
            const double expected = (pathA.Process(signal[i]) + previousB) * 0.5;
            previousB = pathB.Process(signal[i]);
            const double actual = filter.Step(signal[i]);
            ASSERT_EQ(0, std::memcmp(&expected, &actual, sizeof(double))) << "step " << i;
        }
    }
}
