/*
 * Tests the mono equalizer through its public interface: descriptions, switching thresholds, stage
 * parameters, curves, meters, fades, cloning and release. A test typically takes a module from
 * MakeModule, runs samples through it with RunMono, and compares the output, the curves or the
 * state of the stages with worked-out numbers. Settings builds a full value vector starting from
 * the defaults, and Still turns such a vector into sources that stay constant over a block. Many
 * checks use stage indices, whose layout is spelled out at the threshold cases.
 */
#include "EQTestSupport.h"

#include "params/IChangeFlag.h"
#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "params/ICurveInfo.h"
#include "params/ICurveInfoList.h"
#include "params/IParamFunction.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/IInputPinInfo.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IOutputPinInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/parametric_eq/CParametricEQModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace eqtest;

namespace
{
// Sample counts below are written out for this rate: 2646 samples are 0.06 s, 4410 are 0.1 s, 8820
// are 0.2 s and 22050 are 0.5 s. Changing it means changing them too.
constexpr double kRate = 44100.0;

/** A module initialised at 44.1 kHz with its defaults, then `settings` applied as on a resume. */
std::unique_ptr<CParametricEQModule>
MakeModule(const std::vector<std::pair<std::string, float>>& settings = {})
{
    auto module = std::make_unique<CParametricEQModule>();
    module->Initialize(kRate, nullptr, true);
    Settings values(*module);
    for (const auto& setting : settings)
    {
        values.Set(setting.first, setting.second);
    }
    // The values go in before the second Initialize, which is told not to apply the defaults, and
    // once more after it.
    module->SetParameters(values.values);
    module->Initialize(kRate, nullptr, false);
    module->SetParameters(values.values);
    return module;
}

// One expected parameter description; its place in the table is the parameter index.
struct InputRow
{
    const char* name;
    int32_t type;
    const char* unit;
    float min;
    float max;
    float defaultValue;
};

// Reads one curve at one frequency. Callers run UpdateCurves after changing settings and before
// reading, or they would compare against the earlier response.
float CurveValue(IDSPModule& module, int32_t curve, float frequency)
{
    return module.GetCurveFunctions().GetAt(curve)->GetValue(frequency);
}

// Returns which curves were flagged as changed and clears the flags on the way, so a second call
// with no update between them gives all false. Tests also call it for the clearing alone and drop
// the result.
std::vector<bool> RaisedFlags(IDSPModule& module)
{
    std::vector<bool> raised;
    IChangeFlagList& flags = module.GetCurveChangeFlags();
    for (int32_t i = 0; i < flags.GetCount(); ++i)
    {
        raised.push_back(flags.GetAt(i)->IsSet());
        flags.GetAt(i)->Clear();
    }
    return raised;
}

// The cast is unchecked, so this may only be given modules that derive from CDSPModule.
double SampleRateOf(const IDSPModule& module)
{
    return static_cast<const CDSPModule&>(module).GetSampleRate();
}
} // namespace

TEST(CParametricEQModule, DescribesItsInputsOutputsCurvesAndPins)
{
    // The order is the parameter index and therefore part of what is tested: 0 to 4 are the global
    // settings, 5 is "Pre", 6 to 9 the low section and 10 to 13 the high section.
    std::vector<InputRow> rows = {
        {"Limiter", ParamTypeBoolean, "", 0, 1, 0},     {"Oversample", ParamTypeBoolean, "", 0, 1, 0},
        {"Non Linear", ParamTypeReal, "%", 0, 100, 0},  {"Comp-Dist", ParamTypeReal, "%", 0, 100, 30},
        {"Clip Reset", ParamTypeTrigger, "", 0, 1, 0},  {"Pre", ParamTypeReal, "dB", -40, 40, 0},
        {"Low Active", ParamTypeBoolean, "", 0, 1, 0},  {"Low Freq", ParamTypeReal, "Hz", 20, 10000, 100},
        {"Low Gain", ParamTypeReal, "dB", -40, 40, 0},  {"Low Cut", ParamTypeBoolean, "", 0, 1, 0},
        {"High Active", ParamTypeBoolean, "", 0, 1, 0}, {"High Freq", ParamTypeReal, "Hz", 200, 20000, 7000},
        {"High Gain", ParamTypeReal, "dB", -40, 40, 0}, {"High Cut", ParamTypeBoolean, "", 0, 1, 0},
    };
    const char* const bandNames[5][4] = {{"Band 1 Active", "Freq 1", "Bandwidth 1", "Gain 1"},
                                         {"Band 2 Active", "Freq 2", "Bandwidth 2", "Gain 2"},
                                         {"Band 3 Active", "Freq 3", "Bandwidth 3", "Gain 3"},
                                         {"Band 4 Active", "Freq 4", "Bandwidth 4", "Gain 4"},
                                         {"Band 5 Active", "Freq 5", "Bandwidth 5", "Gain 5"}};
    const float bandFrequencies[5] = {200, 400, 800, 1600, 3200};
    // Band k + 1 takes the four indices from 14 + 4 * k, so "Freq 2" is 14 + 4 + 1 = 19. With
    // "Post" at 34 the table has 14 + 20 + 1 = 35 rows.
    for (int k = 0; k < 5; ++k)
    {
        rows.push_back({bandNames[k][0], ParamTypeBoolean, "", 0, 1, 0});
        rows.push_back({bandNames[k][1], ParamTypeReal, "Hz", 20, 20000, bandFrequencies[k]});
        rows.push_back({bandNames[k][2], ParamTypeReal, "Octave", 0.01f, 5, 1});
        rows.push_back({bandNames[k][3], ParamTypeReal, "dB", -40, 40, 0});
    }
    rows.push_back({"Post", ParamTypeReal, "dB", -40, 40, 0});

    CParametricEQModule module;
    const IParamInfoList& inputs = module.GetInputParameters();
    // A wrong count ends the test here, before the loop could index the table or the parameter
    // list past its end.
    ASSERT_EQ(35, inputs.GetCount());
    for (int32_t i = 0; i < 35; ++i)
    {
        const IParamInfo& info = *inputs.GetAt(i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(rows[i].name, info.GetName());
        EXPECT_EQ(rows[i].type, info.GetType());
        EXPECT_STREQ(rows[i].unit, info.GetUnit());
        EXPECT_STREQ("", info.GetComment());
        EXPECT_EQ(rows[i].min, info.GetMin());
        EXPECT_EQ(rows[i].max, info.GetMax());
        EXPECT_EQ(rows[i].defaultValue, info.GetDefault());
    }

    // Names are compared as a whole list, so an added, missing or reordered entry fails as well as
    // a renamed one.
    EXPECT_EQ(std::vector<std::string>({"Compression", "Peak", "Clip"}), Names(module.GetOutputParameters()));
    EXPECT_EQ(-60.0f, module.GetOutputParameters().GetAt(1)->GetDefault());
    EXPECT_EQ(ParamTypeBoolean, module.GetOutputParameters().GetAt(2)->GetType());

    EXPECT_EQ(std::vector<std::string>(
                  {"Frequency Response (Gain)", "Frequency Response (Gain dB)", "Low Frequency Response",
                   "High Frequency Response", "Mid 1 Frequency Response", "Mid 2 Frequency Response",
                   "Mid 3 Frequency Response", "Mid 4 Frequency Response", "Mid 5 Frequency Response"}),
              Names(module.GetOutputCurves()));
    // Curve 0 is the linear gain and has no unit on its y axis, while the last band's curve at
    // index 8 is in dB.
    const ICurveInfo& linear = *module.GetOutputCurves().GetAt(0);
    EXPECT_STREQ("Frequency", linear.GetXInfo()->GetName());
    EXPECT_EQ(22000.0f, linear.GetXInfo()->GetMax());
    EXPECT_STREQ("", linear.GetYInfo()->GetUnit());
    EXPECT_EQ(100.0f, linear.GetYInfo()->GetMax());
    EXPECT_STREQ("dB", module.GetOutputCurves().GetAt(8)->GetYInfo()->GetUnit());
    EXPECT_EQ(9, module.GetCurveFunctions().GetCount());
    EXPECT_EQ(9, module.GetCurveChangeFlags().GetCount());

    EXPECT_EQ(1, module.GetPins().GetInputCount());
    EXPECT_EQ(1, module.GetPins().GetOutputCount());
    EXPECT_STREQ("In", module.GetPins().GetInput(0)->GetName());
    EXPECT_STREQ("Out", module.GetPins().GetOutput(0)->GetName());
    EXPECT_STREQ("Quadrell", module.GetDescription().GetTitle());
    EXPECT_STREQ("3.0", module.GetDescription().GetVersion());
    EXPECT_STREQ("Parametric Equalizer", module.GetDescription().GetComment());
    EXPECT_EQ(0, module.GetLatency());

    const IPresetList& presets = module.GetPresets();
    // The preset must exist before it is read, hence an assertion that stops the test rather than
    // an expectation.
    ASSERT_EQ(1, presets.GetCount());
    EXPECT_STREQ("Flat", presets.GetAt(0)->GetName());
    EXPECT_STREQ("", presets.GetAt(0)->GetComment());
    ASSERT_EQ(35, presets.GetAt(0)->GetValues().GetCount());
    for (int32_t i = 0; i < 35; ++i)
    {
        EXPECT_EQ(rows[i].defaultValue, presets.GetAt(0)->GetValues().GetValue(i)) << rows[i].name;
    }
}

// With the defaults no gain, filter or fade may touch a sample, so input and output are compared
// for equality without a tolerance.
TEST(CParametricEQModule, DefaultsPassTheSignalUnchangedFromTheFirstSample)
{
    CParametricEQModule module;
    module.Initialize(kRate, nullptr, true);
    EXPECT_FALSE(module.GetLimiterFader().IsEnabled());
    for (int32_t l = 0; l < CParametricEQModule::kStageCount; ++l)
    {
        EXPECT_FALSE(module.IsStageActive(l)) << l;
        EXPECT_FALSE(module.GetStageFader(l).IsInTransition()) << l;
    }
    // Beyond full scale too: the limiter is off.
    const auto input = Noise(5000, 1.5, 11);
    const CValueVectorSet still = Still(Defaults(module));
    // The same module runs twice without a reset between, first with constant sources in blocks of
    // 256 and then without sources in blocks of 100; neither path may alter the signal.
    EXPECT_EQ(input, RunMono(module, input, 256, &still));
    EXPECT_EQ(input, RunMono(module, input, 100, nullptr));

    module.UpdateCurves();
    // A flat response is a linear gain of exactly 1 on curve 0 and exactly 0 dB on curve 1.
    for (float frequency : {20.0f, 1000.0f, 21000.0f})
    {
        EXPECT_EQ(1.0f, CurveValue(module, 0, frequency));
        EXPECT_EQ(0.0f, CurveValue(module, 1, frequency));
    }
}

// Pins down on which side of 0.5 each switch turns on. Section, band and oversampling switches
// need a value above 0.5, while the limiter is already on at 0.5 itself.
TEST(CParametricEQModule, SwitchThresholds)
{
    // The nearest floats on either side of 0.5, so that a comparison that is wrong only at the
    // boundary is caught.
    const float above = std::nextafter(0.5f, 1.0f);
    const float below = std::nextafter(0.5f, 0.0f);
    struct Case
    {
        std::vector<std::pair<std::string, float>> settings;
        int32_t stage;
        bool active;
    };
    // Stage layout: 0 is the low shelf, 1 the low cut and 2 the low section's non-linear stage;
    // band k sits at 2k + 1 with its non-linear stage at 2k + 2, so band 3 is stage 7 and band 2's
    // non-linear stage is 6. The high section follows the low one's pattern at 13, 14 and 15.
    const Case cases[] = {
        {{{"Low Active", 0.5f}}, 0, false},
        {{{"Low Active", above}}, 0, true},
        {{{"Low Active", above}, {"Low Cut", 0.5f}}, 0, true},
        {{{"Low Active", above}, {"Low Cut", above}}, 0, false},
        {{{"Low Active", above}, {"Low Cut", above}}, 1, true},
        {{{"Band 3 Active", 0.5f}}, 7, false},
        {{{"Band 3 Active", above}}, 7, true},
        {{{"High Active", 0.5f}}, 13, false},
        {{{"High Active", above}}, 13, true},
        {{{"High Active", above}, {"High Cut", 0.5f}}, 14, false},
        {{{"High Active", above}, {"High Cut", above}}, 14, true},
        // A non-linear stage follows its section whenever "Non Linear" is above 0.
        {{{"Low Active", 1.0f}, {"Non Linear", 0.0f}, {"Comp-Dist", 100.0f}}, 2, false},
        {{{"Low Active", 1.0f}, {"Non Linear", 0.01f}}, 2, true},
        {{{"Low Active", 0.0f}, {"Non Linear", 50.0f}}, 2, false},
        {{{"Band 2 Active", 1.0f}, {"Non Linear", 0.01f}}, 6, true},
        {{{"Band 2 Active", 1.0f}, {"Non Linear", 0.0f}}, 6, false},
        {{{"High Active", 1.0f}, {"Non Linear", 0.01f}}, 15, true},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh module, so no fade or setting carries over from the case before.
        auto module = MakeModule(c.settings);
        SCOPED_TRACE(c.settings.front().first + " stage " + std::to_string(c.stage));
        // The active state and the stage's fader must agree; a stage marked active with its fader
        // switched out would not match what is heard.
        EXPECT_EQ(c.active, module->IsStageActive(c.stage));
        EXPECT_EQ(c.active, module->GetStageFader(c.stage).IsEnabled());
    }

    // The limiter alone is on at exactly 0.5.
    EXPECT_TRUE(MakeModule({{"Limiter", 0.5f}})->GetLimiterFader().IsEnabled());
    EXPECT_FALSE(MakeModule({{"Limiter", below}})->GetLimiterFader().IsEnabled());
    EXPECT_FALSE(MakeModule({{"Oversample", 0.5f}})->IsOversampling());
    EXPECT_TRUE(MakeModule({{"Oversample", above}})->IsOversampling());
}

// Checks that "Low Cut" swaps the stage behind the low section and that the drawn curve matches
// the gain measured on real audio.
TEST(CParametricEQModule, LowCutSelectsTheHighPassAndItsCurve)
{
    auto module =
        MakeModule({{"Low Active", 1.0f}, {"Low Cut", 1.0f}, {"Low Freq", 100.0f}, {"Low Gain", 12.0f}});
    // Compares addresses: the low section has to be the high-pass stage itself, not another object
    // with equal settings.
    EXPECT_EQ(&module->GetStageModule(1), &module->GetLowSection());
    module->UpdateCurves();
    // A second-order high pass: about -28 dB at a fifth of its corner, flat far above it.
    EXPECT_LT(CurveValue(*module, 2, 20.0f), -20.0f);
    EXPECT_NEAR(0.0f, CurveValue(*module, 2, 10000.0f), 0.01f);
    // Only the low section is active and "Pre" and "Post" are at 0 dB, so the total curve in dB
    // equals the section's own.
    EXPECT_NEAR(CurveValue(*module, 2, 30.0f), CurveValue(*module, 1, 30.0f), 1e-4f);

    const auto input = Sine(30.0, kRate, 44100, 0.5);
    const auto output = RunMono(*module, input, 512);
    // The first half second is left out to let the filter settle. The measured 22050 samples hold
    // 22050 * 30 / 44100 = 15 whole periods, and dividing by the input amplitude 0.5 turns the
    // result into a gain.
    EXPECT_NEAR(CurveValue(*module, 1, 30.0f), ToDb(FitAmplitude(output, 22050, 22050, 30.0, kRate) / 0.5),
                0.05);

    // Without "Low Cut" the shelf takes over, and curve 2 shows it.
    Settings shelf(*module);
    // "Low Cut" is not named here, so it falls back to its default 0, and that is what brings the
    // shelf back.
    shelf.Set("Low Active", 1.0f).Set("Low Freq", 100.0f).Set("Low Gain", 12.0f);
    module->SetParameters(shelf.values);
    module->UpdateCurves();
    EXPECT_EQ(&module->GetStageModule(0), &module->GetLowSection());
    EXPECT_NEAR(12.0f, CurveValue(*module, 2, 20.0f), 0.5f);
}

TEST(CParametricEQModule, StageParametersFromValuesAndSteps)
{
    CParametricEQModule module;
    CValueVector values(35);
    for (int32_t i = 0; i < 35; ++i)
    {
        // Each value carries its own index, so a result shows where it was read from: 1007 is
        // parameter 7, "Low Freq", and 1019 is parameter 19, "Freq 2".
        values.SetValue(i, 1000.0f + static_cast<float>(i));
    }
    // These two feed the non-linear stages and need values within their percent range, so they
    // replace the index markers.
    values.SetValue(CParametricEQModule::InputNonLinear, 50.0f);
    values.SetValue(CParametricEQModule::InputCompDist, 30.0f);
    struct Case
    {
        int32_t stage;
        std::vector<float> expected;
    };
    // Shelves take frequency and gain, the two cuts frequency alone, and bands frequency,
    // bandwidth and gain. The gain marker 1008 must therefore not turn up for stage 1.
    const Case cases[] = {
        {0, {1007, 1008}},
        {1, {1007}},
        {3, {1015, 1016, 1017}},
        {5, {1019, 1020, 1021}},
        {11, {1031, 1032, 1033}},
        {13, {1011, 1012}},
        {14, {1011}},
    };
    for (const Case& c : cases)
    {
        CFloatArray target;
        module.GetStageParameters(c.stage, values, target, 0);
        EXPECT_EQ(c.expected, std::vector<float>(target.GetData(), target.GetData() + target.GetSize()))
            << "stage " << c.stage;
    }
    // Non-linear stages: d = 0.7^4 = 0.2401 gives 60 ms attack and 120 ms release.
    for (int32_t stage : {2, 4, 6, 8, 10, 12, 15})
    {
        CFloatArray target;
        module.GetStageParameters(stage, values, target, 0);
        ASSERT_EQ(5, target.GetSize());
        EXPECT_NEAR(0.060025f, target[0], 1e-6f);
        EXPECT_NEAR(0.12005f, target[1], 1e-6f);
        EXPECT_NEAR(2.0f, target[2], 1e-5f);
        EXPECT_NEAR(0.3f, target[3], 1e-6f);
        EXPECT_NEAR(2.5f, target[4], 1e-6f);
    }
    values.SetValue(CParametricEQModule::InputNonLinear, 100.0f);
    values.SetValue(CParametricEQModule::InputCompDist, 100.0f);
    CFloatArray full;
    module.GetStageParameters(2, values, full, 0);
    // "Comp-Dist" at 100 leaves (1 - 1)^4 = 0, so both times must be exactly 0. The other entries
    // sit at the end of their lines, such as 5 - 0.06 * 100 = -1.
    EXPECT_EQ(std::vector<float>({0.0f, 0.0f}), std::vector<float>(full.GetData(), full.GetData() + 2));
    EXPECT_NEAR(-1.0f, full[2], 1e-5f);
    EXPECT_NEAR(0.1f, full[3], 1e-6f);
    EXPECT_NEAR(5.0f, full[4], 1e-6f);

    // A step vector maps the step of "Non Linear" linearly; the step of "Comp-Dist" is ignored.
    CValueVector steps(35);
    steps.SetValue(CParametricEQModule::InputNonLinear, 0.5f);
    steps.SetValue(CParametricEQModule::InputCompDist, 3.0f);
    CFloatArray stepTarget;
    // A last argument of 1 asks for steps instead of values, so the constant parts drop out and
    // only the slopes remain: -0.06 * 0.5 = -0.03, -0.004 * 0.5 = -0.002 and 0.05 * 0.5 = 0.025.
    // The times do not move.
    module.GetStageParameters(4, steps, stepTarget, 1);
    ASSERT_EQ(5, stepTarget.GetSize());
    EXPECT_EQ(0.0f, stepTarget[0]);
    EXPECT_EQ(0.0f, stepTarget[1]);
    EXPECT_NEAR(-0.03f, stepTarget[2], 1e-7f);
    EXPECT_NEAR(-0.002f, stepTarget[3], 1e-8f);
    EXPECT_NEAR(0.025f, stepTarget[4], 1e-7f);
}

TEST(CParametricEQModule, CurvesFollowTheActiveSectionsAndBands)
{
    auto module = MakeModule();
    module->UpdateCurves();
    // Drops the flags raised by the first update, so the next check sees only what the second one
    // raises, which must be nothing.
    RaisedFlags(*module);
    module->UpdateCurves();
    EXPECT_EQ(std::vector<bool>(9, false), RaisedFlags(*module));

    Settings settings(*module);
    settings.Set("Band 2 Active", 1.0f).Set("Freq 2", 400.0f).Set("Gain 2", 6.0f).Set("Pre", -3.0f);
    module->SetParameters(settings.values);
    module->UpdateCurves();
    // The update flags both total curves, the low and high curves, and the band that is active:
    // band k has curve 3 + k, so band 2 shows at index 5. The inactive bands stay unflagged.
    EXPECT_EQ(std::vector<bool>({true, true, true, true, false, true, false, false, false}),
              RaisedFlags(*module));
    // The total includes "Pre": 6 dB from the band at its centre less 3 dB gives 3 dB, or about
    // 1.41 as linear gain. The band's own curve leaves "Pre" out and stays at 6 dB, and far above
    // the band only the -3 dB remain.
    EXPECT_NEAR(3.0f, CurveValue(*module, 1, 400.0f), 0.01f);
    EXPECT_NEAR(std::pow(10.0f, 3.0f / 20.0f), CurveValue(*module, 0, 400.0f), 1e-3f);
    EXPECT_NEAR(6.0f, CurveValue(*module, 5, 400.0f), 0.01f);
    EXPECT_NEAR(-3.0f, CurveValue(*module, 1, 20000.0f), 0.05f);

    // A band switched off leaves the product but keeps its own curve.
    settings.Set("Band 2 Active", 0.0f);
    module->SetParameters(settings.values);
    module->UpdateCurves();
    EXPECT_NEAR(-3.0f, CurveValue(*module, 1, 400.0f), 1e-4f);
    EXPECT_NEAR(6.0f, CurveValue(*module, 5, 400.0f), 0.01f);

    // Only a settings update makes UpdateCurves do anything.
    RaisedFlags(*module);
    // Audio passes between clearing the flags and updating the curves, but no setting changes, so
    // no flag may come up.
    RunMono(*module, Sine(100.0, kRate, 1024, 0.5), 256);
    module->UpdateCurves();
    EXPECT_EQ(std::vector<bool>(9, false), RaisedFlags(*module));
}

// Running without sources must go on using the values from SetParameters, and must leave the tail
// length as those values set it.
TEST(CParametricEQModule, ProcessWithoutSourcesKeepsTheStoredValues)
{
    auto module = MakeModule({{"Band 1 Active", 1.0f}, {"Freq 1", 1000.0f}, {"Gain 1", 12.0f}});
    const int32_t tail = module->GetTailSize();
    // Four times 0.5 s at 44.1 kHz, 88200 samples.
    EXPECT_EQ(4 * 22050, tail);
    const auto output = RunMono(*module, Sine(1000.0, kRate, 8820, 0.1), 441, nullptr);
    // Measured over the second tenth of a second, 100 periods of 1 kHz, once the filter has
    // settled.
    EXPECT_NEAR(12.0, ToDb(FitAmplitude(output, 4410, 4410, 1000.0, kRate) / 0.1), 0.05);
    EXPECT_EQ(tail, module->GetTailSize());

    // With sources the meter falls more slowly: its 4 * 0.7 s tail exceeds the limiter's 4 * 0.5 s.
    const CValueVectorSet still = Still(Settings(*module).values);
    RunMono(*module, Sine(1000.0, kRate, 441, 0.1), 441, &still);
    // 4 * 0.7 * 44100 = 123480 samples, with a small tolerance for rounding.
    EXPECT_NEAR(4 * 0.7 * kRate, module->GetTailSize(), 4.0);
    EXPECT_GT(module->GetTailSize(), tail);
}

// The clip memory reacts to a change of "Clip Reset", up or down, and not to its level. The five
// runs share one module and depend on their order.
TEST(CParametricEQModule, ClipResetClearsTheClipMemoryInBothDirections)
{
    auto module = MakeModule();
    Settings settings(*module);
    const std::vector<float> loud(64, 1.5f);
    const std::vector<float> quiet(64, 0.5f);
    auto run = [&](const std::vector<float>& input, float reset)
    {
        // Only this setting changes from run to run; the vector is captured by reference and keeps
        // the rest.
        settings.Set("Clip Reset", reset);
        const CValueVectorSet still = Still(settings.values);
        RunMono(*module, input, 64, &still);
        module->UpdateOutputs();
        return module->GetOutputValues().GetValue(CParametricEQModule::OutputClip);
    };
    EXPECT_EQ(1.0f, run(loud, 0.0f));
    // The input of 1.5 is about 3.5 dB over full scale, yet the reported peak stops at 0 dB.
    EXPECT_EQ(0.0f, module->GetOutputValues().GetValue(CParametricEQModule::OutputPeak));
    // A quiet block does not clear the memory while the reset value stays the same.
    EXPECT_EQ(1.0f, run(quiet, 0.0f));
    // The rise from 0 to 1 clears it. In the next run the value stays at 1 and a loud block sets
    // the memory again, so a held 1 does not suppress it; the fall back to 0 then clears it once
    // more.
    EXPECT_EQ(0.0f, run(quiet, 1.0f));
    EXPECT_EQ(1.0f, run(loud, 1.0f));
    EXPECT_EQ(0.0f, run(quiet, 0.0f));
}

TEST(CParametricEQModule, LimiterKeepsALoudSineAtOrBelowFullScale)
{
    for (float limiter : {0.5f, 1.0f})
    {
        auto module = MakeModule({{"Limiter", limiter}, {"Band 1 Active", 1.0f}, {"Gain 1", 6.0f}});
        // The sine is 12 dB over full scale and sits on band 1's default frequency of 200 Hz,
        // where the band adds 6 dB. The limiter thus faces about 18 dB of excess, which is why the
        // compression must read below -10 dB.
        const auto input = Sine(200.0, kRate, 44100, std::pow(10.0, 12.0 / 20.0));
        // Settings starts from the defaults, so the sources have to repeat what MakeModule was
        // given; otherwise the first block would switch the limiter and the band off again.
        const CValueVectorSet still = Still(
            Settings(*module).Set("Limiter", limiter).Set("Band 1 Active", 1.0f).Set("Gain 1", 6.0f).values);
        const auto output = RunMono(*module, input, 512, &still);
        float peak = 0.0f;
        for (float sample : output)
        {
            peak = std::max(peak, std::fabs(sample));
        }
        EXPECT_LE(peak, 1.0f);
        // A lower bound as well, so that an output that is silent or far too quiet does not pass.
        EXPECT_GT(peak, 0.9f);
        module->UpdateOutputs();
        EXPECT_LT(module->GetOutputValues().GetValue(CParametricEQModule::OutputCompression), -10.0f);
    }
}

// Outside of processing the rate changes at once, in contrast to the switch through the sources,
// which fades out first.
TEST(CParametricEQModule, SetParametersSwitchesOversamplingAtOnceWithoutAFade)
{
    auto module = MakeModule({{"Band 1 Active", 1.0f}});
    EXPECT_EQ(kRate, SampleRateOf(module->GetStageModule(3)));
    Settings settings(*module);
    settings.Set("Band 1 Active", 1.0f).Set("Oversample", 1.0f);
    module->SetParameters(settings.values);
    EXPECT_TRUE(module->IsOversampling());
    EXPECT_EQ(0.0f, module->GetFadeStep());
    // Every stage and its fader have to move to the doubled rate, active or not; one left behind
    // would run its filter or its fade for the wrong rate.
    for (int32_t l = 0; l < CParametricEQModule::kStageCount; ++l)
    {
        EXPECT_EQ(2.0 * kRate, SampleRateOf(module->GetStageModule(l))) << l;
        EXPECT_EQ(2.0 * kRate, module->GetStageFader(l).GetSampleRate()) << l;
    }
    EXPECT_TRUE(module->GetStageFader(3).IsEnabled());
    settings.Set("Oversample", 0.0f);
    module->SetParameters(settings.values);
    // Switching back must restore the original rate just as directly.
    EXPECT_FALSE(module->IsOversampling());
    EXPECT_EQ(kRate, SampleRateOf(module->GetStageModule(3)));
}

TEST(CParametricEQModule, OversamplingSwitchFadesOutRunsAtTwiceTheRateAndFadesIn)
{
    auto module = MakeModule({{"Band 2 Active", 1.0f}, {"Gain 2", 3.0f}});
    Settings settings(*module);
    settings.Set("Band 2 Active", 1.0f).Set("Gain 2", 3.0f);
    const CValueVectorSet off = Still(settings.values);
    settings.Set("Oversample", 1.0f);
    const CValueVectorSet on = Still(settings.values);

    const double amplitude = 0.5;
    const int32_t total = 3 * 44100;
    const auto input = Sine(1000.0, kRate, total, amplitude);
    std::vector<float> output(total);
    const int32_t request = 4410;
    int32_t switched = -1;
    int32_t settled = -1;
    // Blocks of a single sample let the test observe the state after each one and so find the
    // exact sample where the rate switches and where the fade ends.
    for (int32_t i = 0; i < total; ++i)
    {
        const std::vector<float> sample(1, input[i]);
        output[i] = RunMono(*module, sample, 1, i < request ? &off : &on)[0];
        if (switched < 0 && module->IsOversampling())
        {
            switched = i;
            EXPECT_EQ(2.0 * kRate, SampleRateOf(module->GetStageModule(5)));
            // The switch may only happen at gain 0, where the change of filters cannot be heard.
            EXPECT_EQ(0.0f, module->GetFadeGain());
        }
        if (switched >= 0 && settled < 0 && module->GetFadeStep() == 0.0f)
        {
            settled = i;
        }
    }
    // 0.2 s down, then 0.2 s up.
    ASSERT_GE(switched, 0);
    ASSERT_GE(settled, 0);
    // The fade-out starts at sample 4410 and takes 0.2 s, 8820 samples, so the switch falls on
    // 4410 + 8820 - 1 = 13229, give or take one.
    EXPECT_NEAR(request + 8820 - 1, switched, 1);
    EXPECT_NEAR(switched + 8820, settled, 1);
    EXPECT_EQ(1.0f, module->GetFadeGain());
    // The chain input falls linearly: half way down the level is about half.
    const double before = FitAmplitude(output, 0, request, 1000.0, kRate);
    // The window of 441 samples, ten periods of 1 kHz, is centred on the middle of the fade-out,
    // where the gain averages about 0.5; doubling the level brings it back to the one before.
    EXPECT_NEAR(ToDb(before), ToDb(2.0 * FitAmplitude(output, request + 4410 - 220, 441, 1000.0, kRate)),
                0.2);
    // A steady sine keeps its level through the half-band filters.
    const double after = FitAmplitude(output, total - 22050, 22050, 1000.0, kRate);
    EXPECT_NEAR(ToDb(before), ToDb(after), 0.02);
}

TEST(CParametricEQModule, LoweringOversampleDuringTheFadeOutTurnsItBack)
{
    auto module = MakeModule();
    Settings settings(*module);
    const CValueVectorSet off = Still(settings.values);
    settings.Set("Oversample", 1.0f);
    const CValueVectorSet on = Still(settings.values);
    const auto input = Sine(500.0, kRate, 441, 0.5);
    // Ten blocks of 441 samples are 4410, half of the 8820 the fade-out takes, so the gain stands
    // at about 0.5 and the rate has not switched yet.
    for (int32_t block = 0; block < 10; ++block)
    {
        RunMono(*module, input, 441, &on);
    }
    EXPECT_LT(module->GetFadeStep(), 0.0f);
    const float lowest = module->GetFadeGain();
    EXPECT_NEAR(1.0f - 4410.0f / 8820.0f, lowest, 1e-3f);
    RunMono(*module, input, 441, &off);
    EXPECT_GT(module->GetFadeStep(), 0.0f);
    // With the block above these make 13 * 441 = 5733 samples, enough for the missing half but
    // fewer than the 8820 of a full fade. The gain therefore has to climb from where it was, not
    // from 0.
    for (int32_t block = 0; block < 12; ++block)
    {
        RunMono(*module, input, 441, &off);
        EXPECT_FALSE(module->IsOversampling());
    }
    EXPECT_EQ(0.0f, module->GetFadeStep());
    EXPECT_EQ(1.0f, module->GetFadeGain());
    // With the fade over, the path must be exactly transparent again.
    EXPECT_EQ(input, RunMono(*module, input, 441, &off));
}

TEST(CParametricEQModule, StageFadesLastSixtyMilliseconds)
{
    auto module = MakeModule();
    Settings settings(*module);
    settings.Set("Band 1 Active", 1.0f).Set("Freq 1", 1000.0f).Set("Gain 1", -40.0f).Set("Bandwidth 1", 0.5f);
    const CValueVectorSet still = Still(settings.values);
    const auto input = Sine(1000.0, kRate, 4410, 0.5);
    int32_t blocks = 0;
    // One sample per block makes the block count a sample count. The body runs before the test
    // because the fade only starts once the first block brings the new values; the limit of 10000
    // ends the loop should the fade never finish.
    do
    {
        RunMono(*module, std::vector<float>(1, 0.0f), 1, &still);
        ++blocks;
    } while (module->GetStageFader(3).IsInTransition() && blocks < 10000);
    // 0.06 s at 44.1 kHz.
    EXPECT_NEAR(2646, blocks, 1);
    EXPECT_EQ(1.0f, module->GetStageFader(3).GetWeight());
}

TEST(CParametricEQModule, CloneProcessesLikeTheOriginalWithCurvesOfItsOwn)
{
    // The settings use both ends of the chain, a band, the non-linear stages and oversampling, so
    // that a good part of the state has to be carried over.
    auto module = MakeModule({{"Low Active", 1.0f},
                              {"Low Gain", 6.0f},
                              {"Band 4 Active", 1.0f},
                              {"Gain 4", -9.0f},
                              {"Non Linear", 40.0f},
                              {"High Active", 1.0f},
                              {"High Cut", 1.0f},
                              {"Oversample", 1.0f}});
    // Gives the filters and envelopes a history before cloning; a clone that copied only the
    // settings would differ in its first samples.
    RunMono(*module, Noise(3000, 0.5, 3), 300);
    std::unique_ptr<IDSPModule> clone(module->Clone());
    auto& copy = static_cast<CParametricEQModule&>(*clone);
    EXPECT_TRUE(copy.IsOversampling());
    // The copy's high section must point into the copy's own stages and not at those of the
    // original.
    EXPECT_EQ(&copy.GetStageModule(14), &copy.GetHighSection());
    for (int32_t l = 0; l < CParametricEQModule::kStageCount; ++l)
    {
        EXPECT_EQ(module->IsStageActive(l), copy.IsStageActive(l)) << l;
    }

    const auto input = Noise(4000, 0.8, 4);
    // Both continue from the same state with the same input, so the outputs must be equal without
    // a tolerance.
    EXPECT_EQ(RunMono(*module, input, 400), RunMono(copy, input, 400));

    module->UpdateCurves();
    copy.UpdateCurves();
    for (int32_t i = 0; i < 9; ++i)
    {
        // The function objects differ while their values agree, so neither module's curves depend
        // on the other.
        EXPECT_NE(module->GetCurveFunctions().GetAt(i), copy.GetCurveFunctions().GetAt(i)) << i;
        EXPECT_EQ(CurveValue(*module, i, 3000.0f), CurveValue(copy, i, 3000.0f)) << i;
    }
    // Changing the original leaves the copy's curves alone.
    Settings flat(*module);
    // The defaults make the original flat, while the copy keeps its -9 dB on band 4. The reading
    // at 1600 Hz, that band's default frequency, shows the difference.
    module->SetParameters(flat.values);
    module->UpdateCurves();
    EXPECT_NE(CurveValue(*module, 1, 1600.0f), CurveValue(copy, 1, 1600.0f));
}

// After Release, Initialize and SetParameters the module must repeat its first output exactly, so
// nothing of the earlier run may remain in the filters or the oversampling buffers.
TEST(CParametricEQModule, ReleaseFreesTheOversampledBufferAndProcessingResumes)
{
    auto module = MakeModule({{"Oversample", 1.0f}, {"Band 1 Active", 1.0f}});
    const auto input = Sine(300.0, kRate, 2048, 0.5);
    const auto first = RunMono(*module, input, 512);
    module->Release();
    module->Initialize(kRate, nullptr, false);
    module->SetParameters(Settings(*module).Set("Oversample", 1.0f).Set("Band 1 Active", 1.0f).values);
    EXPECT_EQ(first, RunMono(*module, input, 512));
}
