// The mid/side equalizer with every stage active: one NaN or infinite input
// sample must not poison the filters, the oversampler, the non-linear stages,
// the limiter or the meters beyond the block that held it.

#include "EQTestSupport.h"

#include "core/IConstValueArray.h"
#include "products/parametric_eq/CParametricEQPlugin.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

using namespace eqtest;

namespace
{
// The rate also sets the settle length in the test, so both change together.
constexpr double kNonFiniteRate = 44100.0;
constexpr int32_t kBlock = 256;

enum class ESections
{
    Shelves,
    Cuts
};

// Returns a full set of input values with the non-linear stage, the limiter and all five bands
// active on both mid and side. Cuts adds the two cut switches to the shelf settings instead of
// replacing them.
CValueVector EveryStageActive(const IDSPModule& module, ESections sections, bool oversample)
{
    Settings settings(module);
    settings.Set("Non Linear", 50.0f).Set("Limiter", 1.0f).Set("Oversample", oversample ? 1.0f : 0.0f);
    for (const std::string suffix : {" (M)", " (S)"})
    {
        settings.Set("Low Active" + suffix, 1.0f).Set("Low Gain" + suffix, 6.0f);
        settings.Set("High Active" + suffix, 1.0f).Set("High Gain" + suffix, -4.0f);
        if (sections == ESections::Cuts)
        {
            settings.Set("Low Cut" + suffix, 1.0f).Set("High Cut" + suffix, 1.0f);
        }
        for (int band = 1; band <= 5; ++band)
        {
            const std::string n = std::to_string(band);
            // Odd bands get +8 and even bands -8, so neighbouring bands pull in opposite
            // directions.
            settings.Set("Band " + n + " Active" + suffix, 1.0f)
                .Set("Gain " + n + suffix, band % 2 ? 8.0f : -8.0f);
        }
    }
    return settings.values;
}

// Checks from `first` to the end; a `first` at or past the end returns true, so callers need
// samples left after it.
bool AllFinite(const std::vector<float>& samples, size_t first)
{
    for (size_t i = first; i < samples.size(); ++i)
    {
        if (!std::isfinite(samples[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace

TEST(NonFiniteInput, TheEqualizerRecoversByTheNextBlock)
{
    const float kBad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (ESections sections : {ESections::Shelves, ESections::Cuts})
    {
        for (bool oversample : {false, true})
        {
            for (float bad : kBad)
            {
                // The first and last sample of the block: at 255 nothing follows the bad sample
                // within its block, so the next block starts right behind it.
                for (int32_t position : {0, kBlock - 1})
                {
                    SCOPED_TRACE(std::to_string(static_cast<int>(sections)) + " oversample " +
                                 std::to_string(oversample) + " bad " + std::to_string(bad) + " at " +
                                 std::to_string(position));
                    auto plugin = std::make_unique<CParametricEQPlugin>();
                    plugin->Initialize(kNonFiniteRate, nullptr, true);
                    const CValueVector values = EveryStageActive(*plugin, sections, oversample);
                    plugin->SetParameters(values);
                    const CValueVectorSet sources = Still(values);

                    // Two seconds settle the stage fades; the bad sample sits in the block after them.
                    const int32_t settle = 2 * static_cast<int32_t>(kNonFiniteRate) / kBlock * kBlock;
                    // Multiplying after the integer division rounds down to whole blocks: 88200 /
                    // 256 gives 344, so settle is 88064. The bad sample therefore stays inside one
                    // block of RunStereo, with three clean blocks after it.
                    Stereo input{Sine(440.0, kNonFiniteRate, settle + 4 * kBlock, 0.1),
                                 Sine(1500.0, kNonFiniteRate, settle + 4 * kBlock, 0.05)};
                    // Only the left input is hit, yet both outputs are checked, since mid and side
                    // are each formed from left and right.
                    input.left[settle + position] = bad;
                    const Stereo output = RunStereo(*plugin, input, kBlock, &sources);

                    EXPECT_TRUE(AllFinite(output.left, settle + kBlock));
                    EXPECT_TRUE(AllFinite(output.right, settle + kBlock));
                    // Silence would pass the finite checks too, so the 440 Hz tone must still be
                    // present in the last block.
                    EXPECT_GT(FitAmplitude(output.left, settle + 3 * kBlock, kBlock, 440.0, kNonFiniteRate),
                              0.01);
                    // The meters are read after the whole run, so a bad value they had kept would
                    // show here.
                    plugin->UpdateOutputs();
                    const IConstValueArray& outputs = plugin->GetOutputValues();
                    for (int32_t k = 0; k < outputs.GetCount(); ++k)
                    {
                        EXPECT_TRUE(std::isfinite(outputs.GetValue(k))) << k;
                    }
                }
            }
        }
    }
}
