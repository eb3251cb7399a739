// One small effect per generation profile, loaded through its entry by the
// project's host: state record keys, the program bank, host texts and the
// processing calls as each generation has them.

#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Drives each built effect through the VST dispatcher and compares what comes back with one row of
// expectations. Every test is instantiated once per row of `kProfiles`. `SetUp` loads that row's
// library into a host of the test's own, so parameters and chunks changed by one test do not carry
// over through the host. State tests read a record with `GetChunk`, edit its XML as text, hand it
// back with `SetChunk` and read it again, so they depend on the exact spelling and order in which
// the effect writes its elements.
struct Profile
{
    // Ends the library's file name and names the test instance, so it has to match the built file
    // exactly and hold only characters that GoogleTest accepts in a test name.
    const char* name;
    bool model;
    // The element that holds the instance output mappings. The spelling is part of the saved
    // format: a list under the other spelling is expected to be ignored.
    const char* midiOutputKey;
    // Selects two expectations: whether a presets file beside the library replaces the built-in
    // bank, and whether a bank entry without a name reads "User" or "Unknown".
    bool fromFile;
    const char* outputPrefix;
    // What the host gets as the name of parameter 5, one past the output at index 4.
    const char* unknownName;
    // True when bypass takes effect on the first sample of the next block, false when it blends
    // over.
    bool blockSwitch;
    bool plainDisplay;
};

// Rows are filled by position, so a field added to or moved in `Profile` must be changed here too.
// Adjacent bools would swap without a compiler error.
const Profile kProfiles[] = {
    {"Current", true, "MIDIOutputSettings", true, "OUT:", "Unknown", false, false},
    {"Early2007Analyzer", false, "MIDIOutputSettings", false, "OUT:", "Unknown", false, true},
    {"Early2007Dynamics", false, "MIDIOutputSettings", false, "OUT:", "Unknown", true, true},
    {"OlderNovember", false, "MIDIIOutputSettings", false, "OUT::", "Unknown Parameter", true, true},
    {"OlderDecember", false, "MIDIOutputSettings", false, "OUT::", "Unknown Parameter", true, true},
};

std::string LibraryOf(const Profile& profile)
{
    return std::string(PROFILE_EFFECT_DIR) + "/profile_effect_" + profile.name + ".so";
}

// Index 1 asks for the current program's record, index 0 for the whole bank. The text is copied up
// to its first zero byte, so the result does not depend on how long the effect keeps its buffer.
// An empty string means that no chunk was delivered.
std::string GetChunk(CPluginHost& host, bool preset = true)
{
    void* data = nullptr;
    const intptr_t size = host.Dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    return size > 0 && data ? std::string(static_cast<const char*>(data)) : std::string();
}

// Takes the text by value because the dispatcher wants a writable pointer. The size passed counts
// the terminating zero as well.
intptr_t SetChunk(CPluginHost& host, std::string text, bool preset = true)
{
    return host.Dispatch(effSetChunk, preset ? 1 : 0, static_cast<intptr_t>(text.size() + 1), &text[0]);
}

/** The names of the document element's children, in order. */
std::vector<std::string> TopLevelKeys(const std::string& document)
{
    std::vector<std::string> keys;
    const size_t root = document.find("<Preset>");
    if (root == std::string::npos)
        return keys;
    // Skips the 8 characters of "<Preset>", so the search starts inside the root element.
    size_t at = root + 8;
    while (true)
    {
        const size_t open = document.find('<', at);
        // A closing tag at this level can only be the root's own, because each child is skipped
        // whole below.
        if (open == std::string::npos || document.compare(open, 2, "</") == 0)
            break;
        const size_t close = document.find_first_of(" />", open + 1);
        const std::string name = document.substr(open + 1, close - open - 1);
        keys.push_back(name);
        const size_t selfClosing = document.find("/>", open);
        const size_t end = document.find("</" + name + ">", open);
        // Jumps past the child so that nested elements are not listed. In "<a/>" the "/>" sits
        // just before the first ">", so the child ends there. Otherwise it ends after "</name>",
        // which is the name plus 3 characters. This relies on well-formed text and on no child
        // containing an element of its own name.
        at = (selfClosing != std::string::npos && selfClosing < document.find('>', open) + 1)
                 ? selfClosing + 2
                 : end + name.size() + 3;
    }
    return keys;
}

/** A state record with instance output mappings under `key` (channel `channel`). */
std::string WithOutputMappings(std::string chunk, const char* key, int channel)
{
    const std::string setting = "<setting0><channel>" + std::to_string(channel) +
                                "</channel><version>1</version><number>21</number><enabled>1</enabled>"
                                "<curve>Linear</curve><min>-60</min><max>0</max></setting0>";
    const std::string list = "<MIDIOutputDefault>0</MIDIOutputDefault><" + std::string(key) +
                             "><settingCount>1</settingCount>" + setting + "</" + key + ">";
    // Only a record that still has the default flag at 1 gains the list; other text comes back
    // unchanged. The flag goes to 0 together with the insertion.
    return std::regex_replace(chunk, std::regex("<MIDIOutputDefault>1</MIDIOutputDefault>"), list);
}

class ProfileTest : public ::testing::TestWithParam<Profile>
{
protected:
    // A failed load is fatal here, so GoogleTest skips the test body and nothing dispatches to a
    // missing effect.
    void SetUp() override { ASSERT_TRUE(m_host.Load(LibraryOf(GetParam()))) << m_host.Error(); }
    CPluginHost m_host;
};

std::string ProfileName(const ::testing::TestParamInfo<Profile>& info)
{
    return info.param.name;
}
} // namespace

TEST_P(ProfileTest, StateRecordHoldsTheKeysOfItsGeneration)
{
    const Profile& p = GetParam();
    std::vector<std::string> expected = {"version",     "progName",         "bypass",
                                         "inputParams", "MIDIInputDefault", "MIDIOutputDefault"};
    if (p.model)
        expected.push_back("model");
    EXPECT_EQ(expected, TopLevelKeys(GetChunk(m_host)));

    // With instance output mappings the list comes under the build's key, items "setting" and the index.
    ASSERT_EQ(1, SetChunk(m_host, WithOutputMappings(GetChunk(m_host), p.midiOutputKey, 3)));
    const std::string written = GetChunk(m_host);
    const std::string list = "<" + std::string(p.midiOutputKey) + "><settingCount>1</settingCount><setting0>";
    EXPECT_NE(std::string::npos, written.find(list)) << written;
    EXPECT_NE(std::string::npos, written.find("<channel>3</channel>")) << written;
    std::vector<std::string> withList = expected;
    // Position 6 is directly after "MIDIOutputDefault" and therefore before "model", where a
    // profile has one.
    withList.insert(withList.begin() + 6, p.midiOutputKey);
    EXPECT_EQ(withList, TopLevelKeys(written));

    // The other build's key leaves the previous output mappings; everything else of the record applies.
    const char* other =
        std::string(p.midiOutputKey) == "MIDIOutputSettings" ? "MIDIIOutputSettings" : "MIDIOutputSettings";
    std::string foreign = WithOutputMappings(GetChunk(m_host), other, 5);
    foreign = std::regex_replace(foreign, std::regex("<MIDIOutputDefault>1</MIDIOutputDefault>"), "");
    // Starts from `written`, whose flag is already 0, and swaps the channel 3 list for a channel 5
    // list under the other key. The dot does not match line breaks, so the list has to stand on
    // one line.
    foreign = std::regex_replace(
        written,
        std::regex("<" + std::string(p.midiOutputKey) + ">.*</" + std::string(p.midiOutputKey) + ">"),
        "<" + std::string(other) +
            "><settingCount>1</settingCount><setting0><channel>5"
            "</channel><version>1</version><number>21</number><enabled>1</enabled><curve>"
            "Linear</curve><min>-60</min><max>0</max></setting0></" +
            other + ">");
    // The changed name shows that the record was applied: without it, channel 3 could also survive
    // because the whole record was refused.
    foreign =
        std::regex_replace(foreign, std::regex("<progName>[^<]*</progName>"), "<progName>Foreign</progName>");
    SetChunk(m_host, foreign);
    const std::string after = GetChunk(m_host);
    EXPECT_NE(std::string::npos, after.find("<channel>3</channel>")) << after;
    EXPECT_EQ(std::string::npos, after.find("<channel>5</channel>")) << after;
    EXPECT_NE(std::string::npos, after.find("<progName>Foreign</progName>")) << after;
}

TEST_P(ProfileTest, AModelEntryIsIgnoredWithoutAModelLayer)
{
    std::string chunk = GetChunk(m_host);
    if (!GetParam().model)
        chunk.insert(chunk.find("</Preset>"), "<model><alive>1</alive></model>");
    // "param0" of the record is the host's parameter 1, as the host counts bypass as 0. Its range
    // is -40 to 40, so 12 reads back as 52 / 80 = 0.65.
    chunk = std::regex_replace(chunk, std::regex("<param0>0</param0>"), "<param0>12</param0>");
    EXPECT_EQ(1, SetChunk(m_host, chunk));
    EXPECT_FLOAT_EQ((12.0f + 40.0f) / 80.0f, m_host.Effect()->getParameter(m_host.Effect(), 1));
    EXPECT_EQ(GetParam().model, GetChunk(m_host).find("<model") != std::string::npos);
}

TEST_P(ProfileTest, BankIsBuiltFromTheModulePresets)
{
    const Profile& p = GetParam();
    AEffect* e = m_host.Effect();
    ASSERT_EQ(16, e->numPrograms);
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i)
        names.push_back(m_host.ProgramName(i));
    std::vector<std::string> expected = {"Default", "Flat", "Loud"};
    // Three named presets, nine "Extra" and four "User" make up the 16 programs. Entry 7, edited
    // below, is one of the "Extra" ones.
    expected.insert(expected.end(), 9, "Extra");
    expected.insert(expected.end(), 4, "User");
    EXPECT_EQ(expected, names);

    // A bank whose entry 7 has no readable name: that program's name reads the generation's word for it.
    std::string bank = GetChunk(m_host, false);
    bank = std::regex_replace(bank, std::regex("<Preset7><version>1</version><progName>[^<]*</progName>"),
                              "<Preset7><version>1</version>");
    ASSERT_EQ(1, SetChunk(m_host, bank, false));
    EXPECT_EQ(p.fromFile ? "User" : "Unknown", m_host.ProgramName(7));
    EXPECT_EQ("Loud", m_host.ProgramName(2));
}

TEST_P(ProfileTest, HostTextsOfItsGeneration)
{
    const Profile& p = GetParam();
    EXPECT_EQ("Bypass", m_host.ParameterName(0));
    EXPECT_EQ("Gain", m_host.ParameterName(1));
    EXPECT_EQ(std::string(p.outputPrefix) + "Level", m_host.ParameterName(4));
    EXPECT_EQ(p.unknownName, m_host.ParameterName(5));

    EXPECT_EQ("Off", m_host.ParameterDisplay(0));
    m_host.Effect()->setParameter(m_host.Effect(), 0, 1.0f);
    EXPECT_EQ("On", m_host.ParameterDisplay(0));
    // 0.75 of the range -40 to 40 is 0.75 * 80 - 40 = 20. The plain texts below are both eight
    // characters long, sign and point included, which is why -60 shows one decimal less.
    m_host.Effect()->setParameter(m_host.Effect(), 1, 0.75f);
    if (p.plainDisplay)
    {
        EXPECT_EQ("20.00000", m_host.ParameterDisplay(1));
        EXPECT_EQ("-60.0000", m_host.ParameterDisplay(4));
        EXPECT_EQ("", m_host.ParameterDisplay(5));
    }
    else
    {
        EXPECT_NE("20.00000", m_host.ParameterDisplay(1));
    }
    // "Fixed" has an empty range: the host sees 0.
    m_host.Effect()->setParameter(m_host.Effect(), 3, 0.7f);
    EXPECT_EQ(0.0f, m_host.Effect()->getParameter(m_host.Effect(), 3));
}

TEST_P(ProfileTest, ProcessingCallsOfItsGeneration)
{
    const Profile& p = GetParam();
    AEffect* e = m_host.Effect();
    m_host.Dispatch(effSetBlockSize, 0, 64);
    m_host.Dispatch(effMainsChanged, 0, 1);
    // +6.02 dB doubles the signal.
    e->setParameter(e, 1, static_cast<float>((20.0 * std::log10(2.0) + 40.0) / 80.0));
    std::vector<float> left(64, 0.25f), right(64, -0.25f), outLeft(64, 1.0f), outRight(64, 1.0f);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    e->processReplacing(e, in, out, 64); // the ramp towards the new gain
    e->processReplacing(e, in, out, 64);
    EXPECT_NEAR(0.5f, outLeft[10], 1e-5f);

    // The adding call adds the processed signal to what the buffers hold.
    std::fill(outLeft.begin(), outLeft.end(), 1.0f);
    std::fill(outRight.begin(), outRight.end(), 1.0f);
    e->process(e, in, out, 64);
    EXPECT_NEAR(1.5f, outLeft[10], 1e-5f);
    EXPECT_NEAR(0.5f, outRight[10], 1e-5f);

    // Bypass: the older and dynamics generations switch at the block boundary, with no ramp.
    e->setParameter(e, 0, 1.0f);
    e->processReplacing(e, in, out, 64);
    if (p.blockSwitch)
    {
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(0.25f, outLeft[i]) << i;
        // Bypassed, the adding call adds the dry input.
        std::fill(outLeft.begin(), outLeft.end(), 1.0f);
        e->process(e, in, out, 64);
        EXPECT_EQ(1.25f, outLeft[0]);
        EXPECT_EQ(1.25f, outLeft[63]);
        // Released: processed again from the first sample of the next block.
        e->setParameter(e, 0, 0.0f);
        e->processReplacing(e, in, out, 64);
        EXPECT_NEAR(0.5f, outLeft[0], 1e-5f);
    }
    else
    {
        // A 10 ms blend: the first block after the switch is still mostly processed.
        EXPECT_GT(outLeft[0], 0.45f);
        EXPECT_LT(outLeft[63], 0.5f);
    }

    // A silent block writes its outputs.
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    // The value 7 cannot come from silent input, so a buffer that was never written would show up.
    std::fill(outLeft.begin(), outLeft.end(), 7.0f);
    e->setParameter(e, 0, 0.0f);
    // 40 blocks are 2560 frames, which gives the release of bypass time to finish before exact
    // zeros are expected.
    for (int block = 0; block < 40; ++block)
        e->processReplacing(e, in, out, 64);
    EXPECT_EQ(0.0f, outLeft[0]);
    EXPECT_EQ(0.0f, outLeft[63]);
}

TEST_P(ProfileTest, OnlyTheCurrentGenerationReadsTheBankFile)
{
    const Profile& p = GetParam();
    m_host.Unload();
    // A copy of the library in a folder of its own, so no other test sees its data folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("profile-bank-" + std::string(p.name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path library = folder / std::filesystem::path(LibraryOf(p)).filename();
    std::filesystem::copy_file(LibraryOf(p), library, std::filesystem::copy_options::overwrite_existing);
    // The presets are looked for beside the library, in a folder named after its stem, such as
    // "profile_effect_Current data/Presets".
    const std::filesystem::path presets = folder / (library.stem().string() + " data") / "Presets";
    std::filesystem::create_directories(presets);
    {
        // The inner scope closes the stream, so the file is complete on disk before the library
        // loads.
        std::ofstream file(presets / "factory.presets");
        file << "<?xml version=\"1.0\" encoding=\"utf-8\" ?><Presets><PresetCount>2</PresetCount>"
                "<Preset0><version>1</version><progName>From File</progName><bypass>0</bypass></Preset0>"
                "</Presets>";
    }
    ASSERT_TRUE(m_host.Load(library.string())) << m_host.Error();
    // The file announces 2 presets while the built-in bank has 16, so count and first name
    // together tell which source was used. The answer is kept because the host is unloaded before
    // the folder is removed.
    const bool readFile = m_host.Effect()->numPrograms == 2 && m_host.ProgramName(0) == "From File";
    m_host.Unload();
    std::filesystem::remove_all(folder);
    EXPECT_EQ(p.fromFile, readFile);
}

INSTANTIATE_TEST_SUITE_P(Generations, ProfileTest, ::testing::ValuesIn(kProfiles), ProfileName);
