#pragma once

// Helpers shared by the three-band equalizer's tests: multichannel runs and a
// response measured from the impulse response.

#include "core/CValueVector.h"
#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IDSPModule.h"
#include "plugin/dsp/IPreset.h"
#include "plugin/dsp/IPresetList.h"
#include "testing/DSPTestSupport.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace threebandtest
{
using Channels = std::vector<std::vector<float>>;

using dsptest::RunChannels;

/** The response at `frequency` of the first `length` samples of an impulse response (a DFT at one frequency).
 */
inline std::complex<double> Response(const std::vector<float>& impulseResponse, double frequency,
                                     double sampleRate)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * dsptest::kPi * frequency / sampleRate;
    for (size_t n = 0; n < impulseResponse.size(); ++n)
    {
        sum += static_cast<double>(impulseResponse[n]) * std::polar(1.0, -w * static_cast<double>(n));
    }
    return sum;
}

inline double MagnitudeDb(const std::vector<float>& impulseResponse, double frequency, double sampleRate)
{
    return dsptest::ToDb(std::abs(Response(impulseResponse, frequency, sampleRate)));
}

/** The values of the preset called `name`; empty when there is none. */
inline CValueVector PresetValues(const IDSPModule& module, const char* name)
{
    const IPresetList& presets = module.GetPresets();
    for (int32_t i = 0; i < presets.GetCount(); ++i)
    {
        if (std::strcmp(presets.GetAt(i)->GetName(), name) == 0)
        {
            const IConstValueArray& values = presets.GetAt(i)->GetValues();
            CValueVector copy(values.GetCount());
            for (int32_t k = 0; k < values.GetCount(); ++k)
            {
                copy.SetValue(k, values.GetValue(k));
            }
            return copy;
        }
    }
    return CValueVector();
}
/**
 * A spoken stereo recording at 44.1 kHz, 16 bits: a voice on the left; on the
 * right the same words lower and later over pink noise. Made with espeak-ng
 * and sox in a temporary folder that is removed afterwards; false when that
 * failed.
 */
inline bool MakeRecording(Channels& recording)
{
    char pattern[] = "/tmp/tbeq_recording_XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
    {
        return false;
    }
    const std::string dir(folder);
    const auto run = [](const std::string& command)
    { return std::system(("timeout 60 " + command + " 2>/dev/null").c_str()) == 0; };
    const bool made =
        run("espeak-ng -w " + dir + "/voice.wav \"Low, mid and high. Three bands around one frequency.\"") &&
        run("sox -V1 " + dir + "/voice.wav -r 44100 " + dir + "/left.wav") &&
        run("sox -V1 " + dir + "/voice.wav -r 44100 " + dir + "/shifted.wav pitch -300 delay 0.1") &&
        run("sox -V1 -n -r 44100 -c 1 " + dir + "/noise.wav synth 4 pinknoise vol 0.05") &&
        run("sox -V1 -m " + dir + "/shifted.wav " + dir + "/noise.wav " + dir + "/right.wav") &&
        run("sox -V1 -M " + dir + "/left.wav " + dir + "/right.wav -t raw -e signed-integer -b 16 -L " + dir +
            "/recording.raw");
    std::vector<int16_t> samples;
    if (made)
    {
        std::ifstream file(dir + "/recording.raw", std::ios::binary);
        unsigned char bytes[2];
        while (file.read(reinterpret_cast<char*>(bytes), 2))
        {
            samples.push_back(static_cast<int16_t>(bytes[0] | (bytes[1] << 8)));
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    recording.assign(2, std::vector<float>());
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
    {
        recording[0].push_back(samples[i] / 32768.0f);
        recording[1].push_back(samples[i + 1] / 32768.0f);
    }
    return made && !recording[0].empty();
}
} // namespace threebandtest
