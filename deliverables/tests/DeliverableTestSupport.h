#pragma once
// What the deliverable tests share: a host's view of a built library.

#include "BuiltDeliverables.h"
#include "tools/vsthost/CPluginHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using SignalChannels = std::vector<std::vector<float>>;

/** The library of the deliverable the build made under `name`, or "" (which no host loads). */
inline const char* BuiltDeliverablePath(const char* name)
{
    for (const SBuiltDeliverable& deliverable : kBuiltDeliverables)
        if (std::strcmp(deliverable.name, name) == 0)
            return deliverable.path;
    return "";
}

/** The names a library exports, sorted. */
inline std::vector<std::string> DefinedSymbols(const char* library)
{
    std::vector<std::string> symbols;
    const std::string command = std::string("nm -D --defined-only '") + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return symbols;
    char line[1024];
    while (fgets(line, sizeof(line), pipe))
    {
        char address[64], type[8], name[512];
        if (std::sscanf(line, "%63s %7s %511s", address, type, name) == 3)
            symbols.push_back(name);
    }
    pclose(pipe);
    std::sort(symbols.begin(), symbols.end());
    return symbols;
}

/**
 * A signal with some life in it (two tones, noise and a decaying burst,
 * different per channel), quantised to 16 bits like a recording from a sound
 * file. The first two channels always look the same, whatever the count.
 */
inline SignalChannels Recording(int frames, int channelCount = 2)
{
    SignalChannels channels(static_cast<size_t>(channelCount),
                            std::vector<float>(static_cast<size_t>(frames)));
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / 44100.0;
        const float burst = (i % 11025 < 2000) ? static_cast<float>(std::exp(-(i % 11025) / 400.0)) : 0.0f;
        for (int c = 0; c < channelCount; ++c)
        {
            const double frequency = c % 2 == 0 ? 220.0 : 1375.0;
            const double amplitude = c % 2 == 0 ? 0.3 : 0.2;
            const float sign = c % 2 == 0 ? 0.4f : -0.3f;
            const float value = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * t + c)) +
                                noise(random) + sign * burst;
            channels[c][i] = std::round(std::clamp(value, -1.0f, 1.0f) * 32767.0f) / 32768.0f;
        }
    }
    return channels;
}

/**
 * Runs `input` through the effect between one resume and one suspend, in
 * blocks of the sizes in `blocks`, used in turn from the first.
 */
inline SignalChannels ProcessInBlocks(CPluginHost& host, const SignalChannels& input,
                                      const std::vector<int>& blocks)
{
    AEffect* effect = host.Effect();
    const int frames = static_cast<int>(input[0].size());
    SignalChannels output(static_cast<size_t>(effect->numOutputs),
                          std::vector<float>(static_cast<size_t>(frames)));
    std::vector<float*> in(static_cast<size_t>(effect->numInputs));
    std::vector<float*> out(static_cast<size_t>(effect->numOutputs));
    host.Dispatch(effMainsChanged, 0, 1);
    size_t next = 0;
    for (int start = 0; start < frames;)
    {
        const int n = std::min(blocks[next], frames - start);
        next = (next + 1) % blocks.size();
        for (size_t c = 0; c < in.size(); ++c)
            in[c] = const_cast<float*>(input[c].data()) + start;
        for (size_t c = 0; c < out.size(); ++c)
            out[c] = output[c].data() + start;
        host.ProcessBlock(in.data(), out.data(), n);
        start += n;
    }
    host.Dispatch(effMainsChanged, 0, 0);
    return output;
}

/** The effect's input parameters (Bypass first), as the host sees them: every one not named "OUT:...". */
inline std::vector<int> InputParameters(const CPluginHost& host)
{
    std::vector<int> inputs;
    for (int i = 0; i < host.Effect()->numParams; ++i)
        if (host.ParameterName(i).rfind("OUT:", 0) != 0)
            inputs.push_back(i);
    return inputs;
}
