// Cost per sample of a plug-in seen through the host's processReplacing call,
// at the block sizes hosts use.

#include "tools/vsthost/CPluginHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Loads the effect and prepares one sine block outside the timed loop, then times repeated
// processing of that block.
static void BM_TestEffectProcessReplacing(benchmark::State& state)
{
    CPluginHost host;
    if (!host.Load(TEST_EFFECT_PATH))
    {
        state.SkipWithError(host.Error().c_str());
        return;
    }
    const auto frames = static_cast<int32_t>(state.range(0));
    // The block size is set while the effect is still suspended, before effMainsChanged resumes
    // it.
    host.SetBlockSize(frames);
    host.Dispatch(effMainsChanged, 0, 1);
    std::vector<float> left(frames), right(frames), outLeft(frames), outRight(frames);
    // At 0.01 radians a sample, 64 frames span about a tenth of a cycle and 4096 about 6.5.
    for (int32_t i = 0; i < frames; ++i)
        left[i] = right[i] = std::sin(0.01f * static_cast<float>(i));
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    for (auto _ : state)
    {
        host.ProcessBlock(in, out, frames);
        benchmark::DoNotOptimize(outLeft.data());
    }
    // A stereo frame counts as one item, not two.
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_TestEffectProcessReplacing)->Arg(64)->Arg(512)->Arg(4096);
