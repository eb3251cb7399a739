// Automation no host sends on purpose: parameters at new random values every block, down to every sample, at
// low and high rates. Whatever the settings do, finite input leaves every deliverable finite and within reach
// of the settings' gains.

#include "BuiltDeliverables.h"
#include "deliverables/tests/DeliverableTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

/** Names the row in a failure message. */
void PrintTo(const SBuiltDeliverable& deliverable, std::ostream* stream);

namespace
{
/**
 * The noise every deliverable gets, -80 dBFS. Random settings stack pre and post gains, shelves and
 * overlapping bands (each up to +40 dB), and a filter still ringing with the last sample's boost meets the
 * next sample's gains: such noise comes out well over 100 dB louder, but only a filter or detector that runs
 * away reaches kLimit, 160 dB over it.
 */
constexpr float kQuiet = 1e-4f;
/** No sample may come out at or above this. */
constexpr float kLimit = 1e4f;

/** Uniform noise of `peak` on every channel, different per channel. */
SignalChannels Noise(int channels, int frames, float peak, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-peak, peak);
    SignalChannels noise(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (auto& channel : noise)
        for (float& sample : channel)
            sample = uniform(random);
    return noise;
}

/** Runs `input` in blocks of `block`, calling `automate` before each; the first bad sample, or "". */
template <class TAutomate>
std::string FirstBadSample(CPluginHost& host, const SignalChannels& input, int block, TAutomate automate)
{
    AEffect* effect = host.Effect();
    const int frames = static_cast<int>(input[0].size());
    SignalChannels output(static_cast<size_t>(effect->numOutputs),
                          std::vector<float>(static_cast<size_t>(block)));
    std::vector<float*> in(static_cast<size_t>(effect->numInputs));
    std::vector<float*> out(static_cast<size_t>(effect->numOutputs));
    for (size_t c = 0; c < out.size(); ++c)
        out[c] = output[c].data();
    host.Dispatch(effMainsChanged, 0, 1);
    std::string bad;
    for (int start = 0; start + block <= frames && bad.empty(); start += block)
    {
        automate();
        for (size_t c = 0; c < in.size(); ++c)
            in[c] = const_cast<float*>(input[c].data()) + start;
        host.ProcessBlock(in.data(), out.data(), block);
        for (size_t c = 0; c < out.size() && bad.empty(); ++c)
            for (int i = 0; i < block; ++i)
                if (!(std::fabs(output[c][static_cast<size_t>(i)]) < kLimit))
                {
                    bad = "sample " + std::to_string(start + i) + " of channel " + std::to_string(c) +
                          " is " + std::to_string(output[c][static_cast<size_t>(i)]);
                    break;
                }
    }
    host.Dispatch(effMainsChanged, 0, 0);
    return bad;
}

class AutomationFuzz : public ::testing::TestWithParam<SBuiltDeliverable>
{
};
} // namespace

TEST_P(AutomationFuzz, EveryParameterAtANewValueEveryBlockKeepsTheOutputFiniteAndBounded)
{
    // Whole seconds of blocks of 1 would take minutes under the sanitizers; these lengths hold
    // hundreds of parameter jumps each, which is where a filter or detector comes apart.
    struct SBlocks
    {
        int size;
        int frames;
    };
    CPluginHost host;
    ASSERT_TRUE(host.Load(GetParam().path)) << host.Error();
    AEffect* effect = host.Effect();
    // Bypass stays off: switched on it would only hide the processing.
    std::vector<int> inputs = InputParameters(host);
    inputs.erase(inputs.begin());
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    // One instance throughout, as a host that changes its rate and block size between runs.
    for (const float rate : {22050.0f, 44100.0f, 192000.0f})
        for (const SBlocks blocks : {SBlocks{1, 1536}, SBlocks{17, 17 * 96}, SBlocks{512, 512 * 8}})
        {
            host.SetSampleRate(rate);
            host.SetBlockSize(blocks.size);
            std::mt19937 random(static_cast<unsigned>(rate) + static_cast<unsigned>(blocks.size));
            const std::string bad =
                FirstBadSample(host, Noise(effect->numInputs, blocks.frames, kQuiet, 3), blocks.size,
                               [&]
                               {
                                   for (const int index : inputs)
                                       effect->setParameter(effect, index, value(random));
                               });
            EXPECT_EQ(bad, "") << rate << " Hz, blocks of " << blocks.size;
        }
}

INSTANTIATE_TEST_SUITE_P(Built, AutomationFuzz, ::testing::ValuesIn(kBuiltDeliverables),
                         [](const ::testing::TestParamInfo<SBuiltDeliverable>& info)
                         { return std::string(info.param.name); });

namespace
{
class AutomationFuzzDynamics : public ::testing::TestWithParam<const char*>
{
};

/** Seconds of sound: the sanitizers' builds run the same blocks twenty times slower, so they take a part. */
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kDynamicsFuzzSeconds = 0.5;
#else
constexpr double kDynamicsFuzzSeconds = 10.0;
#endif
} // namespace

// The dynamics processors at their hardest: -12 dBFS noise at 192 kHz in blocks of 1, every parameter but
// Bypass at a new value every third block, for 10 s of sound. Whatever the settings stack (gains of up to
// 100 dB, curves and feedback detectors that expand by 120 dB more), every sample comes out finite and below
// kLimit.
TEST_P(AutomationFuzzDynamics, LoudNoiseUnderFastAutomationAtAHighRateStaysFiniteAndBounded)
{
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(GetParam()))) << host.Error();
    AEffect* effect = host.Effect();
    constexpr float kRate = 192000.0f;
    host.SetSampleRate(kRate);
    host.SetBlockSize(1);
    std::vector<int> inputs = InputParameters(host);
    inputs.erase(inputs.begin());
    std::mt19937 random(12);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    int block = 0;
    const std::string bad = FirstBadSample(
        host, Noise(effect->numInputs, static_cast<int>(kRate * kDynamicsFuzzSeconds), 0.25f, 9), 1,
        [&]
        {
            if (block++ % 3 != 0)
                return;
            for (const int index : inputs)
                effect->setParameter(effect, index, value(random));
        });
    EXPECT_EQ(bad, "");
}

INSTANTIATE_TEST_SUITE_P(Dynamics, AutomationFuzzDynamics, ::testing::Values("brenmoor_st", "brenmoor_mono"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param); });

namespace
{
struct SBand
{
    const char* edition;
    /** Switches the band in, where the equalizer has such a switch. */
    const char* active;
    /** Frequency, bandwidth and gain; the first channel's where there are several. */
    const char* values[3];
};

const SBand kBands[] = {
    {"quadrell_ms", "Band 1 Active", {"Freq 1", "Bandwidth 1", "Gain 1"}},
    {"quadrell_dual", "Band 1 Active", {"Freq 1", "Bandwidth 1", "Gain 1"}},
    {"quadrell_st", "Band 1 Active", {"Freq 1", "Bandwidth 1", "Gain 1"}},
    {"quadrell_mono", "Band 1 Active", {"Freq 1", "Bandwidth 1", "Gain 1"}},
    {"ternvale_ms", nullptr, {"Frequency", "Bandwidth", "Mid"}},
    {"ternvale_dual", nullptr, {"Frequency", "Bandwidth", "Mid"}},
    {"ternvale_st", nullptr, {"Frequency", "Bandwidth", "Mid"}},
    {"ternvale_mono", nullptr, {"Frequency", "Bandwidth", "Mid"}},
};

/** Names the row in a failure message. */
[[maybe_unused]] void PrintTo(const SBand& band, std::ostream* stream)
{
    *stream << band.edition;
}

/** The first input parameter whose name starts with `start`, or -1. */
int FirstInput(const CPluginHost& host, const char* start)
{
    for (const int index : InputParameters(host))
        if (host.ParameterName(index).compare(0, std::strlen(start), start) == 0)
            return index;
    return -1;
}

class AutomationFuzzBand : public ::testing::TestWithParam<SBand>
{
};
} // namespace

TEST_P(AutomationFuzzBand, ABellBandAtANewValueEverySampleKeepsTheOutputFiniteAndBounded)
{
    const SBand& band = GetParam();
    CPluginHost host;
    ASSERT_TRUE(host.Load(BuiltDeliverablePath(band.edition))) << host.Error();
    host.SetSampleRate(22050.0f);
    host.SetBlockSize(1);
    AEffect* effect = host.Effect();
    if (band.active)
        effect->setParameter(effect, FirstInput(host, band.active), 1.0f);
    int values[3];
    for (int k = 0; k < 3; ++k)
    {
        values[k] = FirstInput(host, band.values[k]);
        ASSERT_GE(values[k], 0) << band.values[k];
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    const std::string bad = FirstBadSample(host, Noise(effect->numInputs, 4096, 0.1f, 5), 1,
                                           [&]
                                           {
                                               for (const int index : values)
                                                   effect->setParameter(effect, index, value(random));
                                           });
    EXPECT_EQ(bad, "");
}

INSTANTIATE_TEST_SUITE_P(Equalizers, AutomationFuzzBand, ::testing::ValuesIn(kBands),
                         [](const ::testing::TestParamInfo<SBand>& info)
                         { return std::string(info.param.edition); });
