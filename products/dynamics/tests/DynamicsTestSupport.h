#pragma once

#include "core/CValueVector.h"
#include "core/CValueVectorSet.h"
#include "params/IParamInfo.h"
#include "params/IParamInfoList.h"
#include "plugin/dsp/IDSPModule.h"
#include "testing/DSPTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace dyntest
{
using dsptest::Defaults;
using dsptest::FitAmplitude;
using dsptest::kPi;
using dsptest::Noise;
using dsptest::Sine;
using dsptest::ToDb;

/** The defaults with some inputs changed. */
inline CValueVector With(const IDSPModule& module, std::initializer_list<std::pair<int32_t, float>> changes)
{
    CValueVector values = Defaults(module);
    for (const auto& change : changes)
    {
        values.SetValue(change.first, change.second);
    }
    return values;
}

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

/** Runs `module` over channels 0..n-1 of `inputs` in blocks; `accumulate` adds onto `start`. */
inline std::vector<std::vector<float>> RunChannels(IDSPModule& module,
                                                   const std::vector<std::vector<float>>& inputs,
                                                   int32_t block, const IValueVectorList* sources = nullptr,
                                                   bool accumulate = false,
                                                   const std::vector<std::vector<float>>* start = nullptr)
{
    const int32_t channels = static_cast<int32_t>(inputs.size());
    const size_t length = inputs[0].size();
    std::vector<std::vector<float>> out =
        start != nullptr ? *start : std::vector<std::vector<float>>(channels, std::vector<float>(length));
    dsptest::RunChannels(module, inputs, out, block, accumulate, sources);
    return out;
}

inline Stereo RunStereo(IDSPModule& module, const std::vector<float>& left, const std::vector<float>& right,
                        int32_t block = 512, const IValueVectorList* sources = nullptr)
{
    auto out = RunChannels(module, {left, right}, block, sources);
    return {out[0], out[1]};
}

inline float PeakOf(const std::vector<float>& x, size_t first = 0, size_t last = SIZE_MAX)
{
    float peak = 0.0f;
    for (size_t i = first; i < std::min(last, x.size()); ++i)
    {
        peak = std::max(peak, std::fabs(x[i]));
    }
    return peak;
}

inline bool AllFinite(const std::vector<float>& x)
{
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

/** A one-vector source of these values. */
inline CValueVectorSet SourceOf(const CValueVector& values)
{
    CValueVectorSet set(1, values.GetCount());
    for (int32_t i = 0; i < values.GetCount(); ++i)
    {
        set.GetVector(0).SetValue(i, values.GetValue(i));
    }
    return set;
}
/**
 * These values followed by `steps` vectors of zero steps: a source that walks every frame through the
 * per-frame path without moving anything.
 */
inline CValueVectorSet SourceWithZeroSteps(const CValueVector& values, int32_t steps)
{
    CValueVectorSet set(1 + steps, values.GetCount());
    for (int32_t i = 0; i < values.GetCount(); ++i)
    {
        set.GetVector(0).SetValue(i, values.GetValue(i));
        // Resize leaves what the vectors held: the steps are set to 0 here.
        for (int32_t k = 1; k <= steps; ++k)
        {
            set.GetVector(k).SetValue(i, 0.0f);
        }
    }
    return set;
}
/**
 * A spoken stereo recording at 44.1 kHz with plosive transients: the words on
 * the left; on the right the same words lower, later, with pink noise under
 * them. Made with espeak-ng and sox in a temporary folder removed afterwards;
 * empty when either tool fails. Built once per test program.
 */
inline const Stereo& SpokenRecording()
{
    static const Stereo s_recording = []
    {
        Stereo recording;
        char pattern[] = "/tmp/dynamics_recording_XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (folder == nullptr)
        {
            return recording;
        }
        const std::string dir(folder);
        const std::string quiet = " 2>/dev/null";
        auto run = [](const std::string& command) { return std::system(command.c_str()) == 0; };
        const bool made =
            run("timeout 60 espeak-ng -w " + dir +
                "/voice.wav \"Tick, tock. Kick the drum, pop the top, tap, tap, tap. Compress it, then let "
                "it go.\"" +
                quiet) &&
            run("timeout 60 sox -V1 " + dir + "/voice.wav -r 44100 " + dir + "/left.wav" + quiet) &&
            run("timeout 60 sox -V1 " + dir + "/voice.wav -r 44100 " + dir +
                "/shifted.wav pitch -300 delay 0.1 vol 0.5" + quiet) &&
            run("timeout 60 sox -V1 -n -r 44100 -c 1 " + dir + "/noise.wav synth 6 pinknoise vol 0.03" +
                quiet) &&
            run("timeout 60 sox -V1 -m " + dir + "/shifted.wav " + dir + "/noise.wav " + dir + "/right.wav" +
                quiet) &&
            run("timeout 60 sox -V1 -M " + dir + "/left.wav " + dir +
                "/right.wav -t raw -e floating-point -b 32 -L " + dir + "/recording.raw" + quiet);
        std::vector<float> samples;
        if (made)
        {
            std::ifstream file(dir + "/recording.raw", std::ios::binary);
            float value = 0.0f;
            while (file.read(reinterpret_cast<char*>(&value), sizeof value))
            {
                samples.push_back(value);
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        for (size_t i = 0; i + 1 < samples.size(); i += 2)
        {
            recording.left.push_back(samples[i]);
            recording.right.push_back(samples[i + 1]);
        }
        return recording;
    }();
    return s_recording;
}

/** The recording scaled so that its highest peak on either side is `peak`. */
inline Stereo Normalised(const Stereo& recording, float peak)
{
    const float highest = std::max(PeakOf(recording.left), PeakOf(recording.right));
    Stereo scaled = recording;
    for (float& x : scaled.left)
    {
        x *= peak / highest;
    }
    for (float& x : scaled.right)
    {
        x *= peak / highest;
    }
    return scaled;
}
} // namespace dyntest
