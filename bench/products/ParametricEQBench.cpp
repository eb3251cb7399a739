// Real-time cost of the mid/side parametric equalizer, driven through
// IDSPModule::Process with interleaved host buffers and per-block parameter
// sources, as the effect drives it. Counters (printed in seconds with an SI prefix):
//   cpu_s_per_audio_s  CPU time spent per second of stereo audio (below 1 s: faster than real time);
//   ns_per_frame       CPU time per stereo frame.
// Arguments: configuration (0 defaults; 1 five bands and both shelves on both
// channels with Non Linear 50 %; 2 the same oversampled; 3 the same with every
// band frequency moving), sample rate, block size.

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "params/IParamInfoList.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "products/parametric_eq/CParametricEQPlugin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
enum EConfiguration : int64_t
{
    Defaults = 0,
    BandsShelvesNonLinear = 1,
    Oversampled = 2,
    AutomatedFrequencies = 3
};

int32_t IndexOf(const IDSPModule& module, const std::string& name)
{
    const IParamInfoList& inputs = module.GetInputParameters();
    for (int32_t i = 0; i < inputs.GetCount(); ++i)
    {
        if (name == inputs.GetAt(i)->GetName())
        {
            return i;
        }
    }
    return -1;
}

/** Vector 0: the configuration's values; vector 1 (automated only): the frequency steps per sample. */
CValueVectorSet MakeSources(const IDSPModule& module, int64_t configuration)
{
    const IParamInfoList& inputs = module.GetInputParameters();
    const int32_t count = inputs.GetCount();
    const bool automated = configuration == AutomatedFrequencies;
    CValueVectorSet sources(automated ? 2 : 1, count);
    CFloatArray& values = sources.GetVector(0);
    for (int32_t i = 0; i < count; ++i)
    {
        values[i] = inputs.GetAt(i)->GetDefault();
        if (automated)
        {
            sources.GetVector(1)[i] = 0.0f;
        }
    }
    if (configuration == Defaults)
    {
        return sources;
    }
    values[IndexOf(module, "Non Linear")] = 50.0f;
    values[IndexOf(module, "Oversample")] = configuration >= Oversampled ? 1.0f : 0.0f;
    for (const char* channel : {" (M)", " (S)"})
    {
        const std::string suffix(channel);
        values[IndexOf(module, "Low Active" + suffix)] = 1.0f;
        values[IndexOf(module, "Low Gain" + suffix)] = 4.0f;
        values[IndexOf(module, "High Active" + suffix)] = 1.0f;
        values[IndexOf(module, "High Gain" + suffix)] = -3.0f;
        for (int band = 1; band <= 5; ++band)
        {
            const std::string n = std::to_string(band);
            values[IndexOf(module, "Band " + n + " Active" + suffix)] = 1.0f;
            values[IndexOf(module, "Gain " + n + suffix)] = band % 2 != 0 ? 5.0f : -5.0f;
            if (automated)
            {
                sources.GetVector(1)[IndexOf(module, "Freq " + n + suffix)] =
                    0.25f * static_cast<float>(band);
            }
        }
    }
    return sources;
}

void BM_MidSideParametricEQ(benchmark::State& state)
{
    const int64_t configuration = state.range(0);
    const double rate = static_cast<double>(state.range(1));
    const auto block = static_cast<int32_t>(state.range(2));

    CParametricEQPlugin plugin;
    plugin.Initialize(44100.0, nullptr, true);
    const CValueVectorSet sources = MakeSources(plugin, configuration);
    // A resume at the host's rate, as the effect does it.
    plugin.Initialize(rate, nullptr, false);
    plugin.SetParameters(*sources.GetAt(0));

    std::vector<float> input(2 * static_cast<size_t>(block));
    for (int32_t i = 0; i < block; ++i)
    {
        const auto t = static_cast<float>(i);
        input[2 * i] = 0.5f * std::sin(0.031f * t) + 0.2f * std::sin(0.57f * t);
        input[2 * i + 1] = 0.4f * std::sin(0.043f * t) - 0.25f * std::sin(0.91f * t);
    }
    std::vector<float> output(input.size());
    CStridedChannelView inViews[2] = {CStridedChannelView(input.data(), 0, 2 * block, 2),
                                      CStridedChannelView(input.data(), 1, 2 * block, 2)};
    CStridedChannelView outViews[2] = {CStridedChannelView(output.data(), 0, 2 * block, 2),
                                       CStridedChannelView(output.data(), 1, 2 * block, 2)};
    CAudioChannelArray inputs(inViews, false, 2);
    CAudioChannelArray outputs(outViews, false, 2);

    // The first block grows the work buffers; the measured ones allocate nothing.
    plugin.ResetSilenceCounter();
    plugin.Process(inputs, outputs, block, &sources);
    for (auto _ : state)
    {
        plugin.ResetSilenceCounter();
        plugin.Process(inputs, outputs, block, &sources);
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

BENCHMARK(BM_MidSideParametricEQ)
    ->ArgNames({"config", "rate", "block"})
    ->ArgsProduct({{Defaults, BandsShelvesNonLinear, Oversampled, AutomatedFrequencies},
                   {44100, 96000},
                   {64, 512}});
