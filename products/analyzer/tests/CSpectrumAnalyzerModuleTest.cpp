/*
 * Drives the mono analyzer module directly, without a plug-in effect around it, and checks its
 * descriptions, settings, measurements, resets, cloning and memory use. Initialize supplies the
 * sample rate, and samples then go in block by block through RunModule. Processing alone does not
 * refresh what the tests read: they call UpdateCurves before reading a curve, and UpdateOutputs
 * after it before reading a measured frequency or pitch. Settings go in as complete vectors built
 * from the defaults, so every SetParameters call replaces all of them.
 */
#include "products/analyzer/CSpectrumAnalyzerModule.h"

#include "core/CValueVectorSet.h"
#include "params/IChangeFlag.h"
#include "params/ICurveInfo.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CSilentChannelList.h"
#include "plugin/dsp/IInputPinInfo.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/IPresetList.h"
#include "products/analyzer/LumbraeProduct.h"
#include "testing/CAllocationScope.h"
#include "testing/DSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace dsptest;
using M = CSpectrumAnalyzerModule;

namespace
{
// Used both for the test tones and for Initialize, so a tone at k x kRate / N lies exactly on bin
// k of an N-point transform.
constexpr double kRate = 44100.0;

/** The input defaults with the given changes. */
CValueVector Inputs(std::initializer_list<std::pair<int32_t, float>> changes = {})
{
    const IParamInfoList& list = M::GetParameterDescriptions();
    CValueVector values(list.GetCount());
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        values.SetValue(i, list.GetAt(i)->GetDefault());
    }
    // An input not named here returns to its default, so a test that wants to keep an earlier
    // change has to repeat it. If an index is given twice, the later value wins.
    for (const auto& change : changes)
    {
        values.SetValue(change.first, change.second);
    }
    return values;
}

// Passes no parameter set along with the samples, so settings have to be given through
// SetParameters beforehand.
void Feed(IDSPModule& module, const std::vector<float>& samples, int32_t block = 512)
{
    RunModule(module, samples, block);
}

// Reads what the last UpdateOutputs left, or the initial values if there was none.
float Output(IDSPModule& module, int32_t index)
{
    return module.GetOutputValues().GetValue(index);
}
} // namespace

TEST(CSpectrumAnalyzerModuleTest, DescribesItsInputsOutputsCurvesAndPins)
{
    M module;
    const char* const inputs[] = {"Precision",
                                  "Speed",
                                  "Attack",
                                  "Release",
                                  "Peak Reset",
                                  "Abs Threshold",
                                  "Rel Threshold",
                                  "Slope",
                                  "Offset",
                                  "Reset Peak",
                                  "Reset Average",
                                  "Center Pitch Reverse",
                                  "Center Pitch Amount ",
                                  "Center Pitch Offset",
                                  "Min Pitch Reverse",
                                  "Min Pitch Amount ",
                                  "Min Pitch Offset",
                                  "Max Pitch Reverse",
                                  "Max Pitch Amount ",
                                  "Max Pitch Offset"};
    // An assertion instead of an expectation: with a wrong count the loop below would index past
    // the list.
    ASSERT_EQ(20, module.GetInputParameters().GetCount());
    for (int32_t i = 0; i < 20; ++i)
    {
        EXPECT_EQ(std::string(inputs[i]), module.GetInputParameters().GetAt(i)->GetName()) << i;
    }
    const IParamInfo& precision = *module.GetInputParameters().GetAt(M::InputPrecision);
    EXPECT_EQ(ParamTypeInteger, precision.GetType());
    EXPECT_EQ(7.0f, precision.GetDefault());
    EXPECT_EQ(std::string("Precision of the audio to frequencies transform."), precision.GetComment());
    EXPECT_EQ(std::string("dB/Oct"), module.GetInputParameters().GetAt(M::InputSlope)->GetUnit());

    const char* const outputs[] = {"Center Freq",         "Min Freq",         "Max Freq",
                                   "Center Pitch",        "Min Pitch",        "Max Pitch",
                                   "Trans. Center Pitch", "Trans. Min Pitch", "Trans. Max Pitch"};
    ASSERT_EQ(9, module.GetOutputParameters().GetCount());
    for (int32_t i = 0; i < 9; ++i)
    {
        const IParamInfo& info = *module.GetOutputParameters().GetAt(i);
        EXPECT_EQ(std::string(outputs[i]), info.GetName()) << i;
        // The first three outputs are frequencies in Hz, the other six are pitches that end at
        // 137.
        EXPECT_EQ(i < 3 ? 22000.0f : 137.0f, info.GetMax()) << i;
    }
    EXPECT_EQ(137, M::kPitchMaximum);
    const char* const curves[] = {"Instant Spectrum", "Max Spectrum", "Average Spectrum"};
    ASSERT_EQ(3, module.GetOutputCurves().GetCount());
    for (int32_t i = 0; i < 3; ++i)
    {
        const ICurveInfo& curve = *module.GetOutputCurves().GetAt(i);
        EXPECT_EQ(std::string(curves[i]), curve.GetName());
        EXPECT_EQ(-120.0f, curve.GetYInfo()->GetMin());
        EXPECT_EQ(std::string("Hz"), curve.GetXInfo()->GetUnit());
    }
    // The module only listens and has no output pin. The sound that the plug-in passes on does not
    // come from it.
    EXPECT_EQ(0, module.GetPins().GetOutputCount());
    ASSERT_EQ(1, module.GetPins().GetInputCount());
    EXPECT_EQ(std::string("In"), module.GetPins().GetInput(0)->GetName());
    EXPECT_EQ(1, module.GetPins().GetInput(0)->GetFlag());
    EXPECT_EQ(std::string("Lumbrae Pro"), module.GetDescription().GetTitle());
    EXPECT_EQ(std::string("Spectrum Analyzer"), module.GetDescription().GetComment());
    EXPECT_EQ(0, module.GetPresets().GetCount());
    // These are the values before any update. The 10 tells an output that was never computed from
    // the 0 that silence gives.
    EXPECT_EQ(10.0f, Output(module, M::OutputCenterFreq));
    EXPECT_EQ(0.0f, Output(module, M::OutputCenterPitch));

    // Hosts find the plug-in of a saved project by this number, so changing either one would break
    // existing projects.
    EXPECT_EQ(0x78323538, kLumbraeMonoUniqueId);
    EXPECT_EQ(0x38753373, kLumbraeStereoUniqueId);
}

TEST(CSpectrumAnalyzerModuleTest, SettingsGiveFftSizeFramesAndTimes)
{
    M module;
    module.Initialize(kRate, nullptr, true);
    // The sizes in this test follow 2^(Precision + 4): the default 7 gives 2048, 10 gives 16384
    // and 1 gives 32.
    EXPECT_EQ(2048, module.GetEngine().GetFftSize());
    EXPECT_EQ(1, module.GetEngine().GetFrameCount());
    // In the smoothing step e + c x (f - e) a coefficient of 0 takes a rising power e at once,
    // with nothing left of the old one.
    EXPECT_EQ(0.0f, module.GetEngine().GetAttackCoefficient());
    // 136396 samples, about 3.1 seconds at this rate.
    EXPECT_EQ(22050 * 6 + 4096, module.GetTailSize());
    module.SetParameters(Inputs({{M::InputPrecision, 10.0f}, {M::InputSpeed, 200.0f}}));
    EXPECT_EQ(16384, module.GetEngine().GetFftSize());
    // The frame count depends on the size as well as on the speed: with 2048 points, even the
    // limited 1e30 below gives a single frame.
    EXPECT_EQ(7, module.GetEngine().GetFrameCount());
    module.SetParameters(Inputs({{M::InputPrecision, 1.0f}}));
    EXPECT_EQ(32, module.GetEngine().GetFftSize());
    // Hostile values are limited to the ranges; NaN reads the default.
    module.SetParameters(
        Inputs({{M::InputPrecision, std::numeric_limits<float>::quiet_NaN()}, {M::InputSpeed, 1e30f}}));
    EXPECT_EQ(2048, module.GetEngine().GetFftSize());
    EXPECT_EQ(1, module.GetEngine().GetFrameCount());
    module.SetParameters(Inputs({{M::InputPrecision, 99.0f}}));
    EXPECT_EQ(16384, module.GetEngine().GetFftSize());

    // Without a sample rate the engine stays unconfigured and the curves empty.
    M idle;
    idle.SetParameters(Inputs());
    // Enough samples for two transforms of the default size, so the empty curve below is due to
    // the missing rate and not to a short input.
    Feed(idle, Sine(440.0, kRate, 4096));
    idle.UpdateCurves();
    EXPECT_EQ(0, idle.GetEngine().GetFftSize());
    EXPECT_EQ(0, idle.GetEngine().GetInstantCurve().GetTable().GetCount());
}

TEST(CSpectrumAnalyzerModuleTest, A440SineReadsCenterPitch69)
{
    M module;
    module.Initialize(kRate, nullptr, true);
    // A threshold keeps the window's far leakage out of the lowest and highest frequencies.
    module.SetParameters(Inputs({{M::InputAbsThreshold, -60.0f}}));
    // Four full transform lengths, so the last window holds nothing but the tone.
    Feed(module, Sine(440.0, kRate, 4 * 2048));
    module.UpdateCurves();
    module.UpdateOutputs();
    // The axis places point k at k x/(K - 1) with x = fs/(N - 1) K, a factor
    // N K / ((N - 1)(K - 1)) = 1.0015 above the bin's own frequency k fs/N, so
    // 440 Hz reads 440.65 Hz (0.025 semitone high); the centroid of the window's
    // main lobe adds a few hundredths of a bin.
    const auto& curve = module.GetEngine().GetInstantCurve().GetTable();
    // The distance between neighbouring points of the curve, about 21.57 Hz here. The tolerances
    // below are given in this unit.
    const double step = curve.GetMax() / (curve.GetCount() - 1);
    const double axisFactor = step / (kRate / 2048);
    EXPECT_NEAR(1.0015, axisFactor, 1e-4);
    const double expectedFrequency = 440.0 * axisFactor;
    // A twentieth of a step is about 1.1 Hz.
    EXPECT_NEAR(expectedFrequency, Output(module, M::OutputCenterFreq), 0.05 * step);
    // The same tolerance turned into semitones, about 0.042 at 440 Hz.
    EXPECT_NEAR(12.0 * std::log2(expectedFrequency / 440.0) + 69.0, Output(module, M::OutputCenterPitch),
                12.0 * std::log2(1.0 + 0.05 * step / 440.0));
    // Bounds the distance from the nominal pitch. The axis alone accounts for 0.025 of it.
    EXPECT_NEAR(69.0f, Output(module, M::OutputCenterPitch), 0.05f);
    EXPECT_LT(Output(module, M::OutputMinFreq), 440.0f);
    EXPECT_GT(Output(module, M::OutputMaxFreq), 440.0f);
    // The Hann window's side lobes fall below -60 dB within eight bins.
    EXPECT_GT(Output(module, M::OutputMinFreq), 440.0 - 8 * step);
    // Eight steps are about 172.5 Hz, so both limits have to lie between 267.5 and 612.5 Hz.
    EXPECT_LT(Output(module, M::OutputMaxFreq), 440.0 + 8 * step);
    // Default transforms copy the pitches.
    for (int32_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(Output(module, M::OutputCenterPitch + k), Output(module, M::OutputTransCenterPitch + k))
            << k;
    }
    EXPECT_TRUE(module.GetCurveChangeFlags().GetAt(M::CurveInstant)->IsSet());

    // After silence and the tail the frequencies return to 0, through the
    // effect's silence path (ProcessSilence), with the release at its default.
    CStridedChannelView none(nullptr, 0, 0);
    // Starts the count of silent samples anew, so the whole tail has to run before ProcessSilence
    // returns false.
    module.ResetSilenceCounter();
    std::vector<float> sink(512);
    CStridedChannelView outView(sink.data(), 0, 512);
    CSingleChannelList out(&outView, false);
    int64_t ran = 0;
    while (module.ProcessSilence(out, 512, nullptr))
    {
        ran += 512;
        // Ends the test after ten seconds of samples if the tail never does.
        ASSERT_LT(ran, 10 * kRate);
    }
    // Counts only the blocks for which the tail was still running. At 512 samples each, 136396
    // samples need at least 267 blocks, or 136704 samples.
    EXPECT_GE(ran, module.GetTailSize());
    module.UpdateCurves();
    module.UpdateOutputs();
    // Covers the three frequencies and the three untransformed pitches, which relies on their
    // indices being consecutive.
    for (int32_t i = M::OutputCenterFreq; i <= M::OutputMaxPitch; ++i)
    {
        EXPECT_EQ(0.0f, Output(module, i)) << i;
    }
}

TEST(CSpectrumAnalyzerModuleTest, SilenceAndTransformsGiveTheirPitchOutputs)
{
    struct Case
    {
        // Reverse is a switch, while amount and offset are percentages.
        float reverse, amount, offset;
        float expected; // at pitch 0
    };
    // Reversing turns pitch 0 into 137, amount scales it and offset adds a share of 137. The third
    // case gives 137 x 0.5 = 68.5 and the last 137 - 0.5 x 137 = 68.5.
    const Case cases[] = {
        {0, 100, 0, 0.0f}, {0, 100, 25, 0.25f * 137}, {1, 50, 0, 68.5f}, {1, 100, -50, 68.5f}};
    for (const Case& c : cases)
    {
        M module;
        module.Initialize(kRate, nullptr, true);
        module.SetParameters(Inputs({{M::InputMinPitchReverse, c.reverse},
                                     {M::InputMinPitchAmount, c.amount},
                                     {M::InputMinPitchOffset, c.offset}}));
        Feed(module, std::vector<float>(4096, 0.0f));
        module.UpdateCurves();
        module.UpdateOutputs();
        // In silence no level rises above the floor, so there is no lowest bin to report and the
        // frequency reads 0.
        EXPECT_EQ(0.0f, Output(module, M::OutputMinFreq));
        EXPECT_EQ(0.0f, Output(module, M::OutputMinPitch));
        EXPECT_FLOAT_EQ(c.expected, Output(module, M::OutputTransMinPitch)) << c.reverse << " " << c.amount;
    }
    // Zero has no logarithm and is mapped to pitch 0, as is NaN below. The formula would give
    // about 203 for 1 MHz, which is limited to 137.
    EXPECT_EQ(0.0f, M::Pitch(0.0f));
    EXPECT_FLOAT_EQ(69.0f, M::Pitch(440.0f));
    EXPECT_EQ(137.0f, M::Pitch(1e6f));
    EXPECT_EQ(0.0f, M::Pitch(std::numeric_limits<float>::quiet_NaN()));
}

TEST(CSpectrumAnalyzerModuleTest, EachChangeOfAResetSwitchResetsOnce)
{
    M module;
    module.Initialize(kRate, nullptr, true);
    // Bin 40 is about 861.3 Hz, and 2048 samples hold exactly 40 cycles, so the tone peaks on this
    // one point of the curve.
    const int32_t bin = 40;
    Feed(module, Sine(bin * kRate / 2048, kRate, 2048));
    module.UpdateCurves();
    // A reference, so each later read sees the table as the latest UpdateCurves left it.
    const auto& peak = module.GetEngine().GetPeakCurve().GetTable();
    const float loud = peak.GetSample(bin);
    // Keeps the tone's level far from the floor of -120, so held and reset values cannot be
    // confused.
    ASSERT_GT(loud, -10.0f);
    // Release 0 lets the instant curve fall to the floor at once.
    module.SetParameters(Inputs({{M::InputRelease, 0.0f}}));
    Feed(module, std::vector<float>(2048, 0.0f));
    module.UpdateCurves();
    EXPECT_EQ(loud, peak.GetSample(bin)); // held
    // Release is repeated because the vector starts from the defaults. The reset switch is then
    // the only setting that changes.
    module.SetParameters(Inputs({{M::InputRelease, 0.0f}, {M::InputResetPeak, 1.0f}}));
    module.UpdateCurves();
    // The reset takes over the instant curve, which the silence has brought down to the floor.
    EXPECT_EQ(-120.0f, peak.GetSample(bin));
    Feed(module, Sine(bin * kRate / 2048, kRate, 2048));
    module.UpdateCurves();
    // Equal without a tolerance: the window holds the same samples as the first time, and an
    // attack of 0 leaves no trace of the silence between.
    EXPECT_EQ(loud, peak.GetSample(bin));
    module.SetParameters(Inputs({{M::InputRelease, 0.0f}, {M::InputResetPeak, 1.0f}}));
    module.UpdateCurves();
    EXPECT_EQ(loud, peak.GetSample(bin)); // no change of the switch, no reset
    Feed(module, std::vector<float>(2048, 0.0f));
    module.UpdateCurves(); // the reset copies the instant curve as the last update left it
    module.SetParameters(Inputs({{M::InputRelease, 0.0f}, {M::InputResetPeak, 0.0f}}));
    module.UpdateCurves();
    EXPECT_EQ(-120.0f, peak.GetSample(bin)); // switching off resets too
}

TEST(CSpectrumAnalyzerModuleTest, CloneStartsAfreshAndAnalysesAfterInitialize)
{
    M module;
    module.Initialize(kRate, nullptr, true);
    // The original analyses first, so a clone that took over its state would show it in the next
    // check.
    Feed(module, Sine(1000.0, kRate, 4096));
    // Clone hands over a raw pointer that the caller has to delete.
    std::unique_ptr<IDSPModule> clone(module.Clone());
    EXPECT_EQ(10.0f, clone->GetOutputValues().GetValue(M::OutputCenterFreq));
    // The clone needs its own Initialize before it can analyse, although the original already had
    // one.
    clone->Initialize(kRate, nullptr, true);
    Feed(*clone, Sine(1000.0, kRate, 4096));
    clone->UpdateCurves();
    clone->UpdateOutputs();
    // The margin of 30 Hz is about 1.4 curve steps. With no threshold set, leakage far from the
    // tone also pulls at the centre.
    EXPECT_NEAR(1000.0f, clone->GetOutputValues().GetValue(M::OutputCenterFreq), 30.0f);
    // The clone's curve list has to point into its own engine. A pointer copied from the original
    // would show the wrong curve and dangle once the original is gone.
    EXPECT_EQ(&static_cast<M*>(clone.get())->GetEngine().GetInstantCurve(),
              clone->GetCurveFunctions().GetAt(M::CurveInstant));
}

TEST(CSpectrumAnalyzerModuleTest, ParameterChangesWhileProcessingDoNotAllocate)
{
    M module;
    module.Initialize(kRate, nullptr, true);
    const std::vector<float> input = Sine(440.0, kRate, 512);
    // Built before the counting starts, because making a vector set allocates. Ten precisions with
    // three speeds each give 30 sets.
    std::vector<CValueVectorSet> settings;
    for (float precision = 1.0f; precision <= 10.0f; precision += 1.0f)
    {
        for (float speed : {0.0f, 100.0f, 200.0f})
        {
            CValueVectorSet set(1, M::InputCount);
            const CValueVector values = Inputs({{M::InputPrecision, precision}, {M::InputSpeed, speed}});
            for (int32_t i = 0; i < M::InputCount; ++i)
            {
                set.GetVector(0).SetValue(i, values.GetValue(i));
            }
            settings.push_back(std::move(set));
        }
    }
    // Counts from here to the end. With 30 sets of 40 blocks and two vectors per RunModule call,
    // exactly 2400 allocations are expected.
    CAllocationScope scope;
    for (const CValueVectorSet& set : settings)
    {
        // 40 blocks are 20480 samples, more than the largest transform of 16384, so every setting
        // gets at least one full window.
        for (int32_t block = 0; block < 40; ++block)
        {
            // The settings arrive together with the samples here and not through SetParameters, so
            // a change of transform size happens inside the processing call.
            RunModule(module, input, 512, &set);
        }
        module.UpdateOutputs();
        module.UpdateCurves();
    }
    // RunModule's own vectors count too: two per call.
    EXPECT_EQ(static_cast<int64_t>(settings.size()) * 40 * 2, scope.GetCount());
}
