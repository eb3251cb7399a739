// The mid/side equalizer against LSP's para-equalizer-x16-ms, side by side
// through the project's host: seven filters on mid and on side (quadrell_ms:
// both shelves and the five bands; LSP: seven bells), 44.1 kHz. The two
// plug-ins run alternately, batch by batch, on the same blocks, so both see
// the same machine load. LSP comes from Debian's lsp-plugins-vst
// (bench/compare-lsp.sh installs it); without it the benchmark is skipped.
// Counters: quadrell_ns and lsp_ns per stereo frame (thread CPU time, median batch), ratio
// = quadrell / LSP. Arguments: signal (0 the same on both channels, 1
// independent), block size, oversampling (quadrell only; LSP has none).

#include "bench/PeerComparison.h"
#include "tools/vsthost/CPluginHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using peers::SetDisplay;
using peers::ThreadSeconds;

bool SetNearest(CPluginHost& host, const std::string& name, double target)
{
    return peers::SetNearest(host, name, target, 2000);
}

bool SetupQuadrell(CPluginHost& host, bool oversampling)
{
    bool ok = SetNearest(host, "Oversample", oversampling ? 1.0 : 0.0);
    for (const char* channel : {" (M)", " (S)"})
    {
        const std::string suffix(channel);
        ok = ok && SetNearest(host, "Low Active" + suffix, 1.0) &&
             SetNearest(host, "Low Gain" + suffix, 4.0) && SetNearest(host, "High Active" + suffix, 1.0) &&
             SetNearest(host, "High Gain" + suffix, -3.0);
        for (int band = 1; band <= 5; ++band)
        {
            const std::string n = std::to_string(band);
            ok = ok && SetNearest(host, "Band " + n + " Active" + suffix, 1.0) &&
                 SetNearest(host, "Gain " + n + suffix, band % 2 != 0 ? 5.0 : -5.0);
        }
    }
    return ok;
}

bool SetupLSP(CPluginHost& host)
{
    bool ok = true;
    const double gains[7] = {4.0, 5.0, -5.0, 5.0, -5.0, 5.0, -3.0};
    const double frequencies[7] = {100.0, 200.0, 400.0, 800.0, 1600.0, 3200.0, 7000.0};
    for (const char* channel : {"m", "s"})
    {
        for (int k = 0; k < 7; ++k)
        {
            const std::string n = std::string(channel) + "_" + std::to_string(k);
            ok = ok && SetDisplay(host, "ft" + n, "Bell") && SetNearest(host, "g" + n, gains[k]) &&
                 SetNearest(host, "f" + n, frequencies[k]);
        }
    }
    return ok;
}

/** Two seconds of pink-ish noise per channel; the right channel equals the left one when `same`. */
std::vector<float> MakeSignal(bool same, int32_t frames, int32_t channel)
{
    std::vector<float> signal(static_cast<size_t>(frames));
    uint32_t seed = channel == 0 || same ? 12345u : 67890u;
    double low = 0.0;
    for (int32_t i = 0; i < frames; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double white = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
        low = 0.97 * low + 0.03 * white;
        signal[static_cast<size_t>(i)] = static_cast<float>(0.5 * white + 2.0 * low);
    }
    return signal;
}

void BM_QuadrellVersusLSP(benchmark::State& state)
{
    const bool same = state.range(0) == 0;
    const auto block = static_cast<int32_t>(state.range(1));
    const bool oversampling = state.range(2) != 0;

    CPluginHost hosts[2];
    const char* paths[2] = {QUADRELL_MS_PATH, LSP_EQ_PATH};
    for (int p = 0; p < 2; ++p)
    {
        if (!hosts[p].Load(paths[p]))
        {
            state.SkipWithError((std::string(paths[p]) + ": " + hosts[p].Error()).c_str());
            return;
        }
        hosts[p].SetSampleRate(44100.0f);
        hosts[p].SetBlockSize(block);
        hosts[p].Dispatch(effMainsChanged, 0, 1);
    }
    if (!SetupQuadrell(hosts[0], oversampling) || !SetupLSP(hosts[1]))
    {
        state.SkipWithError("a parameter was not found");
        return;
    }

    const int32_t frames = 2 * 44100 / block * block;
    const std::vector<float> left = MakeSignal(same, frames, 0);
    const std::vector<float> right = MakeSignal(same, frames, 1);
    std::vector<float> outLeft(static_cast<size_t>(block)), outRight(static_cast<size_t>(block));
    float* out[2] = {outLeft.data(), outRight.data()};

    // Batches of about 4096 frames, so the clock reads cost nothing measurable.
    const int32_t batch = block >= 4096 ? 1 : 4096 / block;
    int32_t position = 0;
    // Each batch's time, per equalizer: their medians are the figures, so a
    // batch that another process on the machine slowed down does not count.
    std::vector<double> times[2];
    auto run = [&](CPluginHost& host, int32_t start)
    {
        for (int32_t b = 0; b < batch; ++b)
        {
            const int32_t at = (start + b * block) % frames;
            float* in[2] = {const_cast<float*>(left.data() + at), const_cast<float*>(right.data() + at)};
            host.ProcessBlock(in, out, block);
            benchmark::DoNotOptimize(outLeft.data());
        }
    };
    // Warm both up (work buffers, caches).
    run(hosts[0], 0);
    run(hosts[1], 0);
    for (auto _ : state)
    {
        double iteration = 0.0;
        for (int p = 0; p < 2; ++p)
        {
            const double begin = ThreadSeconds();
            run(hosts[p], position);
            const double spent = ThreadSeconds() - begin;
            times[p].push_back(spent);
            iteration += spent;
        }
        position = (position + batch * block) % frames;
        state.SetIterationTime(iteration);
    }
    double median[2] = {0.0, 0.0};
    for (int p = 0; p < 2; ++p)
    {
        std::vector<double>& t = times[p];
        if (!t.empty())
        {
            std::nth_element(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2), t.end());
            median[p] = t[t.size() / 2] / (static_cast<double>(batch) * block);
        }
    }
    state.counters["quadrell_ns"] = 1e9 * median[0];
    state.counters["lsp_ns"] = 1e9 * median[1];
    state.counters["ratio"] = median[1] > 0.0 ? median[0] / median[1] : 0.0;
}
} // namespace

BENCHMARK(BM_QuadrellVersusLSP)
    ->ArgNames({"independent", "block", "oversampling"})
    ->Args({0, 512, 0})
    ->Args({1, 512, 0})
    ->Args({0, 32, 0})
    ->Args({1, 32, 0})
    ->Args({0, 512, 1})
    ->Args({1, 512, 1})
    ->UseManualTime()
    ->MinTime(0.5);
