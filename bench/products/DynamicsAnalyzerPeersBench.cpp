// The dynamics processor and the analyzer against their peers, side by side in one process through the
// project's host at 48 kHz with matched settings:
//   brenmoor_st compressing (Up Threshold -24 dB, Up Ratio 0.25, so 4:1 above it, no knee, Peak-RMS 100 %
//     with a 10 ms window, Attack 20 ms, Release 100 ms, Auto-Gain off) against LSP's compressor-stereo
//     (downward, RMS detection with its 10 ms reactivity, attack threshold -24 dB, ratio 4, attack 20 ms,
//     release 100 ms, makeup 0 dB);
//   lumbrae_st at FFT 4096 (Precision 8, the other settings at their defaults) against LSP's
//     spectrum-analyzer-x2 with both channels analysed at its FFT of 4096 (its default).
// The contenders take turns (ours, peer, peer, ours), each turn the same second of signal played
// over 120 seconds of audio block by block, timed in process CPU time around the processing calls only; a
// pair of turns of each gives one ratio, and the figures are the medians of five pairs. Counters: ours_ns and
// peer_ns per stereo frame, ratio = ours / peer. Argument: the block size.
//
// BM_BrenmoorStCreation and BM_LspCompressorStereoCreation (sample rate): resident memory per instance
// and the time from creating an instance to the end of its first block. Each iteration creates kInstances
// instances beside one kept alive (so the library is loaded and its shared tables built), each through
// the host's usual sequence (entry, open, rate, block size, resume, a first block of 512), then plays two
// seconds through each. Counters: first_block_ms, the median time from entry to the end of the first
// block; resident_mb, the growth of the process's resident memory divided by the instances;
// library_and_first_ms and library_and_first_mb, the same for the first instance, which loads the library.
//
// The peers come from Debian's lsp-plugins-vst (bench/compare-lsp.sh installs it); a benchmark whose peer
// is missing is skipped. CI never runs these.

#include "bench/PeerComparison.h"
#include "tools/vsthost/CPluginHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using peers::Median;
using peers::SetNearest;

constexpr float kRate = 48000.0f;
/** One second of signal, played over and over a turn; each pass timed on its own. */
constexpr peers::STurnPlan kPlan = {48000, true, true};
constexpr int32_t kSignalFrames = kPlan.signalFrames;
constexpr int32_t kInstances = 8;
const char* const kLspCompressorPath = "/usr/lib/vst/lsp-plugins/compressor-stereo.so";
const char* const kLspAnalyzerPath = "/usr/lib/vst/lsp-plugins/spectrum-analyzer-x2.so";

bool SetDisplay(CPluginHost& host, const std::string& name, const std::string& wanted)
{
    return peers::SetDisplay(host, name, wanted, peers::EDisplayMatch::Prefix);
}

bool SetupBrenmoor(CPluginHost& host)
{
    return SetNearest(host, "Up Threshold", -24.0) && SetNearest(host, "Up Ratio", 0.25) &&
           SetNearest(host, "Up Knee", 0.0) && SetNearest(host, "Peak-RMS", 100.0) &&
           SetNearest(host, "RMS average", 10.0) && SetNearest(host, "Attack", 20.0) &&
           SetNearest(host, "Release", 100.0) && SetNearest(host, "Auto-Gain", 0.0);
}

bool SetupLspCompressor(CPluginHost& host)
{
    return SetDisplay(host, "cm", "Down") && SetDisplay(host, "scm", "RMS") &&
           SetNearest(host, "al", -24.0) && SetNearest(host, "cr", 4.0) && SetNearest(host, "at", 20.0) &&
           SetNearest(host, "rt", 100.0) && SetNearest(host, "mk", 0.0) && SetNearest(host, "scr", 10.0);
}

bool SetupLumbrae(CPluginHost& host)
{
    return SetNearest(host, "Precision", 8.0);
}

bool SetupLspAnalyzer(CPluginHost& host)
{
    return SetDisplay(host, "on_0", "on") && SetDisplay(host, "on_1", "on") &&
           SetDisplay(host, "tol", "4096");
}

/**
 * Noise on two independent channels whose level swells between about -40 and -6 dBFS twice a second, so
 * a compressor keeps moving between rest and gain reduction.
 */
std::vector<std::vector<float>> MakeSignal()
{
    std::vector<std::vector<float>> signal(2, std::vector<float>(kSignalFrames));
    for (int32_t channel = 0; channel < 2; ++channel)
    {
        uint32_t seed = channel == 0 ? 12345u : 67890u;
        double low = 0.0;
        for (int32_t i = 0; i < kSignalFrames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const double white = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
            low = 0.97 * low + 0.03 * white;
            const double swell =
                std::pow(10.0, (-23.0 + 17.0 * std::sin(2.0 * M_PI * 2.0 * i / kRate)) / 20.0);
            signal[channel][i] = static_cast<float>(swell * (white + 4.0 * low));
        }
    }
    return signal;
}

void BM_BrenmoorStVersusLSP(benchmark::State& state)
{
    peers::RunAgainstPeer(state, BRENMOOR_ST_PATH, SetupBrenmoor, kLspCompressorPath, SetupLspCompressor,
                          MakeSignal(), kPlan);
}

void BM_LumbraeStVersusLSP(benchmark::State& state)
{
    peers::RunAgainstPeer(state, LUMBRAE_ST_PATH, SetupLumbrae, kLspAnalyzerPath, SetupLspAnalyzer,
                          MakeSignal(), kPlan);
}

double ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
        {
            resident = 0;
        }
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

/** Entry, open, rate, block size, resume and a first block; the wall-clock seconds it took. */
double Create(CPluginHost& host, const char* path, float rate, std::vector<std::vector<float>>& signal,
              std::vector<float>& scratch)
{
    const auto begin = std::chrono::steady_clock::now();
    host.SetSampleRate(rate);
    host.SetBlockSize(512);
    if (!host.Load(path))
    {
        return -1.0;
    }
    host.Dispatch(effMainsChanged, 0, 1);
    float* in[2] = {signal[0].data(), signal[1].data()};
    float* out[2] = {scratch.data(), scratch.data() + 512};
    host.ProcessBlock(in, out, 512);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void MeasureCreation(benchmark::State& state, const char* path)
{
    const auto rate = static_cast<float>(state.range(0));
    std::vector<std::vector<float>> signal = MakeSignal();
    std::vector<float> scratch(1024);
    CPluginHost resident;
    const double start = ResidentBytes();
    const double firstSeconds = Create(resident, path, rate, signal, scratch);
    if (firstSeconds < 0.0)
    {
        state.SkipWithError((std::string(path) + ": " + resident.Error()).c_str());
        return;
    }
    state.counters["library_and_first_ms"] = 1e3 * firstSeconds;
    state.counters["library_and_first_mb"] = (ResidentBytes() - start) / (1024.0 * 1024.0);
    std::vector<double> times;
    std::vector<double> growth;
    for (auto _ : state)
    {
        const double before = ResidentBytes();
        std::vector<std::unique_ptr<CPluginHost>> hosts;
        for (int32_t k = 0; k < kInstances; ++k)
        {
            hosts.push_back(std::make_unique<CPluginHost>());
            times.push_back(Create(*hosts.back(), path, rate, signal, scratch));
        }
        // Two seconds through each, so storage that fills as it runs is resident too.
        const auto blocks = static_cast<int32_t>(2.0f * rate / 512.0f);
        for (auto& host : hosts)
        {
            for (int32_t b = 0; b < blocks; ++b)
            {
                const int32_t at = b * 512 % (kSignalFrames - 512);
                float* in[2] = {signal[0].data() + at, signal[1].data() + at};
                float* out[2] = {scratch.data(), scratch.data() + 512};
                host->ProcessBlock(in, out, 512);
            }
            host->calls.clear();
        }
        growth.push_back((ResidentBytes() - before) / kInstances);
    }
    state.counters["first_block_ms"] = 1e3 * Median(times);
    state.counters["resident_mb"] = Median(growth) / (1024.0 * 1024.0);
}

void BM_BrenmoorStCreation(benchmark::State& state)
{
    MeasureCreation(state, BRENMOOR_ST_PATH);
}

void BM_LspCompressorStereoCreation(benchmark::State& state)
{
    MeasureCreation(state, kLspCompressorPath);
}
} // namespace

BENCHMARK(BM_BrenmoorStVersusLSP)
    ->ArgName("block")
    ->ArgsProduct({peers::kPeerBlocks})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LumbraeStVersusLSP)
    ->ArgName("block")
    ->ArgsProduct({peers::kPeerBlocks})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrenmoorStCreation)
    ->ArgName("rate")
    ->Arg(48000)
    ->Arg(192000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LspCompressorStereoCreation)
    ->ArgName("rate")
    ->Arg(48000)
    ->Arg(192000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
