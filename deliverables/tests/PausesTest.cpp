// Sound, a pause longer than the effect's tail, the same sound again and another pause, through both of the
// host's processing calls: every pause plays out the way the first one did and the meters come back to their
// floor, whatever came before.

#include "DeliverableTestSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float kPausesRate = 22050.0f;
constexpr int kPausesBlock = 1024;
/** The effect polls its outputs every 1/20 s. */
constexpr int kPausesPollPeriod = 1103;

enum class ECall
{
    Replacing,
    Accumulating
};

const char* Name(ECall call)
{
    return call == ECall::Replacing ? "replacing" : "accumulating";
}

/** One run of the effect between its resume and suspend, in blocks of kPausesBlock through one processing
 * call. */
class CRun
{
public:
    CRun(CPluginHost& host, ECall call) : m_host(host), m_call(call)
    {
        m_host.Dispatch(effMainsChanged, 0, 1);
    }
    ~CRun() { m_host.Dispatch(effMainsChanged, 0, 0); }
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    SignalChannels Process(const SignalChannels& input)
    {
        AEffect* effect = m_host.Effect();
        const int frames = static_cast<int>(input[0].size());
        SignalChannels output(static_cast<size_t>(effect->numOutputs),
                              std::vector<float>(static_cast<size_t>(frames), 0.0f));
        std::vector<float*> in(static_cast<size_t>(effect->numInputs));
        std::vector<float*> out(static_cast<size_t>(effect->numOutputs));
        for (int start = 0; start < frames; start += kPausesBlock)
        {
            const int n = std::min(kPausesBlock, frames - start);
            for (size_t c = 0; c < in.size(); ++c)
                in[c] = const_cast<float*>(input[c].data()) + start;
            for (size_t c = 0; c < out.size(); ++c)
                out[c] = output[c].data() + start;
            // The adding call sums into what the host's buffers hold: here zeros.
            if (m_call == ECall::Replacing)
                effect->processReplacing(effect, in.data(), out.data(), n);
            else
                effect->process(effect, in.data(), out.data(), n);
        }
        return output;
    }
    SignalChannels Silence(int frames)
    {
        return Process(SignalChannels(static_cast<size_t>(m_host.Effect()->numInputs),
                                      std::vector<float>(static_cast<size_t>(frames), 0.0f)));
    }

private:
    CPluginHost& m_host;
    ECall m_call;
};

/** A setting by the start of a parameter's name, normalised; every channel's copy of it takes the value. */
using Settings = std::vector<std::pair<const char*, float>>;

bool StartsWith(const std::string& text, const char* start)
{
    return text.compare(0, std::strlen(start), start) == 0;
}

void Apply(CPluginHost& host, const Settings& settings)
{
    AEffect* effect = host.Effect();
    for (const auto& [start, value] : settings)
    {
        bool found = false;
        for (const int index : InputParameters(host))
            if (StartsWith(host.ParameterName(index), start))
            {
                effect->setParameter(effect, index, value);
                found = true;
            }
        EXPECT_TRUE(found) << start;
    }
}

/** The level meters among the outputs: peak, RMS, input, output and envelope levels, not their maxima. */
std::vector<int> LevelMeters(const CPluginHost& host)
{
    std::vector<int> meters;
    for (int i = 0; i < host.Effect()->numParams; ++i)
    {
        const std::string name = host.ParameterName(i);
        if (!StartsWith(name, "OUT:") || name.find("Max") != std::string::npos)
            continue;
        for (const char* word : {"Peak", "RMS", "Input", "Output", "Envelope"})
            if (name.find(word) != std::string::npos)
            {
                meters.push_back(i);
                break;
            }
    }
    return meters;
}

std::vector<float> Readings(const CPluginHost& host, const std::vector<int>& outputs)
{
    std::vector<float> values;
    for (const int index : outputs)
        values.push_back(host.Effect()->getParameter(host.Effect(), index));
    return values;
}

/** Frames rounded up to whole blocks, so every block of a pause is silent. */
int WholeBlocks(int frames)
{
    return (frames + kPausesBlock - 1) / kPausesBlock * kPausesBlock;
}

/** One phrase and the pause after it, as the effect played them, and the meters at the end of the pause. */
struct SCycle
{
    SignalChannels phrase;
    SignalChannels pause;
    std::vector<float> meters;
};

/**
 * Loads `edition`, applies `settings` and plays `cycles` times a phrase (a recording of `phraseFrames`)
 * followed by a pause a little longer than the tail the effect reports after the phrase.
 */
std::vector<SCycle> PlayPhrasesAndPauses(CPluginHost& host, const char* edition, const Settings& settings,
                                         ECall call, int cycles, int phraseFrames)
{
    std::vector<SCycle> played;
    if (!host.Load(BuiltDeliverablePath(edition)))
    {
        ADD_FAILURE() << edition << ": " << host.Error();
        return played;
    }
    host.SetSampleRate(kPausesRate);
    host.SetBlockSize(kPausesBlock);
    Apply(host, settings);
    const std::vector<int> meters = LevelMeters(host);
    const SignalChannels phrase = Recording(WholeBlocks(phraseFrames), host.Effect()->numInputs);
    CRun run(host, call);
    for (int i = 0; i < cycles; ++i)
    {
        SCycle cycle;
        cycle.phrase = run.Process(phrase);
        const auto tail = static_cast<int>(host.Dispatch(effGetTailSize));
        cycle.pause = run.Silence(WholeBlocks(tail + 2 * kPausesPollPeriod));
        cycle.meters = Readings(host, meters);
        played.push_back(std::move(cycle));
    }
    return played;
}

float LargestDifference(const SignalChannels& a, const SignalChannels& b)
{
    float largest = a.size() == b.size() ? 0.0f : INFINITY;
    for (size_t c = 0; c < std::min(a.size(), b.size()); ++c)
    {
        if (a[c].size() != b[c].size())
            return INFINITY;
        for (size_t i = 0; i < a[c].size(); ++i)
            largest = std::max(largest, std::fabs(a[c][i] - b[c][i]));
    }
    return largest;
}

struct SFamily
{
    const char* name;
    std::vector<const char*> editions;
    /** What makes the family's sound ring on after its input: a narrow boost where it has one. */
    Settings settings;
};

const SFamily kFamilies[] = {
    {"quadrell",
     {"quadrell_ms", "quadrell_dual", "quadrell_st", "quadrell_mono"},
     {{"Band 1 Active", 1.0f}, {"Bandwidth 1", 0.02f}, {"Gain 1", 0.8f}}},
    {"lumbrae", {"lumbrae_st", "lumbrae_mono"}, {}},
    {"brenmoor", {"brenmoor_st", "brenmoor_mono"}, {}},
    {"ternvale",
     {"ternvale_ms", "ternvale_dual", "ternvale_st", "ternvale_mono"},
     {{"Bandwidth", 0.02f}, {"Mid", 0.8f}}},
    {"plessan", {"plessan_ms", "plessan_dual", "plessan_st", "plessan_mono"}, {{"1.4 kHz", 0.8f}}},
    {"meters", {"ostrel_st", "ostrel_mono", "vimbrel_ms"}, {}},
    {"wendrix", {"wendrix"}, {}},
    {"corvask", {"corvask_16", "corvask_32", "corvask_64"}, {}},
};

/** Names the row in a failure message. */
[[maybe_unused]] void PrintTo(const SFamily& family, std::ostream* stream)
{
    *stream << family.name;
}

class PausesOfAFamily : public ::testing::TestWithParam<SFamily>
{
};
} // namespace

TEST_P(PausesOfAFamily, EveryPausePlaysOutAsTheFirstAndLeavesTheMetersAtTheirFloor)
{
    for (const char* edition : GetParam().editions)
        for (const ECall call : {ECall::Replacing, ECall::Accumulating})
        {
            SCOPED_TRACE(std::string(edition) + ", " + Name(call));
            CPluginHost host;
            const std::vector<SCycle> cycles =
                PlayPhrasesAndPauses(host, edition, GetParam().settings, call, 2, kPausesRate / 2);
            ASSERT_EQ(cycles.size(), 2u);
            // The effect's floor: what its meters read before any sound.
            CPluginHost fresh;
            ASSERT_TRUE(fresh.Load(BuiltDeliverablePath(edition)));
            const std::vector<int> meters = LevelMeters(fresh);
            const std::vector<float> floor = Readings(fresh, meters);
            for (size_t i = 0; i < cycles.size(); ++i)
                for (size_t m = 0; m < floor.size(); ++m)
                    EXPECT_NEAR(cycles[i].meters[m], floor[m], 1e-6f)
                        << fresh.ParameterName(meters[m]) << " after pause " << i + 1;
            EXPECT_LE(LargestDifference(cycles[1].phrase, cycles[0].phrase), 1e-6f);
            EXPECT_LE(LargestDifference(cycles[1].pause, cycles[0].pause), 1e-6f);
        }
}

INSTANTIATE_TEST_SUITE_P(Families, PausesOfAFamily, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<SFamily>& info)
                         { return std::string(info.param.name); });

TEST(Pauses, BrenmoorCarriesItsGainReductionOverAGapAsWhenNoPauseCameFirst)
{
    // A hard limit at -30 dB, so a note's level shows what the detector holds.
    const Settings settings = {{"Up Threshold", 0.5f}, {"Up Ratio", 0.0f}, {"Auto-Gain", 0.0f}};
    const int note = WholeBlocks(static_cast<int>(kPausesRate / 4));
    const int gap = 4 * kPausesBlock;
    for (const char* edition : {"brenmoor_st", "brenmoor_mono"})
        for (const ECall call : {ECall::Replacing, ECall::Accumulating})
        {
            SCOPED_TRACE(std::string(edition) + ", " + Name(call));
            std::vector<SignalChannels> lastNotes;
            for (const bool earlierPause : {false, true})
            {
                CPluginHost host;
                ASSERT_TRUE(host.Load(BuiltDeliverablePath(edition))) << host.Error();
                host.SetSampleRate(kPausesRate);
                host.SetBlockSize(kPausesBlock);
                Apply(host, settings);
                const int channels = host.Effect()->numInputs;
                SignalChannels tone(static_cast<size_t>(channels),
                                    std::vector<float>(static_cast<size_t>(note)));
                for (auto& channel : tone)
                    for (int i = 0; i < note; ++i)
                        channel[static_cast<size_t>(i)] =
                            static_cast<float>(0.9 * std::sin(2.0 * M_PI * 1000.0 * i / kPausesRate));
                CRun run(host, call);
                if (earlierPause)
                {
                    run.Process(tone);
                    run.Silence(WholeBlocks(static_cast<int>(host.Dispatch(effGetTailSize)) + kPausesBlock));
                }
                run.Process(tone);
                ASSERT_GT(host.Dispatch(effGetTailSize), gap);
                run.Silence(gap);
                lastNotes.push_back(run.Process(tone));
            }
            EXPECT_LE(LargestDifference(lastNotes[1], lastNotes[0]), 1e-6f);
            // The note after the gap starts at the threshold (-30 dBFS), the detector still up from the note
            // before.
            for (const auto& channel : lastNotes[1])
                for (int i = 0; i < static_cast<int>(kPausesRate / 200); ++i)
                    ASSERT_LT(std::fabs(channel[static_cast<size_t>(i)]), 0.04f) << "sample " << i;
        }
}
