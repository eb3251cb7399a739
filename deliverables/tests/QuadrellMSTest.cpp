// quadrell_ms as a host sees it: the built library loaded through its entry.

#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> DefinedSymbols(const char* library)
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
 * A stereo signal with some life in it (two tones, noise and a decaying burst, different per side),
 * quantised to 16 bits like a recording from a sound file.
 */
std::vector<std::vector<float>> Recording(int frames)
{
    std::vector<std::vector<float>> channels(2, std::vector<float>(static_cast<size_t>(frames)));
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / 44100.0;
        const float burst = (i % 11025 < 2000) ? static_cast<float>(std::exp(-(i % 11025) / 400.0)) : 0.0f;
        channels[0][i] =
            static_cast<float>(0.3 * std::sin(2 * M_PI * 220 * t)) + noise(random) + 0.4f * burst;
        channels[1][i] =
            static_cast<float>(0.2 * std::sin(2 * M_PI * 1375 * t + 1.0)) + noise(random) - 0.3f * burst;
        for (auto& channel : channels)
            channel[i] = std::round(std::clamp(channel[i], -1.0f, 1.0f) * 32767.0f) / 32768.0f;
    }
    return channels;
}

std::vector<std::vector<float>> Process(CPluginHost& host, const std::vector<std::vector<float>>& input,
                                        int block)
{
    const int frames = static_cast<int>(input[0].size());
    std::vector<std::vector<float>> output(2, std::vector<float>(static_cast<size_t>(frames)));
    host.Dispatch(effMainsChanged, 0, 1);
    for (int start = 0; start < frames; start += block)
    {
        const int n = std::min(block, frames - start);
        float* in[2] = {const_cast<float*>(input[0].data()) + start,
                        const_cast<float*>(input[1].data()) + start};
        float* out[2] = {output[0].data() + start, output[1].data() + start};
        host.ProcessBlock(in, out, n);
    }
    host.Dispatch(effMainsChanged, 0, 0);
    return output;
}

std::string Name(CPluginHost& host, int index)
{
    return host.ParameterName(index);
}
} // namespace

TEST(QuadrellMS, ExportsOnlyItsEntries)
{
    EXPECT_EQ(DefinedSymbols(QUADRELL_MS_PATH), (std::vector<std::string>{"VSTPluginMain", "main"}));
}

TEST(QuadrellMS, DescribesItselfToTheHost)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(QUADRELL_MS_PATH)) << host.Error();
    AEffect* e = host.Effect();
    EXPECT_EQ(e->uniqueID, 0x766B3032);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numParams, 73);
    EXPECT_EQ(e->numPrograms, 16);
    EXPECT_EQ(e->flags, effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(host.EffectName(), "Torvane's Mid/Side Quad");
    EXPECT_EQ(host.VendorString(), "Torvane Audio");
    EXPECT_EQ(host.Dispatch(effGetVendorVersion), 1000);

    const std::vector<std::pair<int, std::string>> names = {
        {0, "Bypass"},        {1, "Center"},        {2, "Limiter"},
        {6, "Clip Reset"},    {7, "Pre (M)"},       {17, "Freq 1 (M)"},
        {37, "Pre (S)"},      {66, "Post (S)"},     {67, "OUT:Compression (M)"},
        {68, "OUT:Peak (M)"}, {72, "OUT:Clip (S)"}, {73, "Unknown"}};
    for (const auto& [index, name] : names)
        EXPECT_EQ(Name(host, index), name) << index;

    EXPECT_EQ(host.ParameterDisplay(0), "Off");
    EXPECT_EQ(host.ParameterDisplay(17), "200.00000 Hz");
    EXPECT_EQ(host.ParameterLabel(17), "Hz");
    EXPECT_EQ(host.ParameterDisplay(68), "-60.00000 dB");

    // The shipped factory bank: two programs and fourteen user slots.
    EXPECT_EQ(host.ProgramName(0), "Default");
    EXPECT_EQ(host.ProgramName(1), "Flat");
    EXPECT_EQ(host.ProgramName(15), "User");
}

TEST(QuadrellMS, DefaultsLeaveARecordingUntouched)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(QUADRELL_MS_PATH)) << host.Error();
    const auto input = Recording(44100);
    const auto output = Process(host, input, 512);
    EXPECT_EQ(output[0], input[0]);
    EXPECT_EQ(output[1], input[1]);
}

TEST(QuadrellMS, ProgramChunkCarriesTheStateToAnotherInstance)
{
    CPluginHost first;
    ASSERT_TRUE(first.Load(QUADRELL_MS_PATH)) << first.Error();
    AEffect* e = first.Effect();
    for (int i = 1; i < 67; ++i)
        e->setParameter(e, i, static_cast<float>((i * 37) % 101) / 100.0f);
    e->setParameter(e, 0, 1.0f);
    std::vector<float> expected;
    for (int i = 0; i < 67; ++i)
        expected.push_back(e->getParameter(e, i));
    void* data = nullptr;
    const intptr_t size = first.Dispatch(effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 1);
    const std::string chunk(static_cast<const char*>(data), static_cast<size_t>(size));

    CPluginHost second;
    ASSERT_TRUE(second.Load(QUADRELL_MS_PATH)) << second.Error();
    ASSERT_EQ(second.Dispatch(effSetChunk, 1, size, const_cast<char*>(chunk.data())), 1);
    AEffect* s = second.Effect();
    for (int i = 0; i < 67; ++i)
        EXPECT_NEAR(s->getParameter(s, i), expected[i], 2e-6f) << Name(second, i);

    const std::string garbage = "<Preset><inputParams><param0>";
    EXPECT_EQ(second.Dispatch(effSetChunk, 1, static_cast<intptr_t>(garbage.size()),
                              const_cast<char*>(garbage.data())),
              0);
    EXPECT_NEAR(s->getParameter(s, 5), expected[5], 2e-6f);
}
