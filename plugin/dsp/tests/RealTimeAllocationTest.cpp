// Proves that the audio-thread paths allocate nothing in steady state: every
// allocation made on the test thread inside a marked section is counted.

#include "testing/DSPTestSupport.h"

#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CCrossfader.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/dynamics/CBrickwallLimiter.h"
#include "plugin/dsp/dynamics/CFastCompressor.h"
#include "plugin/dsp/dynamics/CGainModule.h"
#include "plugin/dsp/filters/CHighPassFilter.h"
#include "plugin/dsp/filters/CHighShelfFilter.h"
#include "plugin/dsp/filters/CLowPassFilter.h"
#include "plugin/dsp/filters/CLowShelfFilter.h"
#include "plugin/dsp/filters/CPeakFilter.h"
#include "plugin/dsp/meters/CPeakMeter.h"

#include "testing/CAllocationScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

using namespace dsptest;

namespace
{
// steps needs at least as many entries as values, because MakeSources() indexes both with the
// count of values.
struct ModuleUnderTest
{
    std::unique_ptr<IDSPModule> module;
    std::vector<float> values;
    std::vector<float> steps;
};

// Built with push_back because the entries hold a unique_ptr and can only be moved; an initializer
// list would have to copy them.
std::vector<ModuleUnderTest> AllModules()
{
    std::vector<ModuleUnderTest> modules;
    modules.push_back({std::make_unique<CPeakFilter>(), {1000.0f, 1.0f, 6.0f}, {10.0f, 0.001f, 0.01f}});
    modules.push_back({std::make_unique<CHighShelfFilter>(), {3000.0f, -6.0f}, {-5.0f, 0.02f}});
    modules.push_back({std::make_unique<CLowShelfFilter>(), {200.0f, 9.0f}, {1.0f, -0.02f}});
    modules.push_back({std::make_unique<CHighPassFilter>(), {80.0f}, {0.5f}});
    modules.push_back({std::make_unique<CLowPassFilter>(), {9000.0f}, {-7.0f}});
    modules.push_back({std::make_unique<CGainModule>(), {-3.0f}, {0.01f}});
    modules.push_back({std::make_unique<CBrickwallLimiter>(), {0.5f, 3.0f}, {0.0001f, 0.001f}});
    modules.push_back({std::make_unique<CPeakMeter>(), {0.4f, 0.0f}, {0.0f, 0.0f}});
    // Kept in a variable of its concrete type so that the interval can be set before it moves into
    // the list as a plain IDSPModule.
    auto compressor = std::make_unique<CFastCompressor>();
    compressor->SetIntervalExponent(4);
    modules.push_back(
        {std::move(compressor), {0.001f, 0.05f, -12.0f, 0.5f, 3.0f}, {0.0f, 0.0f, -0.01f, 0.001f, 0.0f}});
    return modules;
}

/** A parameter source with `vectors` vectors: values, steps, and a small step of the steps. */
CValueVectorSet MakeSources(const ModuleUnderTest& m, int32_t vectors)
{
    const int32_t count = static_cast<int32_t>(m.values.size());
    CValueVectorSet sources(vectors, count);
    for (int32_t i = 0; i < count; ++i)
    {
        sources.GetVector(0).SetValue(i, m.values[i]);
        // Each further vector is the change of the one before it. The peak filter's first
        // parameter, for example, gets 1000, then a step of 10, then a step change of 0.01.
        if (vectors > 1)
        {
            sources.GetVector(1).SetValue(i, m.steps[i]);
        }
        if (vectors > 2)
        {
            sources.GetVector(2).SetValue(i, m.steps[i] * 1e-3f);
        }
    }
    return sources;
}
} // namespace

TEST(RealTimeAllocation, ModulesAndTheCrossfaderAllocateNothingInSteadyState)
{
    // Also the largest count in the measured loop. A larger count there would outgrow the buffers
    // sized by the warm-up and be counted as an allocation.
    constexpr int32_t kLargest = 4096;
    const auto signal = Noise(kLargest, 2.0);
    std::vector<float> inData(signal);
    std::vector<float> outData(kLargest, 0.0f);

    for (ModuleUnderTest& m : AllModules())
    {
        IDSPModule& module = *m.module;
        module.Initialize(44100.0, nullptr, true);
        // The three sources are built before the counted section, so their own memory is not held
        // against the module.
        const CValueVectorSet still = MakeSources(m, 1);
        const CValueVectorSet ramp = MakeSources(m, 2);
        const CValueVectorSet curve = MakeSources(m, 3);
        CAudioChannelSet work;
        CCrossfader fader(&work);
        // A fade of 0.01 s is 441 samples at 44100 Hz: blocks of 64 samples or 1 end within it,
        // while 512 and 4096 outlast it, so both cases are measured.
        fader.Restart(44100.0, 0.01f);

        // Runs one block the way the measured section needs it. The views and lists are created on
        // each call, and the output and curve updates are included, so an allocation in any of
        // these counts too. When silent is set, the input list is not used.
        auto block = [&](int32_t count, const IValueVectorList* sources, bool silent)
        {
            CStridedChannelView inView(inData.data(), 0, count);
            CStridedChannelView outView(outData.data(), 0, count);
            CSingleChannelList in(&inView, false);
            CSingleChannelList out(&outView, false);
            if (silent)
            {
                fader.ProcessSilence(module, out, count, sources);
            }
            else
            {
                fader.Process(module, in, out, count, sources);
            }
            module.UpdateOutputs();
            module.UpdateCurves();
        };

        // Warm-up: the largest block, switched out and back, so the work buffer has grown.
        fader.Switch(false);
        block(kLargest, &curve, false);
        fader.Switch(true);
        block(kLargest, &curve, false);

        // Declared outside the section so that the expectations, which may allocate for their
        // messages, run only after counting has ended.
        long allocations = 0;
        long releases = 0;
        {
            const CAllocationScope section;
            // The sizes jump up and down on purpose, so a buffer that is reallocated when the
            // block size changes would be noticed.
            for (int32_t count : {64, 512, 1, 4096, 333})
            {
                // Four kinds of source in turn: constant values, values with steps, values with
                // changing steps, and no source at all.
                block(count, &still, false);
                block(count, &ramp, false);
                block(count, &curve, false);
                block(count, nullptr, false);
                // Switches out and back in with sound and silence on either side, so the fader's
                // transitions are counted as well as its resting states.
                fader.Switch(false);
                block(count, &ramp, false);
                block(count, &ramp, true);
                fader.Switch(true);
                block(count, &ramp, true);
                // A long run of silence, to get past what the module still holds from earlier
                // sound: at 4096 samples a block, 40 blocks are 163840 samples, about 3.7 s.
                for (int32_t i = 0; i < 40; ++i)
                {
                    block(count, &still, true);
                }
                // The direct calls a host of the module can make without the fader. The input list
                // has no channel view, and the output goes to the fader's work set, which the
                // warm-up has already grown.
                module.ResetSilenceCounter();
                module.SetParameters(curve.GetVector(0));
                module.Process(CSingleChannelList(nullptr, false), work, count, &ramp);
            }
            allocations = section.GetCount();
            releases = section.GetReleaseCount();
        }
        EXPECT_EQ(0, allocations) << module.GetDescription().GetTitle();
        EXPECT_EQ(0, releases) << module.GetDescription().GetTitle();
    }
}

// Gives the zeros in the test above their meaning: if the counter missed allocations, that test
// would pass for any module.
TEST(RealTimeAllocation, TheHookSeesAllocations)
{
    long allocations = 0;
    long releases = 0;
    {
        const CAllocationScope section;
        // Two allocations, the vector object itself and its 16 floats, and deleting the probe
        // releases both.
        auto* probe = new std::vector<float>(16);
        delete probe;
        allocations = section.GetCount();
        releases = section.GetReleaseCount();
    }
    EXPECT_EQ(2, allocations);
    EXPECT_EQ(2, releases);
}
