#include "plugin/dsp/filters/CBiquadSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(BiquadSection, ComputesTheDifferenceEquationAndShiftsItsState)
{
    CBiquadSection section;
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
    EXPECT_EQ(std::ldexp(1.0, -samples), section.GetY1());
    while (section.GetY1() != 0.0)
    {
        EXPECT_EQ(0.0f, section.Process(0.0f));
        ++samples;
        ASSERT_LT(samples, 1100);
    }
    // 2^-1021 is the last kept value; 2^-1022 flushes.
    EXPECT_EQ(1022, samples);
    EXPECT_EQ(std::ldexp(1.0, -1021), section.GetY2());

    CBiquadSection usual;
    usual.SetCoefficients(1.0, 0.0, 0.0, 0.5, 0.0);
    usual.Process(1.0f);
    while (usual.Process(0.0f) != 0.0f)
    {
    }
    EXPECT_EQ(0.0, usual.GetY1()) << "the default rule flushes the state with the output";
}
