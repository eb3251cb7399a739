#pragma once
// Shared by the phaser, equalizer and remote control tests: running modules on whole signals.

#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IDSPModule.h"

#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

namespace olderfx
{
using Channels = std::vector<std::vector<float>>;

/** Runs `module` over `input` in blocks of `block`, replacing (or adding into `output`). */
inline void RunChannels(IDSPModule& module, const Channels& input, Channels& output, int32_t block,
                        bool adding = false, const IValueVectorList* sources = nullptr)
{
    const auto channels = static_cast<int32_t>(input.size());
    const auto length = static_cast<int32_t>(input[0].size());
    Channels in = input;
    for (int32_t first = 0; first < length; first += block)
    {
        const int32_t count = std::min(block, length - first);
        std::vector<CStridedChannelView> inViews, outViews;
        for (int32_t c = 0; c < channels; ++c)
        {
            inViews.emplace_back(in[c].data() + first, 0, count);
            outViews.emplace_back(output[c].data() + first, 0, count);
        }
        CAudioChannelArray inList(inViews.data(), false, channels);
        CAudioChannelArray outList(outViews.data(), false, channels);
        if (adding)
            module.ProcessAccumulating(inList, outList, count, sources);
        else
            module.Process(inList, outList, count, sources);
    }
}

/** The response of `module` (one channel, static parameters) to a unit impulse, `length` samples long. */
inline std::vector<float> ImpulseResponse(IDSPModule& module, int32_t length, int32_t block = 512)
{
    Channels input(1, std::vector<float>(static_cast<size_t>(length), 0.0f));
    input[0][0] = 1.0f;
    Channels output(1, std::vector<float>(static_cast<size_t>(length), 0.0f));
    RunChannels(module, input, output, block);
    return output[0];
}

/** The DFT of `h` at `frequency` (Hz). */
inline std::complex<double> Response(const std::vector<float>& h, double frequency, double sampleRate)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
    for (size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return sum;
}
} // namespace olderfx
