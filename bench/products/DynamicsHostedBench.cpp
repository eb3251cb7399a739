// brenmoor_st and the Debian lsp-plugins-vst "compressor-stereo", both at their defaults, measured side by
// side through the project's host in one run (44.1 kHz, blocks of 512). The two effects take turns block by
// block on the same signal, so load on the shared machine falls on both alike; each block is timed and the
// medians of the block times give the costs (robust against preemption). Counters:
//   brenmoor_ns, lsp_ns    median CPU time per sample of one channel;
//   ratio                  brenmoor_ns / lsp_ns (at most 1 is the goal).
// Run with --benchmark_repetitions=N to see the spread across runs.

#include "tools/vsthost/CPluginHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kBlock = 512;
constexpr float kRate = 44100.0f;
const char* const kReferencePath = "/usr/lib/vst/lsp-plugins/compressor-stereo.so";

/**
 * Eight seconds of a music-like stereo programme: plucked notes of three partials with their own decays,
 * a bass line, noise-burst percussion on the beat and a slow swell, peaking near -3 dBFS, so the
 * detectors, the hold and the gain curve all keep moving.
 */
std::vector<std::vector<float>> Programme()
{
    const auto length = static_cast<int32_t>(8.0f * kRate);
    std::vector<std::vector<float>> signal(2, std::vector<float>(static_cast<size_t>(length)));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const double notes[] = {220.0, 277.18, 329.63, 440.0, 392.0, 293.66, 246.94, 349.23};
    const auto beat = static_cast<int32_t>(0.25 * kRate);
    for (int32_t i = 0; i < length; ++i)
    {
        const double t = i / static_cast<double>(kRate);
        const int32_t step = i / beat;
        const double since = (i % beat) / static_cast<double>(kRate);
        const double f = notes[step % 8];
        const double pluck = std::exp(-6.0 * since);
        const double swell = 0.55 + 0.45 * std::sin(2.0 * M_PI * 0.2 * t);
        const double bass = 0.25 * std::sin(2.0 * M_PI * notes[(step / 4) % 8] / 4.0 * t);
        const float hit = step % 2 == 0 ? static_cast<float>(std::exp(-40.0 * since)) : 0.0f;
        for (int32_t c = 0; c < 2; ++c)
        {
            const double tone = std::sin(2.0 * M_PI * f * t + c) + 0.4 * std::sin(4.0 * M_PI * f * t) +
                                0.2 * std::sin(6.0 * M_PI * f * t + 0.5 * c);
            signal[c][i] =
                static_cast<float>(0.35 * swell * pluck * tone + bass) + 0.3f * hit * noise(random);
        }
    }
    return signal;
}

double Median(std::vector<double>& values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_HostedBrenmoorVsLsp(benchmark::State& state)
{
    CPluginHost brenmoor;
    CPluginHost reference;
    if (!brenmoor.Load(BRENMOOR_ST_PATH))
    {
        state.SkipWithError(brenmoor.Error().c_str());
        return;
    }
    if (!reference.Load(kReferencePath))
    {
        state.SkipWithError(("lsp-plugins-vst is not installed: " + reference.Error()).c_str());
        return;
    }
    CPluginHost* hosts[2] = {&brenmoor, &reference};
    for (CPluginHost* host : hosts)
    {
        host->SetSampleRate(kRate);
        host->SetBlockSize(kBlock);
        host->calls.reserve(4096);
        host->Dispatch(effMainsChanged, 0, 1);
    }
    const auto input = Programme();
    const auto length = static_cast<int32_t>(input[0].size());
    std::vector<std::vector<float>> output(2, std::vector<float>(kBlock));
    float* out[2] = {output[0].data(), output[1].data()};
    float* in[2] = {nullptr, nullptr};
    int32_t position = 0;
    std::vector<double> times[2];
    auto run = [&](CPluginHost& host)
    {
        const auto start = std::chrono::steady_clock::now();
        host.ProcessBlock(in, out, kBlock);
        benchmark::DoNotOptimize(output[0].data());
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    };
    // One pass over the programme settles both effects before anything is timed.
    for (; position + kBlock <= length; position += kBlock)
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c] = const_cast<float*>(input[c].data()) + position;
        }
        run(brenmoor);
        run(reference);
    }
    for (auto _ : state)
    {
        if (position + kBlock > length)
        {
            position = 0;
        }
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c] = const_cast<float*>(input[c].data()) + position;
        }
        position += kBlock;
        for (int32_t h = 0; h < 2; ++h)
        {
            hosts[h]->calls.clear();
            times[h].push_back(run(*hosts[h]));
        }
    }
    const double perSample = 1.0 / (2.0 * kBlock);
    const double brenmoorNs = Median(times[0]) * perSample;
    const double referenceNs = Median(times[1]) * perSample;
    state.counters["brenmoor_ns"] = brenmoorNs;
    state.counters["lsp_ns"] = referenceNs;
    state.counters["ratio"] = brenmoorNs / referenceNs;
}
} // namespace

BENCHMARK(BM_HostedBrenmoorVsLsp)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
