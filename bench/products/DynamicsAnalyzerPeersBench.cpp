// The dynamics processor and the analyzer against their peers, side by side in one process through the
// project's host at 48 kHz with matched settings:
//   brenmoor_st compressing (Up Threshold -24 dB, Up Ratio 0.25, so 4:1 above it, no knee, Peak-RMS 100 %
//     with a 10 ms window, Attack 20 ms, Release 100 ms, Auto-Gain off) against LSP's compressor-stereo
//     (downward, RMS detection with its 10 ms reactivity, attack threshold -24 dB, ratio 4, attack 20 ms,
//     release 100 ms, makeup 0 dB);
//   lumbrae_st at FFT 4096 (Precision 8, the other settings at their defaults) against LSP's
//     spectrum-analyzer-x2 with both channels analysed at its FFT of 4096 (its default).
// The contenders take turns (ours, peer, peer, ours), each turn the same signal played kPassesPerTurn
// times block by block, timed in process CPU time around the processing calls only; a pair of turns of
// each gives one ratio, and the figures are the medians of five pairs. Counters: ours_ns and peer_ns per
// stereo frame, ratio = ours / peer. Argument: the block size.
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
constexpr float kRate = 48000.0f;
/** One second of signal, played ten times a turn. */
constexpr int32_t kSignalFrames = 48000;
constexpr int32_t kPassesPerTurn = 10;
constexpr int32_t kPairs = 5;
constexpr int32_t kInstances = 8;
const char* const kLspCompressorPath = "/usr/lib/vst/lsp-plugins/compressor-stereo.so";
const char* const kLspAnalyzerPath = "/usr/lib/vst/lsp-plugins/spectrum-analyzer-x2.so";

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 != 0 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

/** Sets parameter `name` to the normalised value whose display reads closest to `target`. */
bool SetNearest(CPluginHost& host, const std::string& name, double target)
{
    const int32_t index = host.FindParameter(name);
    if (index < 0)
    {
        return false;
    }
    float best = 0.0f;
    double bestDistance = 1e300;
    for (int32_t i = 0; i <= 4000; ++i)
    {
        const float value = static_cast<float>(i) / 4000.0f;
        host.Effect()->setParameter(host.Effect(), index, value);
        const std::string display = host.ParameterDisplay(index);
        char* end = nullptr;
        const double shown = std::strtod(display.c_str(), &end);
        if (end != display.c_str() && std::fabs(shown - target) < bestDistance)
        {
            bestDistance = std::fabs(shown - target);
            best = value;
        }
    }
    host.Effect()->setParameter(host.Effect(), index, best);
    return true;
}

/** Sets parameter `name` to the first normalised value whose display starts with `wanted`. */
bool SetDisplay(CPluginHost& host, const std::string& name, const std::string& wanted)
{
    const int32_t index = host.FindParameter(name);
    for (int32_t i = 0; index >= 0 && i <= 1000; ++i)
    {
        const float value = static_cast<float>(i) / 1000.0f;
        host.Effect()->setParameter(host.Effect(), index, value);
        if (host.ParameterDisplay(index).rfind(wanted, 0) == 0)
        {
            return true;
        }
    }
    return false;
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

/** One contender: a loaded plug-in set up for the comparison, with its own output buffers. */
struct SContender
{
    CPluginHost host;
    std::vector<float> outLeft, outRight;
};

bool Prepare(benchmark::State& state, SContender& contender, const char* path, int32_t block,
             const std::function<bool(CPluginHost&)>& setup)
{
    contender.host.SetSampleRate(kRate);
    contender.host.SetBlockSize(block);
    if (!contender.host.Load(path))
    {
        state.SkipWithError((std::string(path) + ": " + contender.host.Error()).c_str());
        return false;
    }
    if (!setup(contender.host))
    {
        state.SkipWithError((std::string(path) + ": a parameter was not found").c_str());
        return false;
    }
    contender.host.Dispatch(effMainsChanged, 0, 1);
    contender.host.calls.reserve(1 << 16);
    contender.outLeft.assign(static_cast<size_t>(block), 0.0f);
    contender.outRight.assign(static_cast<size_t>(block), 0.0f);
    return true;
}

/** One turn: the signal kPassesPerTurn times, block by block; the process CPU seconds of those calls. */
double Turn(SContender& contender, std::vector<std::vector<float>>& signal, int32_t block)
{
    float* out[2] = {contender.outLeft.data(), contender.outRight.data()};
    const int32_t blocks = kSignalFrames / block;
    double spent = 0.0;
    for (int32_t pass = 0; pass < kPassesPerTurn; ++pass)
    {
        const double begin = ProcessSeconds();
        for (int32_t b = 0; b < blocks; ++b)
        {
            float* in[2] = {signal[0].data() + b * block, signal[1].data() + b * block};
            contender.host.ProcessBlock(in, out, block);
        }
        spent += ProcessSeconds() - begin;
        // What the plug-in reported to the host (automation of its outputs) is dropped between passes,
        // outside the timing, so the record never grows into an allocation.
        contender.host.calls.clear();
    }
    benchmark::DoNotOptimize(contender.outLeft.data());
    return spent;
}

/** Ours against a peer plug-in: five pairs of turns (ours, peer, peer, ours), their median figures. */
void RunAgainstPeer(benchmark::State& state, const char* ours,
                    const std::function<bool(CPluginHost&)>& setupOurs, const char* peer,
                    const std::function<bool(CPluginHost&)>& setupPeer)
{
    const auto block = static_cast<int32_t>(state.range(0));
    SContender contenders[2];
    if (!Prepare(state, contenders[0], ours, block, setupOurs) ||
        !Prepare(state, contenders[1], peer, block, setupPeer))
    {
        return;
    }
    std::vector<std::vector<float>> signal = MakeSignal();
    std::vector<double> oursNs, peerNs, ratios;
    const double frames = static_cast<double>(kSignalFrames / block * block) * kPassesPerTurn;
    for (auto _ : state)
    {
        // Warm both up (work buffers, caches, the processor's clock).
        Turn(contenders[0], signal, block);
        Turn(contenders[1], signal, block);
        for (int32_t pair = 0; pair < kPairs; ++pair)
        {
            const double a = Turn(contenders[0], signal, block);
            const double b = Turn(contenders[1], signal, block);
            const double c = Turn(contenders[1], signal, block);
            const double d = Turn(contenders[0], signal, block);
            oursNs.push_back(1e9 * (a + d) / (2.0 * frames));
            peerNs.push_back(1e9 * (b + c) / (2.0 * frames));
            ratios.push_back((a + d) / (b + c));
        }
    }
    state.counters["ours_ns"] = Median(oursNs);
    state.counters["peer_ns"] = Median(peerNs);
    state.counters["ratio"] = Median(ratios);
}

void BM_BrenmoorStVersusLSP(benchmark::State& state)
{
    RunAgainstPeer(state, BRENMOOR_ST_PATH, SetupBrenmoor, kLspCompressorPath, SetupLspCompressor);
}

void BM_LumbraeStVersusLSP(benchmark::State& state)
{
    RunAgainstPeer(state, LUMBRAE_ST_PATH, SetupLumbrae, kLspAnalyzerPath, SetupLspAnalyzer);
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
    ->Arg(512)
    ->Arg(64)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LumbraeStVersusLSP)
    ->ArgName("block")
    ->Arg(512)
    ->Arg(64)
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
