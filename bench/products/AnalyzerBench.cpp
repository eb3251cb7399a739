// The spectrum analyzer's cost, and its FFT against FFTW.
//
// BM_AnalyzerChannel (sample rate, Precision): one mono analyzer fed noise in
// blocks of 512 samples through IDSPModule::Process, with the effect's output
// and curve polls every 20 ms. Counters:
//   realtime_factor  seconds of audio analysed per CPU second, per channel;
//   allocations      heap allocations during the timed loop (steady state: 0).
//
// BM_RealFftVsFftw (n, kernel): the forward real transform of n doubles, ours
// in place (kernel 0: the widest butterflies the processor offers, 1: the
// portable ones) and FFTW's measured out-of-place plan on the same data. Counters:
//   ours_ns, fftw_ns  time per transform;
//   ratio             ours / FFTW (the goal is at most 1.5).

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "products/analyzer/CFftTables.h"
#include "products/analyzer/CSpectrumAnalyzerModule.h"
#include "products/analyzer/RealFft.h"
#include "testing/CAllocationScope.h"

#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kBlock = 512;

std::vector<float> Noise(size_t count)
{
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    std::vector<float> samples(count);
    for (float& sample : samples)
    {
        sample = distribution(generator);
    }
    return samples;
}

void BM_AnalyzerChannel(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    const float precision = static_cast<float>(state.range(1));
    CSpectrumAnalyzerModule module;
    module.Initialize(rate, nullptr, true);
    const IParamInfoList& inputs = module.GetInputParameters();
    CValueVector values(inputs.GetCount());
    for (int32_t i = 0; i < inputs.GetCount(); ++i)
    {
        values.SetValue(i, inputs.GetAt(i)->GetDefault());
    }
    values.SetValue(CSpectrumAnalyzerModule::InputPrecision, precision);
    module.SetParameters(values);

    std::vector<float> input = Noise(static_cast<size_t>(rate));
    CStridedChannelView none(nullptr, 0, 0);
    CSingleChannelList outputs(nullptr, false);
    const int32_t pollEvery = static_cast<int32_t>(rate * 0.02);
    int32_t sinceLastPoll = 0;
    size_t position = 0;
    int64_t samples = 0;
    // Warm up: the first polls fill the curves.
    for (int32_t i = 0; i < 200; ++i)
    {
        CStridedChannelView view(input.data() + (i * kBlock) % (input.size() - kBlock), 0, kBlock);
        CSingleChannelList in(&view, false);
        module.Process(in, outputs, kBlock, nullptr);
        module.UpdateOutputs();
        module.UpdateCurves();
    }
    int64_t allocations = 0;
    for (auto _ : state)
    {
        // Counted around the module's calls only: the benchmark loop has its own.
        CAllocationScope scope;
        if (position + kBlock > input.size())
        {
            position = 0;
        }
        CStridedChannelView view(input.data() + position, 0, kBlock);
        CSingleChannelList in(&view, false);
        module.Process(in, outputs, kBlock, nullptr);
        position += kBlock;
        samples += kBlock;
        sinceLastPoll += kBlock;
        if (sinceLastPoll >= pollEvery)
        {
            sinceLastPoll = 0;
            module.UpdateOutputs();
            module.UpdateCurves();
        }
        benchmark::DoNotOptimize(module.GetOutputValues().GetValue(0));
        allocations += scope.GetCount();
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(static_cast<double>(samples) / rate, benchmark::Counter::kIsRate);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_AnalyzerChannel)
    ->ArgNames({"rate", "precision"})
    ->Args({44100, 7})
    ->Args({44100, 10})
    ->Args({96000, 7})
    ->Args({96000, 10})
    ->Unit(benchmark::kMicrosecond);

void BM_RealFftVsFftw(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    SetRealFftKernel(state.range(1) == 0 ? ERealFftKernel::Widest : ERealFftKernel::Portable);
    std::vector<double> source(n);
    std::mt19937 generator(5);
    std::uniform_real_distribution<double> distribution(-1.0, 1.0);
    for (double& value : source)
    {
        value = distribution(generator);
    }
    CFftTables tables;
    tables.SetSize(n);
    std::vector<double> ours(source);
    RealFft(n, 1, ours.data(), tables.GetIp(), tables.GetW());

    std::vector<double> in(n);
    std::vector<fftw_complex> out(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_MEASURE);

    constexpr int kBatch = 32;
    double oursSeconds = 0.0;
    double fftwSeconds = 0.0;
    int64_t transforms = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
        {
            std::copy(source.begin(), source.end(), ours.begin());
            RealFft(n, 1, ours.data(), tables.GetIp(), tables.GetW());
            benchmark::DoNotOptimize(ours.data());
        }
        const auto middle = Clock::now();
        for (int i = 0; i < kBatch; ++i)
        {
            std::copy(source.begin(), source.end(), in.begin());
            fftw_execute(plan);
            benchmark::DoNotOptimize(out.data());
        }
        const auto end = Clock::now();
        oursSeconds += std::chrono::duration<double>(middle - start).count();
        fftwSeconds += std::chrono::duration<double>(end - middle).count();
        transforms += kBatch;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    fftw_destroy_plan(plan);
    state.counters["ours_ns"] = oursSeconds / static_cast<double>(transforms) * 1e9;
    state.counters["fftw_ns"] = fftwSeconds / static_cast<double>(transforms) * 1e9;
    state.counters["ratio"] = fftwSeconds > 0.0 ? oursSeconds / fftwSeconds : 0.0;
    SetRealFftKernel(ERealFftKernel::Widest);
}
void FftSizesAndKernels(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"n", "kernel"});
    for (int64_t n = 256; n <= 16384; n *= 2)
    {
        benchmark->Args({n, 0});
        benchmark->Args({n, 1});
    }
}
BENCHMARK(BM_RealFftVsFftw)->Apply(FftSizesAndKernels)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
