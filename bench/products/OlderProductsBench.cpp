// Real-time cost of the linear-phase equalizer editions, the stereo phaser and
// the remote control, driven through IDSPModule::Process with per-block
// parameter sources. Counters:
//   cpu_s_per_audio_s  CPU time per second of audio (below 1: faster than real time);
//   macs_per_s         (equalizer) filter multiply-adds per CPU second, taps x frames x channels;
//   limit_macs_per_s   (BM_SimdMultiplyAddLimit) the multiply-adds per second this machine's
//                      four-lane SIMD reaches on values held in registers. The equalizer's goal is
//                      measured against eight-lane fused multiply-adds, turn by turn with plessan_ms
//                      (BM_PlessanMsVersusMultiplyAddLimit in EqualizerPeersBench.cpp).
// Arguments: sample rate, then (equalizer) 0 static or 1 ramping in every block.

#include "core/CValueVectorSet.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "products/older/CControlSurfaceModule.h"
#include "products/older/CDualLinearPhaseEQModule.h"
#include "products/older/CLinearPhaseEQModule.h"
#include "products/older/CLinearPhaseEQPlugin.h"
#include "products/older/CStereoLinearPhaseEQModule.h"
#include "products/older/CStereoPhaserModule.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kBlock = 512;

/** Runs `module` on `channels` channels of a steady signal in blocks of kBlock; the CPU time per audio
 * second. */
void RunProduct(benchmark::State& state, IDSPModule& module, int32_t channels, double rate,
                const CValueVectorSet* sources)
{
    std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(kBlock));
    std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(kBlock));
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < kBlock; ++i)
            in[c][i] = static_cast<float>(0.3 * std::sin(0.01 * i * (c + 1)));
    std::vector<CStridedChannelView> inViews, outViews;
    for (int32_t c = 0; c < channels; ++c)
    {
        inViews.emplace_back(in[c].data(), 0, kBlock);
        outViews.emplace_back(out[c].data(), 0, kBlock);
    }
    CAudioChannelArray inList(inViews.data(), false, channels);
    CAudioChannelArray outList(outViews.data(), false, channels);
    for (auto _ : state)
    {
        module.Process(inList, outList, kBlock, sources);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.counters["cpu_s_per_audio_s"] =
        benchmark::Counter(frames / rate, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** A source set over `module`'s inputs: vector 0 each input at a third of its range, vector 1 a slow slope.
 */
CValueVectorSet MakeSources(const IDSPModule& module, bool ramp)
{
    const int32_t count = module.GetInputParameters().GetCount();
    CValueVectorSet sources(ramp ? 2 : 1, count);
    for (int32_t i = 0; i < count; ++i)
    {
        sources.GetVector(0)[i] = 3.0f * static_cast<float>((i % 5) - 2);
        if (ramp)
            sources.GetVector(1)[i] = 0.001f;
    }
    return sources;
}

template <class M> void BM_LinearPhaseEQ(benchmark::State& state, int32_t channels)
{
    const double rate = static_cast<double>(state.range(0));
    const bool ramp = state.range(1) != 0;
    M module;
    module.Initialize(rate, nullptr, true);
    module.SetMaxBlockSize(kBlock);
    const CValueVectorSet sources = MakeSources(module, ramp);
    module.SetParameters(*sources.GetAt(0));
    RunProduct(state, module, channels, rate, ramp ? &sources : nullptr);
    const double taps = 2.0 * CLinearPhaseEQModule::HalfLengthFor(rate);
    state.counters["macs_per_s"] = benchmark::Counter(
        taps * channels * kBlock * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlessanMono(benchmark::State& state)
{
    BM_LinearPhaseEQ<CLinearPhaseEQModule>(state, 1);
}
void BM_PlessanSt(benchmark::State& state)
{
    BM_LinearPhaseEQ<CStereoLinearPhaseEQModule>(state, 2);
}
void BM_PlessanDual(benchmark::State& state)
{
    BM_LinearPhaseEQ<CDualLinearPhaseEQModule>(state, 2);
}
void BM_PlessanMS(benchmark::State& state)
{
    BM_LinearPhaseEQ<CLinearPhaseEQPlugin>(state, 2);
}

/** The ceiling: independent four-lane multiply-adds on registers, twelve chains to cover the latency. */
void BM_SimdMultiplyAddLimit(benchmark::State& state)
{
    typedef float Lanes __attribute__((vector_size(16)));
    Lanes a[12];
    for (int k = 0; k < 12; ++k)
        a[k] = Lanes{0.1f * k, 0.2f, 0.3f, 0.4f};
    const Lanes b = {0.999f, 0.999f, 0.999f, 0.999f};
    const Lanes c = {0.001f, 0.001f, 0.001f, 0.001f};
    constexpr int kRounds = 1024;
    for (auto _ : state)
    {
        for (int r = 0; r < kRounds; ++r)
            for (int k = 0; k < 12; ++k)
                a[k] = a[k] * b + c;
        benchmark::DoNotOptimize(a);
    }
    state.counters["limit_macs_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kRounds * 12 * 4, benchmark::Counter::kIsRate);
}

void BM_Wendrix(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    CStereoPhaserModule phaser;
    phaser.Initialize(rate, nullptr, true);
    phaser.SetMaxBlockSize(kBlock);
    // "Vibe": 32 stages with feedback, the heaviest preset.
    phaser.SetParameters(phaser.GetPresets().GetAt(1)->GetValues());
    RunProduct(state, phaser, 2, rate, nullptr);
}

void BM_Corvask64(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    CControlSurfaceModule surface(64);
    surface.Initialize(rate, nullptr, true);
    const CValueVectorSet sources = MakeSources(surface, false);
    RunProduct(state, surface, 0, rate, &sources);
    surface.UpdateOutputs();
}
} // namespace

BENCHMARK(BM_SimdMultiplyAddLimit);
BENCHMARK(BM_PlessanMono)->ArgsProduct({{44100, 96000}, {0, 1}});
BENCHMARK(BM_PlessanSt)->ArgsProduct({{44100, 96000}, {0, 1}});
BENCHMARK(BM_PlessanDual)->ArgsProduct({{44100, 96000}, {0, 1}});
BENCHMARK(BM_PlessanMS)->ArgsProduct({{44100, 96000}, {0, 1}});
BENCHMARK(BM_Wendrix)->Arg(44100)->Arg(96000);
BENCHMARK(BM_Corvask64)->Arg(44100)->Arg(96000);
