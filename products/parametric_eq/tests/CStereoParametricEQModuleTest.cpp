/*
 * Checks the two-channel equalizer built from two one-channel modules: how it joins their
 * parameters, curves, flags and meters into single lists, and how it hands settings and audio back
 * to each side. Its 65 inputs are 5 shared ones, 30 for the left and 30 for the right, so a right
 * parameter sits 30 above its left twin; curves are 9 apart and output values 3 apart. The tests
 * run from the bare lists through cloning and parameter ramps to silence and metering, and they
 * compare against the one-channel module or the inner modules wherever those can serve as the
 * reference.
 */
#include "EQTestSupport.h"

#include "core/CValueVectorSet.h"
#include "params/IChangeFlagList.h"
#include "params/ICurveFunctionList.h"
#include "params/ICurveInfoList.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/IInputPinInfo.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IOutputPinInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/parametric_eq/CStereoParametricEQModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace eqtest;

namespace
{
constexpr double kStereoRate = 44100.0;

// Leaves the parameters at the state the module has after Initialize; tests that need other values
// send them through SetParameters or a value set.
std::unique_ptr<CStereoParametricEQModule> MakeStereo()
{
    auto module = std::make_unique<CStereoParametricEQModule>();
    module->Initialize(kStereoRate, nullptr, true);
    return module;
}
} // namespace

// Takes the names and defaults from a one-channel module, so the test checks the splitting rule
// itself; a few literal names at the seams of the list then anchor the positions.
TEST(CStereoParametricEQModule, SplitsEveryPerChannelParameter)
{
    CStereoParametricEQModule stereo;
    const CParametricEQModule mono;
    const auto monoNames = Names(mono.GetInputParameters());
    const auto names = Names(stereo.GetInputParameters());
    ASSERT_EQ(65u, names.size());
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(monoNames[i], names[i]);
    }
    // One-channel index 5, "Pre", becomes 5, "Pre (L)", and 35, "Pre (R)". The loop ends at 34,
    // the last one-channel parameter, whose right twin is 64.
    for (int32_t i = 5; i < 35; ++i)
    {
        EXPECT_EQ(monoNames[i] + " (L)", names[i]);
        EXPECT_EQ(monoNames[i] + " (R)", names[i + 30]);
        EXPECT_EQ(mono.GetInputParameters().GetAt(i)->GetDefault(),
                  stereo.GetInputParameters().GetAt(i + 30)->GetDefault());
    }
    EXPECT_EQ("Pre (L)", names[5]);
    EXPECT_EQ("Low Active (L)", names[6]);
    EXPECT_EQ("Post (L)", names[34]);
    EXPECT_EQ("Pre (R)", names[35]);
    EXPECT_EQ("Post (R)", names[64]);

    EXPECT_EQ(std::vector<std::string>(
                  {"Compression (L)", "Peak (L)", "Clip (L)", "Compression (R)", "Peak (R)", "Clip (R)"}),
              Names(stereo.GetOutputParameters()));
    const auto monoCurves = Names(mono.GetOutputCurves());
    const auto curves = Names(stereo.GetOutputCurves());
    ASSERT_EQ(18u, curves.size());
    // Curves have no shared part, so all nine are doubled: i for the left, i + 9 for the right.
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(monoCurves[i] + " (L)", curves[i]);
        EXPECT_EQ(monoCurves[i] + " (R)", curves[i + 9]);
    }

    const IPinsInfo& pins = stereo.GetPins();
    ASSERT_EQ(2, pins.GetInputCount());
    ASSERT_EQ(2, pins.GetOutputCount());
    EXPECT_STREQ("In", pins.GetInput(1)->GetName());
    EXPECT_EQ(1, pins.GetInput(1)->GetFlag());
    EXPECT_STREQ("Out", pins.GetOutput(1)->GetName());
    EXPECT_STREQ("Stereo Quadrell", stereo.GetDescription().GetTitle());
    EXPECT_STREQ("3.0", stereo.GetDescription().GetVersion());
    EXPECT_STREQ("Stereo Parametric Equalizer", stereo.GetDescription().GetComment());

    const IPresetList& presets = stereo.GetPresets();
    ASSERT_EQ(1, presets.GetCount());
    EXPECT_STREQ("Flat", presets.GetAt(0)->GetName());
    EXPECT_STREQ("", presets.GetAt(0)->GetComment());
    ASSERT_EQ(65, presets.GetAt(0)->GetValues().GetCount());
    for (int32_t i = 0; i < 65; ++i)
    {
        EXPECT_EQ(stereo.GetInputParameters().GetAt(i)->GetDefault(),
                  presets.GetAt(0)->GetValues().GetValue(i))
            << names[i];
    }
}

// Comparing addresses, not values, shows that the joined lists refer to the inner modules' own
// objects. An update inside a side is then visible in the joined list without any copying.
TEST(CStereoParametricEQModule, JoinedViewsLookAtTheInnerModulesFromConstruction)
{
    CStereoParametricEQModule stereo;
    // Before any Initialize or poll.
    ASSERT_EQ(6, stereo.GetOutputValues().GetCount());
    // Values 1 and 4 are the two peak meters. They must read the floor of -60 dB before any audio,
    // not zero, which would look like full scale.
    EXPECT_EQ(-60.0f, stereo.GetOutputValues().GetValue(1));
    EXPECT_EQ(-60.0f, stereo.GetOutputValues().GetValue(4));
    ASSERT_EQ(18, stereo.GetCurveFunctions().GetCount());
    ASSERT_EQ(18, stereo.GetCurveChangeFlags().GetCount());
    for (int32_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(stereo.GetLeft().GetCurveFunctions().GetAt(i), stereo.GetCurveFunctions().GetAt(i));
        EXPECT_EQ(stereo.GetRight().GetCurveFunctions().GetAt(i), stereo.GetCurveFunctions().GetAt(i + 9));
        EXPECT_EQ(stereo.GetLeft().GetCurveChangeFlags().GetAt(i), stereo.GetCurveChangeFlags().GetAt(i));
        EXPECT_EQ(stereo.GetRight().GetCurveChangeFlags().GetAt(i),
                  stereo.GetCurveChangeFlags().GetAt(i + 9));
    }

    stereo.Initialize(kStereoRate, nullptr, true);
    // A clone must point its joined lists at its own sides. Lists still bound to the source would
    // show the wrong curves and would dangle once the source is gone.
    std::unique_ptr<IDSPModule> clone(stereo.Clone());
    auto& copy = static_cast<CStereoParametricEQModule&>(*clone);
    for (int32_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(copy.GetLeft().GetCurveFunctions().GetAt(i), copy.GetCurveFunctions().GetAt(i));
        EXPECT_EQ(copy.GetRight().GetCurveFunctions().GetAt(i), copy.GetCurveFunctions().GetAt(i + 9));
        EXPECT_NE(stereo.GetCurveFunctions().GetAt(i), copy.GetCurveFunctions().GetAt(i));
        EXPECT_EQ(copy.GetRight().GetCurveChangeFlags().GetAt(i), copy.GetCurveChangeFlags().GetAt(i + 9));
    }
    ASSERT_EQ(65, copy.GetInputParameters().GetCount());
    EXPECT_STREQ("Post (R)", copy.GetInputParameters().GetAt(64)->GetName());
    EXPECT_EQ(1, copy.GetPresets().GetCount());

    // The copy's output view reads the copy's meters.
    const Stereo loud{std::vector<float>(256, 0.5f), std::vector<float>(256, 0.0f)};
    // Plays sound through the copy alone and then polls both modules, so the last check catches a
    // copy that shares its meters with the source.
    const CValueVectorSet still = Still(Defaults(copy));
    RunStereo(copy, loud, 256, &still);
    copy.UpdateOutputs();
    stereo.UpdateOutputs();
    // A constant 0.5 reads 20 * log10(0.5) = -6.02 dB; the right channel got zeros and stays at
    // the floor.
    EXPECT_NEAR(-6.02f, copy.GetOutputValues().GetValue(1), 0.01f);
    EXPECT_EQ(-60.0f, copy.GetOutputValues().GetValue(4));
    EXPECT_EQ(-60.0f, stereo.GetOutputValues().GetValue(1));
}

// A shared switch must reach both sides, while a per-channel gain must stay on its own. The block
// run gets no sources, so it works from what SetParameters stored.
TEST(CStereoParametricEQModule, SharedAndPerChannelSettings)
{
    auto stereo = MakeStereo();
    Settings settings(*stereo);
    settings.Set("Oversample", 1.0f).Set("Pre (L)", -6.0f);
    stereo->SetParameters(settings.values);
    EXPECT_TRUE(stereo->GetLeft().IsOversampling());
    EXPECT_TRUE(stereo->GetRight().IsOversampling());

    const auto sine = Sine(1000.0, kStereoRate, 8820, 0.5);
    const auto output = RunStereo(*stereo, Stereo{sine, sine}, 441);
    // Fits in the second half of the 8820 samples, past the settling of the oversampling filters
    // and the gain.
    EXPECT_NEAR(-6.0, ToDb(FitAmplitude(output.left, 4410, 4410, 1000.0, kStereoRate) / 0.5), 0.02);
    EXPECT_NEAR(0.0, ToDb(FitAmplitude(output.right, 4410, 4410, 1000.0, kStereoRate) / 0.5), 0.02);
}

TEST(CStereoParametricEQModule, EachSideFollowsItsOwnSplitOfTheSources)
{
    auto stereo = MakeStereo();
    Settings settings(*stereo);
    // Only "Pre (R)" moves: +0.01 dB per sample over the block.
    CValueVectorSet sources(2, 65);
    // Vector 0 is the start value and vector 1 the change per sample; zero slopes keep the other
    // 64 parameters still.
    for (int32_t i = 0; i < 65; ++i)
    {
        sources.GetVector(0).SetValue(i, settings.values.GetValue(i));
        sources.GetVector(1).SetValue(i, 0.0f);
    }
    sources.GetVector(1).SetValue(InputIndex(*stereo, "Pre (R)"), 0.01f);
    const std::vector<float> ones(1000, 0.25f);
    const auto output = RunStereo(*stereo, Stereo{ones, ones}, 1000, &sources);
    // The left must stay bit-exact, since any share of the right's slope would show. The right
    // starts at 0 dB, so its first sample is unchanged, and the last of 1000 has moved 999 * 0.01
    // = 9.99 dB.
    EXPECT_EQ(ones, output.left);
    EXPECT_EQ(0.25f, output.right.front());
    EXPECT_NEAR(9.99, ToDb(output.right.back() / 0.25), 1e-3);
}

// Feeds the left alone, so a meter wired to the wrong side would show at once, and then counts how
// many silent blocks the module still computes.
TEST(CStereoParametricEQModule, MetersAndSilenceOfEachSide)
{
    auto stereo = MakeStereo();
    EXPECT_EQ(stereo->GetLeft().GetTailSize(), stereo->GetTailSize());
    const auto sine = Sine(500.0, kStereoRate, 4410, 0.5);
    const CValueVectorSet still = Still(Defaults(*stereo));
    const auto output = RunStereo(*stereo, Stereo{sine, std::vector<float>(sine.size(), 0.0f)}, 441, &still);
    EXPECT_EQ(sine, output.left);
    stereo->UpdateOutputs();
    EXPECT_NEAR(-6.02f, stereo->GetOutputValues().GetValue(1), 0.05f);
    EXPECT_EQ(-60.0f, stereo->GetOutputValues().GetValue(4));

    // On silence both sides run until the tail has passed, then report cleared outputs.
    std::vector<float> left(441, 1.0f);
    std::vector<float> right(441, 1.0f);
    CStridedChannelView views[2] = {CStridedChannelView(left.data(), 0, 441),
                                    CStridedChannelView(right.data(), 0, 441)};
    CAudioChannelArray outputs(views, false, 2);
    // The buffers were filled with ones, so the zeros found afterwards must have been written by
    // this call.
    EXPECT_TRUE(stereo->ProcessSilence(outputs, 441, &still));
    EXPECT_EQ(std::vector<float>(441, 0.0f), right);
    const int32_t tail = stereo->GetTailSize();
    int32_t blocks = 1;
    // Counts the blocks that return true, the one above included. The cap of 1000 keeps a tail
    // that does not end from hanging the test.
    while (stereo->ProcessSilence(outputs, 441, &still) && blocks < 1000)
    {
        ++blocks;
    }
    // The tail in blocks, rounded up: a tail of 1000 samples would need (1000 + 440) / 441 = 3, as
    // the blocks starting at 0, 441 and 882 all begin inside it. The left is checked after the
    // call that returned false, which must still leave zeros.
    EXPECT_EQ((tail + 440) / 441, blocks);
    EXPECT_EQ(std::vector<float>(441, 0.0f), left);
}

TEST(CStereoParametricEQModule, InitializeRebuildsTheSplitListInPlace)
{
    CStereoParametricEQModule stereo;
    // Index 49 lies in the right half, 35 + 14, among the entries made by splitting. A caller that
    // keeps the pointer across a change of sample rate must find the same object under the same
    // name.
    const IParamInfo* before = stereo.GetInputParameters().GetAt(49);
    stereo.Initialize(48000.0, nullptr, true);
    EXPECT_EQ(before, stereo.GetInputParameters().GetAt(49));
    EXPECT_STREQ("Freq 2 (R)", stereo.GetInputParameters().GetAt(49)->GetName());
}

// Planar buffers let both sides' meters run in one loop; interleaved ones
// meter each side on its own. Samples and meter readings agree exactly.
TEST(CStereoParametricEQModule, PairedMetersReadAsEachSideAlone)
{
    auto planar = MakeStereo();
    auto interleaved = MakeStereo();
    Settings settings(*planar);
    settings.Set("Band 2 Active (L)", 1.0f).Set("Gain 2 (L)", 9.0f).Set("Band 4 Active (R)", 1.0f);
    const CValueVectorSet still = Still(settings.values);
    // Different levels and different active bands per side make swapped or mixed-up meters give
    // different readings.
    const std::vector<float> left = Noise(2048, 0.9, 21);
    const std::vector<float> right = Noise(2048, 0.3, 22);
    // Goes block by block, so the filter and meter states carried from one block to the next are
    // compared as well, at eight points of the signal.
    for (size_t first = 0; first < left.size(); first += 256)
    {
        std::vector<float> inLeft(left.begin() + first, left.begin() + first + 256);
        std::vector<float> inRight(right.begin() + first, right.begin() + first + 256);
        std::vector<float> outLeft(256), outRight(256);
        CStridedChannelView inViews[2] = {CStridedChannelView(inLeft.data(), 0, 256),
                                          CStridedChannelView(inRight.data(), 0, 256)};
        CStridedChannelView outViews[2] = {CStridedChannelView(outLeft.data(), 0, 256),
                                           CStridedChannelView(outRight.data(), 0, 256)};
        CAudioChannelArray inList(inViews, false, 2);
        CAudioChannelArray outList(outViews, false, 2);
        planar->Process(inList, outList, 256, &still);
        const Stereo other = RunStereo(*interleaved, Stereo{inLeft, inRight}, 256, &still);
        ASSERT_EQ(other.left, outLeft);
        ASSERT_EQ(other.right, outRight);
        planar->UpdateOutputs();
        interleaved->UpdateOutputs();
        for (const int32_t output : {1, 4})
        {
            const float a = planar->GetOutputValues().GetValue(output);
            const float b = interleaved->GetOutputValues().GetValue(output);
            // Compares bits, since the paired loop has to give the same result as the separate
            // ones and not merely a close one.
            EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a)) << output << " at " << first;
        }
    }
    // The right had the quieter noise, so its peak must read lower; two meters stuck at the same
    // value would pass the comparison above but not this.
    EXPECT_LT(planar->GetOutputValues().GetValue(4), planar->GetOutputValues().GetValue(1));
}
