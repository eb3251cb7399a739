// The editions of the three-band equalizer: the left/right module, the pair,
// the mid/side product and the deliverables' product table, and the adding
// forms of every module type they are built from.

#include "params/IParamInfo.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/TStereoPairModule.h"
#include "plugin/dsp/dynamics/CGainModule.h"
#include "plugin/dsp/filters/CHighShelfFilter.h"
#include "plugin/dsp/filters/CLowShelfFilter.h"
#include "plugin/dsp/filters/CPeakFilter.h"
#include "products/three_band_eq/CStereoThreeBandEQModule.h"
#include "products/three_band_eq/CThreeBandEQModule.h"
#include "products/three_band_eq/CThreeBandEQPlugin.h"
#include "products/three_band_eq/ThreeBandEQEditions.h"
#include "products/three_band_eq/tests/ThreeBandEQTestSupport.h"
#include "testing/CAllocationScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace dsptest;
using namespace threebandtest;

namespace
{
constexpr double kRate = 44100.0;

// One module type under test: its creator, its channel count, its starting settings and a step for
// each setting. The two vectors must have the same length, because Ramp reads a step for each
// index of values.
struct ModuleCase
{
    const char* name;
    std::function<IDSPModule*()> create;
    int32_t channels;
    std::vector<float> values;
    std::vector<float> steps;
};

// Appends the list to itself, so six settings become twelve and index i + 6 repeats index i. The
// copy is needed because a vector may not insert a range of its own elements.
std::vector<float> Twice(const std::vector<float>& values)
{
    std::vector<float> twice(values);
    twice.insert(twice.end(), values.begin(), values.end());
    return twice;
}

// In the order Gain, Frequency, Bandwidth, Low, Mid, High, so Mid is 23 and High is -17. None of
// the four gains is 0, so each gain stage has something to do.
const std::vector<float> kEQ = {-3, 472, 1.31f, 9, 23, -17};
const std::vector<float> kEQSteps = {0.001f, 0.4f, 0.001f, -0.01f, 0.02f, 0.005f};

// Goes from the single filters up to the full mid/side product. Keep the mid/side entry last:
// SteadyBlocksAllocateNothingInAnyForm takes back() to build the ramp for its 13 inputs.
std::vector<ModuleCase> AllModuleTypes()
{
    // Center comes first in the mid/side layout, so 20 is followed by the twelve doubled settings,
    // 13 values in all. The steps below are put together in the same order.
    std::vector<float> midSide = {20.0f};
    const std::vector<float> pair = Twice(kEQ);
    midSide.insert(midSide.end(), pair.begin(), pair.end());
    std::vector<float> midSideSteps = {0.01f};
    const std::vector<float> pairSteps = Twice(kEQSteps);
    midSideSteps.insert(midSideSteps.end(), pairSteps.begin(), pairSteps.end());
    return {
        {"gain", [] { return new CGainModule(); }, 1, {-3}, {0.01f}},
        {"bell", [] { return new CPeakFilter(); }, 1, {1000, 0.3f, 12}, {3, 0.001f, 0.01f}},
        {"low shelf", [] { return new CLowShelfFilter(); }, 1, {200, 9}, {1, -0.02f}},
        {"high shelf", [] { return new CHighShelfFilter(); }, 1, {3000, -6}, {-5, 0.02f}},
        {"three-band", [] { return new CThreeBandEQModule(); }, 1, kEQ, kEQSteps},
        {"pair", [] { return new TStereoPairModule<CThreeBandEQModule>(); }, 2, kEQ, kEQSteps},
        {"stereo edition", [] { return CreateThreeBandEQStereo(); }, 2, kEQ, kEQSteps},
        {"left/right", [] { return new CStereoThreeBandEQModule(); }, 2, pair, pairSteps},
        {"mid/side", [] { return new CThreeBandEQPlugin(); }, 2, midSide, midSideSteps},
    };
}

// Two calls with the same case give two modules with the same settings and history, which the
// comparison of the replacing and adding forms depends on. Later blocks must not be longer than
// maxBlock.
std::unique_ptr<IDSPModule> Prepared(const ModuleCase& c, int32_t maxBlock)
{
    std::unique_ptr<IDSPModule> module(c.create());
    module->Initialize(kRate, nullptr, true);
    module->SetParameters(CValueVector(static_cast<int32_t>(c.values.size()), c.values.data()));
    module->SetMaxBlockSize(maxBlock);
    return module;
}

/** Values, their steps, and (with three vectors) a small step of the steps. */
CValueVectorSet Ramp(const ModuleCase& c, int32_t vectors)
{
    const auto count = static_cast<int32_t>(c.values.size());
    CValueVectorSet sources(vectors, count);
    // For the bell's frequency the three vectors get 1000, then 3, then 3 * 1e-3 = 0.003. The
    // caller must ask for at least one vector, because vector 0 is written without a check.
    for (int32_t i = 0; i < count; ++i)
    {
        sources.GetVector(0)[i] = c.values[i];
        if (vectors > 1)
        {
            sources.GetVector(1)[i] = c.steps[i];
        }
        if (vectors > 2)
        {
            sources.GetVector(2)[i] = c.steps[i] * 1e-3f;
        }
    }
    return sources;
}

// Each channel has its own seed: with seed 21, channel 0 uses 21 and channel 1 uses 22. Identical
// channels would have a side signal of zero and leave the side filters with nothing to work on.
Channels NoiseChannels(int32_t channels, int32_t length, double amplitude, uint32_t seed)
{
    Channels result;
    for (int32_t c = 0; c < channels; ++c)
    {
        result.push_back(Noise(length, amplitude, seed + static_cast<uint32_t>(c)));
    }
    return result;
}

/** Runs the product over a stereo input in blocks of 256. */
Channels RunStereo(IDSPModule& module, const Channels& input)
{
    Channels output(2, std::vector<float>(input[0].size()));
    RunChannels(module, input, output, 256);
    return output;
}

// Mean power in decibels, where a mean square of 1 is 0 dB: a constant 0.1 has a mean square of
// 0.01 and gives -20. The signal must be neither empty, which gives NaN, nor silent, which gives
// minus infinity.
double LevelDb(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
    {
        sum += static_cast<double>(v) * v;
    }
    return 10.0 * std::log10(sum / static_cast<double>(x.size()));
}

// Half the difference of the channels: 0.8 on the left and 0.2 on the right give 0.3. The length
// comes from the left channel, so the right one must be at least as long.
std::vector<float> Side(const Channels& lr)
{
    std::vector<float> side(lr[0].size());
    for (size_t i = 0; i < side.size(); ++i)
    {
        side[i] = 0.5f * (lr[0][i] - lr[1][i]);
    }
    return side;
}

// Half the sum of the channels: 0.8 and 0.2 give 0.5. Together with Side it restores the input,
// left as 0.5 + 0.3 = 0.8 and right as 0.5 - 0.3 = 0.2.
std::vector<float> Mid(const Channels& lr)
{
    std::vector<float> mid(lr[0].size());
    for (size_t i = 0; i < mid.size(); ++i)
    {
        mid[i] = 0.5f * (lr[0][i] + lr[1][i]);
    }
    return mid;
}

// Expects 13 values in the mid/side order, Center first. The block limit of 256 matches the block
// length RunStereo uses, so the two must be changed together.
std::unique_ptr<CThreeBandEQPlugin> Product(const IConstValueArray& values)
{
    auto product = std::make_unique<CThreeBandEQPlugin>();
    product->Initialize(kRate, nullptr, true);
    product->SetParameters(values);
    product->SetMaxBlockSize(256);
    return product;
}
} // namespace

// Two modules prepared alike get the same input and sources, so their filters go through the same
// history. One replaces its output and the other adds to it, and the added output must be the old
// contents plus the replaced one.
TEST(ThreeBandEQAccumulatingForms, EqualPreviousContentsPlusTheReplacingFormBitForBit)
{
    const int32_t block = 128;
    for (const ModuleCase& c : AllModuleTypes())
    {
        SCOPED_TRACE(c.name);
        auto replacing = Prepared(c, block);
        auto adding = Prepared(c, block);
        const Channels input = NoiseChannels(c.channels, block, 0.6, 21);
        // Nine rounds use each source form three times. The modules are not reset in between, so
        // later rounds also check that both forms leave the same filter state behind.
        for (int32_t k = 0; k < 9; ++k)
        {
            // No sources, a linear ramp, a curved ramp.
            const CValueVectorSet sources = Ramp(c, 1 + k % 3);
            // Rounds 0, 3 and 6 pass null, although a one-vector set has been built. Round 1
            // passes two vectors and round 2 three.
            const IValueVectorList* list = k % 3 == 0 ? nullptr : &sources;
            Channels written(c.channels, std::vector<float>(block));
            // Noise rather than zeros, since adding to zeros would look the same as replacing. The
            // copy in before keeps the old contents for the check.
            Channels added = NoiseChannels(c.channels, block, 0.3, 40 + k);
            const Channels before = added;
            RunChannels(*replacing, input, written, block, false, list);
            RunChannels(*adding, input, added, block, true, list);
            for (int32_t ch = 0; ch < c.channels; ++ch)
            {
                for (int32_t i = 0; i < block; ++i)
                {
                    // An exact comparison, with no tolerance: a form that rounded differently in
                    // the last bit would fail here.
                    ASSERT_EQ(before[ch][i] + written[ch][i], added[ch][i]) << "block " << k << " ch " << ch;
                }
            }
        }
        // Silence: the replacing form writes zeros past the tail, the adding form adds nothing.
        std::vector<std::vector<float>> written(c.channels, std::vector<float>(block, 1.0f));
        Channels added = NoiseChannels(c.channels, block, 0.3, 90);
        const Channels before = added;
        std::vector<CStridedChannelView> writtenViews, addedViews;
        for (int32_t ch = 0; ch < c.channels; ++ch)
        {
            writtenViews.emplace_back(written[ch].data(), 0, block);
            addedViews.emplace_back(added[ch].data(), 0, block);
        }
        CAudioChannelArray writtenList(writtenViews.data(), false, c.channels);
        CAudioChannelArray addedList(addedViews.data(), false, c.channels);
        // Restarting both counters makes the two modules judge the coming silence from the same
        // point.
        replacing->ResetSilenceCounter();
        adding->ResetSilenceCounter();
        // The result selects the rule checked below. True means the module still wrote a tail,
        // which the adding form must have added too; false means the added buffer must be
        // untouched.
        const bool wrote = replacing->ProcessSilence(writtenList, block, nullptr);
        EXPECT_EQ(wrote, adding->ProcessSilenceAccumulating(addedList, block, nullptr));
        for (int32_t ch = 0; ch < c.channels; ++ch)
        {
            for (int32_t i = 0; i < block; ++i)
            {
                ASSERT_EQ(wrote ? before[ch][i] + written[ch][i] : before[ch][i], added[ch][i]);
                // The buffer was filled with 1.0f beforehand, so zeros here show that the
                // replacing form cleared it and did not just return false.
                if (!wrote)
                {
                    ASSERT_EQ(0.0f, written[ch][i]);
                }
            }
        }
    }
}

// Settings 0 to 5 belong to the left side and 6 to 11 to the right, for inputs and preset values
// alike. The mono module serves as the reference for the presets.
TEST(CStereoThreeBandEQModule, SplitsEveryParameterAndDoublesThePresets)
{
    CStereoThreeBandEQModule module;
    module.Initialize(kRate, nullptr, true);
    const char* names[] = {"Gain", "Frequency", "Bandwidth", "Low", "Mid", "High"};
    const IParamInfoList& inputs = module.GetInputParameters();
    ASSERT_EQ(12, inputs.GetCount());
    for (int32_t i = 0; i < 12; ++i)
    {
        // The remainder picks the name and the half picks the side: input 7 gives 7 % 6 = 1 on the
        // right, "Frequency (R)".
        EXPECT_EQ(std::string(names[i % 6]) + (i < 6 ? " (L)" : " (R)"), inputs.GetAt(i)->GetName());
    }
    EXPECT_EQ(500.0f, inputs.GetAt(7)->GetDefault());
    ASSERT_EQ(12, module.GetOutputCurves().GetCount());
    EXPECT_STREQ("Frequency Response (Gain) (L)", module.GetOutputCurves().GetAt(0)->GetName());
    EXPECT_STREQ("Frequency Response (Phase) (R)", module.GetOutputCurves().GetAt(11)->GetName());
    EXPECT_EQ(12, module.GetCurveFunctions().GetCount());
    EXPECT_EQ(2, module.GetPins().GetInputCount());
    EXPECT_EQ(2, module.GetPins().GetOutputCount());
    EXPECT_STREQ("Stereo Ternvale", module.GetDescription().GetTitle());
    EXPECT_STREQ("1", module.GetDescription().GetVersion());
    EXPECT_STREQ("Stereo 3 Bands Equalizer", module.GetDescription().GetComment());

    const IPresetList& mono = CThreeBandEQModule().GetPresets();
    const IPresetList& presets = module.GetPresets();
    ASSERT_EQ(11, presets.GetCount());
    for (int32_t p = 0; p < 11; ++p)
    {
        EXPECT_STREQ(mono.GetAt(p)->GetName(), presets.GetAt(p)->GetName());
        ASSERT_EQ(12, presets.GetAt(p)->GetValues().GetCount());
        for (int32_t i = 0; i < 12; ++i)
        {
            // Each mono preset must appear once per side, so value 8 of the doubled preset is
            // compared with mono value 2, the Bandwidth.
            EXPECT_EQ(mono.GetAt(p)->GetValues().GetValue(i % 6), presets.GetAt(p)->GetValues().GetValue(i));
        }
    }
}

// Both channels are fed the same signal, so a difference between the outputs can come only from
// the sides' settings or state.
TEST(CStereoThreeBandEQModule, SidesAreEqualOnlyWhileTheirSettingsAre)
{
    CStereoThreeBandEQModule module;
    module.Initialize(kRate, nullptr, true);
    module.SetMaxBlockSize(256);
    const std::vector<float> signal = Noise(2048, 0.5, 30);
    module.SetParameters(PresetValues(module, "Metal"));
    Channels out = RunStereo(module, Channels{signal, signal});
    EXPECT_EQ(out[0], out[1]);

    std::vector<float> values = Twice(kEQ);
    // Changes the right side's Mid from 23 to -12 and leaves the left at 23, so a single differing
    // setting has to be audible in the output.
    values[6 + CThreeBandEQModule::InputMid] = -12.0f;
    module.SetParameters(CValueVector(12, values.data()));
    out = RunStereo(module, Channels{signal, signal});
    EXPECT_NE(out[0], out[1]);
}

// One set of six inputs drives both channels, while there are still twelve curves, the same number
// as in the left/right module.
TEST(ThreeBandEQStereoPair, SharesItsSettingsBetweenChannels)
{
    TStereoPairModule<CThreeBandEQModule> pair;
    pair.Initialize(kRate, nullptr, true);
    pair.SetParameters(PresetValues(pair, "Old Speaker"));
    EXPECT_EQ(6, pair.GetInputParameters().GetCount());
    EXPECT_EQ(12, pair.GetOutputCurves().GetCount());
    EXPECT_STREQ("Ternvale", pair.GetDescription().GetTitle());
    EXPECT_EQ(11, pair.GetPresets().GetCount());
    const std::vector<float> signal = Noise(2048, 0.5, 31);
    const Channels out = RunStereo(pair, Channels{signal, signal});
    EXPECT_EQ(out[0], out[1]);
    // Equal outputs alone would also pass if the pair handed its input through untouched, so the
    // signal must have changed as well.
    EXPECT_NE(signal, out[0]);
}

TEST(CThreeBandEQPlugin, HasCenterThenTheMidAndSideSettingsAndFourteenPresets)
{
    CThreeBandEQPlugin product;
    product.Initialize(kRate, nullptr, true);
    const IParamInfoList& inputs = product.GetInputParameters();
    ASSERT_EQ(13, inputs.GetCount());
    EXPECT_STREQ("Center", inputs.GetAt(0)->GetName());
    EXPECT_STREQ("%", inputs.GetAt(0)->GetUnit());
    const char* names[] = {"Gain", "Frequency", "Bandwidth", "Low", "Mid", "High"};
    for (int32_t i = 1; i < 13; ++i)
    {
        // Subtracting 1 steps over Center: input 8 gives (8 - 1) % 6 = 1 and is past the mid half,
        // so it is "Frequency (S)".
        EXPECT_EQ(std::string(names[(i - 1) % 6]) + (i < 7 ? " (M)" : " (S)"), inputs.GetAt(i)->GetName());
    }
    ASSERT_EQ(12, product.GetOutputCurves().GetCount());
    EXPECT_STREQ("Mid Frequency Response (Gain dB) (M)", product.GetOutputCurves().GetAt(3)->GetName());
    EXPECT_STREQ("Frequency Response (Phase) (S)", product.GetOutputCurves().GetAt(11)->GetName());
    EXPECT_EQ(0, product.GetOutputParameters().GetCount());
    EXPECT_STREQ("Mid/Side Ternvale", product.GetDescription().GetTitle());
    EXPECT_STREQ("1", product.GetDescription().GetVersion());
    EXPECT_STREQ("Mid/Side 3 bands equalizer", product.GetDescription().GetComment());

    const char* presets[] = {"Bass Removal",
                             "Bass Removal 2",
                             "Center Bass",
                             "Cymbals Stereo Boost",
                             "Drums Stereo Enhancement",
                             "Female Vocal Remover",
                             "Center Guitar Remover",
                             "Mid Enlarge",
                             "Mono Bass Guitar to Stereo",
                             "Widen Mono Guitar",
                             "Mono Only",
                             "Stereo Only",
                             "Snare Drum Boost",
                             "Snare Drum High Boost"};
    ASSERT_EQ(14, product.GetPresets().GetCount());
    for (int32_t p = 0; p < 14; ++p)
    {
        EXPECT_STREQ(presets[p], product.GetPresets().GetAt(p)->GetName());
        EXPECT_EQ(13, product.GetPresets().GetAt(p)->GetValues().GetCount());
        EXPECT_EQ(nullptr, product.GetPresets().GetAt(p)->GetTag());
    }
    // Spot checks at both ends of one row: index 0 is Center, 10 the side's Low and 12 its High.
    // Values shifted by one place would fail here.
    const CValueVector bass = PresetValues(product, "Mono Bass Guitar to Stereo");
    EXPECT_EQ(0.24f, bass.GetValue(0));
    EXPECT_EQ(-40.0f, bass.GetValue(10));
    EXPECT_EQ(7.0f, bass.GetValue(12));
}

// Encoding to mid and side, filtering with flat gains and decoding again must return the input,
// with Center at rest and moved either way.
TEST(CThreeBandEQPlugin, PassesAudioUnchangedWithAllGainsAtZero)
{
    const Channels input = NoiseChannels(2, 8192, 0.9, 50);
    for (float center : {0.0f, 37.0f, -100.0f})
    {
        CValueVector values(13);
        CThreeBandEQPlugin defaults;
        // Starting from the declared defaults means the test also relies on the gains defaulting
        // to 0 dB. Center and the mid bandwidth are then overridden.
        for (int32_t i = 0; i < 13; ++i)
        {
            values.SetValue(i, defaults.GetInputParameters().GetAt(i)->GetDefault());
        }
        values.SetValue(0, center);
        values.SetValue(3, 0.2f); // a narrow mid band at 0 dB changes nothing either
        auto product = Product(values);
        const Channels output = RunStereo(*product, input);
        // Centre 0 is an exact round trip; a moved centre rounds through the encoder.
        const double tolerance = center == 0.0f ? 1e-6 : 1e-5;
        for (int32_t c = 0; c < 2; ++c)
        {
            for (size_t i = 0; i < input[c].size(); ++i)
            {
                ASSERT_NEAR(input[c][i], output[c][i], tolerance) << center << " ch " << c << " at " << i;
            }
        }
    }
}

// Compares levels before and after in the mid/side domain, so that the lowered half and the
// untouched half can be judged apart.
TEST(CThreeBandEQPlugin, MonoOnlyAndStereoOnlyLowerTheOtherChannelByFortyDecibels)
{
    const Channels input = NoiseChannels(2, 16384, 0.7, 60);
    const double sideIn = LevelDb(Side(input));
    const double midIn = LevelDb(Mid(input));

    auto monoOnly = Product(PresetValues(CThreeBandEQPlugin(), "Mono Only"));
    Channels output = RunStereo(*monoOnly, input);
    const double sideDrop = LevelDb(Side(output)) - sideIn;
    // The side gain of -40 dB scales amplitude by 0.01. The window from -40.5 to -39.99 leaves
    // room for rounding, and its lower bound fails a product that mutes the side altogether.
    EXPECT_LE(sideDrop, -39.99);
    EXPECT_GT(sideDrop, -40.5) << "the side is lowered, not removed";
    const std::vector<float> midBefore = Mid(input), midAfter = Mid(output);
    for (size_t i = 0; i < midBefore.size(); ++i)
    {
        // Center and the mid gains are 0 in this preset, so the mid signal must come through
        // sample by sample and not merely at the same level.
        ASSERT_NEAR(midBefore[i], midAfter[i], 1e-6) << i;
    }

    // The mirror case: here the mid gain is -40 while the side gains stay at 0.
    auto stereoOnly = Product(PresetValues(CThreeBandEQPlugin(), "Stereo Only"));
    output = RunStereo(*stereoOnly, input);
    const double midDrop = LevelDb(Mid(output)) - midIn;
    EXPECT_LE(midDrop, -39.99);
    EXPECT_GT(midDrop, -40.5);
}

TEST(CThreeBandEQPlugin, EveryPresetGivesFiniteOutput)
{
    const Channels input = NoiseChannels(2, 4096, 0.99, 70);
    // The temporary product is gone after this statement, but GetPresets returns a function-local
    // static list, so the reference stays valid.
    const IPresetList& presets = CThreeBandEQPlugin().GetPresets();
    for (int32_t p = 0; p < presets.GetCount(); ++p)
    {
        auto product = Product(presets.GetAt(p)->GetValues());
        const Channels output = RunStereo(*product, input);
        for (const auto& channel : output)
        {
            for (float sample : channel)
            {
                // Some presets raise a band by 40 dB, a factor of 100, so samples may go far
                // beyond 1. The check is for infinity and NaN, not for level.
                ASSERT_TRUE(std::isfinite(sample)) << presets.GetAt(p)->GetName();
            }
        }
    }
}

TEST(ThreeBandEQEditions, ListTheFourDeliverablesWithTheirIdentity)
{
    struct Row
    {
        const char* name;
        const char* id;
        const char* title;
        // The title the product object itself reports, which differs from the edition's title
        // above. The channels field stands for input and output pins alike.
        const char* moduleTitle;
        int32_t inputs, presets, channels;
    };
    const Row rows[] = {
        {"ternvale_ms", "3462", "Torvane's Mid/Side Ternvale", "Mid/Side Ternvale", 13, 14, 2},
        {"ternvale_dual", "62oe", "Torvane's Stereo Ternvale", "Stereo Ternvale", 12, 11, 2},
        {"ternvale_st", "47z2", "Torvane's Ternvale", "Ternvale", 6, 11, 2},
        {"ternvale_mono", "8116", "Torvane's Ternvale", "Ternvale", 6, 11, 1},
    };
    ASSERT_EQ(4, GetThreeBandEQEditionCount());
    for (int32_t i = 0; i < 4; ++i)
    {
        const Row& row = rows[i];
        const SThreeBandEQEdition& edition = GetThreeBandEQEditions()[i];
        // Compares addresses, so the lookup must return the table's own row and not an equal copy.
        EXPECT_EQ(&edition, FindThreeBandEQEdition(row.name));
        EXPECT_STREQ(row.id, edition.uniqueId);
        EXPECT_STREQ(row.title, edition.description().GetTitle());
        // The edition has its own version, separate from the "1" that the mid/side and left/right
        // modules report in their own descriptions.
        EXPECT_STREQ("2.1", edition.description().GetVersion());
        EXPECT_STRNE("", edition.description().GetComment());
        std::unique_ptr<IDSPModule> product(edition.create());
        product->Initialize(kRate, nullptr, true);
        EXPECT_STREQ(row.moduleTitle, product->GetDescription().GetTitle());
        EXPECT_EQ(row.inputs, product->GetInputParameters().GetCount());
        EXPECT_EQ(row.presets, product->GetPresets().GetCount());
        EXPECT_EQ(row.channels, product->GetPins().GetInputCount());
        EXPECT_EQ(row.channels, product->GetPins().GetOutputCount());
    }
    // The common beginning of the four names is not a match, and a null name gives null instead of
    // a crash.
    EXPECT_EQ(nullptr, FindThreeBandEQEdition("ternvale"));
    EXPECT_EQ(nullptr, FindThreeBandEQEdition(nullptr));
}

TEST(ThreeBandEQEditions, PairsRunWithTheOlderChannelViews)
{
    CStereoThreeBandEQModule dual;
    EXPECT_EQ(CStereoThreeBandEQModule::WholeListsLeft, dual.GetChannelViews());
    std::unique_ptr<IDSPModule> stereo(FindThreeBandEQEdition("ternvale_st")->create());
    // CreateThreeBandEQStereo returns a CThreeBandEQPairModule, which derives from this template,
    // so the downcast is valid. Its constructor is what selects the view mode checked here.
    EXPECT_EQ(TStereoPairModule<CThreeBandEQModule>::WholeListsLeft,
              static_cast<TStereoPairModule<CThreeBandEQModule>&>(*stereo).GetChannelViews());
}

TEST(ThreeBandEQEditions, EveryEditionAndPresetProcessesARecordingWithFiniteOutput)
{
    Channels recording;
    ASSERT_TRUE(MakeRecording(recording)) << "espeak-ng and sox make the test recording";
    // More than one second at kRate, so a recording that came out empty or cut short is caught
    // before the loops.
    ASSERT_GT(recording[0].size(), 44100u);
    for (int32_t e = 0; e < GetThreeBandEQEditionCount(); ++e)
    {
        const SThreeBandEQEdition& edition = GetThreeBandEQEditions()[e];
        std::unique_ptr<IDSPModule> product(edition.create());
        product->Initialize(kRate, nullptr, true);
        product->SetMaxBlockSize(512);
        const int32_t channels = product->GetPins().GetInputCount();
        // The mono edition takes just the first channel of the recording; the other three take
        // two.
        const Channels input(recording.begin(), recording.begin() + channels);
        const IPresetList& presets = product->GetPresets();
        for (int32_t p = 0; p < presets.GetCount(); ++p)
        {
            // The same product goes on from preset to preset, so each one after the first starts
            // with the filter state its predecessor left.
            product->SetParameters(presets.GetAt(p)->GetValues());
            Channels output(channels, std::vector<float>(input[0].size()));
            // Odd presets go through the adding form. The output starts at zero, so the result can
            // be checked in the same way as for the even ones.
            RunChannels(*product, input, output, 512, p % 2 == 1);
            double energy = 0.0;
            for (const auto& channel : output)
            {
                for (float sample : channel)
                {
                    ASSERT_TRUE(std::isfinite(sample)) << edition.name << " " << presets.GetAt(p)->GetName();
                    energy += static_cast<double>(sample) * sample;
                }
            }
            // Silence is finite too, so the energy check is what catches a preset that loses the
            // sound.
            EXPECT_GT(energy, 0.0) << edition.name << " " << presets.GetAt(p)->GetName();
        }
    }
}

TEST(CThreeBandEQPlugin, SteadyBlocksAllocateNothingInAnyForm)
{
    auto product = Product(PresetValues(CThreeBandEQPlugin(), "Center Bass"));
    // The last case is the mid/side one, whose 13 settings match the product's inputs.
    const ModuleCase c = AllModuleTypes().back();
    const CValueVectorSet ramp = Ramp(c, 3);
    Channels input = NoiseChannels(2, 256, 0.5, 80);
    Channels output(2, std::vector<float>(256));
    std::vector<CStridedChannelView> inViews, outViews;
    for (int32_t ch = 0; ch < 2; ++ch)
    {
        inViews.emplace_back(input[ch].data(), 0, 256);
        outViews.emplace_back(output[ch].data(), 0, 256);
    }
    CAudioChannelArray inList(inViews.data(), false, 2), outList(outViews.data(), false, 2);
    // Goes through replacing, adding and silent blocks, a shorter block of 200 without sources,
    // new settings and a curve update. Both rounds share this lambda, so a call added here is
    // warmed up as well as measured.
    const auto allForms = [&]
    {
        product->Process(inList, outList, 256, &ramp);
        product->ProcessAccumulating(inList, outList, 256, &ramp);
        product->Process(inList, outList, 200, nullptr);
        product->ProcessSilence(outList, 256, &ramp);
        product->ProcessSilenceAccumulating(outList, 256, &ramp);
        // Vector 0 holds the ramp's starting values. The first round thereby moves the product off
        // "Center Bass", and the second sets the same values again.
        product->SetParameters(*ramp.GetAt(0));
        product->UpdateCurves();
    };
    // The first round lets the templates' work memory reach its size.
    allForms();
    // Created after the first round, so what that round allocated is not counted.
    CAllocationScope scope;
    allForms();
    EXPECT_EQ(0, scope.GetCount());
}
