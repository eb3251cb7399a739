// A chain of seven active peak filters on each of two channels, processed in
// place block by block: the filter load of an equalizer with every band in use.

#include "core/CValueVector.h"
#include "plugin/dsp/CSingleChannelList.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/filters/CPeakFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t kBands = 7;
constexpr int32_t kChannels = 2;

void BM_SevenPeakFiltersTwoChannels(benchmark::State& state)
{
    const auto block = static_cast<int32_t>(state.range(0));
    const float frequencies[kBands] = {60.0f, 150.0f, 400.0f, 1000.0f, 2500.0f, 6000.0f, 12000.0f};
    // Every band on every channel has its own filter object, because a recursive filter's memory
    // belongs to one signal and one position in the chain.
    CPeakFilter filters[kChannels][kBands];
    for (int32_t c = 0; c < kChannels; ++c)
    {
        for (int32_t b = 0; b < kBands; ++b)
        {
            filters[c][b].Initialize(44100.0, nullptr, true);
            // The third value alternates between 4 and -3 and is never zero, so no band is set
            // flat: band 0 gets 60 Hz and 4, band 1 gets 150 Hz and -3.
            const float values[3] = {frequencies[b], 1.0f, (b % 2 == 0 ? 4.0f : -3.0f)};
            filters[c][b].SetParameters(CValueVector(3, values));
        }
    }
    std::vector<float> samples[kChannels];
    for (int32_t c = 0; c < kChannels; ++c)
    {
        samples[c].resize(block);
        for (int32_t i = 0; i < block; ++i)
        {
            // The second channel runs one sample ahead of the first, so the two don't carry
            // identical data.
            samples[c][i] = 0.5f * std::sin(0.05f * static_cast<float>(i + c));
        }
    }
    CStridedChannelView views[kChannels] = {CStridedChannelView(samples[0].data(), 0, block),
                                            CStridedChannelView(samples[1].data(), 0, block)};
    // The lists keep to the order of the views they point to, and the views refer to the sample
    // vectors, which must not be resized from here on.
    CSingleChannelList lists[kChannels] = {CSingleChannelList(&views[0], false),
                                           CSingleChannelList(&views[1], false)};
    for (auto _ : state)
    {
        for (int32_t c = 0; c < kChannels; ++c)
        {
            for (int32_t b = 0; b < kBands; ++b)
            {
                // The same list is both input and output, so each band reads what the previous one
                // wrote. One iteration makes 14 calls, seven per channel.
                filters[c][b].Process(lists[c], lists[c], block, nullptr);
            }
        }
        benchmark::DoNotOptimize(samples[0].data());
        benchmark::DoNotOptimize(samples[1].data());
        benchmark::ClobberMemory();
    }
    // Per sample frame: both channels through all seven bands.
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(state.iterations() * block),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// The argument is the block length in frames.
BENCHMARK(BM_SevenPeakFiltersTwoChannels)->Arg(64)->Arg(512);
