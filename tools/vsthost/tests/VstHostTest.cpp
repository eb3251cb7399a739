/*
 * Tests a command-line VST host from two sides: by running its executable through the shell, and
 * by driving CPluginHost inside the test process. A command test makes an input sound in a scratch
 * directory, runs the host on it, then judges the exit status, the printed text and the files left
 * behind, reading sound back through libsndfile. The direct tests load a plug-in and inspect what
 * the host object recorded. Two plug-ins serve as subjects: a test effect whose output can be
 * predicted sample by sample, and an installed equaliser, of which only identity, layout and a
 * non-silent result are checked.
 */
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// An absolute path: where this plug-in is not installed, the tests that use it fail rather than
// skip.
const char* const kThirdPartyPlugin = "/usr/lib/vst/3BandEQ-vst.so";

struct CommandResult
{
    // The exit code, or -1 when the pipe could not be opened or the command did not exit normally.
    int status;
    std::string output; // stdout and stderr together
};

// Runs the host through popen, so a shell parses the arguments. Nothing is quoted here: a space in
// a path would split it into two arguments. Because stderr is merged into stdout, callers can
// check that an error is the only thing printed.
CommandResult RunHost(const std::string& arguments)
{
    const std::string command = std::string(VSTHOST_PATH) + " " + arguments + " 2>&1";
    CommandResult result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        return result;
    }
    std::array<char, 4096> buffer{};
    size_t n;
    // Reads to end of file before pclose, so that a host with much output is not cut off by a
    // closed pipe.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    {
        result.output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    // The status is the shell's. A host killed by a signal shows up as -1 if the shell was
    // replaced by it, or as 128 plus the signal number if the shell waited for it; an abort
    // (signal 6) then gives 134. Neither can be mistaken for the host's own exit code 1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Returns interleaved samples, frames times channels of them, or an empty vector if the file
// cannot be opened. The size follows the frame count libsndfile reports, and the number of frames
// really read is not checked, so a short read would leave zeros at the end.
std::vector<float> ReadSound(const std::string& path, SF_INFO& info)
{
    // libsndfile wants the format field to be zero when opening for reading, and callers pass an
    // uninitialised or reused SF_INFO.
    info = SF_INFO{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        return {};
    }
    std::vector<float> data(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, data.data(), info.frames);
    sf_close(file);
    return data;
}

// Gives each test its own directory and removes it afterwards, also when an ASSERT has ended the
// test early.
class HostCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps simultaneous runs apart, and the test name keeps tests within one
        // run apart. The test name thus becomes part of every path given to the host, and may
        // reappear in its messages.
        m_dir = std::filesystem::temp_directory_path() /
                ("vsthost-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    std::filesystem::path m_dir;
};
} // namespace

// Our declarations of the binary interface against a plug-in built by others.
TEST(ThirdPartyPlugin, LoadsAndDescribesItself)
{
    CPluginHost host;
    // An ASSERT, because the effect pointer is dereferenced below.
    ASSERT_TRUE(host.Load(kThirdPartyPlugin)) << host.Error();
    AEffect* e = host.Effect();
    EXPECT_EQ(host.EffectName(), "3 Band EQ");
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->uniqueID, VstFourCC('D', '3', 'E', 'Q'));
    EXPECT_GT(e->numParams, 3);
    EXPECT_NE(e->flags & effFlagsCanReplacing, 0);
    EXPECT_EQ(host.ParameterName(0), "Low");
}

TEST_F(HostCommand, InfoAndProcessOnThirdPartyPlugin)
{
    const CommandResult info = RunHost(std::string("info ") + kThirdPartyPlugin);
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("name: 3 Band EQ\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("'D3EQ'"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("inputs: 2\n"), std::string::npos);

    // 0.5 s at 48000 Hz makes the 24000 frames expected below.
    ASSERT_EQ(RunHost("tone " + Path("in.wav") + " --seconds 0.5 --rate 48000").status, 0);
    const CommandResult processed =
        RunHost(std::string("process ") + kThirdPartyPlugin + " " + Path("in.wav") + " " + Path("out.wav") +
                " --block 100 --param Low=0.2");
    ASSERT_EQ(processed.status, 0) << processed.output;
    SF_INFO inInfo, outInfo;
    const std::vector<float> in = ReadSound(Path("in.wav"), inInfo);
    const std::vector<float> out = ReadSound(Path("out.wav"), outInfo);
    EXPECT_EQ(inInfo.frames, 24000);
    // Processing must neither drop nor add frames, whatever the block size.
    EXPECT_EQ(outInfo.frames, inInfo.frames);
    EXPECT_EQ(outInfo.samplerate, 48000);
    EXPECT_EQ(outInfo.channels, 2);
    double energy = 0;
    for (float s : out)
    {
        energy += static_cast<double>(s) * s;
    }
    // The sum runs over 48000 samples (24000 frames, two channels), so this bound is very low: it
    // tells sound from silence and says nothing about the equaliser's curve.
    EXPECT_GT(energy, 1.0); // the signal went through, not silence
}

TEST_F(HostCommand, ProcessesTheTestEffectWithParametersAndChunks)
{
    ASSERT_EQ(RunHost("tone " + Path("in.wav") + " --seconds 0.1").status, 0);
    const CommandResult processed =
        RunHost(std::string("process ") + TEST_EFFECT_PATH + " " + Path("in.wav") + " " + Path("out.wav") +
                " --block 37 --param Gain=0.25 --chunk-out " + Path("state.chunk") + " --print-outputs");
    ASSERT_EQ(processed.status, 0) << processed.output;
    SF_INFO inInfo, outInfo;
    const std::vector<float> in = ReadSound(Path("in.wav"), inInfo);
    const std::vector<float> out = ReadSound(Path("out.wav"), outInfo);
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        // The parameter runs from 0 to 1 while the gain factor is twice that: 0.25 gives 0.5 here,
        // and 1 gives 2 in the clipping test.
        ASSERT_FLOAT_EQ(out[i], 0.5f * in[i]) << "sample " << i;
    }

    std::ifstream chunk(Path("state.chunk"));
    std::string text((std::istreambuf_iterator<char>(chunk)), std::istreambuf_iterator<char>());
    // The chunk holds the parameter value 0.25, not the resulting factor 0.5.
    EXPECT_EQ(text, "program gain=0.250000");
    // The effect's peak output is printed after processing.
    float peak = 0;
    for (float s : out)
    {
        peak = std::max(peak, std::fabs(s));
    }
    char expected[64];
    // The peak is recomputed from the written file and printed with three decimals, so the host's
    // text must match it to that precision.
    std::snprintf(expected, sizeof(expected), "outputs:\n  1: OUT:Pk = %.3f", static_cast<double>(peak));
    EXPECT_NE(processed.output.find(expected), std::string::npos) << processed.output;

    // The saved chunk restores the gain on a fresh instance (by index this time).
    const CommandResult restored = RunHost(std::string("process ") + TEST_EFFECT_PATH + " " + Path("in.wav") +
                                           " " + Path("out2.wav") + " --chunk-in " + Path("state.chunk"));
    ASSERT_EQ(restored.status, 0) << restored.output;
    // Exact equality, although this run passes no block size and the first used 37: the result may
    // not depend on how the sound is cut into blocks.
    EXPECT_EQ(ReadSound(Path("out2.wav"), outInfo), out);
}

TEST_F(HostCommand, ErrorsGiveOneLineAndNonZeroExit)
{
    ASSERT_EQ(RunHost("tone " + Path("in.wav") + " --seconds 0.01").status, 0);
    const std::string in = Path("in.wav"), out = Path("out.wav");
    // Each message is a fragment that must occur in the output. The cases fail at different
    // stages: loading the library, finding its entry, reading the sound, and checking options. The
    // last one feeds a WAV file to the effect as a chunk, which the effect itself must reject.
    struct Case
    {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"info /nonexistent/plugin.so", "cannot load library /nonexistent/plugin.so"},
        {"info /lib/x86_64-linux-gnu/libm.so.6", "no VST entry"},
        {std::string("process ") + TEST_EFFECT_PATH + " /nonexistent.wav " + out, "cannot read sound file"},
        {std::string("process ") + TEST_EFFECT_PATH + " " + in + " " + out + " --param Nope=0.5",
         "no parameter Nope"},
        {std::string("process ") + TEST_EFFECT_PATH + " " + in + " " + out + " --param Gain=7",
         "bad parameter"},
        {std::string("process ") + TEST_EFFECT_PATH + " " + in + " " + out + " --program 99",
         "no program 99"},
        {std::string("process ") + TEST_EFFECT_PATH + " " + in + " " + out + " --block 0", "bad block size"},
        {std::string("process ") + TEST_EFFECT_PATH + " " + in + " " + out + " --chunk-in " + in,
         "refused the chunk"},
    };
    for (const Case& c : cases)
    {
        const CommandResult result = RunHost(c.arguments);
        EXPECT_NE(result.status, 0) << c.arguments;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(result.output.rfind("vsthost: ", 0), 0u) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        // The first newline must also be the last character. Empty output would pass this
        // comparison, since both sides wrap to the same value, but the prefix check above already
        // fails for it.
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << "one line: " << result.output;
    }
}

namespace
{
/** A sound file of `channels` channels, every channel the same sine of amplitude 0.6. */
bool WriteSound(const std::string& path, int format, int channels, int frames)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        return false;
    }
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            // A step of 0.05 radians gives about 126 frames per period. Some sample falls within
            // 0.025 radians of a crest, so the sampled peak is at least 0.6 * cos(0.025), about
            // 0.5998.
            data[static_cast<size_t>(i) * channels + c] = static_cast<float>(0.6 * std::sin(0.05 * i));
        }
    }
    const bool ok = sf_writef_float(file, data.data(), frames) == frames;
    sf_close(file);
    return ok;
}

// Counts newline characters, so a last line without one is not counted.
int Lines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
} // namespace

TEST_F(HostCommand, FailuresAreOneLineAndNeverAnAbort)
{
    ASSERT_TRUE(WriteSound(Path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 1000));
    ASSERT_TRUE(WriteSound(Path("eight.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8, 1000));
    const std::string process = std::string("process ") + TEST_EFFECT_PATH + " ";
    // These inputs are ones that could end in an exception or a huge allocation instead of a
    // message: a directory given as chunk file, a tone of 10^12 frames, more channels than the
    // plug-in has, and a hexadecimal number.
    struct Case
    {
        std::string arguments;
        std::string message;
    } cases[] = {
        {process + Path("in.wav") + " " + Path("out.wav") + " --chunk-in " + m_dir.string(),
         "cannot read chunk file"},
        {"tone " + Path("huge.wav") + " --seconds 1000000 --rate 1000000", "tone too long"},
        {process + Path("eight.wav") + " " + Path("out.wav"), "has 8 channels; the plug-in takes 2"},
        {process + Path("in.wav") + " " + Path("out.wav") + " --block 0x10", "bad block size"},
    };
    for (const Case& c : cases)
    {
        const CommandResult result = RunHost(c.arguments);
        // Exactly 1, not merely non-zero, because a crash or abort also gives a non-zero status.
        EXPECT_EQ(result.status, 1) << c.arguments << "\n" << result.output;
        EXPECT_EQ(result.output.rfind("vsthost: ", 0), 0u) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_EQ(Lines(result.output), 1) << result.output;
    }
    // The length must be refused before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(Path("huge.wav")));

    // Numbers are decimal: "08" is eight, not a bad octal number.
    const CommandResult eight = RunHost(process + Path("in.wav") + " " + Path("out.wav") + " --block 08");
    EXPECT_EQ(eight.status, 0) << eight.output;
}

TEST_F(HostCommand, TheSoundIsWrittenFirstInFloatWhereTheFormatAllowsAndClippedWithACountOtherwise)
{
    const int kFrames = 4000;
    // Gain 2 lifts the 0.6 sine to 1.2: above full scale.
    struct Case
    {
        int inputFormat;
        const char* input;
        const char* output;
    } cases[] = {
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "in.wav", "out.wav"},
        {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "in.flac", "out.flac"},
        // The output's extension names its container.
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "in2.wav", "out2.flac"},
    };
    for (const Case& c : cases)
    {
        const int format = c.inputFormat;
        const bool flac = std::string(c.output).find(".flac") != std::string::npos;
        SCOPED_TRACE(c.output);
        const std::string in = Path(c.input);
        const std::string out = Path(c.output);
        ASSERT_TRUE(WriteSound(in, format, 2, kFrames));
        SF_INFO inInfo;
        const std::vector<float> source = ReadSound(in, inInfo);
        // The expected count is taken from the input as read back, after any 16-bit rounding,
        // because that is what the host sees. It counts samples over both channels, not frames.
        long over = 0;
        for (float sample : source)
        {
            over += std::fabs(2.0f * sample) > 1.0f;
        }
        ASSERT_GT(over, 0);

        // An unwritable chunk path fails, but only after the sound is safe.
        const CommandResult result =
            RunHost(std::string("process ") + TEST_EFFECT_PATH + " " + in + " " + out +
                    " --param Gain=1 --chunk-out " + Path("no/such/dir/state.chunk"));
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_NE(result.output.find("vsthost: cannot write chunk file"), std::string::npos) << result.output;

        SF_INFO outInfo;
        const std::vector<float> processed = ReadSound(out, outInfo);
        ASSERT_EQ(outInfo.frames, kFrames);
        float peak = 0.0f;
        for (float sample : processed)
        {
            peak = std::max(peak, std::fabs(sample));
        }
        if (flac)
        {
            EXPECT_EQ(outInfo.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
            EXPECT_LE(peak, 1.0f);
            // Together with the bound above, this shows that the peaks were held at full scale
            // rather than the whole sound being turned down.
            EXPECT_GT(peak, 0.99f);
            EXPECT_NE(
                result.output.find("vsthost: warning: " + std::to_string(over) + " samples above full scale"),
                std::string::npos)
                << result.output;
        }
        else
        {
            EXPECT_EQ(outInfo.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
            // Float keeps values above 1. The tolerance covers the sampled crest, which may be as
            // low as 1.1996, and the 16-bit rounding of the input.
            EXPECT_NEAR(peak, 1.2f, 1e-3);
            EXPECT_EQ(result.output.find("warning"), std::string::npos) << result.output;
        }
    }
}

TEST_F(HostCommand, ATruncatedInputIsProcessedWithAWarning)
{
    ASSERT_TRUE(WriteSound(Path("whole.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 4000));
    {
        // The inner scope closes the cut file, and so flushes it, before the host opens it. Half
        // the bytes keep the header, which still announces 4000 frames, and roughly half of the
        // samples.
        std::ifstream whole(Path("whole.wav"), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        std::ofstream cut(Path("cut.wav"), std::ios::binary);
        cut.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    }
    const CommandResult result =
        RunHost(std::string("process ") + TEST_EFFECT_PATH + " " + Path("cut.wav") + " " + Path("out.wav"));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.rfind("vsthost: warning: ", 0), 0u) << result.output;
    // The search is case-sensitive, so "Truncated" in the scratch directory's name cannot satisfy
    // it.
    EXPECT_NE(result.output.find("truncated"), std::string::npos) << result.output;
    SF_INFO cutInfo, outInfo;
    ReadSound(Path("cut.wav"), cutInfo);
    ReadSound(Path("out.wav"), outInfo);
    EXPECT_GT(outInfo.frames, 0);
    // The expected length is what libsndfile finds in the cut file, not the 4000 frames of the
    // whole one.
    EXPECT_EQ(outInfo.frames, cutInfo.frames);
}

TEST(HostCallback, RecordsWhatThePluginTellsTheHost)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(TEST_EFFECT_PATH)) << host.Error();
    // Drops whatever was recorded during loading, so that the count below covers only the MIDI
    // exchange.
    host.calls.clear();
    // The test effect sends the events back. Both must arrive with frame offsets and bytes intact,
    // and in a single audioMasterProcessEvents call, hence two events but one recorded call.
    host.SendMidi({{3, {0x90, 60, 100}}, {5, {0xB4, 7, 127}}});
    ASSERT_EQ(host.midiOut.size(), 2u);
    EXPECT_EQ(host.midiOut[0].deltaFrames, 3);
    EXPECT_EQ(host.midiOut[1].bytes[0], 0xB4);
    EXPECT_EQ(host.midiOut[1].bytes[2], 127);
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterProcessEvents);
}

TEST(HostCallback, HostWithoutVersionGetsNoEffect)
{
    CPluginHost host;
    // Must be set before Load, since the plug-in's entry decides during loading whether to return
    // an effect.
    host.version = 0;
    EXPECT_FALSE(host.Load(TEST_EFFECT_PATH));
    EXPECT_NE(host.Error().find("returned no effect"), std::string::npos);
}

// A deliverable exports its two entries and nothing else.
TEST(PluginLibrary, ExportsOnlyTheEntries)
{
    const std::string command = std::string("nm -D --defined-only ") + TEST_EFFECT_PATH;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> symbols;
    char line[1024];
    while (fgets(line, sizeof(line), pipe))
    {
        char address[64], type[8], name[512];
        // A defined symbol is printed as address, type and name; lines without all three fields
        // are skipped. The widths leave room for the terminating zero in each buffer.
        if (std::sscanf(line, "%63s %7s %511s", address, type, name) == 3)
        {
            symbols.push_back(name);
        }
    }
    EXPECT_EQ(pclose(pipe), 0);
    // Makes the comparison independent of the order nm prints in. Upper case sorts before lower
    // case, so VSTPluginMain precedes main.
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::string>{"VSTPluginMain", "main"}));
}
