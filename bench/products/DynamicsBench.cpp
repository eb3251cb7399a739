// Real-time cost of the dynamics modules, driven through IDSPModule::Process
// as the effect drives them (separate channel buffers, one parameter vector
// per block). Counters (printed in seconds with an SI prefix):
//   ns_per_channel_sample  CPU time per sample of one channel;
//   cpu_s_per_audio_s      CPU time per second of audio of all channels.
// Steady-state processing allocates nothing (the dynamics tests count it).
//
// BM_StereoDynamics    arguments: filters (0 off, 1 both filters on), oversampling stages, sample rate.
// BM_MonoDynamics      the same for the one-channel module.
// BM_DynamicsProgram   argument: factory program index (stereo, 44.1 kHz): finds the heaviest program.
// BM_HostedLspCompressorStereo  the Debian lsp-plugins-vst "compressor-stereo" at its defaults through the
//                      project's host, as a reference for the stereo module at its defaults.

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "params/IParamInfoList.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/dynamics/CDynamicsModule.h"
#include "products/dynamics/CMonoDynamicsModule.h"
#include "tools/vsthost/CPluginHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t kBlock = 512;

CValueVectorSet DefaultSources(const IDSPModule& module)
{
    const IParamInfoList& inputs = module.GetInputParameters();
    CValueVectorSet sources(1, inputs.GetCount());
    for (int32_t i = 0; i < inputs.GetCount(); ++i)
    {
        sources.GetVector(0)[i] = inputs.GetAt(i)->GetDefault();
    }
    return sources;
}

/** Music-like test input: two partials and a slow tremolo, so the detectors keep moving. */
std::vector<std::vector<float>> Signal(int32_t channels)
{
    std::vector<std::vector<float>> signal(channels, std::vector<float>(kBlock));
    for (int32_t c = 0; c < channels; ++c)
    {
        for (int32_t i = 0; i < kBlock; ++i)
        {
            const auto t = static_cast<float>(i);
            signal[c][i] = (0.5f + 0.4f * std::sin(0.003f * t)) *
                           (0.6f * std::sin(0.031f * t + c) + 0.3f * std::sin(0.57f * t));
        }
    }
    return signal;
}

void Measure(benchmark::State& state, IDSPModule& module, const CValueVectorSet& sources, double rate,
             int32_t channels)
{
    auto input = Signal(channels);
    std::vector<std::vector<float>> output(channels, std::vector<float>(kBlock));
    std::vector<CStridedChannelView> inViews;
    std::vector<CStridedChannelView> outViews;
    for (int32_t c = 0; c < channels; ++c)
    {
        inViews.emplace_back(input[c].data(), 0, kBlock);
        outViews.emplace_back(output[c].data(), 0, kBlock);
    }
    CAudioChannelArray inputs(inViews.data(), false, channels);
    CAudioChannelArray outputs(outViews.data(), false, channels);
    module.Process(inputs, outputs, kBlock, &sources);
    for (auto _ : state)
    {
        module.Process(inputs, outputs, kBlock, &sources);
        benchmark::DoNotOptimize(output[0].data());
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.counters["ns_per_channel_sample"] =
        benchmark::Counter(frames * channels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(frames / rate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class TModule> void RunConfigured(benchmark::State& state, int32_t channels)
{
    const bool filters = state.range(0) != 0;
    const auto stages = static_cast<float>(state.range(1));
    const double rate = static_cast<double>(state.range(2));
    TModule module;
    module.Initialize(rate, nullptr, true);
    CValueVectorSet sources = DefaultSources(module);
    sources.GetVector(0)[DynOversampling] = stages;
    if (filters)
    {
        sources.GetVector(0)[DynFilterOn] = 1.0f;
        sources.GetVector(0)[DynLowCut] = 40.0f;
        sources.GetVector(0)[DynHighCut] = 16000.0f;
        sources.GetVector(0)[DynSCFilterOn] = 1.0f;
        sources.GetVector(0)[DynSCLowCut] = 100.0f;
        sources.GetVector(0)[DynSCHighCut] = 5000.0f;
    }
    Measure(state, module, sources, rate, channels);
}

void BM_StereoDynamics(benchmark::State& state)
{
    RunConfigured<CDynamicsModule>(state, 2);
}

void BM_MonoDynamics(benchmark::State& state)
{
    RunConfigured<CMonoDynamicsModule>(state, 1);
}

void BM_DynamicsProgram(benchmark::State& state)
{
    CDynamicsModule module;
    module.Initialize(44100.0, nullptr, true);
    const IPreset* program = module.GetPresets().GetAt(static_cast<int32_t>(state.range(0)));
    state.SetLabel(program->GetName());
    CValueVectorSet sources(1, CDynamicsModule::kInputCount);
    for (int32_t i = 0; i < CDynamicsModule::kInputCount; ++i)
    {
        sources.GetVector(0)[i] = program->GetValues().GetValue(i);
    }
    Measure(state, module, sources, 44100.0, 2);
}

void BM_HostedLspCompressorStereo(benchmark::State& state)
{
    CPluginHost host;
    if (!host.Load("/usr/lib/vst/lsp-plugins/compressor-stereo.so"))
    {
        state.SkipWithError(("lsp-plugins-vst is not installed: " + host.Error()).c_str());
        return;
    }
    const double rate = static_cast<double>(state.range(0));
    host.SetSampleRate(static_cast<float>(rate));
    host.SetBlockSize(kBlock);
    host.Dispatch(effMainsChanged, 0, 1);
    auto input = Signal(2);
    std::vector<float> outLeft(kBlock);
    std::vector<float> outRight(kBlock);
    float* in[2] = {input[0].data(), input[1].data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    host.ProcessBlock(in, out, kBlock);
    for (auto _ : state)
    {
        host.ProcessBlock(in, out, kBlock);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.counters["ns_per_channel_sample"] =
        benchmark::Counter(frames * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(frames / rate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_StereoDynamics)
    ->ArgNames({"filters", "stages", "rate"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {44100, 96000}});
BENCHMARK(BM_MonoDynamics)
    ->ArgNames({"filters", "stages", "rate"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {44100, 96000}});
BENCHMARK(BM_DynamicsProgram)->ArgName("program")->DenseRange(0, 26);
BENCHMARK(BM_HostedLspCompressorStereo)->ArgName("rate")->Arg(44100)->Arg(96000);
