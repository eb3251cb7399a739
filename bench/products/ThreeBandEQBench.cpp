// Real-time cost of the mid/side three-band equalizer, driven through
// IDSPModule::Process (the host's replacing call) or ProcessAccumulating (the
// adding call) with interleaved host buffers and per-block parameter sources.
// Counters (printed in seconds with an SI prefix):
//   cpu_s_per_audio_s  CPU time spent per second of stereo audio (below 1 s: faster than real time);
//   ns_per_frame       CPU time per stereo frame.
// Arguments: configuration (0 static: "Center Bass", both channels' bands
// active; 1 automated: the same with the mid and side frequencies moving every
// sample, so every filter is redesigned per sample), sample rate, block size,
// form (0 replacing, 1 adding).

#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "params/IParamInfoList.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/three_band_eq/CThreeBandEQPlugin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
enum EConfiguration : int64_t
{
    Static = 0,
    AutomatedFrequencies = 1
};

/** Vector 0: "Center Bass"; vector 1 (automated only): the frequency steps per sample. */
CValueVectorSet MakeSources(const IDSPModule& module, int64_t configuration)
{
    const IParamInfoList& inputs = module.GetInputParameters();
    const int32_t count = inputs.GetCount();
    const bool automated = configuration == AutomatedFrequencies;
    CValueVectorSet sources(automated ? 2 : 1, count);
    const IPresetList& presets = module.GetPresets();
    for (int32_t p = 0; p < presets.GetCount(); ++p)
    {
        if (std::strcmp(presets.GetAt(p)->GetName(), "Center Bass") == 0)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                sources.GetVector(0)[i] = presets.GetAt(p)->GetValues().GetValue(i);
            }
        }
    }
    if (automated)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const bool frequency = std::strncmp(inputs.GetAt(i)->GetName(), "Frequency", 9) == 0;
            sources.GetVector(1)[i] = frequency ? 0.5f : 0.0f;
        }
    }
    return sources;
}

void BM_MidSideThreeBandEQ(benchmark::State& state)
{
    const int64_t configuration = state.range(0);
    const double rate = static_cast<double>(state.range(1));
    const auto block = static_cast<int32_t>(state.range(2));
    const bool adding = state.range(3) != 0;

    CThreeBandEQPlugin plugin;
    plugin.Initialize(rate, nullptr, true);
    plugin.SetMaxBlockSize(block);
    const CValueVectorSet sources = MakeSources(plugin, configuration);
    plugin.SetParameters(*sources.GetAt(0));

    std::vector<float> input(2 * static_cast<size_t>(block));
    for (int32_t i = 0; i < block; ++i)
    {
        const auto t = static_cast<float>(i);
        input[2 * i] = 0.5f * std::sin(0.031f * t) + 0.2f * std::sin(0.57f * t);
        input[2 * i + 1] = 0.4f * std::sin(0.043f * t) - 0.25f * std::sin(0.91f * t);
    }
    std::vector<float> output(input.size(), 0.0f);
    CStridedChannelView inViews[2] = {CStridedChannelView(input.data(), 0, 2 * block, 2),
                                      CStridedChannelView(input.data(), 1, 2 * block, 2)};
    CStridedChannelView outViews[2] = {CStridedChannelView(output.data(), 0, 2 * block, 2),
                                       CStridedChannelView(output.data(), 1, 2 * block, 2)};
    CAudioChannelArray inputs(inViews, false, 2);
    CAudioChannelArray outputs(outViews, false, 2);

    for (auto _ : state)
    {
        plugin.ResetSilenceCounter();
        if (adding)
        {
            // The host's adding call; the sum only grows linearly, far from overflow in any run.
            plugin.ProcessAccumulating(inputs, outputs, block, &sources);
        }
        else
        {
            plugin.Process(inputs, outputs, block, &sources);
        }
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * block;
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(frames / rate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_MidSideThreeBandEQ)
    ->ArgNames({"config", "rate", "block", "adding"})
    ->ArgsProduct({{Static, AutomatedFrequencies}, {44100, 96000}, {64, 512}, {0, 1}});
