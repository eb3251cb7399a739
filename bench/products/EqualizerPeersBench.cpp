// The equalizers against their peers, side by side in one process through the
// project's host, on the same noise at 48 kHz with matched settings:
//   ternvale_st (Low +4, Mid -3, High +2 dB at the default 500 Hz and one octave) against DPF's 3BandEQ
//     (the same gains, its crossovers at ternvale's shelf frequencies, 354 and 707 Hz);
//   quadrell_st (both shelves and the five bands on, one setting for both channels) against LSP's
//     para-equalizer-x16-stereo (seven bells, IIR);
//   quadrell_ms (the same seven on mid and on side) against LSP's para-equalizer-x16-ms (seven bells on
//     each);
//   plessan_ms (seven of the nine bands moved on mid and on side) against this machine's multiply-add
//     limit: eight-lane fused multiply-adds on registers (AVX2 with FMA), counted per second.
// The contenders take turns (ours, peer, peer, ours), each turn 120 seconds of audio block by
// block, timed in process CPU time around the processing calls only; a pair of turns of each gives one
// ratio, and the figures are the medians of five pairs. Counters: ours_ns and peer_ns per stereo frame
// (plessan: multiply-adds per second, the filter's taps x frames x channels), ratio = ours / peer
// (plessan: plessan / limit, the share of the limit it reaches). Arguments: block size, and for the
// equalizers whether the channels carry independent noise (1) or the same (0).
//
// The peers come from Debian's lsp-plugins-vst and dpf-plugins-vst (bench/compare-peers.sh installs
// them); a benchmark whose peer is missing is skipped. CI never runs these.

#include "bench/PeerComparison.h"
#include "tools/vsthost/CPluginHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <immintrin.h>
#include <string>
#include <vector>

namespace
{
using peers::Median;
using peers::ProcessSeconds;
using peers::SContender;
using peers::SetDisplay;
using peers::SetNearest;

/** Half a second of signal, played over and over a turn: it stays in the caches for both contenders. */
constexpr peers::STurnPlan kPlan = {24000, false, false};
constexpr int32_t kSignalFrames = kPlan.signalFrames;
constexpr int32_t kPairs = 5;

// Quadrell's seven sections and LSP's seven bells: low shelf +4 dB at 100 Hz, bands of +-5 dB at 200 Hz
// to 3.2 kHz, high shelf -3 dB at 7 kHz.
constexpr double kBellGains[7] = {4.0, 5.0, -5.0, 5.0, -5.0, 5.0, -3.0};
constexpr double kBellFrequencies[7] = {100.0, 200.0, 400.0, 800.0, 1600.0, 3200.0, 7000.0};

bool SetupQuadrell(CPluginHost& host, const std::vector<std::string>& suffixes)
{
    bool ok = true;
    for (const std::string& suffix : suffixes)
    {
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

/** LSP's bells on the channels named by `prefixes` ("" for the stereo edition's one set, "m", "s"). */
bool SetupLSP(CPluginHost& host, const std::vector<std::string>& prefixes)
{
    bool ok = true;
    for (const std::string& prefix : prefixes)
    {
        for (int k = 0; k < 7; ++k)
        {
            const std::string n = prefix + "_" + std::to_string(k);
            ok = ok && SetDisplay(host, "ft" + n, "Bell") && SetNearest(host, "g" + n, kBellGains[k]) &&
                 SetNearest(host, "f" + n, kBellFrequencies[k]);
        }
    }
    return ok;
}

bool SetupTernvale(CPluginHost& host)
{
    return SetNearest(host, "Low", 4.0) && SetNearest(host, "Mid", -3.0) && SetNearest(host, "High", 2.0);
}

bool SetupThreeBandEQ(CPluginHost& host)
{
    return SetNearest(host, "Low", 4.0) && SetNearest(host, "Mid", -3.0) && SetNearest(host, "High", 2.0) &&
           SetNearest(host, "Low-Mid Freq", 500.0 * std::exp2(-0.5)) &&
           SetNearest(host, "Mid-High Freq", 500.0 * std::exp2(0.5));
}

/** Seven of plessan's nine bands moved (86 Hz to 5.5 kHz) on mid and on side. */
bool SetupPlessan(CPluginHost& host)
{
    const char* bands[7] = {"86 Hz", "172 Hz", "344 Hz", "688 Hz", "1.4 kHz", "2.8 kHz", "5.5 kHz"};
    bool ok = true;
    for (const char* channel : {" (M)", " (S)"})
    {
        for (int k = 0; k < 7; ++k)
        {
            ok = ok && SetNearest(host, std::string(bands[k]) + channel, k % 2 == 0 ? 6.0 : -6.0);
        }
    }
    return ok;
}

/** Noise with a low-passed part, on two channels; the right channel is the left one unless `independent`. */
std::vector<std::vector<float>> MakeSignal(bool independent)
{
    std::vector<std::vector<float>> signal(2, std::vector<float>(kSignalFrames));
    for (int32_t channel = 0; channel < 2; ++channel)
    {
        uint32_t seed = channel == 0 || !independent ? 12345u : 67890u;
        double low = 0.0;
        for (int32_t i = 0; i < kSignalFrames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const double white = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
            low = 0.97 * low + 0.03 * white;
            signal[channel][i] = static_cast<float>(0.5 * white + 2.0 * low);
        }
    }
    return signal;
}

/** Ours against a peer plug-in; state.range(1) says whether the channels carry independent noise. */
void RunAgainstPeer(benchmark::State& state, const char* ours, const peers::Setup& setupOurs,
                    const char* peer, const peers::Setup& setupPeer)
{
    peers::RunAgainstPeer(state, ours, setupOurs, peer, setupPeer, MakeSignal(state.range(1) != 0), kPlan);
}

void BM_TernvaleStVersusThreeBandEQ(benchmark::State& state)
{
    RunAgainstPeer(state, TERNVALE_ST_PATH, SetupTernvale, DPF_THREE_BAND_EQ_PATH, SetupThreeBandEQ);
}

void BM_QuadrellStVersusLSP(benchmark::State& state)
{
    RunAgainstPeer(
        state, QUADRELL_ST_PATH, [](CPluginHost& host) { return SetupQuadrell(host, {""}); },
        LSP_EQ_STEREO_PATH, [](CPluginHost& host) { return SetupLSP(host, {""}); });
}

void BM_QuadrellMsVersusLSP(benchmark::State& state)
{
    RunAgainstPeer(
        state, QUADRELL_MS_PATH,
        [](CPluginHost& host) {
            return SetupQuadrell(host, {" (M)", " (S)"});
        },
        LSP_EQ_PATH,
        [](CPluginHost& host) {
            return SetupLSP(host, {"m", "s"});
        });
}

/** chain = chain * b + c for each chain. */
template <class... Chains>
__attribute__((target("avx2,fma"), always_inline)) inline void MultiplyAddEach(__m256 b, __m256 c,
                                                                               Chains&... chains)
{
    ((chains = _mm256_fmadd_ps(chains, b, c)), ...);
}

/**
 * Eight-lane fused multiply-adds on registers, twelve independent chains to cover their latency: the
 * ceiling of a convolution on the eight-lane kernels plessan runs. Returns the multiply-adds done in
 * `seconds` of process CPU time.
 *
 * Each chain is a variable of its own, pinned to a register by the empty statements: an array of them,
 * even with constant indices, went to the stack and back every round, which timed the stores instead.
 */
__attribute__((target("avx2,fma"))) double MultiplyAddLimitTurn(double& seconds, int64_t rounds)
{
    __m256 a0 = _mm256_set1_ps(0.0f), a1 = _mm256_set1_ps(0.1f), a2 = _mm256_set1_ps(0.2f);
    __m256 a3 = _mm256_set1_ps(0.3f), a4 = _mm256_set1_ps(0.4f), a5 = _mm256_set1_ps(0.5f);
    __m256 a6 = _mm256_set1_ps(0.6f), a7 = _mm256_set1_ps(0.7f), a8 = _mm256_set1_ps(0.8f);
    __m256 a9 = _mm256_set1_ps(0.9f), a10 = _mm256_set1_ps(1.0f), a11 = _mm256_set1_ps(1.1f);
    __m256 b = _mm256_set1_ps(0.999f);
    __m256 c = _mm256_set1_ps(0.001f);
    const double begin = ProcessSeconds();
    for (int64_t r = 0; r < rounds; ++r)
    {
        MultiplyAddEach(b, c, a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11);
        // Keeps the chains in registers and the loop from being folded away.
        __asm__ volatile("" : "+x"(a0), "+x"(a1), "+x"(a2), "+x"(a3), "+x"(a4), "+x"(a5), "+x"(b));
        __asm__ volatile("" : "+x"(a6), "+x"(a7), "+x"(a8), "+x"(a9), "+x"(a10), "+x"(a11), "+x"(c));
    }
    seconds = ProcessSeconds() - begin;
    return static_cast<double>(rounds) * 12.0 * 8.0;
}

void BM_PlessanMsVersusMultiplyAddLimit(benchmark::State& state)
{
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
    {
        state.SkipWithError("the processor has no AVX2 with FMA");
        return;
    }
    const auto block = static_cast<int32_t>(state.range(0));
    SContender plessan;
    if (!peers::Prepare(state, plessan, PLESSAN_MS_PATH, block, SetupPlessan, kPlan))
    {
        return;
    }
    // The filter's length: twice its latency (2c taps, as stored; the design's last tap is 0).
    const double taps = 2.0 * static_cast<double>(plessan.host.Effect()->initialDelay);
    std::vector<std::vector<float>> signal = MakeSignal(true);
    const double macsPerTurn = taps * 2.0 * peers::TurnFrames(block, kPlan);
    // A limit turn of about as many multiply-adds as a plessan turn.
    const auto rounds = static_cast<int64_t>(macsPerTurn / 96.0);
    std::vector<double> oursRate, limitRate, ratios;
    for (auto _ : state)
    {
        double seconds = 0.0;
        peers::Turn(plessan, signal, block, kPlan);
        MultiplyAddLimitTurn(seconds, rounds);
        for (int32_t pair = 0; pair < kPairs; ++pair)
        {
            const double a = peers::Turn(plessan, signal, block, kPlan);
            double b = 0.0, c = 0.0;
            const double limitMacs = MultiplyAddLimitTurn(b, rounds) + MultiplyAddLimitTurn(c, rounds);
            const double d = peers::Turn(plessan, signal, block, kPlan);
            const double ours = 2.0 * macsPerTurn / (a + d);
            const double limit = limitMacs / (b + c);
            oursRate.push_back(ours);
            limitRate.push_back(limit);
            ratios.push_back(ours / limit);
        }
    }
    state.counters["ours_macs_per_s"] = Median(oursRate);
    state.counters["limit_macs_per_s"] = Median(limitRate);
    state.counters["ratio"] = Median(ratios);
}
} // namespace

BENCHMARK(BM_TernvaleStVersusThreeBandEQ)
    ->ArgNames({"block", "independent"})
    ->ArgsProduct({peers::kPeerBlocks, {1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadrellStVersusLSP)
    ->ArgNames({"block", "independent"})
    ->ArgsProduct({peers::kPeerBlocks, {1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadrellMsVersusLSP)
    ->ArgNames({"block", "independent"})
    ->ArgsProduct({peers::kPeerBlocks, {1}})
    ->Args({512, 0})
    ->Args({64, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlessanMsVersusMultiplyAddLimit)
    ->ArgNames({"block"})
    ->Args({512})
    ->Args({64})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
