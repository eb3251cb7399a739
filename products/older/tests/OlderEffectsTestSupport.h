#pragma once
// Shared by the phaser, equalizer and remote control tests: running modules on whole signals.

#include "plugin/dsp/IDSPModule.h"
#include "testing/DSPTestSupport.h"

#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

namespace olderfx
{
using Channels = std::vector<std::vector<float>>;

using dsptest::RunChannels;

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
