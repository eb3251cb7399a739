// quadrell_ms under a hostile host and hostile files: the built library loaded through its entry.

#include "DeliverableTestSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Loads the built quadrell_ms library through CPluginHost and gives it bad parameter values,
// chunks, factory files, sample rates and program names. The tests check that what it reports,
// saves and renders stays finite and bounded, often against a fresh instance or a state taken
// beforehand. RunBlocks resumes, renders and suspends, so parameters and rates must be set before
// it is called. Tests that plant their own files load a CLibraryCopy, and the one whose load could
// block does it in a child process with a time limit.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
/** Host parameter "Freq 1 (M)": 20 Hz .. 20 kHz. */
constexpr int kFreq1 = 17;
// Indices 0 to 66 are inputs and the read-only outputs follow. Index 0 is the bypass, so loops
// that start at 1 leave it alone.
constexpr int kInputParameters = 67;

// The two channels differ in pitch, level and phase, so mid and side both carry signal. The
// samples depend only on the arguments, which lets two renders be compared with exact equality.
std::vector<std::vector<float>> Tones(int frames, float rate = 44100.0f)
{
    std::vector<std::vector<float>> channels(2, std::vector<float>(static_cast<size_t>(frames)));
    for (int i = 0; i < frames; ++i)
    {
        channels[0][i] = 0.4f * std::sin(2.0f * static_cast<float>(M_PI) * 200.0f * i / rate);
        channels[1][i] = 0.3f * std::sin(2.0f * static_cast<float>(M_PI) * 3100.0f * i / rate + 1.0f);
    }
    return channels;
}

// Each call is a full resume, render and suspend cycle. A second call on the same host therefore
// starts with another resume, which the comparisons between a used and a fresh instance rely on.
std::vector<std::vector<float>> RunBlocks(CPluginHost& host, const std::vector<std::vector<float>>& input,
                                          int block = 256)
{
    const int frames = static_cast<int>(input[0].size());
    std::vector<std::vector<float>> output(2, std::vector<float>(static_cast<size_t>(frames)));
    host.Dispatch(effMainsChanged, 0, 1);
    for (int start = 0; start < frames; start += block)
    {
        // The last block may be shorter: 1000 frames in blocks of 256 end with one of 232.
        const int n = std::min(block, frames - start);
        // The const is cast away only to fit the pointer type of the call; the output goes to
        // buffers of its own.
        float* in[2] = {const_cast<float*>(input[0].data()) + start,
                        const_cast<float*>(input[1].data()) + start};
        float* out[2] = {output[0].data() + start, output[1].data() + start};
        host.ProcessBlock(in, out, n);
    }
    host.Dispatch(effMainsChanged, 0, 0);
    return output;
}

bool AllFinite(const std::vector<std::vector<float>>& channels)
{
    for (const auto& channel : channels)
        for (float sample : channel)
            if (!std::isfinite(sample))
                return false;
    return true;
}

/** Every input parameter moved off its default, so every stage of the equalizer is active. */
void SetLivelyParameters(AEffect* e)
{
    // 37 and 101 have no common factor, so the 66 values are all different and lie between 0.01
    // and 1; index 1 gets 0.37 and index 2 gets 0.74.
    for (int i = 1; i < kInputParameters; ++i)
        e->setParameter(e, i, static_cast<float>((i * 37) % 101) / 100.0f);
}

// Fetches the current program or the whole bank as text. The bytes are copied at once because the
// pointer belongs to the plug-in, and a later call may change what it points to. A failed call
// gives an empty string.
std::string Chunk(CPluginHost& host, bool program)
{
    void* data = nullptr;
    const intptr_t size = host.Dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    return size > 0 && data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                            : std::string();
}

// Returns the plug-in's own answer, which the tests read as 1 for taken and 0 for refused. The
// size is passed without a terminating zero.
intptr_t SetHostileChunk(CPluginHost& host, const std::string& chunk, bool program)
{
    return host.Dispatch(effSetChunk, program ? 1 : 0, static_cast<intptr_t>(chunk.size()),
                         const_cast<char*>(chunk.data()));
}

// Replaces the text of every element called `key`. The pattern only matches elements without
// children, and text without a match comes back unchanged. `key` is used as a regular expression
// and `value` as a format string, so neither should hold characters special to those.
std::string ReplaceElement(const std::string& text, const std::string& key, const std::string& value)
{
    return std::regex_replace(text, std::regex("<" + key + ">[^<]*</" + key + ">"),
                              "<" + key + ">" + value + "</" + key + ">");
}

/**
 * A copy of the built library in a folder of its own, with its own data folder, so a test can put
 * hostile files where the library looks for its factory programs.
 */
class CLibraryCopy
{
public:
    // The folder has to exist before the copy, since LibraryPath() is built from m_folder. The
    // presets folder is left empty for the test to fill.
    CLibraryCopy()
    {
        // mkdtemp writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quadrell_ms_copy_XXXXXX";
        m_folder = mkdtemp(pattern);
        fs::copy_file(BuiltDeliverablePath("quadrell_ms"), LibraryPath());
        fs::create_directories(PresetsFolder());
    }
    // Declare the copy before the host that loads it: destruction runs in reverse, so the host
    // goes first and the files after it.
    ~CLibraryCopy() { fs::remove_all(m_folder); }
    std::string LibraryPath() const { return m_folder + "/quadrell_ms.so"; }
    std::string PresetsFolder() const { return m_folder + "/quadrell_ms data/Presets"; }
    std::string FactoryPresets() const { return PresetsFolder() + "/factory.presets"; }
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
};

/**
 * Runs `body` in a child process and gives its exit status, or -1 when it did not finish within
 * the time limit (the child is killed then). A hang or an unbounded read shows as -1.
 */
template <class TBody> int RunInChild(TBody body, int seconds = 20)
{
    // The child works on a copy of the process, so what `body` changes, such as the environment,
    // never reaches the other tests. _exit ends it without running the parent's exit handlers or
    // flushing its buffered output a second time.
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // With WNOHANG the call returns 0 as long as the child still runs, so the loop can watch the
    // deadline.
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            // Collects the killed child so that no zombie process is left.
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal, as in a crash, has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Only standard output is collected and the command's exit status is dropped. A command that
// cannot run gives an empty text, so callers first check for something that must be there.
std::string CommandOutput(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        text.append(buffer, count);
    pclose(pipe);
    return text;
}
} // namespace

TEST(QuadrellMSHostile, HostValuesAreClampedAndNaNKeepsTheValue)
{
    struct Case
    {
        float value;
        float expected; // NaN: the value set before stays
    };
    const Case cases[] = {{kNaN, kNaN},   {kInf, 1.0f},  {-kInf, 0.0f}, {1e30f, 1.0f},
                          {-1e30f, 0.0f}, {-1.0f, 0.0f}, {2.0f, 1.0f}};
    // Each value gets its own instance, so nothing carries over from the case before.
    for (const Case& c : cases)
    {
        CPluginHost host;
        ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
        AEffect* e = host.Effect();
        SetLivelyParameters(e);
        // SetLivelyParameters set this one to (17 * 37) % 101 / 100 = 0.23, which differs from
        // both clamped results, 0 and 1.
        const float before = e->getParameter(e, kFreq1);
        // Every input parameter at once, also while suspended: the hostile values reach the resume.
        for (int i = 1; i < kInputParameters; ++i)
            e->setParameter(e, i, c.value);
        // NaN compares unequal to everything, itself included, so the marker has to be found with
        // isnan.
        const float expected = std::isnan(c.expected) ? before : c.expected;
        EXPECT_FLOAT_EQ(e->getParameter(e, kFreq1), expected) << c.value;
        // Runs over numParams and not kInputParameters, so the read-only outputs are checked as
        // well.
        for (int i = 0; i < e->numParams; ++i)
        {
            const float value = e->getParameter(e, i);
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << c.value << " parameter " << i << " = " << value;
            const std::string display = host.ParameterDisplay(i);
            EXPECT_EQ(display.find("nan"), std::string::npos) << c.value << " " << i << " " << display;
            EXPECT_EQ(display.find("inf"), std::string::npos) << c.value << " " << i << " " << display;
        }
        // A single NaN inside a recursive filter would stay in its state and spoil all later
        // samples, so a finite render shows that none got in.
        EXPECT_TRUE(AllFinite(RunBlocks(host, Tones(8192)))) << c.value;
        const std::string chunk = Chunk(host, true);
        EXPECT_EQ(chunk.find("nan"), std::string::npos) << c.value;
        EXPECT_EQ(chunk.find("inf"), std::string::npos) << c.value;

        // Setting a sound value afterwards gives exactly what a fresh instance gives.
        SetLivelyParameters(e);
        CPluginHost fresh;
        ASSERT_TRUE(fresh.Load(BuiltDeliverablePath("quadrell_ms"))) << fresh.Error();
        SetLivelyParameters(fresh.Effect());
        // The used instance has already rendered with the hostile values. Exact equality therefore
        // also needs its resume to clear whatever that run left in the filters.
        EXPECT_EQ(RunBlocks(host, Tones(4096)), RunBlocks(fresh, Tones(4096))) << c.value;
    }

    // Bypass: NaN keeps it on.
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
    AEffect* e = host.Effect();
    e->setParameter(e, 0, 1.0f);
    e->setParameter(e, 0, kNaN);
    EXPECT_EQ(e->getParameter(e, 0), 1.0f);
}

TEST(QuadrellMSHostile, UnreadableNumbersLeaveOnlyTheirOwnTarget)
{
    CPluginHost source;
    ASSERT_TRUE(source.Load(BuiltDeliverablePath("quadrell_ms"))) << source.Error();
    AEffect* s = source.Effect();
    SetLivelyParameters(s);
    std::string chunk = Chunk(source, true);
    // ReplaceElement does nothing on an empty text, so an empty chunk must stop the test here.
    ASSERT_FALSE(chunk.empty());
    // Texts other systems write for non-finite numbers, and plain garbage.
    chunk = ReplaceElement(chunk, "param3", "nan");
    chunk = ReplaceElement(chunk, "param9", "-1.#IND");
    chunk = ReplaceElement(chunk, "param20", "inf");
    chunk = ReplaceElement(chunk, "param40", "x");
    // Well formed, but beyond the range of a double, so the conversion overflows.
    chunk = ReplaceElement(chunk, "param41", "1e999");

    CPluginHost target;
    ASSERT_TRUE(target.Load(BuiltDeliverablePath("quadrell_ms"))) << target.Error();
    AEffect* t = target.Effect();
    // The source holds 0.47, 0.70, 0.02 and 0.39 at the four inputs that must stay, so 0.25 tells
    // a kept value from a restored one.
    for (int i = 1; i < kInputParameters; ++i)
        t->setParameter(t, i, 0.25f);
    std::vector<float> before;
    // Starts at 0, unlike the loops around it, so that before[i] lines up with parameter i.
    for (int i = 0; i < kInputParameters; ++i)
        before.push_back(t->getParameter(t, i));
    ASSERT_EQ(SetHostileChunk(target, chunk, true), 1);
    for (int i = 1; i < kInputParameters; ++i)
    {
        // The chunk numbers its elements from the first parameter after the bypass: host parameter
        // 17 is stored as param16.
        const int k = i - 1;
        // "-1.#IND" reads as -1 (the stream stops at '#'), which is then clamped.
        if (k == 3 || k == 20 || k == 40 || k == 41)
        {
            EXPECT_FLOAT_EQ(t->getParameter(t, i), before[i]) << i;
        }
        else if (k != 9)
        {
            // The value went through text and back, so it is compared with a small tolerance.
            EXPECT_NEAR(t->getParameter(t, i), s->getParameter(s, i), 2e-6f) << i;
        }
    }
    // Writing never produces what could not be read back.
    const std::string written = Chunk(target, true);
    EXPECT_EQ(written.find("nan"), std::string::npos);
    EXPECT_EQ(written.find("inf"), std::string::npos);
}

TEST(QuadrellMSHostile, ABankWithoutProgramsIsRefusedWhole)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
    AEffect* e = host.Effect();
    // A program other than the first, with one value moved, makes it visible if a refused bank
    // resets the selection or the current values.
    host.Dispatch(effSetProgram, 0, 1);
    e->setParameter(e, kFreq1, 0.375f);
    const std::string programChunk = Chunk(host, true);
    const std::string bank = Chunk(host, false);
    // In turn: a bank with nothing in it, a foreign root element, a single program offered as a
    // bank, and a bank whose only program has index 99, beyond the 16 slots.
    const std::vector<std::string> hostile = {
        "<Presets/>", "<?xml version=\"1.0\"?><Other><a>1</a></Other>", programChunk,
        "<Presets><PresetCount>3</PresetCount><Preset99><progName>x</progName></Preset99></Presets>"};
    for (const std::string& chunk : hostile)
    {
        EXPECT_EQ(SetHostileChunk(host, chunk, false), 0) << chunk.substr(0, 80);
        EXPECT_EQ(host.ProgramName(0), "Default");
        EXPECT_EQ(host.ProgramName(1), "Flat");
        EXPECT_EQ(host.Dispatch(effGetProgram), 1);
        EXPECT_FLOAT_EQ(e->getParameter(e, kFreq1), 0.375f);
        // Comparing the whole bank text also covers the programs and values not looked at one by
        // one above.
        EXPECT_EQ(Chunk(host, false), bank);
    }
    // A bank with one readable program is taken, named or not.
    const std::string one = "<Presets><Preset1><progName>Mine</progName></Preset1></Presets>";
    EXPECT_EQ(SetHostileChunk(host, one, false), 1);
    EXPECT_EQ(host.ProgramName(1), "Mine");
    // param16 is the frequency at kFreq1, written in hertz and not as a host value from 0 to 1.
    const std::string unnamed =
        "<Presets><Preset3><inputParams><param16>440</param16></inputParams></Preset3></Presets>";
    EXPECT_EQ(SetHostileChunk(host, unnamed, false), 1);
    host.Dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(host.ParameterDisplay(kFreq1), "440.00000 Hz");
}

TEST(QuadrellMSHostile, ProgramCountsFromTheFactoryFileAreBounded)
{
    struct Case
    {
        const char* presetCount;
        const char* userSlots;
        int expected;
    };
    // Both counts add up to the number of programs: 2 + 3 gives 5, while 1000 + 1000 is cut to
    // 1024. Two times 2147483647 would overflow a 32-bit sum, so the limit has to hold for such
    // counts too.
    const Case cases[] = {
        {"2147483647", "2147483647", 1024}, {"2147483647", "0", 1024}, {"1000", "1000", 1024}, {"2", "3", 5}};
    for (const Case& c : cases)
    {
        CLibraryCopy copy;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the library loads.
        std::ofstream(copy.FactoryPresets())
            << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Presets><PresetCount>" << c.presetCount
            << "</PresetCount><UserSlotCount>" << c.userSlots
            << "</UserSlotCount><Preset0><progName>Zero</progName></Preset0></Presets>\n";
        CPluginHost host;
        ASSERT_TRUE(host.Load(copy.LibraryPath())) << host.Error();
        EXPECT_EQ(host.Effect()->numPrograms, c.expected) << c.presetCount << " + " << c.userSlots;
        EXPECT_EQ(host.ProgramName(0), "Zero");
    }
}

TEST(QuadrellMSHostile, AFactoryFileWithoutProgramsCountsAsMissing)
{
    CLibraryCopy copy;
    // The count promises three programs but no program element follows.
    std::ofstream(copy.FactoryPresets()) << "<Presets><PresetCount>3</PresetCount></Presets>\n";
    CPluginHost host;
    ASSERT_TRUE(host.Load(copy.LibraryPath())) << host.Error();
    EXPECT_EQ(host.Effect()->numPrograms, 16);
    EXPECT_EQ(host.ProgramName(0), "Default");
    EXPECT_EQ(host.ProgramName(1), "Flat");
}

TEST(QuadrellMSHostile, OnlyRegularFilesAreRead)
{
    // The factory bank and the global preferences as a FIFO (opening one blocks until a writer
    // comes), as /dev/zero (never ends) and as a folder: each counts as missing.
    const std::vector<std::string> kinds = {"fifo", "zero", "folder"};
    for (const std::string& kind : kinds)
    {
        CLibraryCopy copy;
        const std::string userFolder = copy.Folder() + "/config/Torvane Audio/quadrell_ms";
        fs::create_directories(userFolder);
        // Both files are replaced in the same run, so either one being opened and read would be
        // enough to stall the load.
        for (const std::string& path : {copy.FactoryPresets(), userFolder + "/global.pref"})
        {
            if (kind == "fifo")
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            else if (kind == "zero")
                fs::create_symlink("/dev/zero", path);
            else
                fs::create_directory(path);
        }
        // Status 2 means the load failed, 3 that the programs are not the built-in ones, and -1 a
        // hang or a crash.
        const int status = RunInChild(
            [&]
            {
                // Must be set before Load so that the library finds the prepared preferences when
                // it starts.
                setenv("XDG_CONFIG_HOME", (copy.Folder() + "/config").c_str(), 1);
                CPluginHost host;
                if (!host.Load(copy.LibraryPath()))
                    return 2;
                // The built bank: the product's own programs.
                return host.ProgramName(0) == "Default" && host.Effect()->numPrograms == 16 ? 0 : 3;
            });
        EXPECT_EQ(status, 0) << kind;
    }
}

TEST(QuadrellMSHostile, TinyXMLIsTheLibrarysOwnHiddenCopy)
{
    const std::string needed =
        CommandOutput(std::string("readelf -d '") + std::string(BuiltDeliverablePath("quadrell_ms")) + "'");
    // Without this check a missing readelf would give an empty text and the next expectation would
    // pass for nothing.
    ASSERT_NE(needed.find("NEEDED"), std::string::npos);
    EXPECT_EQ(needed.find("tinyxml"), std::string::npos) << needed;
    const std::string dynamic =
        CommandOutput(std::string("nm -D '") + std::string(BuiltDeliverablePath("quadrell_ms")) + "'");
    ASSERT_FALSE(dynamic.empty());
    // nm -D lists the dynamic symbols only, so TinyXML code linked into the library does not show
    // here as long as its symbols are hidden.
    EXPECT_EQ(dynamic.find("TiXml"), std::string::npos);
}

TEST(QuadrellMSHostile, AnInvalidSampleRateKeepsTheLastValidOne)
{
    const auto input = Tones(8192, 48000.0f);
    CPluginHost reference;
    ASSERT_TRUE(reference.Load(BuiltDeliverablePath("quadrell_ms"))) << reference.Error();
    SetLivelyParameters(reference.Effect());
    reference.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    const auto expected = RunBlocks(reference, input);
    // A NaN in the reference would make every comparison below fail, since NaN never equals
    // itself.
    ASSERT_TRUE(AllFinite(expected));

    for (float rate : {-44100.0f, 0.0f, kNaN, kInf, -kInf})
    {
        CPluginHost host;
        ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
        SetLivelyParameters(host.Effect());
        host.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        host.Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        // The rate can arrive through two different host calls, and each must ignore a bad one and
        // keep 48000.
        host.Dispatch(effSetBlockSizeAndSampleRate, 0, 256, nullptr, rate);
        EXPECT_EQ(RunBlocks(host, input), expected) << rate;
    }
    // Without any valid rate the construction rate stays.
    CPluginHost at44100;
    ASSERT_TRUE(at44100.Load(BuiltDeliverablePath("quadrell_ms"))) << at44100.Error();
    SetLivelyParameters(at44100.Effect());
    CPluginHost negative;
    ASSERT_TRUE(negative.Load(BuiltDeliverablePath("quadrell_ms"))) << negative.Error();
    SetLivelyParameters(negative.Effect());
    negative.Dispatch(effSetSampleRate, 0, 0, nullptr, -1.0f);
    EXPECT_EQ(RunBlocks(negative, Tones(4096)), RunBlocks(at44100, Tones(4096)));
}

TEST(QuadrellMSHostile, ProgramNamesAreBoundedAndUTF8OnEveryPath)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath("quadrell_ms"))) << host.Error();
    // Taken before any renaming, as the template for the huge name and the measure for the chunk
    // sizes below.
    const std::string plainChunk = Chunk(host, true);

    std::string longName(100, 'n');
    host.Dispatch(effSetProgramName, 0, 0, longName.data());
    EXPECT_EQ(host.ProgramName(0), std::string(23, 'n'));
    EXPECT_NE(Chunk(host, true).find("<progName>" + std::string(23, 'n') + "</progName>"), std::string::npos);

    // Latin-1 bytes from the host come in as UTF-8 and survive a round trip through another instance.
    char latin1[] = "Caf\xE9 cr\xE8me";
    host.Dispatch(effSetProgramName, 0, 0, latin1);
    EXPECT_EQ(host.ProgramName(0), "Caf\xC3\xA9 cr\xC3\xA8me");
    const std::string chunk = Chunk(host, true);
    CPluginHost other;
    ASSERT_TRUE(other.Load(BuiltDeliverablePath("quadrell_ms"))) << other.Error();
    ASSERT_EQ(SetHostileChunk(other, chunk, true), 1);
    EXPECT_EQ(other.ProgramName(0), "Caf\xC3\xA9 cr\xC3\xA8me");
    EXPECT_EQ(Chunk(other, true), chunk);

    // A cut never ends inside a character: 22 ASCII bytes and a two-byte character keep 22 bytes.
    std::string edge = std::string(22, 'a') + "\xC3\xA9";
    // These are 24 bytes, and a plain cut at 23 would leave the first half of the two-byte
    // character.
    host.Dispatch(effSetProgramName, 0, 0, edge.data());
    EXPECT_EQ(host.ProgramName(0), std::string(22, 'a'));

    // A megabyte name in a program chunk and in a bank chunk is cut on entry.
    const std::string huge(1 << 20, 'h');
    const std::string hugeChunk = ReplaceElement(plainChunk, "progName", huge);
    ASSERT_EQ(SetHostileChunk(other, hugeChunk, true), 1);
    EXPECT_EQ(other.ProgramName(0), std::string(23, 'h'));
    // The name may add at most 23 bytes, so a margin of 64 is ample while an uncut megabyte would
    // exceed it by far.
    EXPECT_LT(Chunk(other, true).size(), plainChunk.size() + 64);
    const std::string hugeBank = "<Presets><Preset2><progName>" + huge + "</progName></Preset2></Presets>";
    ASSERT_EQ(SetHostileChunk(other, hugeBank, false), 1);
    EXPECT_EQ(other.ProgramName(2), std::string(23, 'h'));
    // A program chunk holds the current program, so the renamed one must be selected before its
    // size is measured.
    other.Dispatch(effSetProgram, 0, 2);
    EXPECT_LT(Chunk(other, true).size(), plainChunk.size() + 64);
}
