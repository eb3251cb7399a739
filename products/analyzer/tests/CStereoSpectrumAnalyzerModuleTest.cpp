/*
 * Checks a stereo analyzer that runs one mono analyzer per channel and combines their results.
 * Process feeds both sides, UpdateCurves rebuilds the curves and raises their change flags, and
 * UpdateOutputs refreshes the output values, so the tests call them in that order before reading.
 * The positions are fixed: output values 0 to 8 are left, 9 to 17 right and 18 to 26 combined;
 * curves 0 to 2 are left, 3 to 5 right, 6 to 8 the mean of both sides and 9 to 11 their maximum.
 */
#include "products/analyzer/CStereoSpectrumAnalyzerModule.h"

#include "core/CValueVectorSet.h"
#include "params/IChangeFlag.h"
#include "params/ICurveInfo.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "testing/DSPTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dsptest;
using S = CStereoSpectrumAnalyzerModule;
using M = CSpectrumAnalyzerModule;

namespace
{
constexpr double kStereoRate = 44100.0;
// No test sets a size parameter, so this has to equal the size the module runs at after
// Initialize. Otherwise the tones would miss their bins and kN samples would not complete a frame.
constexpr int32_t kN = 2048;

/** Runs the stereo module over two channels in blocks. */
void Feed(IDSPModule& module, const std::vector<float>& left, const std::vector<float>& right,
          int32_t block = 256)
{
    // The loop runs over the length of left and takes the same range from right, so right must be
    // at least as long.
    for (size_t first = 0; first < left.size(); first += block)
    {
        const int32_t count = static_cast<int32_t>(std::min<size_t>(block, left.size() - first));
        // The views below point into these copies, which must therefore live until Process
        // returns.
        std::vector<float> l(left.begin() + first, left.begin() + first + count);
        std::vector<float> r(right.begin() + first, right.begin() + first + count);
        CStridedChannelView views[2] = {CStridedChannelView(l.data(), 0, count),
                                        CStridedChannelView(r.data(), 0, count)};
        CAudioChannelArray inputs(views, false, 2);
        CSingleChannelList outputs(nullptr, false);
        module.Process(inputs, outputs, count, nullptr);
    }
}

/** The frequency of curve point `bin`: the axis spreads the points over [0, x maximum]. */
float PointFrequency(const S& module, int32_t bin)
{
    const auto& table = module.GetLeft().GetEngine().GetInstantCurve().GetTable();
    // The last point lies at the maximum, so the spacing is max / (count - 1). Point 100 is at
    // about 2156.5 Hz, while the tone in bin 100 has 2153.3 Hz. Curves have to be read at the
    // point's frequency to get the level of the bin itself.
    return table.GetMax() * bin / (table.GetCount() - 1);
}
} // namespace

TEST(CStereoSpectrumAnalyzerModuleTest, NamesOutputsAndCurvesPerSideAndCombined)
{
    S module;
    EXPECT_EQ(20, module.GetInputParameters().GetCount());
    ASSERT_EQ(27, module.GetOutputParameters().GetCount());
    ASSERT_EQ(12, module.GetOutputCurves().GetCount());
    EXPECT_EQ(27, module.GetOutputValues().GetCount());
    EXPECT_EQ(12, module.GetCurveFunctions().GetCount());
    EXPECT_EQ(12, module.GetCurveChangeFlags().GetCount());
    const IParamInfoList& mono = M::GetOutputDescriptions();
    // The mono module's list is the reference: output k returns at k, 9 + k and 18 + k with a
    // suffix for the side. The combined output also keeps the mono maximum.
    for (int32_t k = 0; k < 9; ++k)
    {
        const std::string name = mono.GetAt(k)->GetName();
        EXPECT_EQ(name + " (L)", module.GetOutputParameters().GetAt(k)->GetName());
        EXPECT_EQ(name + " (R)", module.GetOutputParameters().GetAt(9 + k)->GetName());
        EXPECT_EQ(name + " (LR)", module.GetOutputParameters().GetAt(18 + k)->GetName());
        EXPECT_EQ(mono.GetAt(k)->GetMax(), module.GetOutputParameters().GetAt(18 + k)->GetMax());
    }
    const char* const curves[] = {
        "Instant Spectrum (L)",     "Max Spectrum (L)",      "Average Spectrum (L)",
        "Instant Spectrum (R)",     "Max Spectrum (R)",      "Average Spectrum (R)",
        "Average Instant Spectrum", "Average Peak Spectrum", "Average Averaged Spectrum",
        "Max Instant Spectrum",     "Max Peak Spectrum",     "Max Average Spectrum"};
    for (int32_t i = 0; i < 12; ++i)
    {
        const ICurveInfo& curve = *module.GetOutputCurves().GetAt(i);
        EXPECT_EQ(std::string(curves[i]), curve.GetName()) << i;
        EXPECT_EQ(std::string("dB"), curve.GetYInfo()->GetUnit()) << i;
        EXPECT_EQ(22000.0f, curve.GetXInfo()->GetMax()) << i;
    }
    EXPECT_EQ(std::string("Stereo Lumbrae Pro"), module.GetDescription().GetTitle());
    EXPECT_EQ(std::string("Spectrum Analyzer (Stereo)"), module.GetDescription().GetComment());
    EXPECT_EQ(2, module.GetPins().GetInputCount());
    EXPECT_EQ(0, module.GetPins().GetOutputCount());
}

TEST(CStereoSpectrumAnalyzerModuleTest, LoudLeftAndSilentRightCombineInDecibels)
{
    S module;
    module.Initialize(kStereoRate, nullptr, true);
    const int32_t bin = 100;
    // Two frame lengths of a tone centred in bin 100. The right side gets silence of the same
    // length, so each combined value can be traced to one side.
    const std::vector<float> left = Sine(bin * kStereoRate / kN, kStereoRate, 2 * kN, 0.1); // -20 dBFS
    const std::vector<float> right(left.size(), 0.0f);
    Feed(module, left, right);
    module.UpdateCurves();
    module.UpdateOutputs();

    const ICurveFunctionList& functions = module.GetCurveFunctions();
    const float frequency = PointFrequency(module, bin);
    EXPECT_NEAR(-20.0f, functions.GetAt(0)->GetValue(frequency), 0.01f);
    EXPECT_EQ(-120.0f, functions.GetAt(3)->GetValue(frequency));
    // The mean is taken in decibels: (-20 - 120) / 2 = -70. Averaging the powers would give about
    // -23 dB instead.
    EXPECT_NEAR(-70.0f, functions.GetAt(6)->GetValue(frequency), 0.01f); // "Average Instant Spectrum"
    EXPECT_NEAR(-20.0f, functions.GetAt(9)->GetValue(frequency), 0.01f); // "Max Instant Spectrum"
    EXPECT_NEAR(-70.0f, functions.GetAt(7)->GetValue(frequency), 0.01f); // peaks
    EXPECT_NEAR(-20.0f, functions.GetAt(10)->GetValue(frequency), 0.01f);
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_TRUE(module.GetCurveChangeFlags().GetAt(i)->IsSet()) << i;
    }

    const IConstValueArray& values = module.GetOutputValues();
    // The silent side reports 0 for its frequencies. The combined centre is thus half the left
    // one, the combined minimum is 0 and the combined maximum equals the left maximum. Values 21
    // to 23 follow the same pattern of mean, minimum and maximum.
    EXPECT_EQ(0.0f, values.GetValue(9));      // right centre
    EXPECT_EQ(0.0f, values.GetValue(18 + 1)); // min frequency (LR): the silent side's 0
    EXPECT_EQ(values.GetValue(2), values.GetValue(18 + 2));
    EXPECT_GT(values.GetValue(2), 0.0f);
    EXPECT_FLOAT_EQ(values.GetValue(0) / 2.0f, values.GetValue(18));
    EXPECT_FLOAT_EQ(values.GetValue(3) / 2.0f, values.GetValue(21));
    EXPECT_EQ(values.GetValue(5), values.GetValue(23));
    EXPECT_EQ(0.0f, values.GetValue(22));
}

TEST(CStereoSpectrumAnalyzerModuleTest, AChangeOnOneSideRaisesEveryCombinedCurve)
{
    S module;
    module.Initialize(kStereoRate, nullptr, true);
    // The first call handles the update pending since Initialize. The flags are then cleared, so a
    // second call without new samples must leave all of them down.
    module.UpdateCurves();
    for (int32_t i = 0; i < 12; ++i)
    {
        module.GetCurveChangeFlags().GetAt(i)->Clear();
    }
    module.UpdateCurves();
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_FALSE(module.GetCurveChangeFlags().GetAt(i)->IsSet()) << i;
    }
    // Only the right side completes a frame.
    const std::vector<float> silence(kN, 0.0f);
    // Calls the right analyzer directly, so the left one sees no samples. The temporary lists last
    // until the end of this statement, which covers the whole call.
    module.GetRight().Process(
        CSingleChannelList(new CStridedChannelView(const_cast<float*>(silence.data()), 0, kN), true),
        *std::make_unique<CSingleChannelList>(nullptr, false), kN, nullptr);
    module.UpdateCurves();
    for (int32_t i = 0; i < 12; ++i)
    {
        // Curves 0 to 2 belong to the idle left side and stay down. The six combined curves rise
        // with the right side because each reads both. Silence leaves the levels at the floor, so
        // the flags follow the completed frame and not a change of level.
        EXPECT_EQ(i >= 3, module.GetCurveChangeFlags().GetAt(i)->IsSet()) << i;
    }
}

TEST(CStereoSpectrumAnalyzerModuleTest, CloneBindsCombinationsToItsOwnCurves)
{
    S module;
    module.Initialize(kStereoRate, nullptr, true);
    // Clone returns a plain pointer that the caller must delete. The clone is then initialized
    // separately, as the original was.
    std::unique_ptr<IDSPModule> clone(module.Clone());
    clone->Initialize(kStereoRate, nullptr, true);
    const std::vector<float> tone = Sine(100 * kStereoRate / kN, kStereoRate, 2 * kN, 0.1);
    // Only the clone is fed, with the same tone on both sides, so its mean curve reads -20 dB.
    Feed(*clone, tone, tone);
    clone->UpdateCurves();
    module.UpdateCurves();
    // Taken from the original but valid for the clone too, as both run at the same rate and size
    // and so share one axis.
    const float frequency = PointFrequency(module, 100);
    // If the clone's combined curve still read the original's sides, it would show -120 dB here,
    // and the original would change if the link ran the other way.
    EXPECT_NEAR(-20.0f, clone->GetCurveFunctions().GetAt(6)->GetValue(frequency), 0.01f);
    EXPECT_EQ(-120.0f, module.GetCurveFunctions().GetAt(6)->GetValue(frequency));
    // Only the six curves of the single sides are compared by address; the levels above cover the
    // combined ones.
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_NE(module.GetCurveFunctions().GetAt(i), clone->GetCurveFunctions().GetAt(i)) << i;
    }
}
