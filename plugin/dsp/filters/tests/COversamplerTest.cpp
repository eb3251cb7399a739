/*
 * Checks the half-band filter and the oversampler against results worked out from coefficient
 * tables, not from the classes under test. Split deals a table row out to the two allpass
 * branches, BranchResponse expands a branch into its impulse response, and BranchDelay gives its
 * delay at DC. The filter tests compare impulse responses step by step. The oversampler tests take
 * gain and delay from the sum and first moment of the response, and count how often the frame
 * routine runs.
 */
#include "plugin/dsp/filters/COversampler.h"
#include "plugin/dsp/filters/CHalfBandFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** The ascending sets as published, one row per (order, steep); A takes even positions, B odd. */
struct CoefficientRow
{
    // Number of allpass sections in each branch, so values holds twice as many entries: 2 for
    // order 1, 12 for order 6.
    int32_t order;
    bool steep;
    std::vector<double> values;
};

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. Order 1 has the same pair in both rows, so steepness changes nothing there.
const std::vector<CoefficientRow>& Rows()
{
    static const std::vector<CoefficientRow> rows = {
        {1, true, {0.23647102099689224, 0.7145421497126001}},
        {1, false, {0.23647102099689224, 0.7145421497126001}},
        {2, true, {0.12073211751675449, 0.3903621872345006, 0.6632020224193995, 0.890786832653497}},
        {3,
         true,
         {0.1271414136264853, 0.40056789819445626, 0.6528245886369117, 0.8204163891923343, 0.9176942834328115,
          0.9763114515836773}},
        {4,
         true,
         {0.07711507983241622, 0.2659685265210946, 0.4820706250610472, 0.6651041532634957, 0.7968204713315797,
          0.8841015085506159, 0.9412514277740471, 0.9820054141886075}},
        {5,
         true,
         {0.051457617441190984, 0.18621906251989334, 0.35978656070567017, 0.529951372847964,
          0.6725475931034693, 0.7810257527489514, 0.8590884928249939, 0.9141815687605308, 0.9540209867860787,
          0.985475023014907}},
        {6,
         true,
         {0.036681502163648017, 0.13654762463195771, 0.2746317593794541, 0.42313861743656667,
          0.5610989697879195, 0.6775400499741616, 0.769741833862266, 0.839889624849638, 0.8922608180038789,
          0.9315419599631839, 0.962094548378084, 0.9878163707328971}},
        {2, false, {0.07986642623635751, 0.28382934487410993, 0.5453536510711322, 0.8344118914807379}},
        {3,
         false,
         {0.06029739095712437, 0.21597144456092948, 0.4125907203610563, 0.6043586264658363,
          0.7727156537429234, 0.9238861386532906}},
        {4,
         false,
         {0.03583278843106211, 0.1340901419430669, 0.2720401433964576, 0.4243248712718685, 0.5720571972357003,
          0.7062921421386394, 0.827124761997324, 0.9415030941737551}},
        {5,
         false,
         {0.02366831419883467, 0.09056555904993387, 0.18989476227180174, 0.3078575723749043,
          0.43157318062118555, 0.5516782402507934, 0.6632020224193995, 0.7652146863779808, 0.860015542499582,
          0.9524772837866754}},
        {6,
         false,
         {0.01677466677723562, 0.06501319274445962, 0.13902148819717805, 0.23094129990840923,
          0.3325011117394731, 0.4364942348420355, 0.53766105314488, 0.6329609551399348, 0.7214184024215805,
          0.8037808679411123, 0.8821858402078155, 0.9599687404800694}},
    };
    return rows;
}

/**
 * Impulse response (in powers of w = z^-2) of the product of first-order
 * allpasses (c + w) / (1 + c w): each factor is c, then (1 - c^2)(-c)^(k-1).
 */
std::vector<double> BranchResponse(const std::vector<double>& coefficients, size_t length)
{
    std::vector<double> h(length, 0.0);
    // Starts from a unit impulse, which convolution leaves unchanged, so an empty coefficient list
    // gives the impulse itself. length must be at least 1 for this write.
    h[0] = 1.0;
    for (double c : coefficients)
    {
        std::vector<double> section(length, 0.0);
        section[0] = c;
        double power = 1.0;
        // For c = 0.5 the section comes out as 0.5, 0.75, -0.375, 0.1875 and so on, the sign
        // flipping with each further power of -c.
        for (size_t k = 1; k < length; ++k)
        {
            section[k] = (1.0 - c * c) * power;
            power *= -c;
        }
        std::vector<double> next(length, 0.0);
        for (size_t i = 0; i < length; ++i)
        {
            // Products that land past the end are dropped. No kept term depends on them, so
            // cutting the response short does not change the part that remains.
            for (size_t j = 0; i + j < length; ++j)
            {
                next[i + j] += h[i] * section[j];
            }
        }
        // The sums go to a separate buffer because h is still being read while they build up; it
        // is replaced only once the section is done.
        h = next;
    }
    return h;
}

/** Group delay at DC of a branch, in samples of the doubled rate: 2 (1 - c) / (1 + c) per section. */
double BranchDelay(const std::vector<double>& coefficients)
{
    double delay = 0.0;
    for (double c : coefficients)
    {
        // With c = 0 the section is a plain delay of two samples and adds 2; c = 0.5 adds 2 * 0.5
        // / 1.5, about 0.667; near 1 it adds almost nothing.
        delay += 2.0 * (1.0 - c) / (1.0 + c);
    }
    return delay;
}

// Appends without clearing, so a and b must come in empty. The six values of order 3 give three to
// each branch, positions 0, 2, 4 to a and 1, 3, 5 to b.
void Split(const CoefficientRow& row, std::vector<double>& a, std::vector<double>& b)
{
    for (size_t i = 0; i < row.values.size(); ++i)
    {
        (i % 2 == 0 ? a : b).push_back(row.values[i]);
    }
}
} // namespace

TEST(CHalfBandFilter, ImpulseResponseIsTheAnalyticPolyphaseResponseForEverySet)
{
    const size_t length = 300;
    for (const CoefficientRow& row : Rows())
    {
        SCOPED_TRACE(testing::Message() << "order " << row.order << (row.steep ? " steep" : " gentle"));
        std::vector<double> a;
        std::vector<double> b;
        Split(row, a, b);
        const auto ha = BranchResponse(a, length);
        const auto hb = BranchResponse(b, length);

        // H(z) = (A(z^2) + z^-1 B(z^2)) / 2 at the doubled rate: A at even times, B at odd times.
        CHalfBandFilter filter(CAllpassCascade::kMaxSections, row.order, row.steep);
        double worst = 0.0;
        for (size_t n = 0; n < 2 * length; ++n)
        {
            const double y = filter.Step(n == 0 ? 1.0 : 0.0);
            // Step 4 is checked against ha[2] and step 5 against hb[2], so 600 steps use up the
            // 300 terms of both branches.
            const double expected = 0.5 * (n % 2 == 0 ? ha[n / 2] : hb[n / 2]);
            worst = std::max(worst, std::fabs(y - expected));
        }
        EXPECT_LT(worst, 1e-9);

        // Upsampling is the same response, gained by 2, stored as floats.
        CHalfBandFilter up(CAllpassCascade::kMaxSections, row.order, row.steep);
        for (size_t k = 0; k < length; ++k)
        {
            float y0 = 0.0f;
            float y1 = 0.0f;
            up.Upsample2(k == 0 ? 1.0f : 0.0f, y0, y1);
            // The gain of 2 cancels the half in H, so the branch responses are compared as they
            // are. The wider tolerance allows for float outputs.
            ASSERT_NEAR(ha[k], y0, 1e-6);
            ASSERT_NEAR(hb[k], y1, 1e-6);
        }
    }
}

TEST(CHalfBandFilter, OrdersOutsideOneToSixTakeTheOrderFourSetOfTheirSteepness)
{
    for (bool steep : {false, true})
    {
        for (int32_t order : {0, 7, -3})
        {
            CHalfBandFilter odd(6, order, steep);
            CHalfBandFilter four(6, 4, steep);
            for (int32_t n = 0; n < 64; ++n)
            {
                const double x = n == 0 ? 1.0 : 0.0;
                // Equal coefficients run through equal arithmetic, so the impulse responses must
                // agree exactly, with no tolerance.
                ASSERT_EQ(four.Step(x), odd.Step(x)) << order << " " << steep;
            }
        }
    }
    // The construction default is the gentle order-4 set.
    CHalfBandFilter standard;
    CHalfBandFilter gentleFour(6, 4, false);
    for (int32_t n = 0; n < 64; ++n)
    {
        const double x = n == 0 ? 1.0 : 0.0;
        ASSERT_EQ(gentleFour.Step(x), standard.Step(x));
    }
}

TEST(COversampler, TwoStagesHaveUnityDcGainTheExpectedDelayAndFourFramesPerSample)
{
    std::vector<double> a;
    std::vector<double> b;
    for (const CoefficientRow& row : Rows())
    {
        // Only one row matches, so Split runs once on empty vectors. It is the set that
        // Configure(stages, 3, true) asks for below, and the two must change together.
        if (row.order == 3 && row.steep)
        {
            Split(row, a, b);
        }
    }
    // One stage delays by tau = (tauA + 1 + tauB) / 2 samples of its doubled rate, up and down once each.
    const double tau = 0.5 * (BranchDelay(a) + 1.0 + BranchDelay(b));

    // At DC both branches have gain 1, so the delay of their half sum is the mean of the two
    // delays, B's with one sample added. For this set tau is about 2.07.
    for (int32_t stages : {1, 2})
    {
        SCOPED_TRACE(stages);
        COversampler oversampler(2);
        oversampler.Configure(stages, 3, true);
        int32_t calls = 0;
        auto frame = [&calls](float*) { ++calls; };

        // Impulse response of the whole chain around a frame routine that passes its samples.
        const int32_t length = 4000;
        double sum = 0.0;
        double moment = 0.0;
        for (int32_t n = 0; n < length; ++n)
        {
            float samples[2] = {n == 0 ? 1.0f : 0.0f, 0.0f};
            oversampler.Process(frame, samples, stages);
            sum += samples[0];
            // Weighting each output by its time and dividing by the plain sum gives the centre of
            // the response, which is its group delay at DC.
            moment += static_cast<double>(n) * samples[0];
            // The impulse enters only the first entry, so anything in the second would have leaked
            // across.
            EXPECT_EQ(0.0f, samples[1]);
        }
        // Each stage doubles the calls: 4000 inputs make 8000 with one stage and 16000 with two.
        EXPECT_EQ(length << stages, calls);
        EXPECT_NEAR(1.0, sum, 1e-5);
        // Base-rate delay: tau from the outer stage, tau / 2 from the inner one.
        const double expected = stages == 1 ? tau : 1.5 * tau;
        // About 2.07 base-rate samples for one stage and 3.10 for two.
        EXPECT_NEAR(expected, moment / sum, 1e-3);

        // A constant comes out at its own level.
        float last = 0.0f;
        // The oversampler is not reset after the impulse; 2000 samples are enough for the old
        // response to die out and the new level to settle.
        for (int32_t n = 0; n < 2000; ++n)
        {
            float samples[2] = {0.5f, -0.25f};
            oversampler.Process(frame, samples, stages);
            last = samples[0];
            // Only the last sample is checked, once settled. The two entries differ in level and
            // sign, so a swap or a mix would show.
            if (n == 1999)
            {
                EXPECT_NEAR(-0.25f, samples[1], 1e-5f);
            }
        }
        EXPECT_NEAR(0.5f, last, 1e-5f);
    }
}

TEST(COversampler, ConfigureClampsToTheCapacityAndNewStagesStartFromRest)
{
    COversampler oversampler(2);
    oversampler.Configure(5, 3, true);
    EXPECT_EQ(2, oversampler.GetActiveStages());
    oversampler.Configure(0, 3, true);
    EXPECT_EQ(0, oversampler.GetActiveStages());
    int32_t calls = 0;
    auto frame = [&calls](float* s)
    {
        ++calls;
        // Doubling the first entry makes the frame's work visible: 0.5 must come back as exactly
        // 1.0, as no filter runs.
        s[0] *= 2.0f;
    };
    float samples[2] = {0.5f, 0.5f};
    oversampler.Process(frame, samples, 2);
    // Without active stages the frame runs once on the samples themselves.
    EXPECT_EQ(1, calls);
    EXPECT_EQ(1.0f, samples[0]);

    // State left in stage 1 is cleared when it is activated again.
    COversampler fresh(2);
    oversampler.Configure(2, 3, true);
    // Ten constant samples leave both stages with state before the switch down to one stage and
    // back.
    for (int32_t n = 0; n < 10; ++n)
    {
        float s[2] = {1.0f, 1.0f};
        oversampler.Process(frame, s, 2);
    }
    oversampler.Configure(1, 3, true);
    oversampler.Configure(2, 3, true);
    fresh.Configure(2, 3, true);
    // fresh has seen no input, so the exact match below needs this one at rest too; anything left
    // of the constant samples would ring into the outputs.
    oversampler.Reset();
    for (int32_t n = 0; n < 16; ++n)
    {
        float s1[2] = {n == 0 ? 1.0f : 0.0f, 0.0f};
        float s2[2] = {n == 0 ? 1.0f : 0.0f, 0.0f};
        oversampler.Process(frame, s1, 2);
        fresh.Process(frame, s2, 2);
        ASSERT_EQ(s2[0], s1[0]);
    }
}
