/*
 * Checks that a gain given in decibels scales samples by the matching amplitude, whether it is
 * steady or ramps within a block. Parameters arrive through SetParameters or as a start value and
 * a step per sample passed to RunModule. The last test follows the gain on to the curves, which
 * change only when UpdateCurves runs.
 */
#include "testing/DSPTestSupport.h"

#include "params/IChangeFlag.h"
#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "params/IParamFunction.h"
#include "plugin/dsp/dynamics/CGainModule.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dsptest;

TEST(GainModule, ScalesBySteadyGainsInDecibels)
{
    struct Case
    {
        float decibels;
    };
    for (float decibels : {0.0f, -60.0f, -6.0f, 12.0f})
    {
        CGainModule gain;
        gain.Initialize(48000.0, nullptr, true);
        gain.SetParameters(Values({decibels}));
        // 4800 samples hold exactly 100 periods of 1000 Hz, so the fit works on whole periods.
        const auto input = Sine(1000.0, 48000.0, 4800, 0.25);
        const auto output = RunModule(gain, input, 64);
        const double measured = ToDb(FitAmplitude(output, 0, 4800, 1000.0, 48000.0) / 0.25);
        EXPECT_NEAR(decibels, measured, 0.001) << decibels;
        if (decibels == 0.0f)
        {
            // At 0 dB the samples must come through bit for bit.
            EXPECT_EQ(input, output);
        }
    }
}

TEST(GainModule, RampInDecibelsIsExponentialInAmplitude)
{
    CGainModule gain;
    gain.Initialize(48000.0, nullptr, true);
    const CValueVectorSet ramp = Sources({{0.0f}, {0.1f}});
    const auto output = RunModule(gain, std::vector<float>(100, 1.0f), 100, &ramp);
    for (int32_t i = 0; i < 100; ++i)
    {
        EXPECT_NEAR(0.1 * i, ToDb(output[i]), 1e-3) << i;
    }
    // The last output used 9.9 dB; the gain kept after the block is already one step further, at
    // 10 dB.
    EXPECT_NEAR(10.0, ToDb(gain.GetGain()), 1e-3) << "10 dB higher after 100 samples";
}

TEST(GainModule, VectorsOfTheWrongLengthLeaveTheGainAlone)
{
    CGainModule gain;
    gain.Initialize(48000.0, nullptr, true);
    gain.SetParameters(Values({-20.0f}));
    // One source with two values, where the module takes one. The -20 dB set before, a factor of
    // 0.1, must stay in force.
    const CValueVectorSet wrong = Sources({{6.0f, 6.0f}});
    const auto output = RunModule(gain, std::vector<float>(4, 1.0f), 4, &wrong);
    EXPECT_NEAR(0.1f, output[3], 1e-6);
    gain.SetParameters(Values({1.0f, 2.0f}));
    EXPECT_NEAR(0.1f, gain.GetGain(), 1e-6);
}

TEST(GainModule, CurvesPublishTheGainOnlyWhenItChanged)
{
    CGainModule gain;
    gain.Initialize(48000.0, nullptr, true);
    IChangeFlagList& flags = gain.GetCurveChangeFlags();
    ICurveFunctionList& functions = gain.GetCurveFunctions();
    ASSERT_EQ(2, flags.GetCount());
    ASSERT_EQ(2, functions.GetCount());
    ASSERT_EQ(2, gain.GetOutputCurves().GetCount());
    // Clears the flag first, so that the next check sees only what UpdateCurves does with an
    // unchanged gain.
    flags.GetAt(0)->Clear();
    gain.UpdateCurves();
    EXPECT_FALSE(flags.GetAt(0)->IsSet());
    gain.SetParameters(Values({20.0f}));
    gain.UpdateCurves();
    EXPECT_TRUE(flags.GetAt(0)->IsSet());
    EXPECT_FALSE(flags.GetAt(1)->IsSet());
    // The curve is constant, so the argument does not matter; 20 dB reads as the linear factor 10.
    EXPECT_NEAR(10.0f, functions.GetAt(0)->GetValue(1234.0f), 1e-4);
    EXPECT_EQ(0.0f, functions.GetAt(1)->GetValue(1234.0f));

    std::unique_ptr<IDSPModule> copy(gain.Clone());
    EXPECT_NE(functions.GetAt(0), copy->GetCurveFunctions().GetAt(0)) << "a copy's curves are its own";
    EXPECT_NEAR(10.0f, copy->GetCurveFunctions().GetAt(0)->GetValue(0.0f), 1e-4);
}
