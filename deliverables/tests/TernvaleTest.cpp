// The three-band equalizer's four deliverables as a host sees them.

#include "DeliverableTestSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// What a host must be told by one deliverable. The two name lists are compared whole and in order,
// so a missing, extra or moved entry fails as surely as a misspelt one.
struct STernvale
{
    const char* name;
    int32_t uniqueId;
    int channels;
    const char* effectName;
    std::vector<std::string> parameters;
    std::vector<std::string> programs;
};

// Appends the suffix as it stands to each of the six names: " (M)" gives "Gain (M)", "Frequency
// (M)" and so on, and an empty suffix gives the plain names. The order is the order in which the
// host must list the parameters.
std::vector<std::string> Sided(const char* side)
{
    std::vector<std::string> names;
    for (const char* name : {"Gain", "Frequency", "Bandwidth", "Low", "Mid", "High"})
        names.push_back(std::string(name) + side);
    return names;
}

// Takes its first list by value and appends to that copy, so calls can nest: two leading names
// joined with two sided sets of six give the 14 parameters of "ternvale_ms".
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Stands before kTernvales, which copies it while it is itself being built: objects of one source
// file are initialised from top to bottom. The four "User" entries are part of the expected
// sixteen.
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

// Reads the lists through the effect's own counts, so a wrong count shows up as lists of different
// length, with the names printed.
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

// One loaded effect goes through all its programs in turn, so each program starts from the state
// that the one before it left behind.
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
        // Summed over all channels in double: the check asks that the program as a whole is not
        // silent. A sample that is not finite ends the test at once, while a silent program is
        // noted and the next one still runs.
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

// The row's name becomes the last part of the test's name. GoogleTest accepts only letters, digits
// and underscores there and wants each name once, so a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Editions, Ternvale, ::testing::ValuesIn(kTernvales),
                         [](const ::testing::TestParamInfo<STernvale>& info)
                         { return std::string(info.param.name); });

namespace
{
/** A sine of `frames` samples that fades out over its last 256, so it ends without a step of its own. */
std::vector<float> FadingSine(double frequency, float amplitude, int frames)
{
    std::vector<float> sine(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const int left = frames - i;
        // A raised cosine: 1 with 256 samples left, 0.5 with 128 left and about 0.00004 at the
        // last sample, where one is left.
        const double fade = left < 256 ? 0.5 - 0.5 * std::cos(M_PI * left / 256.0) : 1.0;
        sine[i] = static_cast<float>(amplitude * fade * std::sin(2.0 * M_PI * frequency * i / 44100.0));
    }
    return sine;
}

// The largest difference between neighbours for samples first to last - 1. Sample first is
// compared with the one before it, so a jump right at the start of the range counts; only at 0,
// which has no predecessor, does it begin with sample 1. The caller keeps last within the signal.
float LargestStep(const std::vector<float>& x, size_t first, size_t last)
{
    float step = 0.0f;
    for (size_t i = std::max<size_t>(first, 1); i < last; ++i)
        step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}
} // namespace

// Measures the largest step the bell makes while the tone still sounds, then demands that nothing
// in the pause that follows steps further, neither the ring itself nor the moment it ends. The
// last block of the pause must be exactly zero.
TEST_P(Ternvale, ANarrowBellRingsOutThroughSilenceWithoutAStep)
{
    const STernvale& t = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(t.name))) << host.Error();
    AEffect* effect = host.Effect();
    // Every side: a +20 dB bell, 0.05 octave wide, at 1 kHz; everything else flat.
    const float frequency = (1000.0f - 200.0f) / 5800.0f;
    // Starts at 1 to leave the bypass alone. Names are matched by their beginning, so "Mid", "Mid
    // (L)" and "Mid (S)" all get the same value, and whatever matches nothing, such as "Center",
    // goes to 0.5.
    for (int i = 1; i < effect->numParams; ++i)
    {
        const std::string name = host.ParameterName(i);
        float value = 0.5f;
        if (name.rfind("Frequency", 0) == 0)
            value = frequency;
        else if (name.rfind("Bandwidth", 0) == 0)
            value = (0.05f - 0.01f) / 4.99f;
        else if (name.rfind("Mid", 0) == 0)
            value = 0.75f;
        effect->setParameter(effect, i, value);
    }
    // Sound and a two-second pause, twice, in blocks of 512.
    const int phrase = 16 * 512, pause = 172 * 512;
    // Turns the normalised frequency back into hertz, 200 + 0.138 * 5800 = 1000, so the tone sits
    // on the bell's centre. There +20 dB makes 0.5 of the amplitude 0.05, with steps of about
    // 0.071 between samples; the unboosted tone would step only 0.007, so the limit of 0.05 below
    // proves that the bell works.
    const std::vector<float> sine = FadingSine(200.0 + frequency * 5800.0, 0.05f, phrase);
    SignalChannels input(static_cast<size_t>(t.channels));
    for (auto& channel : input)
        for (int part = 0; part < 2; ++part)
        {
            channel.insert(channel.end(), sine.begin(), sine.end());
            channel.insert(channel.end(), pause, 0.0f);
        }
    const SignalChannels output = ProcessInBlocks(host, input, {512});
    for (size_t c = 0; c < output.size(); ++c)
        for (int part = 0; part < 2; ++part)
        {
            // The first sample of the pause: 8192 in the first part and 96256 + 8192 = 104448 in
            // the second. The step is taken over the 4096 samples before it, by which time the
            // bell has had half the phrase to build up.
            const size_t silence = static_cast<size_t>(part * (phrase + pause) + phrase);
            const float own = LargestStep(output[c], silence - 4096, silence);
            EXPECT_GT(own, 0.05f);
            // The ring is there, and every step of it (its end included) is smaller than the sound's own.
            float ring = 0.0f;
            // A ring above 0.1 is twice the input's amplitude while the input is already silent;
            // without this check an effect that simply cut off its tail could pass for one that
            // lets it ring.
            for (size_t i = silence; i < silence + 512; ++i)
                ring = std::max(ring, std::fabs(output[c][i]));
            EXPECT_GT(ring, 0.1f);
            EXPECT_LE(LargestStep(output[c], silence, silence + pause), own) << c << ", pause " << part;
            // Then processing stops.
            for (size_t i = silence + pause - 512; i < silence + pause; ++i)
                ASSERT_EQ(0.0f, output[c][i]) << c << ", pause " << part;
        }
}
