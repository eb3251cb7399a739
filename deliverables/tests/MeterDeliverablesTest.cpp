// The meter deliverables (ostrel_mono, ostrel_st, vimbrel_ms) as a host sees them.

#include "DeliverableTestSupport.h"
#include "tools/vsthost/CPluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Loads the meter plug-ins through a test host, plays synthetic signals or a recording into them
// and checks what their output parameters then read. MeterHost owns the plug-in and turns an
// output and a side into a parameter index, while CMeterRun resumes the effect, feeds it blocks of
// kBlock samples and suspends it again. A run refers to the host inside MeterHost, so the tests
// declare it after the meter and it is destroyed first. Levels are read after processing, and
// where timing matters the signals end on a poll.
constexpr double kRate = 44100.0;
// The effect polls its outputs after the first block of a run and then every 2205 samples (20 a second).
constexpr int kBlock = 441;
// Five blocks of 441 make one period, so polls fall on block ends: after 441 samples, 2646, 4851
// and so on. A signal of 441 + n * 2205 samples ends exactly on a poll.
constexpr int kPollPeriod = 2205;

// Reverse, Amount, Offset and Max Reset occur twice, once before Average and once after it, so
// these names alone do not identify a parameter. The order is the host's and is compared as it
// stands.
const std::vector<std::string> kMeterInputs = {"Attack", "Hold",       "Release",   "Reverse", "Amount",
                                               "Offset", "Clip Reset", "Max Reset", "Average", "Reverse",
                                               "Amount", "Offset",     "Max Reset"};
const std::vector<std::string> kMeterOutputs = {
    "Peak", "Transformed Peak", "Clip", "Clip Memory", "Max Peak", "RMS", "Transformed RMS", "Max RMS"};
// The values are offsets into a side's outputs and must keep the order of kMeterOutputs, since
// OutputIndex adds them to the index of the side's first output.
enum EOutput
{
    Peak = 0,
    TransformedPeak,
    Clip,
    ClipMemory,
    MaxPeak,
    RMS,
    TransformedRMS,
    MaxRMS
};
// The outputs in dB (the others are switches).
const int kLevelOutputs[] = {Peak, TransformedPeak, MaxPeak, RMS, TransformedRMS, MaxRMS};

struct SMeter
{
    const char* name;
    int32_t uniqueId;
    int channels;
    // The suffixes of the output names, one per meter, in the order the host lists the meters.
    std::vector<const char*> sides;
    // Whether a "Center" parameter follows "Bypass", which moves the later indices up by one.
    bool center;
};

const SMeter kMeters[] = {
    {"ostrel_mono", VstFourCC('3', '6', '9', 'x'), 1, {""}, false},
    {"ostrel_st", VstFourCC('j', '4', 'c', '1'), 2, {" (L)", " (R)"}, false},
    {"vimbrel_ms", VstFourCC('5', 'd', '9', '9'), 2, {" (M)", " (S)"}, true},
};

/** The host's names: parameter names are cut to 23 characters. */
std::string HostName(const std::string& name)
{
    // "OUT::Transformed Peak (L)" has 25 characters and becomes "OUT::Transformed Peak (", the
    // same text as for the right side.
    return name.substr(0, 23);
}

/** One run of the effect: resumed at construction, suspended at destruction. */
class CMeterRun
{
public:
    explicit CMeterRun(CPluginHost& host) : m_host(host) { m_host.Dispatch(effMainsChanged, 0, 1); }
    ~CMeterRun() { m_host.Dispatch(effMainsChanged, 0, 0); }
    CMeterRun(const CMeterRun&) = delete;
    CMeterRun& operator=(const CMeterRun&) = delete;

    /** Processes `input` in blocks of kBlock and returns the output. */
    SignalChannels Process(const SignalChannels& input)
    {
        AEffect* effect = m_host.Effect();
        const int frames = static_cast<int>(input[0].size());
        SignalChannels output(static_cast<size_t>(effect->numOutputs),
                              std::vector<float>(static_cast<size_t>(frames), 0.0f));
        std::vector<float*> in(static_cast<size_t>(effect->numInputs));
        std::vector<float*> out(static_cast<size_t>(effect->numOutputs));
        for (int start = 0; start < frames; start += kBlock)
        {
            // The last block may be shorter: 20000 samples make 45 blocks of 441 and one of 155.
            const int n = std::min(kBlock, frames - start);
            // The block call takes pointers to non-const samples, so the const of the input is
            // cast away; the effect must treat these buffers as read-only.
            for (size_t c = 0; c < in.size(); ++c)
                in[c] = const_cast<float*>(input[c].data()) + start;
            for (size_t c = 0; c < out.size(); ++c)
                out[c] = output[c].data() + start;
            m_host.ProcessBlock(in.data(), out.data(), n);
        }
        return output;
    }

private:
    // Must outlive the run, because the destructor still dispatches the suspend call to it.
    CPluginHost& m_host;
};

SignalChannels Channels(int count, const std::vector<float>& signal)
{
    return SignalChannels(static_cast<size_t>(count), signal);
}

std::vector<float> Sine(double amplitude, int frames, double frequency = 1000.0)
{
    // At 1 kHz, 441 samples hold exactly ten cycles, so a block of kBlock samples covers whole
    // cycles and the sampled peak lies within a tiny fraction of a dB of the amplitude.
    std::vector<float> signal(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        signal[static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / kRate));
    return signal;
}

class MeterHost
{
public:
    explicit MeterHost(const char* name)
    {
        m_loaded = m_host.Load(BuiltDeliverablePath(name));
        // A failed load leaves no effect to configure; the tests check Loaded() before they touch
        // Effect().
        if (m_loaded)
            m_host.SetBlockSize(kBlock);
    }
    bool Loaded() const { return m_loaded; }
    CPluginHost& Host() { return m_host; }
    AEffect* Effect() { return m_host.Effect(); }
    int Index(const std::string& name) const { return m_host.FindParameter(HostName(name)); }
    /**
     * Output `output` (of kMeterOutputs) of meter `side` (0 or 1), by position: the host's names are
     * cut to 23 characters, which makes some of them the same on both sides.
     */
    int OutputIndex(int output, int side = 0) const
    {
        // The first output is named "OUT::Peak" on the mono meter, "OUT::Peak (L)" on the stereo
        // one and "OUT::Peak (M)" on the mid/side one. These names are short enough to survive the
        // cut, so they can anchor the positions of the others.
        const int first = m_host.FindParameter("OUT::Peak") >= 0 ? m_host.FindParameter("OUT::Peak")
                                                                 : m_host.FindParameter("OUT::Peak (L)");
        const int mid = m_host.FindParameter("OUT::Peak (M)");
        // Eight outputs per side. On ostrel_st, "Bypass" and 13 inputs come first, so the left
        // peak is at 14 and the right Max Peak at 14 + 8 + 4 = 26.
        return (first >= 0 ? first : mid) + side * 8 + output;
    }
    float Normalised(int output, int side = 0)
    {
        return Effect()->getParameter(Effect(), OutputIndex(output, side));
    }
    /** An output in dB: the host sees it normalised over -60..0. */
    float Level(int output, int side = 0) { return -60.0f + 60.0f * Normalised(output, side); }
    void Set(int index, float normalised) { Effect()->setParameter(Effect(), index, normalised); }

private:
    CPluginHost m_host;
    bool m_loaded = false;
};

// Holds no state: each test loads its own plug-in, so settings cannot leak from one test into
// another.
class MeterDeliverable : public ::testing::TestWithParam<SMeter>
{
};
} // namespace

TEST_P(MeterDeliverable, LoadsWithItsIdentityAndParameters)
{
    const SMeter& m = GetParam();
    MeterHost meter(m.name);
    ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
    AEffect* effect = meter.Effect();
    EXPECT_EQ(m.uniqueId, effect->uniqueID);
    EXPECT_EQ(m.channels, effect->numInputs);
    EXPECT_EQ(m.channels, effect->numOutputs);
    EXPECT_EQ("Vu Vimbrel", meter.Host().EffectName());
    // The expected list is built in index order: Bypass, Center where there is one, the 13 inputs,
    // then eight outputs per side. That makes 22 parameters for ostrel_mono, 30 for ostrel_st and
    // 31 for vimbrel_ms.
    std::vector<std::string> expected = {"Bypass"};
    if (m.center)
        expected.push_back("Center");
    expected.insert(expected.end(), kMeterInputs.begin(), kMeterInputs.end());
    for (const char* side : m.sides)
        for (const std::string& output : kMeterOutputs)
            expected.push_back(HostName("OUT::" + output + side));
    std::vector<std::string> parameters;
    for (int32_t i = 0; i < effect->numParams; ++i)
        parameters.push_back(meter.Host().ParameterName(i));
    EXPECT_EQ(expected, parameters);
    EXPECT_EQ("Default", meter.Host().ProgramName(0)) << "no factory presets";
    EXPECT_EQ("User", meter.Host().ProgramName(1));
}

TEST_P(MeterDeliverable, PassesTheAudioThroughUnchanged)
{
    const SMeter& m = GetParam();
    MeterHost meter(m.name);
    ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
    const SignalChannels input = Recording(20000, m.channels);
    CMeterRun run(meter.Host());
    // Compared below for exact equality, so even a rounding difference in the audio path would
    // fail.
    const SignalChannels output = run.Process(input);
    for (int c = 0; c < m.channels; ++c)
        EXPECT_EQ(input[static_cast<size_t>(c)], output[static_cast<size_t>(c)]) << c;
}

TEST_P(MeterDeliverable, KeepsItsSettingsThroughAProgramChunk)
{
    const SMeter& m = GetParam();
    MeterHost meter(m.name);
    ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
    // Release and Average occur once among the inputs, so looking them up by name is unambiguous.
    const int release = meter.Index("Release");
    const int average = meter.Index("Average");
    meter.Set(release, 0.25f);
    meter.Set(average, 0.75f);
    void* data = nullptr;
    // Index 1 asks for the chunk of the current program, where 0 would ask for the whole bank. The
    // effect hands out a pointer to memory of its own, so the bytes are copied before anything
    // else is called.
    const intptr_t size = meter.Host().Dispatch(effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 0);
    const std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);

    // A second instance has never seen the two values, so it can only get them from the chunk. The
    // indices carry over because it is the same plug-in.
    MeterHost other(m.name);
    ASSERT_TRUE(other.Loaded());
    std::vector<char> copy = chunk;
    other.Host().Dispatch(effSetChunk, 1, static_cast<intptr_t>(copy.size()), copy.data());
    EXPECT_FLOAT_EQ(0.25f, other.Effect()->getParameter(other.Effect(), release));
    EXPECT_FLOAT_EQ(0.75f, other.Effect()->getParameter(other.Effect(), average));
}

INSTANTIATE_TEST_SUITE_P(Meters, MeterDeliverable, ::testing::ValuesIn(kMeters),
                         [](const ::testing::TestParamInfo<SMeter>& info)
                         { return std::string(info.param.name); });

TEST(OstrelMono, FullScaleSineReadsZeroPeakAndMinusThreeRMS)
{
    MeterHost meter("ostrel_mono");
    ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
    CMeterRun run(meter.Host());
    // 500 ms and one poll.
    run.Process(Channels(1, Sine(1.0, 22050 + kBlock)));
    // The signal is 22491 samples long, 441 + 10 * 2205, so the values read here come from a poll
    // at its very end.
    EXPECT_NEAR(0.0, meter.Level(Peak), 0.01);
    // The RMS of a sine is its amplitude divided by the square root of 2: 20 * log10(0.7071) =
    // -3.0103 dB.
    EXPECT_NEAR(-3.0103, meter.Level(RMS), 0.05);
    EXPECT_EQ(0.0f, meter.Normalised(Clip));
}

TEST(OstrelMono, QuietSinesReadTheirTrueRMS)
{
    // For -20 dB the amplitude is 1.4142 * 0.1 = 0.1414, whose peak reads -16.99 dB. The lowest
    // case stays 5 dB above the -60 dB floor of the outputs, below which a reading would be cut.
    for (double rms : {-40.0, -20.0, -55.0})
    {
        MeterHost meter("ostrel_mono");
        ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
        CMeterRun run(meter.Host());
        run.Process(Channels(1, Sine(std::sqrt(2.0) * std::pow(10.0, rms / 20.0), 22050 + kBlock)));
        EXPECT_NEAR(rms, meter.Level(RMS), 0.05) << rms;
        EXPECT_NEAR(rms + 3.0103, meter.Level(Peak), 0.05) << rms;
    }
}

TEST(OstrelMono, ClipRisesOnlyBeyondFullScaleAndItsMemoryWaitsForTheReset)
{
    MeterHost meter("ostrel_mono");
    ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
    CMeterRun run(meter.Host());
    // Samples of exactly 1.0 are full scale and must not count as clipping.
    std::vector<float> signal(kPollPeriod * 2, 1.0f);
    run.Process(Channels(1, signal));
    EXPECT_EQ(0.0f, meter.Normalised(Clip));
    EXPECT_EQ(0.0f, meter.Normalised(ClipMemory));
    // One negative sample just past full scale is enough, which shows that the magnitude is
    // tested.
    signal[100] = -1.001f;
    run.Process(Channels(1, signal));
    EXPECT_EQ(1.0f, meter.Normalised(ClipMemory));
    run.Process(Channels(1, std::vector<float>(kPollPeriod * 4, 0.5f)));
    EXPECT_EQ(0.0f, meter.Normalised(Clip));
    EXPECT_EQ(1.0f, meter.Normalised(ClipMemory)) << "held until its reset changes";
    // The change of the value triggers the reset, and the memory is read again only after more
    // processing.
    meter.Set(meter.Index("Clip Reset"), 1.0f);
    run.Process(Channels(1, std::vector<float>(kPollPeriod * 2, 0.5f)));
    EXPECT_EQ(0.0f, meter.Normalised(ClipMemory));
}

TEST(OstrelMono, PeakFallsTwentydBInTheReleaseTime)
{
    MeterHost meter("ostrel_mono");
    ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
    CMeterRun run(meter.Host());
    // Silence starts on a poll, and 700 ms (30870 samples, 14 poll periods) later is a poll again.
    run.Process(Channels(1, std::vector<float>(kBlock + 9 * kPollPeriod, 1.0f)));
    // 441 + 9 * 2205 samples of full scale end on a poll, so the fall measured next starts from 0
    // dB.
    EXPECT_NEAR(0.0, meter.Level(Peak), 0.01);
    run.Process(Channels(1, std::vector<float>(30870, 0.0f)));
    EXPECT_NEAR(-20.0, meter.Level(Peak), 0.05);
}

TEST(OstrelMono, OutputsStayWithinTheHostsRange)
{
    MeterHost meter("ostrel_mono");
    ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
    // Amount 400 % and Offset +200 %: the transformed level lies far above 0 dB.
    meter.Set(meter.Index("Amount"), 1.0f);
    meter.Set(meter.Index("Offset"), 1.0f);
    CMeterRun run(meter.Host());
    run.Process(Channels(1, Sine(0.5, kPollPeriod * 2)));
    // An output is limited to 1, the normalised form of 0 dB, however high the transformed level
    // is.
    EXPECT_EQ(1.0f, meter.Normalised(TransformedPeak));
    // Reversed with Offset -200 %: far below -60 dB.
    meter.Set(meter.Index("Reverse"), 1.0f);
    meter.Set(meter.Index("Offset"), 0.0f);
    run.Process(Channels(1, Sine(0.5, kPollPeriod * 2)));
    EXPECT_EQ(0.0f, meter.Normalised(TransformedPeak));
}

TEST(OstrelSt, ASignalOnTheRightMovesOnlyTheRightOutputs)
{
    MeterHost meter("ostrel_st");
    ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
    CMeterRun run(meter.Host());
    // An amplitude of 1.5 is beyond full scale, so the right side must also raise its clip memory.
    SignalChannels input = {std::vector<float>(22050, 0.0f), Sine(1.5, 22050)};
    run.Process(input);
    for (int output = 0; output < 8; ++output)
        EXPECT_EQ(0.0f, meter.Normalised(output, 0)) << output;
    // A normalised value above 0.5 means a level above -30 dB.
    for (int output : kLevelOutputs)
        EXPECT_GT(meter.Normalised(output, 1), 0.5f) << output;
    EXPECT_EQ(1.0f, meter.Normalised(ClipMemory, 1));
}

TEST(OstrelSt, ReleaseMovesBothChannels)
{
    MeterHost meter("ostrel_st");
    ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
    meter.Set(meter.Index("Release"), 0.05f); // 100 ms
    CMeterRun run(meter.Host());
    run.Process(Channels(2, std::vector<float>(kBlock + 9 * kPollPeriod, 1.0f)));
    // Two poll periods are 4410 samples, or 100 ms, and end on a poll again.
    run.Process(Channels(2, std::vector<float>(kPollPeriod * 2, 0.0f)));
    // 100 ms after the signal stopped: -20 dB on both sides.
    EXPECT_NEAR(-20.0, meter.Level(Peak, 0), 0.05);
    EXPECT_NEAR(-20.0, meter.Level(Peak, 1), 0.05);
}

TEST(VimbrelMS, MonoReadsSilenceOnSideAndOppositeChannelsOnMid)
{
    struct SCase
    {
        float rightSign;
        // Indices of the meters, passed on as the side: 0 for mid and 1 for side.
        int silent;
        int loud;
    };
    // Mid is the first meter, side the second.
    for (const SCase& c : {SCase{1.0f, 1, 0}, SCase{-1.0f, 0, 1}})
    {
        MeterHost meter("vimbrel_ms");
        ASSERT_TRUE(meter.Loaded()) << meter.Host().Error();
        CMeterRun run(meter.Host());
        const std::vector<float> left = Recording(22050, 1)[0];
        std::vector<float> right = left;
        // Multiplying by 1 or -1 is exact, so the two channels cancel to true zero in one meter
        // and the floor can be compared for equality.
        for (float& sample : right)
            sample *= c.rightSign;
        run.Process({left, right});
        for (int output : kLevelOutputs)
        {
            EXPECT_EQ(-60.0f, meter.Level(output, c.silent)) << output << " " << c.rightSign;
            EXPECT_GT(meter.Level(output, c.loud), -30.0f) << output << " " << c.rightSign;
        }
    }
}
