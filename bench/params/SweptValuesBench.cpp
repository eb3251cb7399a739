// Cost of drawing a recorded history: one whole curve evaluated point by
// point across the recorded window, as a scrolling graph does on every
// refresh. The look-back starts next to each target, so the cost per point
// stays flat as the history grows; "points_per_second" shows it.

#include "params/CSweptCurves.h"
#include "params/CSweptValues.h"
#include "params/TParamFunction.h"

#include <benchmark/benchmark.h>

namespace
{
/** A full history of `n` points at slightly uneven 50 ms ticks. */
void Fill(CSweptValues& history, int32_t n)
{
    history.SetCapacity(static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        history.AddPoint(0.05f * static_cast<float>(i) + 0.003f * static_cast<float>(i % 5),
                         static_cast<float>(i % 17));
    }
}

void BM_SweptValuesWholeCurve(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    CSweptValues history;
    Fill(history, n);
    const float span = static_cast<float>(n - 1) / history.GetPointsPerSecond();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int32_t k = 0; k < n; ++k)
        {
            sum += history.GetValue(-span * static_cast<float>(k) / static_cast<float>(n));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points_per_second"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SweptValuesWholeCurve)->Arg(256)->Arg(4096)->Arg(65536);

void BM_SweptCurvesWholeColumn(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    CSweptCurves history;
    history.SetCapacity(static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        history.AddPoint(0.1f * static_cast<float>(i),
                         TParamFunction<CFunctionsLibrary::Square>::GetInstance());
    }
    const float span = static_cast<float>(n - 1) / history.GetPointsPerSecond();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int32_t k = 0; k < n; ++k)
        {
            sum += history.GetValue(-span * static_cast<float>(k) / static_cast<float>(n), 0.5f);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points_per_second"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SweptCurvesWholeColumn)->Arg(256)->Arg(4096);
} // namespace
