// Real-time cost of the meter deliverables (ostrel_mono, ostrel_st,
// vimbrel_ms) as a host sees it: processReplacing on a steady signal,
// including the effect's output polling and curve publishing 20 times a
// second. Counters (printed with an SI prefix):
//   cpu_s_per_audio_s      CPU time per second of audio (below 1 s: faster than real time);
//   ns_per_frame           CPU time per frame (all channels);
//   allocations_per_block  allocations on the audio thread per block once running (must be 0).
// Arguments: deliverable (0 ostrel_mono, 1 ostrel_st, 2 vimbrel_ms), sample rate, block size.

#include "testing/CAllocationScope.h"
#include "tools/vsthost/CPluginHost.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
const char* const kMeterPaths[] = {OSTREL_MONO_PATH, OSTREL_ST_PATH, VIMBREL_MS_PATH};

void BM_MeterDeliverable(benchmark::State& state)
{
    const char* path = kMeterPaths[state.range(0)];
    const auto rate = static_cast<float>(state.range(1));
    const auto block = static_cast<int32_t>(state.range(2));
    CPluginHost host;
    if (!host.Load(path))
    {
        state.SkipWithError(host.Error().c_str());
        return;
    }
    host.SetSampleRate(rate);
    host.SetBlockSize(block);
    const int32_t channels = host.Effect()->numInputs;
    // A second of audio, so the meters see a changing signal.
    const auto length = static_cast<int32_t>(rate);
    std::vector<std::vector<float>> input(static_cast<size_t>(channels), std::vector<float>(length));
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < length; ++i)
            input[c][i] = static_cast<float>(0.5 * std::sin(0.031 * (c + 1) * i) + 0.1 * std::sin(0.77 * i));
    std::vector<std::vector<float>> output(static_cast<size_t>(channels), std::vector<float>(block));
    std::vector<float*> in(static_cast<size_t>(channels));
    std::vector<float*> out(static_cast<size_t>(channels));
    for (int32_t c = 0; c < channels; ++c)
        out[c] = output[c].data();

    // The host records every call the effect makes (the outputs' automation among them); its record
    // is emptied before each block so that only the effect's own allocations are counted.
    host.calls.reserve(4096);
    host.Dispatch(effMainsChanged, 0, 1);
    int32_t position = 0;
    auto next = [&]()
    {
        if (position + block > length)
            position = 0;
        for (int32_t c = 0; c < channels; ++c)
            in[c] = input[c].data() + position;
        position += block;
        host.calls.clear();
        host.ProcessBlock(in.data(), out.data(), block);
    };
    // Past the first poll: from here on the audio thread must not allocate.
    for (int32_t i = 0; i < 4; ++i)
        next();
    int64_t allocations = 0;
    for (auto _ : state)
    {
        if (position + block > length)
            position = 0;
        for (int32_t c = 0; c < channels; ++c)
            in[c] = input[c].data() + position;
        position += block;
        host.calls.clear();
        CAllocationScope scope;
        host.ProcessBlock(in.data(), out.data(), block);
        allocations += scope.GetCount();
        benchmark::DoNotOptimize(output[0].data());
    }
    host.Dispatch(effMainsChanged, 0, 0);
    const double frames = static_cast<double>(state.iterations()) * block;
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(frames / rate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_block"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
} // namespace

BENCHMARK(BM_MeterDeliverable)
    ->ArgNames({"deliverable", "rate", "block"})
    ->ArgsProduct({{0, 1, 2}, {44100, 96000}, {64, 512}});
