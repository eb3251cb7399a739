// The biquad cascade kernels: 14 active sections per stereo frame (seven on
// each of two channels), for every instruction set this processor runs, with
// the channels one after the other (joint 0) and in one pass (joint 1, as the
// equalizer runs mid and side); and six (three on each channel, as the
// three-band equalizer runs them) under either flush rule. Counter
// ns_per_frame: CPU time per stereo frame. BM_SectionRecursionFloor times
// what bounds every kernel that keeps the sections' samples: one section's
// sum alone.

#include "plugin/dsp/filters/CBiquadCascade.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/** c0 .. c4 of a bell of `dB` at `frequency` (of the sampling rate), Q 1.4. */
std::array<double, 5> Bell(double frequency, double dB)
{
    const double w = 2.0 * M_PI * frequency;
    const double a = std::pow(10.0, dB / 40.0);
    const double alpha = std::sin(w) / 2.8;
    const double a0 = 1.0 + alpha / a;
    return {(1.0 + alpha * a) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * a) / a0, 2.0 * std::cos(w) / a0,
            -(1.0 - alpha / a) / a0};
}

/** Uniform noise in [-0.5, 0.5) from a linear congruential `seed`. */
float Noise(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
}
} // namespace

static void BM_BiquadCascadeKernel(benchmark::State& state)
{
    const auto kernel = static_cast<CBiquadCascade::EKernel>(state.range(0));
    const auto block = static_cast<int32_t>(state.range(1));
    const bool joint = state.range(2) != 0;
    const auto sections = static_cast<int32_t>(state.range(3));
    const auto rule = static_cast<CBiquadSection::EFlushRule>(state.range(4));
    if (!CBiquadCascade::IsSupported(kernel))
    {
        state.SkipWithError("not supported by this processor");
        return;
    }
    state.SetLabel(std::string(CBiquadCascade::KernelName(kernel)) + (joint ? ", joint" : ""));
    const CBiquadCascade::EKernel saved = CBiquadCascade::GetKernel();
    CBiquadCascade::SetKernel(kernel);
    CBiquadCascade cascades[2];
    for (CBiquadCascade& cascade : cascades)
    {
        for (int32_t j = 0; j < sections; ++j)
        {
            // Bells of +-5 dB spread over the spectrum.
            const std::array<double, 5> c = Bell(0.002 + 0.02 * j, j % 2 == 0 ? 5.0 : -5.0);
            CBiquadSection section;
            section.SetFlushRule(rule);
            section.SetCoefficients(c[0], c[1], c[2], c[3], c[4]);
            cascade.Add(section);
        }
    }
    // Noise on both channels, independent; copied in before each pass, which filters in place.
    std::vector<float> noise[2], left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    uint32_t seed = 1u;
    for (std::vector<float>& channel : noise)
    {
        channel.resize(static_cast<size_t>(block));
        for (float& sample : channel)
        {
            sample = Noise(seed);
        }
    }
    for (auto _ : state)
    {
        std::copy(noise[0].begin(), noise[0].end(), left.begin());
        std::copy(noise[1].begin(), noise[1].end(), right.begin());
        if (joint)
        {
            CBiquadCascade::ProcessPair(cascades[0], left.data(), cascades[1], right.data(), block);
        }
        else
        {
            cascades[0].Process(left.data(), block);
            cascades[1].Process(right.data(), block);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    CBiquadCascade::SetKernel(saved);
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BiquadCascadeKernel)
    ->ArgNames({"kernel", "block", "joint", "sections", "rule"})
    ->ArgsProduct({{CBiquadCascade::KernelReference, CBiquadCascade::KernelSSE2, CBiquadCascade::KernelAVX2,
                    CBiquadCascade::KernelAVX512},
                   {16, 32, 64, 512},
                   {0, 1},
                   {7},
                   {CBiquadSection::FlushWithOutput}});
BENCHMARK(BM_BiquadCascadeKernel)
    ->ArgNames({"kernel", "block", "joint", "sections", "rule"})
    ->ArgsProduct({{CBiquadCascade::KernelReference, CBiquadCascade::KernelAVX2,
                    CBiquadCascade::KernelAVX512},
                   {16, 32, 64, 512},
                   {0, 1},
                   {3},
                   {CBiquadSection::FlushWithOutput, CBiquadSection::FlushBelowDoubleMinimum}});

// One section's sum in the kernels' order, the feedback product first, over
// inputs known in advance: each sample waits for a multiplication and four
// dependent additions of the sample before, and nothing else is in the loop.
// A kernel that gives the same samples takes at least this long per step,
// however many sections run beside each other in its vectors. Counter
// ns_per_step: CPU time per sample of the chain.
static void BM_SectionRecursionFloor(benchmark::State& state)
{
    const auto block = static_cast<int32_t>(state.range(0));
    std::vector<double> x(static_cast<size_t>(block) + 2);
    uint32_t seed = 1u;
    for (double& sample : x)
    {
        sample = Noise(seed);
    }
    // The kernels' benchmark's first section.
    const auto [c0, c1, c2, c3, c4] = Bell(0.002, 5.0);
    double y1 = 0.0, y2 = 0.0;
    for (auto _ : state)
    {
        for (int32_t n = 0; n < block; ++n)
        {
            const double y = (((c3 * y1 + c2 * x[n]) + c1 * x[n + 1]) + c0 * x[n + 2]) + c4 * y2;
            y2 = y1;
            y1 = y;
        }
        benchmark::DoNotOptimize(y1);
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SectionRecursionFloor)->ArgName("block")->Arg(512);
