/*
 * Runs a second-order filter section against a double reference, then checks how it drops tiny
 * values and how it takes new coefficients in mid-run. Coefficients go in as the gains of x, x1
 * and x2, then those of y1 and y2, which are added rather than subtracted. The getters give back
 * the last two inputs and outputs, so tests can see state that the float output hides. Bell
 * designs the peaks for the retuning tests, which check that state is kept or that output stays
 * bounded.
 */
#include "plugin/dsp/filters/CBiquadSection.h"
#include "plugin/dsp/filters/detail/CBiquadDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

TEST(BiquadSection, ComputesTheDifferenceEquationAndShiftsItsState)
{
    CBiquadSection section;
    // Coefficients and inputs are short binary fractions, so every sum is exact in double and the
    // order of adding can't matter. The first three outputs are 0.5, 0.25 and 0.125.
    section.SetCoefficients(0.5, 0.25, 0.125, 0.5, -0.25);
    // Reference recursion in double.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    const float input[6] = {1.0f, -0.5f, 0.25f, 0.0f, 0.75f, 0.0f};
    for (float x : input)
    {
        const double y = 0.5 * y1 + 0.125 * x2 + 0.25 * x1 + 0.5 * x + -0.25 * y2;
        EXPECT_EQ(static_cast<float>(y), section.Process(x));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    EXPECT_EQ(x1, section.GetX1());
    EXPECT_EQ(x2, section.GetX2());
    EXPECT_EQ(y1, section.GetY1());
    EXPECT_EQ(y2, section.GetY2());
}

TEST(BiquadSection, ZeroAndDenormalOutputsFlushOutputAndState)
{
    CBiquadSection section;
    section.SetCoefficients(1.0, 0.0, 0.0, 0.9, 0.0);
    // 64 times 2^-149 is 2^-143. Even the tenfold build-up that a feedback of 0.9 allows would
    // stay below the smallest normal float, 2^-126.
    const float denormal = std::numeric_limits<float>::denorm_min() * 64.0f;
    for (int32_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(0.0f, section.Process(denormal));
        EXPECT_EQ(0.0, section.GetY1());
        EXPECT_EQ(0.0, section.GetY2());
    }
    // A decaying tail stops at exact zero instead of running into denormals.
    section.Process(1.0f);
    int32_t steps = 0;
    // 0.9^n falls below 2^-126 after about 830 steps; the limit only keeps a stuck tail from
    // looping forever.
    while (section.GetY1() != 0.0 && steps < 100000)
    {
        const float y = section.Process(0.0f);
        ASSERT_TRUE(y == 0.0f || std::isnormal(y));
        ++steps;
    }
    EXPECT_LT(steps, 100000);
}

TEST(BiquadSection, FlushBelowDoubleMinimumKeepsDecayingAfterTheOutputSettles)
{
    // A one-pole decay by 1/2 per sample from 1: the float output underflows
    // after about 126 samples, the double state only below 2^-1021.
    CBiquadSection section;
    section.SetFlushRule(CBiquadSection::FlushBelowDoubleMinimum);
    section.SetCoefficients(1.0, 0.0, 0.0, 0.5, 0.0);
    EXPECT_EQ(1.0f, section.Process(1.0f));
    int32_t samples = 1;
    while (section.Process(0.0f) != 0.0f)
    {
        ++samples;
        ASSERT_LT(samples, 200);
    }
    EXPECT_GT(section.GetY1(), 0.0) << "the double state holds the decay the output no longer shows";
    // The first output was 2^0 and samples counts the nonzero ones, so the call that ended the
    // loop left 2^-samples in y1.
    EXPECT_EQ(std::ldexp(1.0, -samples), section.GetY1());
    while (section.GetY1() != 0.0)
    {
        EXPECT_EQ(0.0f, section.Process(0.0f));
        ++samples;
        ASSERT_LT(samples, 1100);
    }
    // 2^-1021 is the last kept value; 2^-1022 flushes.
    EXPECT_EQ(1022, samples);
    // The flush zeroed only the newest output; the one before it had already moved on to y2.
    EXPECT_EQ(std::ldexp(1.0, -1021), section.GetY2());

    CBiquadSection usual;
    usual.SetCoefficients(1.0, 0.0, 0.0, 0.5, 0.0);
    usual.Process(1.0f);
    while (usual.Process(0.0f) != 0.0f)
    {
    }
    EXPECT_EQ(0.0, usual.GetY1()) << "the default rule flushes the state with the output";
}

namespace
{
/** A bell at `frequency` Hz (rate 22050), `octaves` wide, `decibels` of gain. */
void Bell(CBiquadSection& section, double frequency, float octaves, float decibels)
{
    // The frequency goes in as radians per sample, about 0.285 for 1000 Hz. The gain goes in as
    // the square root of the linear gain: 40 dB gives 10, and 10 squared is 100.
    CBiquadDesign::Peak(section, static_cast<float>(frequency / 22050.0 * 6.283185307179586), octaves * 0.5f,
                        std::pow(10.0f, decibels / 40.0f));
}
} // namespace

TEST(BiquadSection, RetuneSetsCoefficientsAsTheyStandWhileNothingMoves)
{
    CBiquadSection running;
    Bell(running, 1000.0, 1.0f, 12.0f);
    for (const float x : {0.5f, -0.25f, 1.0f, 0.0f})
        running.Process(x);
    const double state[4] = {running.GetX1(), running.GetX2(), running.GetY1(), running.GetY2()};
    double c[5];
    running.GetCoefficients(c);
    // Setting the coefficients already in use must leave the state exactly as it was, hence the
    // comparisons without tolerance.
    running.Retune(c[0], c[1], c[2], c[3], c[4]);
    EXPECT_EQ(state[0], running.GetX1());
    EXPECT_EQ(state[1], running.GetX2());
    EXPECT_EQ(state[2], running.GetY1());
    EXPECT_EQ(state[3], running.GetY2());

    CBiquadSection atRest;
    atRest.Retune(c[0], c[1], c[2], c[3], c[4]);
    EXPECT_EQ(c[3], atRest.GetCoefficient(3));
    EXPECT_EQ(0.0, atRest.GetY1());
    EXPECT_EQ(0.0, atRest.GetX1());
}

TEST(BiquadSection, RetunedStateStaysWithinReachOfTheGainsWhateverTheCoefficientsDo)
{
    // Bells of up to +-40 dB (100 times) over full-scale noise, redesigned at random every `every` samples.
    for (const int every : {1, 2, 17})
    {
        CBiquadSection section;
        std::mt19937 random(1);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        float largest = 0.0f;
        for (int i = 0; i < 100000; ++i)
        {
            // True at i = 0 as well, so the section is designed before its first sample.
            if (i % every == 0)
                Bell(section, 20.0 + 19980.0 * unit(random), 0.01f + 4.99f * unit(random),
                     -40.0f + 80.0f * unit(random));
            largest = std::max(largest, std::fabs(section.Process(2.0f * unit(random) - 1.0f)));
        }
        EXPECT_LT(largest, 1000.0f) << "redesigned every " << every << " samples";
    }

    // One jump from a narrow boost ringing at 10 kHz to the same boost at 20 Hz.
    CBiquadSection section;
    Bell(section, 10000.0, 0.05f, 40.0f);
    float before = 0.0f;
    for (int i = 0; i < 4000; ++i)
        before = std::max(before, std::fabs(section.Process(
                                      static_cast<float>(std::sin(2.0 * M_PI * 10000.0 * i / 22050.0)))));
    Bell(section, 20.0, 0.05f, 40.0f);
    float after = 0.0f;
    // With silence going in, only the state left by the 10 kHz ringing can sound through the new
    // tuning.
    for (int i = 0; i < 40000; ++i)
        after = std::max(after, std::fabs(section.Process(0.0f)));
    EXPECT_LT(after, 10.0f * before);
}
