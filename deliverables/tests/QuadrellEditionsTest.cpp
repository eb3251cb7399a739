// The parametric equalizer's dual, stereo and mono editions as a host sees them.

#include "deliverables/tests/DeliverableTestSupport.h"
#include "products/parametric_eq/CParametricEQModule.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Loads the three built equalizer libraries through a plug-in host and checks what each reports
// and how it sounds. The mono edition is the yardstick: the expected parameter names are built
// from its module's lists, and the expected sound of each channel comes from running the mono
// library on that channel alone. A row of the editions table feeds every test, and its layout
// decides the parameter suffixes and which channels a setting may change. Audio is compared for
// exact equality, without a tolerance.
enum class ELayout
{
    Dual,
    Stereo,
    Mono,
};

struct SEdition
{
    // Also the test case's suffix and the stem of the "<name> data" folder beside the library.
    const char* name;
    const char* path;
    ELayout layout;
    int32_t uniqueId;
    const char* title;
    int channels;
};

// The stereo and mono rows share a title, so the id and the channel count are what tell them
// apart.
const SEdition kEditions[] = {
    {"quadrell_dual", BuiltDeliverablePath("quadrell_dual"), ELayout::Dual, 0x33343264,
     "Torvane's Stereo Quadre", 2},
    {"quadrell_st", BuiltDeliverablePath("quadrell_st"), ELayout::Stereo, 0x32306439, "Torvane's Quadrell",
     2},
    {"quadrell_mono", BuiltDeliverablePath("quadrell_mono"), ELayout::Mono, 0x39726E65, "Torvane's Quadrell",
     1},
};

std::vector<std::string> Names(const IParamInfoList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetAt(i)->GetName());
    return names;
}

/** The host's parameter list of an edition, from the mono equalizer's own lists. */
std::vector<std::string> ExpectedParameters(ELayout layout)
{
    const CParametricEQModule mono;
    const std::vector<std::string> inputs = Names(mono.GetInputParameters());
    const std::vector<std::string> outputs = Names(mono.GetOutputParameters());
    std::vector<std::string> names{"Bypass"};
    if (layout == ELayout::Dual)
    {
        // Inputs before InputPre are shared by both channels and listed once; those from it on
        // appear once per side, the whole left set before the whole right set.
        const auto split = inputs.begin() + CParametricEQModule::InputPre;
        names.insert(names.end(), inputs.begin(), split);
        for (const char* side : {" (L)", " (R)"})
            for (auto name = split; name != inputs.end(); ++name)
                names.push_back(*name + side);
    }
    else
    {
        names.insert(names.end(), inputs.begin(), inputs.end());
    }
    if (layout == ELayout::Mono)
    {
        for (const std::string& name : outputs)
            names.push_back("OUT:" + name);
    }
    else
    {
        // Outputs are per channel in the stereo edition too, although its inputs are not doubled.
        for (const char* side : {" (L)", " (R)"})
            for (const std::string& name : outputs)
                names.push_back("OUT:" + name + side);
    }
    return names;
}

/** A boost at the first band, which the recording's 220 Hz tone feels, on the parameters named with `suffix`.
 */
void SetBoost(CPluginHost& host, const std::string& suffix)
{
    AEffect* effect = host.Effect();
    // Values are on the host's 0 to 1 scale, so 1.0 turns the switch on and 0.8 is a position in
    // the gain's range, not decibels.
    for (const auto& [name, value] : {std::pair<std::string, float>{"Band 1 Active", 1.0f}, {"Gain 1", 0.8f}})
    {
        const int32_t index = host.FindParameter(name + suffix);
        // A fatal assertion returns from this helper only, not from the test that called it.
        ASSERT_GE(index, 0) << name + suffix;
        effect->setParameter(effect, index, value);
    }
}

/** The mono edition's output for one channel of `input`, with the boost or with the defaults. */
std::vector<float> MonoOutput(const std::vector<float>& channel, bool boost)
{
    // A new instance for each call, so no filter state or setting carries over from one channel to
    // the next.
    CPluginHost mono;
    // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function that
    // returns a value.
    EXPECT_TRUE(mono.Load(BuiltDeliverablePath("quadrell_mono"))) << mono.Error();
    if (boost)
        SetBoost(mono, "");
    return ProcessInBlocks(mono, {channel}, {512})[0];
}

// Found by GoogleTest through argument-dependent lookup; without it a failure would print the
// row's raw bytes.
void PrintTo(const SEdition& edition, std::ostream* stream)
{
    *stream << edition.name;
}

class QuadrellEdition : public ::testing::TestWithParam<SEdition>
{
};
} // namespace

TEST_P(QuadrellEdition, DescribesItselfToTheHost)
{
    const SEdition& edition = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(edition.path)) << host.Error();
    AEffect* effect = host.Effect();
    EXPECT_EQ(effect->uniqueID, edition.uniqueId);
    EXPECT_EQ(host.EffectName(), edition.title);
    EXPECT_EQ(host.VendorString(), "Torvane Audio");
    EXPECT_EQ(effect->numInputs, edition.channels);
    EXPECT_EQ(effect->numOutputs, edition.channels);
    EXPECT_EQ(effect->numPrograms, 16);

    std::vector<std::string> names;
    for (int32_t i = 0; i < effect->numParams; ++i)
        names.push_back(host.ParameterName(i));
    EXPECT_EQ(names, ExpectedParameters(edition.layout));
    // The expected list follows the module's own order and would move along with it; this fixed
    // index does not. Bypass is 0 and the module's inputs start at 1, so index 6 is the sixth
    // input.
    EXPECT_EQ(names[6], edition.layout == ELayout::Dual ? "Pre (L)" : "Pre");

    // The bank file the build wrote: "Default", the product's "Flat" and user slots up to 16.
    EXPECT_EQ(host.ProgramName(0), "Default");
    EXPECT_EQ(host.ProgramName(1), "Flat");
    for (int32_t p = 2; p < 16; ++p)
        EXPECT_EQ(host.ProgramName(p), "User") << p;
    // For quadrell_st this is "quadrell_st data/Presets/factory.presets" in the library's own
    // folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(edition.path).parent_path() /
                                                 (std::string(edition.name) + " data") / "Presets" /
                                                 "factory.presets"));
}

TEST_P(QuadrellEdition, DefaultsLeaveARecordingUntouched)
{
    const SEdition& edition = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(edition.path)) << host.Error();
    const SignalChannels input = Recording(44100, edition.channels);
    // Exact equality rules out even a rounding error or a delay of one sample.
    EXPECT_EQ(ProcessInBlocks(host, input, {512}), input);
}

TEST_P(QuadrellEdition, SettingsReachTheirChannelsOnly)
{
    const SEdition& edition = GetParam();
    const SignalChannels input = Recording(44100, edition.channels);
    // Per channel: the mono equalizer's output with the boost and without it (which is the input).
    SignalChannels boosted, plain;
    for (const auto& channel : input)
    {
        boosted.push_back(MonoOutput(channel, true));
        plain.push_back(MonoOutput(channel, false));
        // Without these two checks a boost that did nothing would make both references alike, and
        // the comparisons below would prove nothing.
        ASSERT_NE(boosted.back(), channel);
        ASSERT_EQ(plain.back(), channel);
    }

    // Which channels a setting reaches: each suffix with the channels it should change.
    std::vector<std::pair<std::string, std::vector<bool>>> cases;
    if (edition.layout == ELayout::Dual)
        cases = {{" (L)", {true, false}}, {" (R)", {false, true}}};
    else if (edition.layout == ELayout::Stereo)
        cases = {{"", {true, true}}};
    else
        cases = {{"", {true}}};
    for (const auto& [suffix, changed] : cases)
    {
        // Loaded anew for each case, or the left boost would still be set when the right one is
        // tested.
        CPluginHost host;
        ASSERT_TRUE(host.Load(edition.path)) << host.Error();
        SetBoost(host, suffix);
        const SignalChannels output = ProcessInBlocks(host, input, {512});
        for (size_t c = 0; c < input.size(); ++c)
            EXPECT_EQ(output[c], changed[c] ? boosted[c] : plain[c]) << "\"" << suffix << "\", channel " << c;
    }
}

TEST_P(QuadrellEdition, TheProjectsHostRunsItOnASoundFile)
{
    const SEdition& edition = GetParam();
    // The process id and edition name keep test processes running side by side out of each other's
    // files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quadrell_editions_" + std::to_string(getpid()) + "_" + edition.name);
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.wav").string(), out = (dir / "out.wav").string();

    // A 16-bit recording with as many channels as the edition takes.
    const SignalChannels recording = Recording(22050, edition.channels);
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = edition.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(in.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // The recording's samples are whole 16-bit steps: written as they are, they read back exactly.
    std::vector<short> interleaved;
    // Frame by frame, as libsndfile expects: left 0, right 0, left 1, right 1. A sample of 0.5
    // becomes 16384.
    for (size_t i = 0; i < recording[0].size(); ++i)
        for (const auto& channel : recording)
            interleaved.push_back(static_cast<short>(channel[i] * 32768.0f));
    // Counts frames, not single samples, so the channel count is not multiplied in.
    sf_writef_short(file, interleaved.data(), static_cast<sf_count_t>(recording[0].size()));
    // Closing completes the file before another process reads it.
    sf_close(file);

    // The dual edition is boosted on the left only, which is enough as only the first channel is
    // compared below.
    const std::string parameter = edition.layout == ELayout::Dual ? "Gain 1 (L)" : "Gain 1";
    const std::string active = edition.layout == ELayout::Dual ? "Band 1 Active (L)" : "Band 1 Active";
    // The quotes keep paths and parameter names with spaces as single shell arguments.
    const std::string command = std::string(VSTHOST_PATH) + " process '" + edition.path + "' '" + in + "' '" +
                                out + "' --block 300 --param '" + active + "=1' --param '" + parameter +
                                "=0.8' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO outInfo{};
    file = sf_open(out.c_str(), SFM_READ, &outInfo);
    ASSERT_NE(file, nullptr);
    std::vector<float> result(static_cast<size_t>(outInfo.frames * outInfo.channels));
    sf_readf_float(file, result.data(), outInfo.frames);
    sf_close(file);
    std::filesystem::remove_all(dir);

    EXPECT_EQ(outInfo.channels, edition.channels);
    ASSERT_EQ(outInfo.frames, static_cast<sf_count_t>(recording[0].size()));
    std::vector<float> left;
    for (sf_count_t i = 0; i < outInfo.frames; ++i)
        left.push_back(result[static_cast<size_t>(i * outInfo.channels)]);
    // The command ran in blocks of 300 and this reference in blocks of 512, so equality also shows
    // that block size does not alter the sound.
    EXPECT_EQ(left, MonoOutput(recording[0], true));
}

// Names each case after its edition instead of a number; GoogleTest accepts only letters, digits
// and underscores here.
INSTANTIATE_TEST_SUITE_P(Editions, QuadrellEdition, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<SEdition>& info)
                         { return std::string(info.param.name); });
