// Cost per sample of the DSP building blocks at the block sizes hosts use,
// one channel through IDSPModule::Process as the effect drives it. The
// "ns_per_sample" counter is the time per processed sample.

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/dynamics/CBrickwallLimiter.h"
#include "plugin/dsp/dynamics/CFastCompressor.h"
#include "plugin/dsp/dynamics/CGainModule.h"
#include "plugin/dsp/filters/CHighPassFilter.h"
#include "plugin/dsp/filters/CHighShelfFilter.h"
#include "plugin/dsp/filters/CLowPassFilter.h"
#include "plugin/dsp/filters/CLowShelfFilter.h"
#include "plugin/dsp/filters/CPeakFilter.h"
#include "plugin/dsp/meters/CPeakMeter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr double kSampleRate = 44100.0;

// The two sines lie near 218 Hz and 4 kHz at 44.1 kHz, and their sum stays within ±0.9. The signal
// depends only on the index, so every run at a given block size gets the same input.
std::vector<float> TestSignal(int32_t count)
{
    std::vector<float> samples(count);
    for (int32_t i = 0; i < count; ++i)
    {
        samples[i] =
            0.7f * std::sin(0.031f * static_cast<float>(i)) + 0.2f * std::sin(0.57f * static_cast<float>(i));
    }
    return samples;
}

void SetPerSample(benchmark::State& state, int64_t samplesPerIteration)
{
    // The inverted rate is elapsed CPU time divided by the count, in seconds. For example,
    // 1,000,000 iterations of 64 samples in 0.128 s give 2e-9, which is 2 ns per sample.
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations() * samplesPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/**
 * Runs `module` over blocks of state.range(0) samples. With `moving` the
 * parameters ramp across every block (vector 1 holds the steps), which is the
 * path that recomputes the working state sample by sample.
 */
void RunModule(benchmark::State& state, IDSPModule& module, std::vector<float> values,
               std::vector<float> steps, bool moving)
{
    const auto block = static_cast<int32_t>(state.range(0));
    // Initialisation and the starting parameters come before the timed loop, so only Process is
    // measured. The module keeps its internal state from one block to the next.
    module.Initialize(kSampleRate, nullptr, true);
    const int32_t count = static_cast<int32_t>(values.size());
    module.SetParameters(CValueVector(count, values.data()));
    // A steady run needs no vectors, because Process is then given a null pointer instead of this
    // set.
    CValueVectorSet sources(moving ? 2 : 0, count);
    if (moving)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            // Vector 0 holds the starting values. `steps` needs an entry for every value when
            // `moving` is set; steady runs pass an empty list that is never read.
            sources.GetVector(0).SetValue(i, values[i]);
            sources.GetVector(1).SetValue(i, steps[i]);
        }
    }
    std::vector<float> input = TestSignal(block);
    std::vector<float> output(block);
    // The views point into the two buffers and the lists point to the views, so none of them may
    // be resized or go out of scope before the loop ends. Separate buffers keep the input from
    // being overwritten by the result.
    CStridedChannelView inView(input.data(), 0, block);
    CStridedChannelView outView(output.data(), 0, block);
    CSingleChannelList in(&inView, false);
    CSingleChannelList out(&outView, false);
    for (auto _ : state)
    {
        module.Process(in, out, block, moving ? &sources : nullptr);
        benchmark::DoNotOptimize(output.data());
        // Together with the line above, this makes the compiler treat the output as read, so it
        // can't discard the work as unused.
        benchmark::ClobberMemory();
    }
    SetPerSample(state, block);
}

// The preprocessor splits an argument at the commas inside braces, so Values{1000.0f, 1.0f, 6.0f}
// arrives as three pieces. The variadic part joins them again into one list.
#define STEADY(Name, Module, ...)                                                                            \
    void BM_##Name(benchmark::State& state)                                                                  \
    {                                                                                                        \
        Module module;                                                                                       \
        RunModule(state, module, __VA_ARGS__, {}, false);                                                    \
    }

// With two lists the variadic trick can't tell where the first ends, so callers wrap each list in
// parentheses. The added suffix lets the same Name serve both macros.
#define MOVING(Name, Module, Values, Steps)                                                                  \
    void BM_##Name##Moving(benchmark::State& state)                                                          \
    {                                                                                                        \
        Module module;                                                                                       \
        RunModule(state, module, Values, Steps, true);                                                       \
    }

using Values = std::vector<float>;

// Values are positional: their number and order must be what the module's SetParameters takes.
// Each expansion defines a function with its own fresh module, so no filter or detector state
// carries over between benchmarks.
STEADY(PeakFilter, CPeakFilter, Values{1000.0f, 1.0f, 6.0f})
STEADY(HighShelfFilter, CHighShelfFilter, Values{5000.0f, -6.0f})
STEADY(LowShelfFilter, CLowShelfFilter, Values{200.0f, 6.0f})
STEADY(HighPassFilter, CHighPassFilter, Values{80.0f})
STEADY(LowPassFilter, CLowPassFilter, Values{12000.0f})
STEADY(Gain, CGainModule, Values{-6.0f})
STEADY(BrickwallLimiter, CBrickwallLimiter, Values{0.5f, 3.0f})
STEADY(PeakMeter, CPeakMeter, Values{0.4f, 0.0f})
STEADY(FastCompressor, CFastCompressor, Values{0.001f, 0.05f, -12.0f, 0.5f, 3.0f})

MOVING(PeakFilter, CPeakFilter, (Values{1000.0f, 1.0f, 6.0f}), (Values{1.0f, 0.0f, 0.01f}))
MOVING(HighShelfFilter, CHighShelfFilter, (Values{5000.0f, -6.0f}), (Values{1.0f, 0.01f}))
MOVING(Gain, CGainModule, (Values{-6.0f}), (Values{0.01f}))
MOVING(BrickwallLimiter, CBrickwallLimiter, (Values{0.5f, 3.0f}), (Values{0.0001f, 0.001f}))

void BM_FastCompressorInterval16(benchmark::State& state)
{
    CFastCompressor compressor;
    // The exponent gives the 16 in the benchmark's name: 2^4 = 16. It has to be set before
    // RunModule takes over, which is why this case is written out instead of using MOVING. Only
    // the third parameter has a non-zero step.
    compressor.SetIntervalExponent(4);
    RunModule(state, compressor, {0.001f, 0.05f, -12.0f, 0.5f, 3.0f}, {0.0f, 0.0f, -0.001f, 0.0f, 0.0f},
              true);
}
} // namespace

// Each Arg becomes state.range(0), the block length. A new STEADY or MOVING line is not run until
// it is registered here too.
BENCHMARK(BM_PeakFilter)->Arg(64)->Arg(512);
BENCHMARK(BM_HighShelfFilter)->Arg(64)->Arg(512);
BENCHMARK(BM_LowShelfFilter)->Arg(64)->Arg(512);
BENCHMARK(BM_HighPassFilter)->Arg(64)->Arg(512);
BENCHMARK(BM_LowPassFilter)->Arg(64)->Arg(512);
BENCHMARK(BM_Gain)->Arg(64)->Arg(512);
BENCHMARK(BM_BrickwallLimiter)->Arg(64)->Arg(512);
BENCHMARK(BM_PeakMeter)->Arg(64)->Arg(512);
BENCHMARK(BM_FastCompressor)->Arg(64)->Arg(512);
BENCHMARK(BM_PeakFilterMoving)->Arg(64)->Arg(512);
BENCHMARK(BM_HighShelfFilterMoving)->Arg(64)->Arg(512);
BENCHMARK(BM_GainMoving)->Arg(64)->Arg(512);
BENCHMARK(BM_BrickwallLimiterMoving)->Arg(64)->Arg(512);
BENCHMARK(BM_FastCompressorInterval16)->Arg(64)->Arg(512);
