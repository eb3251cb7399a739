// The three-band equalizer's four deliverables as a host sees them.

#include "DeliverableTestSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct STernvale
{
    const char* name;
    int32_t uniqueId;
    int channels;
    const char* effectName;
    std::vector<std::string> parameters;
    std::vector<std::string> programs;
};

std::vector<std::string> Sided(const char* side)
{
    std::vector<std::string> names;
    for (const char* name : {"Gain", "Frequency", "Bandwidth", "Low", "Mid", "High"})
        names.push_back(std::string(name) + side);
    return names;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kModulePrograms = {
    "Default",   "Guitar Speaker", "High Pass",  "Low Pass",    "Metal",
    "Mid Cut",   "Mid Cut 2",      "Mid Guitar", "Old Speaker", "Resonator Filter",
    "Snare Mid", "Ultra Bass",     "User",       "User",        "User",
    "User"};

const STernvale kTernvales[] = {
    {"ternvale_ms",
     VstFourCC('3', '4', '6', '2'),
     2,
     "Mid/Side Ternvale",
     Join(Join({"Bypass", "Center"}, Sided(" (M)")), Sided(" (S)")),
     // Names past 23 characters are cut for the host.
     {"Default", "Bass Removal", "Bass Removal 2", "Center Bass", "Cymbals Stereo Boost",
      "Drums Stereo Enhancemen", "Female Vocal Remover", "Center Guitar Remover", "Mid Enlarge",
      "Mono Bass Guitar to Ste", "Widen Mono Guitar", "Mono Only", "Stereo Only", "Snare Drum Boost",
      "Snare Drum High Boost", "User"}},
    {"ternvale_dual", VstFourCC('6', '2', 'o', 'e'), 2, "Stereo Ternvale",
     Join(Join({"Bypass"}, Sided(" (L)")), Sided(" (R)")), kModulePrograms},
    {"ternvale_st", VstFourCC('4', '7', 'z', '2'), 2, "Ternvale", Join({"Bypass"}, Sided("")),
     kModulePrograms},
    {"ternvale_mono", VstFourCC('8', '1', '1', '6'), 1, "Ternvale", Join({"Bypass"}, Sided("")),
     kModulePrograms},
};

class Ternvale : public ::testing::TestWithParam<STernvale>
{
};
} // namespace

TEST_P(Ternvale, LoadsWithItsIdentityParametersAndPrograms)
{
    const STernvale& t = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(t.name))) << host.Error();
    AEffect* effect = host.Effect();
    EXPECT_EQ(t.uniqueId, effect->uniqueID);
    EXPECT_EQ(t.channels, effect->numInputs);
    EXPECT_EQ(t.channels, effect->numOutputs);
    EXPECT_EQ(t.effectName, host.EffectName());
    std::vector<std::string> parameters;
    for (int32_t i = 0; i < effect->numParams; ++i)
        parameters.push_back(host.ParameterName(i));
    EXPECT_EQ(t.parameters, parameters);
    std::vector<std::string> programs;
    for (int32_t i = 0; i < effect->numPrograms; ++i)
        programs.push_back(host.ProgramName(i));
    EXPECT_EQ(t.programs, programs);
}

TEST_P(Ternvale, EveryProgramProcessesARecordingToFiniteSound)
{
    const STernvale& t = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(t.name))) << host.Error();
    const SignalChannels recording = Recording(8192, t.channels);
    for (int32_t program = 0; program < host.Effect()->numPrograms; ++program)
    {
        host.Dispatch(effSetProgram, 0, program);
        const SignalChannels output = ProcessInBlocks(host, recording, {512, 100, 1024});
        double energy = 0.0;
        for (const auto& channel : output)
            for (float sample : channel)
            {
                ASSERT_TRUE(std::isfinite(sample)) << host.ProgramName(program);
                energy += static_cast<double>(sample) * sample;
            }
        EXPECT_GT(energy, 0.0) << host.ProgramName(program);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, Ternvale, ::testing::ValuesIn(kTernvales),
                         [](const ::testing::TestParamInfo<STernvale>& info)
                         { return std::string(info.param.name); });
