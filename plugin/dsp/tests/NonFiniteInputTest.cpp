// One NaN or infinite input sample must not leave any recursive state
// non-finite: every building block recovers by the block after the bad one,
// whether the sample sits at the start, inside or at the very end of its block,
// with still and moving parameters, run directly or through a crossfade.

#include "testing/DSPTestSupport.h"

#include "core/IConstValueArray.h"
#include "plugin/dsp/CAudioChannelSet.h"
#include "plugin/dsp/CCrossfader.h"
#include "plugin/dsp/IModuleInfo.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/dynamics/CBrickwallLimiter.h"
#include "plugin/dsp/dynamics/CFastCompressor.h"
#include "plugin/dsp/filters/CHighPassFilter.h"
#include "plugin/dsp/filters/CHighShelfFilter.h"
#include "plugin/dsp/filters/CLowPassFilter.h"
#include "plugin/dsp/filters/CLowShelfFilter.h"
#include "plugin/dsp/filters/CPeakFilter.h"
#include "plugin/dsp/meters/CPeakMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace dsptest;

namespace
{
constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 256;

// A factory instead of a module, so that each combination of path, bad value and position starts
// with fresh state. The values are in the module's parameter order.
struct Case
{
    std::function<std::unique_ptr<IDSPModule>()> make;
    std::vector<float> values;
};

std::vector<Case> Cases()
{
    return {
        {[] { return std::make_unique<CPeakFilter>(); }, {1000.0f, 1.0f, 12.0f}},
        {[] { return std::make_unique<CLowShelfFilter>(); }, {200.0f, 9.0f}},
        {[] { return std::make_unique<CHighShelfFilter>(); }, {3000.0f, -6.0f}},
        {[] { return std::make_unique<CHighPassFilter>(); }, {80.0f}},
        {[] { return std::make_unique<CLowPassFilter>(); }, {9000.0f}},
        {[] { return std::make_unique<CBrickwallLimiter>(); }, {0.5f, 3.0f}},
        {[] { return std::make_unique<CFastCompressor>(); }, {0.001f, 0.05f, -30.0f, 0.5f, 3.0f}},
        {[] { return std::make_unique<CPeakMeter>(); }, {0.05f, 0.0f}},
    };
}

// Direct calls the module with one parameter vector, Moving calls it with two, and Crossfading
// sends it through a fader that is fading out.
enum class EPath
{
    Direct,
    Moving,
    Crossfading
};

// Checks the half-open range from first to first + count, which must lie within samples; an empty
// range counts as finite.
bool AllFinite(const std::vector<float>& samples, size_t first, size_t count)
{
    for (size_t i = first; i < first + count; ++i)
    {
        if (!std::isfinite(samples[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace

TEST(NonFiniteInput, EveryBlockRecoversByTheNextBlock)
{
    const float kBad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
    // The first sample, one inside and the last one. At the last position nothing follows in the
    // bad block, so the damage can reach the next block only through the state the module keeps.
    const int32_t kPositions[] = {0, 100, kBlock - 1};
    for (const Case& c : Cases())
    {
        for (EPath path : {EPath::Direct, EPath::Moving, EPath::Crossfading})
        {
            for (float bad : kBad)
            {
                for (int32_t position : kPositions)
                {
                    std::unique_ptr<IDSPModule> module = c.make();
                    module->Initialize(kRate, nullptr, true);
                    const int32_t n = static_cast<int32_t>(c.values.size());
                    // For Moving, the second vector holds a step of zero for each parameter. The
                    // values therefore stay put while the module still receives a two-vector
                    // source, and the expectations below can be the same for all three paths.
                    CValueVectorSet sources(path == EPath::Moving ? 2 : 1, n);
                    for (int32_t i = 0; i < n; ++i)
                    {
                        sources.GetVector(0).SetValue(i, c.values[i]);
                        if (path == EPath::Moving)
                        {
                            sources.GetVector(1).SetValue(i, 0.0f);
                        }
                    }
                    module->SetParameters(sources.GetVector(0));
                    SCOPED_TRACE(std::string(module->GetDescription().GetTitle()) + " path " +
                                 std::to_string(static_cast<int>(path)) + " bad " + std::to_string(bad) +
                                 " at " + std::to_string(position));

                    // Quiet sound throughout, one bad sample in block 1 of 4.
                    std::vector<float> in = Sine(997.0, kRate, 4 * kBlock, 0.01);
                    // Block 1 covers samples 256 to 511, so position 255 puts the bad value at
                    // 511, right before the first block that is checked.
                    in[kBlock + position] = bad;
                    std::vector<float> out(in.size(), 0.0f);
                    // The fader is given a pointer to this set, so it is declared first and
                    // outlives the fader.
                    CAudioChannelSet work;
                    CCrossfader fader(&work);
                    // A fade of 0.5 s at 44100 Hz lasts 22050 samples, while the four blocks make
                    // up only 1024, so the transition cannot finish during the test.
                    fader.Restart(kRate, 0.5);
                    for (int32_t b = 0; b < 4; ++b)
                    {
                        if (path == EPath::Crossfading && b == 0)
                        {
                            // Half a second of fade out: every block runs mid-transition.
                            fader.Switch(false);
                        }
                        // Each pair of views covers one block of the long buffers, so block b
                        // reads and writes samples b * 256 to b * 256 + 255.
                        CStridedChannelView inView(in.data() + b * kBlock, 0, kBlock);
                        CStridedChannelView outView(out.data() + b * kBlock, 0, kBlock);
                        CSingleChannelList inList(&inView, false);
                        CSingleChannelList outList(&outView, false);
                        if (path == EPath::Crossfading)
                        {
                            fader.Process(*module, inList, outList, kBlock, &sources);
                            // Guards the test itself: if the fade had ended, this path would no
                            // longer show that recovery works in mid-transition.
                            EXPECT_TRUE(fader.IsInTransition());
                        }
                        else
                        {
                            module->Process(inList, outList, kBlock, &sources);
                        }
                        module->UpdateOutputs();
                    }
                    // Samples 512 to 1023, which are blocks 2 and 3. What the module puts out
                    // during block 1 is not checked, because the bad sample may still pass through
                    // there.
                    EXPECT_TRUE(AllFinite(out, 2 * kBlock, 2 * kBlock));
                    const IConstValueArray& outputs = module->GetOutputValues();
                    // Output values are checked for every module that has them; with a count of 0
                    // the loop does nothing.
                    for (int32_t k = 0; k < outputs.GetCount(); ++k)
                    {
                        EXPECT_TRUE(std::isfinite(outputs.GetValue(k))) << k;
                    }
                    // Modules with output pins are judged by their sound, the others by their
                    // first output value. The limit 0.001 is a tenth of the input amplitude 0.01,
                    // which leaves room for gain changes and the running fade, and only the last
                    // block is measured.
                    if (module->GetPins().GetOutputCount() > 0)
                    {
                        // Sound again after recovery: the block did not merely go silent.
                        EXPECT_GT(FitAmplitude(out, 3 * kBlock, kBlock, 997.0, kRate), 0.001);
                    }
                    else
                    {
                        // The meter reads the quiet sine again (-40 dB), not a stuck 0 dB.
                        EXPECT_LT(outputs.GetValue(0), -30.0f);
                    }
                }
            }
        }
    }
}
