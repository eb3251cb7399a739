// The remote control, phaser and linear-phase equalizer deliverables as a host sees them.

#include "DeliverableTestSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Loads the corvask, wendrix and plessan plug-ins through a test host and compares their identity,
// parameters, programs, saved state and output with expected values. State travels as
// zero-terminated text: GetOlderChunk returns an empty string if there is none, SetOlderChunk
// sends the text back with its terminator, and ExpectStateRoundTrip uses both for all three
// families. Sound mostly goes through ProcessInBlocks; tests that call ProcessBlock themselves
// first resume the effect with effMainsChanged and suspend it afterwards. The plessan tests build
// on the reported latency, from which they derive the filter's length and the shift between input
// and output.
std::string GetOlderChunk(CPluginHost& host)
{
    void* data = nullptr;
    const intptr_t size = host.Dispatch(effGetChunk, 1, 0, &data);
    return size > 0 && data ? std::string(static_cast<const char*>(data)) : std::string();
}

intptr_t SetOlderChunk(CPluginHost& host, std::string text)
{
    // The size counts the terminating zero. The text is taken by value because the call needs a
    // pointer to writable characters.
    return host.Dispatch(effSetChunk, 1, static_cast<intptr_t>(text.size() + 1), &text[0]);
}

std::vector<std::string> ParameterNames(const CPluginHost& host)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < host.Effect()->numParams; ++i)
        names.push_back(host.ParameterName(i));
    return names;
}

std::vector<std::string> ProgramNames(const CPluginHost& host)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < host.Effect()->numPrograms; ++i)
        names.push_back(host.ProgramName(i));
    return names;
}

/** Every sample finite; the sum of squares. */
[[maybe_unused]] double FiniteEnergy(const SignalChannels& output)
{
    // A sum of squares cannot be negative, so -1 marks a sample that is not finite. The callers'
    // check for more than 0 thus rejects both broken sound and pure silence.
    double energy = 0.0;
    for (const auto& channel : output)
        for (float sample : channel)
        {
            if (!std::isfinite(sample))
                return -1.0;
            energy += static_cast<double>(sample) * sample;
        }
    return energy;
}

/** A program chunk, changed values, the chunk set back: the values return and the chunk reads the same. */
void ExpectStateRoundTrip(CPluginHost& host)
{
    AEffect* effect = host.Effect();
    // The first entry is left out when values are set but is still compared at the end, so loading
    // the chunk must not disturb it either.
    const std::vector<int> inputs = InputParameters(host);
    // Spreads the values over 0 to 1 so that neighbours differ: k = 1 gives 0.37, k = 2 gives 0.74
    // and k = 3 gives 111 % 101 = 10, or 0.10. A chunk that swapped two neighbouring parameters
    // would be noticed.
    for (size_t k = 1; k < inputs.size(); ++k)
        effect->setParameter(effect, inputs[k], static_cast<float>((k * 37) % 101) / 100.0f);
    // The values are read back from the effect, so the later comparison is with what it really
    // holds and not with what was asked for.
    std::vector<float> before;
    for (int index : inputs)
        before.push_back(effect->getParameter(effect, index));
    const std::string chunk = GetOlderChunk(host);
    ASSERT_FALSE(chunk.empty());
    // Moves the parameters to a common value, so that a chunk which is accepted but not applied
    // cannot pass.
    for (size_t k = 1; k < inputs.size(); ++k)
        effect->setParameter(effect, inputs[k], 0.5f);
    ASSERT_EQ(1, SetOlderChunk(host, chunk));
    for (size_t k = 0; k < inputs.size(); ++k)
        EXPECT_NEAR(before[k], effect->getParameter(effect, inputs[k]), 1e-6f)
            << host.ParameterName(inputs[k]);
    // Saving again must give the same text, so repeated saving and loading does not drift.
    EXPECT_EQ(chunk, GetOlderChunk(host));
}

struct SCorvask
{
    const char* name;
    int32_t uniqueId;
    // The number of controls. The effect has one output per control, and together with Bypass this
    // gives 1 + 2 * controls parameters.
    int controls;
};

const SCorvask kCorvasks[] = {
    {"corvask_16", VstFourCC('8', '7', '4', 'j'), 16},
    {"corvask_32", VstFourCC('l', '3', '7', '9'), 32},
    {"corvask_64", VstFourCC('4', '6', '6', '9'), 64},
};

class Corvask : public ::testing::TestWithParam<SCorvask>
{
};
} // namespace

TEST_P(Corvask, LoadsWithItsControlsMirroredAsOutputsAndKeepsThemThroughAChunk)
{
    const SCorvask& c = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(c.name))) << host.Error();
    AEffect* effect = host.Effect();
    EXPECT_EQ(c.uniqueId, effect->uniqueID);
    EXPECT_EQ("Control Surface " + std::to_string(c.controls), host.EffectName());
    // Index 0 is Bypass, 1 to n are the controls and n + 1 to 2n their outputs, so corvask_16 has
    // 33 parameters.
    std::vector<std::string> expected = {"Bypass"};
    for (int i = 1; i <= c.controls; ++i)
        expected.push_back("C " + std::to_string(i));
    for (int i = 1; i <= c.controls; ++i)
        expected.push_back("OUT::C " + std::to_string(i));
    EXPECT_EQ(expected, ParameterNames(host));
    EXPECT_EQ(1 + 2 * c.controls, effect->numParams);
    const std::vector<std::string> programs = ProgramNames(host);
    ASSERT_FALSE(programs.empty());
    EXPECT_EQ("Default", programs[0]);
    ExpectStateRoundTrip(host);
}

TEST_P(Corvask, AHostMoveOfTheFifthControlAppearsOnTheFifthOutputAndAsAMappedController)
{
    const SCorvask& c = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(c.name))) << host.Error();
    AEffect* effect = host.Effect();
    // An output mapping on the fifth output only: controller 21 on channel 3.
    std::string list =
        "<MIDIOutputDefault>0</MIDIOutputDefault><MIDIOutputSettings><settingCount>5</settingCount>";
    // Settings 0 to 4 share the same channel and controller number, but only the last is enabled.
    // A message for any other output would therefore show up as an extra one.
    for (int i = 0; i < 5; ++i)
        list += "<setting" + std::to_string(i) +
                "><channel>3</channel><version>1</version><number>21</number>" + "<enabled>" +
                (i == 4 ? "1" : "0") + "</enabled><curve>Linear</curve><min>0</min><max>100</max></setting" +
                std::to_string(i) + ">";
    list += "</MIDIOutputSettings>";
    // The default flag in the effect's own chunk is replaced by 0 and the list, which leaves the
    // rest of the state as the effect wrote it. If the flag is not found, the text stays unchanged
    // and the MIDI checks below fail.
    const std::string chunk =
        std::regex_replace(GetOlderChunk(host), std::regex("<MIDIOutputDefault>1</MIDIOutputDefault>"), list);
    ASSERT_EQ(1, SetOlderChunk(host, chunk));

    // With 16 controls this is 1 + 16 + 4 = 21, as outputs 17 to 32 follow the controls.
    const int fifthOutput = 1 + c.controls + 4;
    host.Dispatch(effMainsChanged, 0, 1);
    // The module has no pins; the effect still offers the host its channels.
    std::vector<std::vector<float>> buffers(static_cast<size_t>(effect->numInputs + effect->numOutputs),
                                            std::vector<float>(1024, 0.0f));
    // The pointers refer into the buffers, which must not be resized from here on. Inputs take the
    // first buffers and outputs the rest, so no output overwrites an input.
    std::vector<float*> in, out;
    for (int i = 0; i < effect->numInputs; ++i)
        in.push_back(buffers[static_cast<size_t>(i)].data());
    for (int i = 0; i < effect->numOutputs; ++i)
        out.push_back(buffers[static_cast<size_t>(effect->numInputs + i)].data());
    // Three blocks are 3072 samples, longer than a twentieth of a second at any rate below 61440
    // Hz, so at least one poll falls into each call.
    auto runPoll = [&]
    {
        // A poll follows the block in which a twentieth of a second has passed.
        for (int i = 0; i < 3; ++i)
            host.ProcessBlock(in.data(), out.data(), 1024);
    };
    // Lets the effect publish its starting state first; the recorded calls and messages are then
    // cleared, so what is counted below belongs to the move alone.
    runPoll();
    host.calls.clear();
    host.midiOut.clear();
    // Index 5 is the fifth control because Bypass takes index 0.
    effect->setParameter(effect, 5, 0.5f);
    // The block of the move ramps from the previous value; the value itself arrives with the next block.
    runPoll();
    runPoll();
    EXPECT_FLOAT_EQ(0.5f, effect->getParameter(effect, fifthOutput));
    int automated = 0;
    for (const CHostEvent& call : host.calls)
        if (call.opcode == audioMasterAutomate && call.index == fifthOutput)
        {
            ++automated;
            EXPECT_FLOAT_EQ(0.5f, call.opt);
        }
    // The output is polled more than once after the move, yet a value that has settled must be
    // reported to the host a single time.
    EXPECT_EQ(1, automated);
    ASSERT_EQ(1u, host.midiOut.size());
    // A control change starts with 0xB0 plus the channel counted from 0, so channel 3 gives 0xB2.
    EXPECT_EQ(0xB2, host.midiOut[0].bytes[0]);
    EXPECT_EQ(21, host.midiOut[0].bytes[1]);
    // Half of the controller range is 0.5 * 127 = 63.5, which is sent without its fraction.
    EXPECT_EQ(63, host.midiOut[0].bytes[2]);
    // No other output moved.
    for (int j = 1 + c.controls; j < effect->numParams; ++j)
    {
        if (j != fifthOutput)
        {
            EXPECT_EQ(0.0f, effect->getParameter(effect, j)) << j;
        }
    }
    host.Dispatch(effMainsChanged, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, Corvask, ::testing::ValuesIn(kCorvasks),
                         [](const ::testing::TestParamInfo<SCorvask>& info)
                         { return std::string(info.param.name); });

TEST(Wendrix, LoadsWithItsIdentityParametersAndPrograms)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("wendrix"))) << host.Error();
    AEffect* effect = host.Effect();
    EXPECT_EQ(VstFourCC('7', 'w', '2', '3'), effect->uniqueID);
    EXPECT_EQ(2, effect->numInputs);
    EXPECT_EQ(2, effect->numOutputs);
    EXPECT_EQ("Stereo Phaser", host.EffectName());
    // The phaser reports no latency, so the host has nothing to compensate.
    EXPECT_EQ(0, effect->initialDelay);
    const std::vector<std::string> parameters = {"Bypass", "Gain",  "Dry",  "Wet",   "Feedback",
                                                 "Stages", "Depth", "Rate", "Shape", "Stereo"};
    EXPECT_EQ(parameters, ParameterNames(host));
    std::vector<std::string> programs = ProgramNames(host);
    const std::vector<std::string> factory = {"Default", "Crunch",     "Vibe", "Mod",      "Treble",
                                              "Voice",   "Deep Phase", "Bath", "No Effect"};
    // Must hold before the next line, which builds a range of factory.size() entries from the
    // start of the list.
    ASSERT_GE(programs.size(), factory.size());
    EXPECT_EQ(factory, std::vector<std::string>(programs.begin(), programs.begin() + factory.size()));
    for (size_t i = factory.size(); i < programs.size(); ++i)
        EXPECT_EQ("User", programs[i]);
    ExpectStateRoundTrip(host);
}

TEST(Wendrix, EveryProgramProcessesARecordingToFiniteSound)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("wendrix"))) << host.Error();
    const SignalChannels recording = Recording(8192);
    for (int32_t program = 0; program < host.Effect()->numPrograms; ++program)
    {
        // The program number goes in the value argument, not in the index.
        host.Dispatch(effSetProgram, 0, program);
        // Unequal block lengths make the effect carry its state over boundaries that do not fall
        // on a regular grid.
        EXPECT_GT(FiniteEnergy(ProcessInBlocks(host, recording, {512, 100, 1024})), 0.0)
            << host.ProgramName(program);
    }
}

TEST(Wendrix, StereoZeroGivesIdenticalChannels)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("wendrix"))) << host.Error();
    AEffect* effect = host.Effect();
    host.Dispatch(effSetProgram, 0, 2); // "Vibe": feedback, 32 stages
    effect->setParameter(effect, host.FindParameter("Stereo"), 0.0f);
    SignalChannels recording = Recording(20000);
    // With the same sound on both inputs, a difference between the outputs can come only from the
    // effect.
    recording[1] = recording[0];
    const SignalChannels output = ProcessInBlocks(host, recording, {512, 333});
    EXPECT_EQ(output[0], output[1]);
    effect->setParameter(effect, host.FindParameter("Stereo"), 1.0f);
    // The counterpart: at full Stereo the channels must differ, so the equality above is not due
    // to a control without effect.
    const SignalChannels spread = ProcessInBlocks(host, recording, {512, 333});
    EXPECT_NE(spread[0], spread[1]);
}

TEST(Wendrix, TenMinutesOfFuzzedAutomationAtTheExtremesStayFinite)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("wendrix"))) << host.Error();
    AEffect* effect = host.Effect();
    const int rate = 44100;
    const SignalChannels recording = Recording(rate);
    // A fixed seed repeats the same sequence of settings and block lengths in each run with the
    // same standard library, so a failure can be reproduced.
    std::mt19937 random(23);
    // Draws 0 or 1, so each control sits at one end of its range and may jump to the other between
    // blocks.
    std::uniform_int_distribution<int> pick(0, 1);
    std::uniform_int_distribution<int> blockLength(16, 2048);
    std::vector<float*> in(2), out(2);
    SignalChannels output(2, std::vector<float>(2048));
    host.Dispatch(effMainsChanged, 0, 1);
    const std::vector<int> inputs = InputParameters(host);
    long done = 0;
    float peak = 0.0f;
    while (done < 600L * rate)
    {
        for (size_t k = 1; k < inputs.size(); ++k)
            effect->setParameter(effect, inputs[k], static_cast<float>(pick(random)));
        // The start wraps after 44100 - 2048 = 42052 samples. Even from the last start, 42051, a
        // block of 2048 ends at 44099, inside the recording.
        const int at = static_cast<int>(done % (rate - 2048));
        const int n = blockLength(random);
        for (int c = 0; c < 2; ++c)
        {
            in[c] = const_cast<float*>(recording[c].data()) + at;
            out[c] = output[c].data();
        }
        host.ProcessBlock(in.data(), out.data(), n);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
            {
                // Stops at the first sample that is not finite and prints its position; in a
                // feedback loop such a value would only spread.
                ASSERT_TRUE(std::isfinite(output[c][i])) << done + i;
                peak = std::max(peak, std::fabs(output[c][i]));
            }
        done += n;
    }
    host.Dispatch(effMainsChanged, 0, 0);
    // The gain's own +20 dB over the held chain and the dry signal: bounded, not running away.
    EXPECT_LE(peak, 10.0f * (8.0f + 1.0f));
}

TEST(Wendrix, TheFeedbackRingsOutThroughSilenceWithoutAStep)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("wendrix"))) << host.Error();
    AEffect* effect = host.Effect();
    // Wet only, 95 % feedback through 4 stages; the LFO stands still with the channels at -90 % and +90 %
    // depth, where the loop rings longest near DC.
    const std::vector<std::pair<const char*, float>> settings = {
        {"Gain", 0.5f},  {"Dry", 0.0f},  {"Wet", 1.0f},   {"Feedback", 0.975f}, {"Stages", 0.125f},
        {"Depth", 0.9f}, {"Rate", 0.0f}, {"Shape", 0.0f}, {"Stereo", 1.0f}};
    for (const auto& setting : settings)
        effect->setParameter(effect, host.FindParameter(setting.first), setting.second);
    // Eleven whole cycles of a 59 Hz sine: the sound stops at a zero crossing, without a step of its own;
    // then a pause of a second; twice.
    const int phrase = 16 * 512, pause = 86 * 512;
    // Phrase and pause are whole numbers of 512-sample blocks, 8192 and 44032 samples, so silence
    // begins exactly with a new block.
    std::vector<float> burst(static_cast<size_t>(phrase));
    for (int i = 0; i < phrase; ++i)
        burst[i] = static_cast<float>(0.1 * std::sin(2.0 * M_PI * 11.0 * i / phrase));
    SignalChannels input(2);
    for (auto& channel : input)
        for (int part = 0; part < 2; ++part)
        {
            channel.insert(channel.end(), burst.begin(), burst.end());
            channel.insert(channel.end(), pause, 0.0f);
        }
    const SignalChannels output = ProcessInBlocks(host, input, {512});
    // Finds the largest jump between neighbouring samples for first <= i < last. It reads x[i -
    // 1], so first must be at least 1.
    auto largestStep = [](const std::vector<float>& x, size_t first, size_t last)
    {
        float step = 0.0f;
        for (size_t i = first; i < last; ++i)
            step = std::max(step, std::fabs(x[i] - x[i - 1]));
        return step;
    };
    for (size_t c = 0; c < 2; ++c)
        for (int part = 0; part < 2; ++part)
        {
            // The start of the pause: 8192 for the first part, 52224 + 8192 = 60416 for the
            // second.
            const size_t silence = static_cast<size_t>(part * (phrase + pause) + phrase);
            // Starts one sample into the phrase: in the first part the phrase begins at 0, where
            // there is no earlier sample to subtract.
            const float own = largestStep(output[c], silence - phrase + 1, silence);
            // The peak of the first block of the pause, where the input is already silent and only
            // the feedback sounds.
            float ring = 0.0f;
            for (size_t i = silence; i < silence + 512; ++i)
                ring = std::max(ring, std::fabs(output[c][i]));
            // The ring is there (cut, it would step by more than the sound ever does), and every step of it,
            // its end included, is smaller than the sound's own; then processing stops.
            EXPECT_GT(ring, own);
            // The range starts at the first silent sample, so the step from the last sample of the
            // sound into the pause is included.
            EXPECT_LE(largestStep(output[c], silence, silence + pause), own) << c << ", pause " << part;
            // The last block of the pause must be exact zeros, not merely quiet.
            for (size_t i = silence + pause - 512; i < silence + pause; ++i)
                ASSERT_EQ(0.0f, output[c][i]) << c << ", pause " << part;
        }
}

namespace
{
struct SPlessan
{
    const char* name;
    int32_t uniqueId;
    int channels;
    const char* effectName;
    // The full list in index order, Bypass included.
    std::vector<std::string> parameters;
};

// Ten names per side, the gain and nine bands. The mid/side edition thus has 2 + 20 = 22
// parameters, the dual one 21, and the stereo and mono ones 11 each.
std::vector<std::string> PlessanNames(const char* side)
{
    std::vector<std::string> names;
    for (const char* name : {"Gain", "86 Hz", "172 Hz", "344 Hz", "688 Hz", "1.4 kHz", "2.8 kHz", "5.5 kHz",
                             "11 kHz", "16.5 kHz"})
        names.push_back(std::string(name) + side);
    return names;
}

// Takes the first list by value, extends that copy and returns it, so calls can be nested.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const SPlessan kPlessans[] = {
    {"plessan_ms", VstFourCC('6', '1', '3', '7'), 2, "Mid/Side Plessan",
     Joined(Joined({"Bypass", "Center"}, PlessanNames(" (M)")), PlessanNames(" (S)"))},
    {"plessan_dual", VstFourCC('4', '5', 'g', '7'), 2, "Stereo Plessan",
     Joined(Joined({"Bypass"}, PlessanNames(" (L)")), PlessanNames(" (R)"))},
    // The host sees names of at most 23 characters.
    {"plessan_st", VstFourCC('1', '8', '2', '2'), 2, "Linear Phase EQ (Stereo",
     Joined({"Bypass"}, PlessanNames(""))},
    {"plessan_mono", VstFourCC('1', '5', 'd', '9'), 1, "Plessan", Joined({"Bypass"}, PlessanNames(""))},
};

class Plessan : public ::testing::TestWithParam<SPlessan>
{
};
} // namespace

TEST_P(Plessan, LoadsWithItsIdentityParametersAndPrograms)
{
    const SPlessan& p = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(p.name))) << host.Error();
    AEffect* effect = host.Effect();
    EXPECT_EQ(p.uniqueId, effect->uniqueID);
    EXPECT_EQ(p.channels, effect->numInputs);
    EXPECT_EQ(p.channels, effect->numOutputs);
    EXPECT_EQ(p.effectName, host.EffectName());
    EXPECT_EQ(p.parameters, ParameterNames(host));
    const std::vector<std::string> programs = ProgramNames(host);
    // Must hold before programs 0 and 1 are read by index.
    ASSERT_GE(programs.size(), 2u);
    EXPECT_EQ("Default", programs[0]);
    EXPECT_EQ("Flat", programs[1]);
    for (size_t i = 2; i < programs.size(); ++i)
        EXPECT_EQ("User", programs[i]);
    ExpectStateRoundTrip(host);
}

TEST_P(Plessan, ReportsTheFilterHalfLengthAsLatencyAtEveryRate)
{
    const SPlessan& p = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(p.name))) << host.Error();
    const struct
    {
        float rate;
        int latency;
    } cases[] = {{32000, 64}, {44100, 128}, {48000, 128}, {96000, 256}, {192000, 512}};
    for (const auto& c : cases)
    {
        // The rate changes while the effect is suspended, and the latency is read after the
        // resume. One instance goes through the whole table, so a latency left over from the
        // previous rate would be noticed.
        host.SetSampleRate(c.rate);
        host.Dispatch(effMainsChanged, 0, 1);
        EXPECT_EQ(c.latency, host.Effect()->initialDelay) << c.rate;
        host.Dispatch(effMainsChanged, 0, 0);
    }
}

TEST_P(Plessan, ProcessesARecordingToFiniteSoundAndPlaysAnEndingSignalOutToItsEnd)
{
    const SPlessan& p = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(p.name))) << host.Error();
    AEffect* effect = host.Effect();
    const std::vector<int> inputs = InputParameters(host);
    // Sets the controls apart from one another: k = 1 gives 29 / 97 = 0.299 and k = 4 gives 116 %
    // 97 = 19, or 0.196. The result stays below 1.
    for (size_t k = 1; k < inputs.size(); ++k)
        effect->setParameter(effect, inputs[k], static_cast<float>((k * 29) % 97) / 97.0f);
    EXPECT_GT(FiniteEnergy(ProcessInBlocks(host, Recording(20000, p.channels), {512, 77, 1024})), 0.0);

    // A click at the last sample of a block, then silence: the filter's whole response follows, as when
    // the same click arrives inside one long block.
    SignalChannels ending(static_cast<size_t>(p.channels), std::vector<float>(4096, 0.0f));
    // Index 511 is the last sample of the first block of 512, so nearly the whole response has to
    // come out while the input is silent.
    for (auto& channel : ending)
        channel[511] = 0.5f;
    const SignalChannels inBlocks = ProcessInBlocks(host, ending, {512});
    const SignalChannels whole = ProcessInBlocks(host, ending, {4096});
    // The latency is half the filter's length, so 128 samples of latency stand for a response of
    // about 256.
    const int length = 2 * effect->initialDelay;
    double tail = 0.0;
    for (size_t c = 0; c < ending.size(); ++c)
        for (int t = 0; t < length; ++t)
        {
            ASSERT_FLOAT_EQ(whole[c][511 + t], inBlocks[c][511 + t]) << t;
            // Sums only what lies beyond the middle of the response. Two outputs cut off in the
            // same way would match sample by sample, but they would leave this sum at 0.
            if (t > length / 2)
                tail += std::fabs(inBlocks[c][511 + t]);
        }
    EXPECT_GT(tail, 0.0);
}

namespace
{
/** The signal delayed by `delay` samples, in blocks of 512 through a resumed effect. */
double NullAgainstDelayedInput(CPluginHost& host, const SignalChannels& input)
{
    const SignalChannels output = ProcessInBlocks(host, input, {512});
    const int delay = host.Effect()->initialDelay;
    double residual = 0.0, peak = 0.0;
    // Compares output sample t + delay with input sample t, so the last `delay` input samples,
    // whose output lies beyond the end, are left out.
    for (size_t c = 0; c < input.size(); ++c)
        for (size_t t = 0; t + static_cast<size_t>(delay) < input[c].size(); ++t)
        {
            residual = std::max(residual, std::fabs(static_cast<double>(output[c][t + delay]) - input[c][t]));
            peak = std::max(peak, std::fabs(static_cast<double>(input[c][t])));
        }
    // The residual relative to the input's peak, in dB: a millionth of the peak is -120 dB. The
    // lower limit keeps a perfect match from taking the logarithm of 0. The input must not be
    // silent, as its peak is the divisor.
    return 20.0 * std::log10(std::max(residual, 1e-30) / peak);
}

/** Every band of every side set apart from the others (normalised values); "Center" and "Gain" at 0. */
void SetShapedBands(CPluginHost& host)
{
    const std::vector<std::pair<std::string, float>> values = {
        {"86 Hz", 0.7f},    {"172 Hz", 0.3f},   {"344 Hz", 0.6f}, {"688 Hz", 0.45f},  {"1.4 kHz", 0.8f},
        {"2.8 kHz", 0.35f}, {"5.5 kHz", 0.55f}, {"11 kHz", 0.2f}, {"16.5 kHz", 0.65f}};
    AEffect* effect = host.Effect();
    // Starts at 1 to leave Bypass alone. A parameter is first set to 0.5, which Center and Gain
    // keep, and a band then gets its own value. Matching the start of the name lets "86 Hz" cover
    // both "86 Hz (M)" and "86 Hz (S)".
    for (int i = 1; i < effect->numParams; ++i)
    {
        const std::string name = host.ParameterName(i);
        effect->setParameter(effect, i, 0.5f);
        for (const auto& value : values)
            if (name.rfind(value.first, 0) == 0)
                effect->setParameter(effect, i, value.second);
    }
}
} // namespace

TEST_P(Plessan, FlatNullsAgainstTheInputDelayedByTheReportedLatency)
{
    const SPlessan& p = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(p.name))) << host.Error();
    // Selects program 1; the next line confirms that it is "Flat".
    host.Dispatch(effSetProgram, 0, 1);
    ASSERT_EQ("Flat", host.ProgramName(1));
    const SignalChannels recording = Recording(8192, p.channels);
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        // The latency differs between these rates, so NullAgainstDelayedInput reads it anew each
        // time and does not use a fixed shift.
        host.SetSampleRate(rate);
        EXPECT_LT(NullAgainstDelayedInput(host, recording), -120.0) << rate;
    }
}

TEST_P(Plessan, ReportsTheLatencyOfTheSampleRateBeforeTheFirstResume)
{
    const SPlessan& p = GetParam();
    for (const auto& c : {std::pair<float, int>{32000, 64}, {44100, 128}, {96000, 256}, {32000, 64}})
    {
        // A new instance for each case, read without any resume, so the value can only come from
        // setting the rate.
        CPluginHost host;
        ASSERT_TRUE(host.Load(BuiltDeliverablePath(p.name))) << host.Error();
        host.SetSampleRate(c.first);
        EXPECT_EQ(c.second, host.Effect()->initialDelay) << c.first;
    }
}

TEST_P(Plessan, PlaysOutEveryTailThroughPausesAsTheConvolutionDoes)
{
    const SPlessan& p = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(p.name))) << host.Error();
    SetShapedBands(host);
    for (float rate : {44100.0f, 96000.0f})
    {
        host.SetSampleRate(rate);
        // The response is symmetrical in length around the latency: 128 samples give 257 taps, 256
        // give 513.
        const int taps = 2 * host.Effect()->initialDelay + 1;
        // The impulse response, from one block that holds all of it.
        SignalChannels impulse(static_cast<size_t>(p.channels), std::vector<float>(taps, 0.0f));
        for (auto& channel : impulse)
            channel[0] = 1.0f;
        // The response of channel 0 serves for the other channel too. This works because
        // SetShapedBands gives both sides the same values.
        const std::vector<float> h = ProcessInBlocks(host, impulse, {taps})[0];
        // The response has ended by its last tap, so the block held all of it and the sum below
        // misses nothing.
        ASSERT_EQ(0.0f, h[taps - 1]);

        // Sound, a pause longer than the tail, sound, a pause: blocks of 512, the pauses whole blocks.
        const int phrase = 4096, pause = 2048;
        const SignalChannels sound = Recording(phrase, p.channels);
        SignalChannels input(static_cast<size_t>(p.channels));
        for (size_t c = 0; c < input.size(); ++c)
            for (int part = 0; part < 2; ++part)
            {
                input[c].insert(input[c].end(), sound[c].begin(), sound[c].end());
                input[c].insert(input[c].end(), pause, 0.0f);
            }
        const SignalChannels output = ProcessInBlocks(host, input, {512});
        double worst = 0.0;
        for (size_t c = 0; c < input.size(); ++c)
            for (size_t t = 0; t < input[c].size(); ++t)
            {
                // The direct convolution in double precision serves as the reference. Limiting k
                // to t treats the samples before the start as silence.
                double expected = 0.0;
                for (int k = 0; k < taps && k <= static_cast<int>(t); ++k)
                    expected += static_cast<double>(h[k]) * input[c][t - k];
                worst = std::max(worst, std::fabs(expected - output[c][t]));
            }
        // The worst deviation over both phrases and both pauses, in absolute sample units; a tail
        // cut short in a pause would show up here.
        EXPECT_LT(worst, 1e-5) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, Plessan, ::testing::ValuesIn(kPlessans),
                         [](const ::testing::TestParamInfo<SPlessan>& info)
                         { return std::string(info.param.name); });

TEST(Plessan, StereoEditionEqualsDualEditionWithEqualSettings)
{
    CPluginHost stereo, dual;
    ASSERT_TRUE(stereo.Load(BuiltDeliverablePath("plessan_st"))) << stereo.Error();
    ASSERT_TRUE(dual.Load(BuiltDeliverablePath("plessan_dual"))) << dual.Error();
    // The dual edition has its left controls at 1 to 10 and its right ones at 11 to 20, in the
    // order of the stereo edition's 1 to 10. Both sides get the same value, for example 0.41 for k
    // = 1 and 0.82 for k = 2.
    for (int k = 1; k <= 10; ++k)
    {
        const float value = static_cast<float>((k * 41) % 100) / 100.0f;
        stereo.Effect()->setParameter(stereo.Effect(), k, value);
        dual.Effect()->setParameter(dual.Effect(), k, value);
        dual.Effect()->setParameter(dual.Effect(), k + 10, value);
    }
    const SignalChannels recording = Recording(10000);
    // The comparison is exact, so with equal settings both editions must compute the same samples,
    // not just similar ones.
    EXPECT_EQ(ProcessInBlocks(dual, recording, {512, 300}), ProcessInBlocks(stereo, recording, {512, 300}));
}
