// Proves that the mid/side equalizer allocates nothing on the audio thread once
// its first block has run: every allocation made on the test thread inside a
// marked section is counted.

#include "EQTestSupport.h"

#include "core/CValueVectorSet.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "products/parametric_eq/CParametricEQPlugin.h"

#include "testing/CAllocationScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace eqtest;

namespace
{
// Each configuration adds to the one before it: Defaults leaves every input alone, the next turns
// on bands, shelves and the non-linear stage, Oversampled adds oversampling, and
// AutomatedFrequencies adds moving band frequencies.
enum class EConfiguration
{
    Defaults,
    BandsShelvesNonLinear,
    Oversampled,
    AutomatedFrequencies
};

/** The input values of a configuration (both channels alike) and, when automated, the steps. */
void Configure(const IDSPModule& module, EConfiguration configuration, CValueVectorSet& sources)
{
    // Inputs are set by name through the module's own parameter list, so the module must already
    // exist, and a misspelt name would give the index -1.
    Settings settings(module);
    CValueVector steps(settings.values.GetCount());
    if (configuration != EConfiguration::Defaults)
    {
        settings.Set("Non Linear", 50.0f);
        for (const char* channel : {" (M)", " (S)"})
        {
            const std::string suffix(channel);
            settings.Set("Low Active" + suffix, 1.0f).Set("Low Gain" + suffix, 4.0f);
            settings.Set("High Active" + suffix, 1.0f).Set("High Gain" + suffix, -3.0f);
            for (int band = 1; band <= 5; ++band)
            {
                const std::string n = std::to_string(band);
                settings.Set("Band " + n + " Active" + suffix, 1.0f)
                    .Set("Gain " + n + suffix, band % 2 ? 5.0f : -5.0f);
                if (configuration == EConfiguration::AutomatedFrequencies)
                {
                    // The step grows with the band, from 0.25 for band 1 to 1.25 for band 5, so
                    // the five frequencies move at different speeds.
                    steps.SetValue(InputIndex(module, "Freq " + n + suffix), 0.25f * band);
                }
            }
        }
    }
    if (configuration == EConfiguration::Oversampled || configuration == EConfiguration::AutomatedFrequencies)
    {
        settings.Set("Oversample", 1.0f);
    }
    const int32_t count = settings.values.GetCount();
    const bool automated = configuration == EConfiguration::AutomatedFrequencies;
    // Vector 0 holds the values at the block start and vector 1 their steps. Without automation
    // there is no second vector, so the sources describe a block in which nothing moves.
    sources = CValueVectorSet(automated ? 2 : 1, count);
    for (int32_t i = 0; i < count; ++i)
    {
        sources.GetVector(0).SetValue(i, settings.values.GetValue(i));
        if (automated)
        {
            sources.GetVector(1).SetValue(i, steps.GetValue(i));
        }
    }
}

/** Host-style interleaved stereo buffers of one block. */
struct HostBlock
{
    // The buffers hold two floats per frame, so 64 frames take 128 floats. Channel 0 sits on the
    // even positions and channel 1 on the odd ones. The views point into this storage, so `in` and
    // `out` must keep their size for as long as the block is in use.
    explicit HostBlock(int32_t count) : in(Noise(2 * count, 0.9, 17)), out(2 * count, 0.0f), count(count)
    {
        inViews[0] = CStridedChannelView(in.data(), 0, 2 * count, 2);
        inViews[1] = CStridedChannelView(in.data(), 1, 2 * count, 2);
        outViews[0] = CStridedChannelView(out.data(), 0, 2 * count, 2);
        outViews[1] = CStridedChannelView(out.data(), 1, 2 * count, 2);
    }
    std::vector<float> in;
    std::vector<float> out;
    int32_t count;
    CStridedChannelView inViews[2];
    CStridedChannelView outViews[2];
    CAudioChannelArray inputs{inViews, false, 2};
    CAudioChannelArray outputs{outViews, false, 2};
};
} // namespace

// Runs each configuration at two rates and two block sizes. One block outside the counted section
// may allocate; the 60 processed and four silent blocks after it may neither allocate nor release.
TEST(RealTimeAllocation, NothingAfterTheFirstBlockInEveryConfiguration)
{
    for (EConfiguration configuration : {EConfiguration::Defaults, EConfiguration::BandsShelvesNonLinear,
                                         EConfiguration::Oversampled, EConfiguration::AutomatedFrequencies})
    {
        for (double rate : {44100.0, 96000.0})
        {
            for (int32_t block : {64, 512})
            {
                SCOPED_TRACE(std::to_string(static_cast<int>(configuration)) + " " + std::to_string(rate) +
                             " " + std::to_string(block));
                auto plugin = std::make_unique<CParametricEQPlugin>();
                plugin->Initialize(44100.0, nullptr, true);
                CValueVectorSet sources;
                Configure(*plugin, configuration, sources);
                // The second Initialize changes the rate without applying the input defaults.
                // SetParameters follows it, so the values are applied at the final rate.
                plugin->Initialize(rate, nullptr, false);
                plugin->SetParameters(*sources.GetAt(0));
                HostBlock host(block);
                plugin->ResetSilenceCounter();
                // This is the first block that may still allocate, so it has to stay outside the
                // counted section.
                plugin->Process(host.inputs, host.outputs, block, &sources);

                long allocations = 0;
                long releases = 0;
                {
                    const CAllocationScope section;
                    for (int32_t i = 0; i < 60; ++i)
                    {
                        plugin->ResetSilenceCounter();
                        // Every fifth block passes no sources, 12 of the 60, so the path for a
                        // block without changes is counted as well as the one with source vectors.
                        plugin->Process(host.inputs, host.outputs, block, i % 5 == 4 ? nullptr : &sources);
                        // Meters and curves are refreshed on 15 of the 60 blocks, among them
                        // blocks 4, 24 and 44, which ran without sources.
                        if (i % 4 == 0)
                        {
                            plugin->UpdateOutputs();
                            plugin->UpdateCurves();
                        }
                    }
                    for (int32_t i = 0; i < 4; ++i)
                    {
                        plugin->ProcessSilence(host.outputs, block, &sources);
                    }
                    // The counts are copied out while the section is alive and compared after it
                    // has closed, so that whatever the test macros allocate is not counted.
                    allocations = section.GetCount();
                    releases = section.GetReleaseCount();
                }
                EXPECT_EQ(0, allocations);
                EXPECT_EQ(0, releases);
            }
        }
    }
}

// Oversampling is switched through the sources alone while blocks keep running, so the fades and
// the switch itself fall inside the counted section. SetParameters is used only for the two
// warm-up blocks.
TEST(RealTimeAllocation, NothingWhileOversamplingSwitchesDuringProcessing)
{
    auto plugin = std::make_unique<CParametricEQPlugin>();
    plugin->Initialize(48000.0, nullptr, true);
    CValueVectorSet on;
    Configure(*plugin, EConfiguration::Oversampled, on);
    CValueVectorSet off;
    Configure(*plugin, EConfiguration::BandsShelvesNonLinear, off);
    HostBlock host(256);
    // The first blocks at both rates let the work buffers grow.
    plugin->SetParameters(*on.GetAt(0));
    plugin->Process(host.inputs, host.outputs, 256, &on);
    plugin->SetParameters(*off.GetAt(0));
    plugin->Process(host.inputs, host.outputs, 256, &off);

    long allocations = 0;
    {
        const CAllocationScope section;
        // 0.2 s down, switch, 0.2 s up, at 48 kHz in blocks of 256: 80 blocks cover both.
        for (int32_t i = 0; i < 80; ++i)
        {
            // 80 blocks of 256 are 20480 samples, about 0.43 s at 48 kHz, which is just over the
            // 0.4 s the two fades take.
            plugin->Process(host.inputs, host.outputs, 256, &on);
            plugin->UpdateCurves();
        }
        for (int32_t i = 0; i < 80; ++i)
        {
            plugin->Process(host.inputs, host.outputs, 256, &off);
        }
        allocations = section.GetCount();
    }
    EXPECT_EQ(0, allocations);
    // The end state shows that the second loop was long enough: the inner left side is back at the
    // plain rate and its fade step is zero.
    EXPECT_FALSE(plugin->GetInner().GetLeft().IsOversampling());
    EXPECT_EQ(0.0f, plugin->GetInner().GetLeft().GetFadeStep());
}

// Guards the other tests: if the counter saw nothing, their zero counts would prove nothing.
TEST(RealTimeAllocation, TheHookSeesAllocations)
{
    long allocations = 0;
    {
        const CAllocationScope section;
        auto* probe = new std::vector<float>(16);
        delete probe;
        allocations = section.GetCount();
    }
    // One allocation is the vector object and the other its storage for 16 floats. The delete does
    // not add to this count.
    EXPECT_EQ(2, allocations);
}

// Unlike the tests above, no block runs before the counted section. Everything must come from
// SetMaxBlockSize and the setup calls, including the room for the oversampling state that the
// plugin did not start in.
TEST(RealTimeAllocation, NothingFromTheFirstBlockOnceTheLargestBlockIsAnnounced)
{
    constexpr int32_t kLargest = 4096;
    for (bool oversample : {false, true})
    {
        SCOPED_TRACE(oversample ? "oversampled" : "plain");
        auto plugin = std::make_unique<CParametricEQPlugin>();
        plugin->Initialize(44100.0, nullptr, true);
        plugin->SetMaxBlockSize(kLargest);
        Settings plain(*plugin);
        plain.Set("Oversample", oversample ? 1.0f : 0.0f);
        Settings toggled(*plugin);
        // The toggled set flips oversampling against the plain one, so each round asks for a
        // switch in both directions, together with stages that the plain set leaves at their
        // defaults.
        toggled.Set("Oversample", oversample ? 0.0f : 1.0f).Set("Non Linear", 30.0f);
        toggled.Set("Band 2 Active (M)", 1.0f).Set("Low Active (S)", 1.0f).Set("Low Cut (S)", 1.0f);
        toggled.Set("High Active (M)", 1.0f).Set("High Cut (M)", 1.0f);
        const CValueVectorSet still = Still(plain.values);
        const CValueVectorSet changed = Still(toggled.values);
        CValueVectorSet ramp(2, plain.values.GetCount());
        for (int32_t i = 0; i < plain.values.GetCount(); ++i)
        {
            ramp.GetVector(0).SetValue(i, toggled.values.GetValue(i));
            ramp.GetVector(1).SetValue(i, 0.0f);
        }
        // Only one input has a step, so the ramp moves the mid channel's second band while all
        // other inputs hold the toggled values.
        ramp.GetVector(1).SetValue(InputIndex(*plugin, "Freq 2 (M)"), 0.5f);
        plugin->SetParameters(plain.values);
        HostBlock largest(kLargest);

        long allocations = 0;
        {
            const CAllocationScope section;
            // The sizes grow, shrink and grow again, reach the announced maximum, then drop to a
            // single sample and an odd length. A buffer that gave up its room on shrinking would
            // show up here. Every size fits the host block, which was made for 4096 frames.
            for (int32_t count : {64, 512, 64, kLargest, 1, 333})
            {
                plugin->ResetSilenceCounter();
                plugin->Process(largest.inputs, largest.outputs, count, &still);
                plugin->UpdateOutputs();
                plugin->UpdateCurves();
                plugin->ResetSilenceCounter();
                plugin->Process(largest.inputs, largest.outputs, count, &changed);
                plugin->UpdateCurves();
                plugin->ResetSilenceCounter();
                plugin->Process(largest.inputs, largest.outputs, count, &ramp);
                plugin->ProcessSilence(largest.outputs, count, &still);
                // The accumulating calls are counted too, since they may need work memory that the
                // replacing calls do not.
                plugin->ProcessAccumulating(largest.inputs, largest.outputs, count, &changed);
                plugin->ProcessSilenceAccumulating(largest.outputs, count, &still);
                plugin->UpdateCurves();
            }
            allocations = section.GetCount();
        }
        EXPECT_EQ(0, allocations);
    }
}
