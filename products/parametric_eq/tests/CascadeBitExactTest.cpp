// The equalizer's filter stages run as one cascade when their parameters are
// fixed; every instruction-set kernel must give the samples of the stages'
// own block loops (the reference), bit for bit, on a real recording.

#include "products/parametric_eq/CParametricEQModule.h"
#include "products/parametric_eq/CParametricEQPairModule.h"
#include "products/parametric_eq/CParametricEQPlugin.h"
#include "products/parametric_eq/CStereoParametricEQModule.h"
#include "products/parametric_eq/tests/EQTestSupport.h"
#include "testing/SpokenRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
/** Stage combination `mask` (bit 0 low section, bits 1..5 the bands, bit 6 high section). */
eqtest::Settings Combination(const CParametricEQModule& module, int32_t mask, bool oversampling)
{
    eqtest::Settings settings(module);
    settings.Set("Oversample", oversampling ? 1.0f : 0.0f)
        .Set("Low Active", (mask & 1) != 0 ? 1.0f : 0.0f)
        .Set("Low Gain", 6.0f)
        .Set("Low Cut", mask % 3 == 0 ? 1.0f : 0.0f)
        .Set("High Active", (mask & 64) != 0 ? 1.0f : 0.0f)
        .Set("High Gain", -4.0f)
        .Set("High Cut", mask % 5 == 0 ? 1.0f : 0.0f);
    for (int32_t band = 1; band <= CParametricEQModule::kBandCount; ++band)
    {
        const std::string n = std::to_string(band);
        settings.Set("Band " + n + " Active", (mask >> band & 1) != 0 ? 1.0f : 0.0f)
            .Set("Gain " + n, band % 2 != 0 ? 9.0f : -12.0f);
    }
    return settings;
}

std::vector<float> RunEqualizer(CBiquadCascade::EKernel kernel, const std::vector<float>& input, int32_t mask,
                                bool oversampling)
{
    CBiquadCascade::SetKernel(kernel);
    CParametricEQModule module;
    module.Initialize(44100.0, nullptr, true);
    const eqtest::Settings settings = Combination(module, mask, oversampling);
    module.SetParameters(settings.values);
    const CValueVectorSet sources = eqtest::Still(settings.values);
    // Blocks as hosts send them, including ones shorter than the cascade.
    std::vector<float> output;
    const int32_t blocks[] = {512, 3, 128, 1, 1000, 7};
    size_t first = 0;
    for (int32_t b = 0; first < input.size(); ++b)
    {
        const size_t count = std::min<size_t>(blocks[b % 6], input.size() - first);
        const std::vector<float> part(input.begin() + first, input.begin() + first + count);
        const std::vector<float> out = eqtest::RunMono(module, part, static_cast<int32_t>(count), &sources);
        output.insert(output.end(), out.begin(), out.end());
        first += count;
    }
    return output;
}
/** Stage combination `mask` on the mid (`side` "M") or side ("S") channel of the mid/side equalizer. */
void SetCombination(eqtest::Settings& settings, const std::string& side, int32_t mask)
{
    const std::string s = " (" + side + ")";
    settings.Set("Low Active" + s, (mask & 1) != 0 ? 1.0f : 0.0f)
        .Set("Low Gain" + s, 6.0f)
        .Set("Low Cut" + s, mask % 3 == 0 ? 1.0f : 0.0f)
        .Set("High Active" + s, (mask & 64) != 0 ? 1.0f : 0.0f)
        .Set("High Gain" + s, -4.0f)
        .Set("High Cut" + s, mask % 5 == 0 ? 1.0f : 0.0f);
    for (int32_t band = 1; band <= CParametricEQModule::kBandCount; ++band)
    {
        const std::string n = std::to_string(band);
        settings.Set("Band " + n + " Active" + s, (mask >> band & 1) != 0 ? 1.0f : 0.0f)
            .Set("Gain " + n + s, band % 2 != 0 ? 9.0f : -12.0f)
            .Set("Freq " + n + s, 150.0f * static_cast<float>(band) + (side == "M" ? 0.0f : 333.0f));
    }
}

/**
 * The mid/side equalizer over two channels in separate unit-stride buffers,
 * as a host hands them: mid and side run their cascades in one pass.
 */
eqtest::Stereo RunMidSide(CBiquadCascade::EKernel kernel, const eqtest::Stereo& input, int32_t midMask,
                          int32_t sideMask, bool oversampling)
{
    CBiquadCascade::SetKernel(kernel);
    CParametricEQPlugin plugin;
    plugin.Initialize(44100.0, nullptr, true);
    eqtest::Settings settings(plugin);
    settings.Set("Oversample", oversampling ? 1.0f : 0.0f);
    SetCombination(settings, "M", midMask);
    SetCombination(settings, "S", sideMask);
    plugin.SetParameters(settings.values);
    const CValueVectorSet sources = eqtest::Still(settings.values);
    eqtest::Stereo in = input;
    eqtest::Stereo out{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
    const int32_t blocks[] = {512, 3, 128, 1, 1000, 7};
    size_t first = 0;
    for (int32_t b = 0; first < input.left.size(); ++b)
    {
        const auto count = static_cast<int32_t>(std::min<size_t>(blocks[b % 6], input.left.size() - first));
        CStridedChannelView inViews[2] = {CStridedChannelView(in.left.data() + first, 0, count),
                                          CStridedChannelView(in.right.data() + first, 0, count)};
        CStridedChannelView outViews[2] = {CStridedChannelView(out.left.data() + first, 0, count),
                                           CStridedChannelView(out.right.data() + first, 0, count)};
        CAudioChannelArray inList(inViews, false, 2);
        CAudioChannelArray outList(outViews, false, 2);
        plugin.Process(inList, outList, count, &sources);
        first += static_cast<size_t>(count);
    }
    return out;
}
} // namespace

TEST(CascadeBitExactTest, EveryKernelGivesTheReferenceSamplesForEveryStageCombination)
{
    std::vector<float> recording =
        dsptest::SpokenRecording("Seven filters on the middle and seven on the sides, bit for bit.", 44100);
    ASSERT_GT(recording.size(), 20000u);
    // 0.15 s of speech from 0.2 s on keeps the run short; a silent tail lets the filters decay into their
    // flush.
    recording = std::vector<float>(recording.begin() + 8820, recording.begin() + 8820 + 6615);
    float peak = 0.0f;
    for (const float sample : recording)
    {
        peak = std::max(peak, std::fabs(sample));
    }
    ASSERT_GT(peak, 0.05f);
    recording.resize(recording.size() + 1500, 0.0f);
    const CBiquadCascade::EKernel saved = CBiquadCascade::GetKernel();
    for (const bool oversampling : {false, true})
    {
        for (int32_t mask = 0; mask < 128; ++mask)
        {
            const std::vector<float> expected =
                RunEqualizer(CBiquadCascade::KernelReference, recording, mask, oversampling);
            for (int32_t kernel = CBiquadCascade::KernelSSE2; kernel < CBiquadCascade::KernelCount; ++kernel)
            {
                const auto kind = static_cast<CBiquadCascade::EKernel>(kernel);
                if (!CBiquadCascade::IsSupported(kind))
                {
                    continue;
                }
                const std::vector<float> actual = RunEqualizer(kind, recording, mask, oversampling);
                ASSERT_EQ(expected.size(), actual.size());
                EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)))
                    << CBiquadCascade::KernelName(kind) << ", stages " << mask << ", oversampling "
                    << oversampling;
            }
        }
    }
    CBiquadCascade::SetKernel(saved);
}

// Mid and side in one cascade pass: independent channels (a recording on the
// left, the same recording later and quieter on the right), every stage
// combination on the mid against another on the side, each kernel against
// the stages' own block loops.
TEST(CascadeBitExactTest, JointMidSidePassGivesTheReferenceSamplesForEveryStageCombination)
{
    const std::vector<float> recording =
        dsptest::SpokenRecording("Seven filters on the middle and seven on the sides, bit for bit.", 44100);
    ASSERT_GT(recording.size(), 20000u);
    eqtest::Stereo input{std::vector<float>(recording.begin() + 8820, recording.begin() + 8820 + 4410),
                         std::vector<float>(recording.begin() + 15000, recording.begin() + 15000 + 4410)};
    for (float& sample : input.right)
    {
        sample *= -0.6f;
    }
    // A silent tail lets the filters decay into their flush.
    input.left.resize(input.left.size() + 1500, 0.0f);
    input.right.resize(input.right.size() + 1500, 0.0f);
    const CBiquadCascade::EKernel saved = CBiquadCascade::GetKernel();
    for (const bool oversampling : {false, true})
    {
        for (int32_t mask = 0; mask < 128; ++mask)
        {
            const int32_t sideMask = (mask * 53 + 17) & 127;
            const eqtest::Stereo expected =
                RunMidSide(CBiquadCascade::KernelReference, input, mask, sideMask, oversampling);
            for (int32_t kernel = CBiquadCascade::KernelSSE2; kernel < CBiquadCascade::KernelCount; ++kernel)
            {
                const auto kind = static_cast<CBiquadCascade::EKernel>(kernel);
                if (!CBiquadCascade::IsSupported(kind))
                {
                    continue;
                }
                const eqtest::Stereo actual = RunMidSide(kind, input, mask, sideMask, oversampling);
                EXPECT_EQ(0, std::memcmp(expected.left.data(), actual.left.data(),
                                         expected.left.size() * sizeof(float)))
                    << CBiquadCascade::KernelName(kind) << ", stages " << mask << "/" << sideMask
                    << ", oversampling " << oversampling << ", left";
                EXPECT_EQ(0, std::memcmp(expected.right.data(), actual.right.data(),
                                         expected.right.size() * sizeof(float)))
                    << CBiquadCascade::KernelName(kind) << ", stages " << mask << "/" << sideMask
                    << ", oversampling " << oversampling << ", right";
            }
        }
    }
    CBiquadCascade::SetKernel(saved);
}

namespace
{
/**
 * `module` (two channels, the channels' settings named with `suffixes`) over
 * `input` with the given kernel: the samples, then every output value after
 * every block. Held settings (no sources after the first block) and a
 * resting limiter let the joint pass feed the meters; `limiter` switches it on.
 */
std::vector<float> RunMeteredEdition(IDSPModule& module, CBiquadCascade::EKernel kernel,
                                     const std::vector<std::string>& suffixes, const eqtest::Stereo& input,
                                     bool limiter)
{
    CBiquadCascade::SetKernel(kernel);
    module.Initialize(44100.0, nullptr, true);
    module.SetMaxBlockSize(512);
    eqtest::Settings settings(module);
    settings.Set("Limiter", limiter ? 1.0f : 0.0f);
    for (const std::string& suffix : suffixes)
    {
        settings.Set("Low Active" + suffix, 1.0f).Set("Low Gain" + suffix, 6.0f);
        settings.Set("High Active" + suffix, 1.0f).Set("High Gain" + suffix, -4.0f);
        for (int32_t band = 1; band <= CParametricEQModule::kBandCount; ++band)
        {
            const std::string n = std::to_string(band);
            settings.Set("Band " + n + " Active" + suffix, 1.0f)
                .Set("Gain " + n + suffix, band % 2 != 0 ? 9.0f : -7.0f);
        }
    }
    module.SetParameters(settings.values);
    const CValueVectorSet first = eqtest::Still(settings.values);
    eqtest::Stereo in = input;
    eqtest::Stereo out{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
    std::vector<float> result;
    const int32_t blocks[] = {64, 64, 512, 100, 64, 7, 64, 36, 512};
    size_t position = 0;
    for (int32_t b = 0; position < input.left.size(); ++b)
    {
        const auto count =
            static_cast<int32_t>(std::min<size_t>(blocks[b % 9], input.left.size() - position));
        CStridedChannelView inViews[2] = {CStridedChannelView(in.left.data() + position, 0, count),
                                          CStridedChannelView(in.right.data() + position, 0, count)};
        CStridedChannelView outViews[2] = {CStridedChannelView(out.left.data() + position, 0, count),
                                           CStridedChannelView(out.right.data() + position, 0, count)};
        CAudioChannelArray inList(inViews, false, 2);
        CAudioChannelArray outList(outViews, false, 2);
        module.Process(inList, outList, count, b == 0 ? &first : nullptr);
        module.UpdateOutputs();
        const IConstValueArray& values = module.GetOutputValues();
        for (int32_t i = 0; i < values.GetCount(); ++i)
        {
            result.push_back(values.GetValue(i));
        }
        position += static_cast<size_t>(count);
    }
    result.insert(result.end(), out.left.begin(), out.left.end());
    result.insert(result.end(), out.right.begin(), out.right.end());
    return result;
}
} // namespace

// The two-channel editions with held settings: where the limiter rests the joint pass feeds the meters
// as it writes its results. Samples, peak readings and clip flags after every block are those of the
// stages' own loops and the meters run after them, bit for bit (with the limiter on as well).
TEST(CascadeBitExactTest, MetersFedByTheJointPassReadAsMetersRunAfterIt)
{
    const std::vector<float> recording =
        dsptest::SpokenRecording("Meters read the very samples that leave, block after block.", 44100);
    ASSERT_GT(recording.size(), 16000u);
    eqtest::Stereo input{std::vector<float>(recording.begin() + 4000, recording.begin() + 10000),
                         std::vector<float>(recording.begin() + 9000, recording.begin() + 15000)};
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        // Below full scale on the left at first, then loud enough to clip; silent stretches on the right.
        input.left[i] *= i < 3500 ? 0.4f : 3.0f;
        input.right[i] = (i / 1500) % 2 == 0 ? -0.5f * input.right[i] : 0.0f;
    }
    // The same on both channels: the side is +0 throughout and its cascade rests.
    const eqtest::Stereo same{input.left, input.left};
    const struct
    {
        const char* name;
        std::function<IDSPModule*()> create;
        std::vector<std::string> suffixes;
        const eqtest::Stereo& input;
    } editions[] = {
        {"mid/side", [] { return new CParametricEQPlugin; }, {" (M)", " (S)"}, input},
        {"mid/side, no side", [] { return new CParametricEQPlugin; }, {" (M)", " (S)"}, same},
        {"stereo", [] { return new CParametricEQPairModule; }, {""}, input},
        {"dual", [] { return new CStereoParametricEQModule; }, {" (L)", " (R)"}, input},
    };
    const CBiquadCascade::EKernel saved = CBiquadCascade::GetKernel();
    for (const auto& edition : editions)
    {
        for (const bool limiter : {false, true})
        {
            std::unique_ptr<IDSPModule> reference(edition.create());
            const std::vector<float> expected = RunMeteredEdition(*reference, CBiquadCascade::KernelReference,
                                                                  edition.suffixes, edition.input, limiter);
            for (int32_t kernel = CBiquadCascade::KernelSSE2; kernel < CBiquadCascade::KernelCount; ++kernel)
            {
                const auto kind = static_cast<CBiquadCascade::EKernel>(kernel);
                if (!CBiquadCascade::IsSupported(kind))
                {
                    continue;
                }
                std::unique_ptr<IDSPModule> tested(edition.create());
                const std::vector<float> actual =
                    RunMeteredEdition(*tested, kind, edition.suffixes, edition.input, limiter);
                ASSERT_EQ(expected.size(), actual.size());
                EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)))
                    << edition.name << ", " << CBiquadCascade::KernelName(kind) << ", limiter " << limiter;
            }
        }
    }
    CBiquadCascade::SetKernel(saved);
}

namespace
{
/** What happens before held block 64, once the stages' fades have ended and the chain holds. */
constexpr int32_t kHeldChainEventBlock = 64;

enum EHeldChainEvent
{
    HeldChainNothing,
    HeldChainNewSettings,
    HeldChainSourceBlock,
    HeldChainSkippedSamples,
    // The block before carries a NaN: the filters restart from rest.
    HeldChainNaNBlock,
    HeldChainReinitialized
};

/** Every stage's settings on the channels named with `suffixes`: bands switched on, `gain` on band 2. */
CValueVector HeldChainSettings(const IDSPModule& module, const std::vector<std::string>& suffixes, float gain,
                               bool thirdBand)
{
    eqtest::Settings settings(module);
    for (const std::string& suffix : suffixes)
    {
        settings.Set("Low Active" + suffix, 1.0f).Set("Low Gain" + suffix, 6.0f);
        settings.Set("High Active" + suffix, 1.0f).Set("High Cut" + suffix, 1.0f);
        for (int32_t band = 1; band <= CParametricEQModule::kBandCount; ++band)
        {
            const std::string n = std::to_string(band);
            settings.Set("Band " + n + " Active" + suffix, band != 3 || thirdBand ? 1.0f : 0.0f)
                .Set("Gain " + n + suffix, band == 2 ? gain : (band % 2 != 0 ? 9.0f : -7.0f));
        }
    }
    return settings.values;
}

/**
 * `module` over `input` (one buffer per channel, unit stride) in blocks of 64 without sources, with
 * `event` before block 64; the samples of every block but a NaN one, then (mono) the stages' silence
 * counters.
 */
std::vector<double> RunHeldChain(IDSPModule& module, CBiquadCascade::EKernel kernel,
                                 const std::vector<std::string>& suffixes,
                                 const std::vector<std::vector<float>>& input, EHeldChainEvent event)
{
    constexpr int32_t kBlock = 64;
    CBiquadCascade::SetKernel(kernel);
    module.Initialize(44100.0, nullptr, true);
    module.SetMaxBlockSize(kBlock);
    module.SetParameters(HeldChainSettings(module, suffixes, -7.0f, false));
    const CValueVectorSet moved = eqtest::Still(HeldChainSettings(module, suffixes, 4.0f, false));
    std::vector<std::vector<float>> in = input;
    std::vector<std::vector<float>> out(input.size(), std::vector<float>(input[0].size()));
    const auto blocks = static_cast<int32_t>(input[0].size()) / kBlock;
    for (int32_t b = 0; b < blocks; ++b)
    {
        const int32_t first = b * kBlock;
        if (b == kHeldChainEventBlock && event == HeldChainNewSettings)
        {
            // A gain moves and a band switches on, which fades it in.
            module.SetParameters(HeldChainSettings(module, suffixes, 3.0f, true));
        }
        if (b == kHeldChainEventBlock && event == HeldChainSkippedSamples)
        {
            module.SkipSamples(100);
        }
        if (b == kHeldChainEventBlock && event == HeldChainReinitialized)
        {
            module.Initialize(48000.0, nullptr, true);
        }
        if (b == kHeldChainEventBlock - 1 && event == HeldChainNaNBlock)
        {
            in[0][first + 10] = std::nanf("");
        }
        dsptest::ProcessBlock(module, in, out, first, kBlock,
                              b == kHeldChainEventBlock && event == HeldChainSourceBlock ? &moved : nullptr);
        if (b == kHeldChainEventBlock - 1 && event == HeldChainNaNBlock)
        {
            for (std::vector<float>& channel : out)
            {
                std::fill(channel.begin() + first, channel.begin() + first + kBlock, 0.0f);
            }
        }
    }
    std::vector<double> result;
    for (const std::vector<float>& channel : out)
    {
        result.insert(result.end(), channel.begin(), channel.end());
    }
    if (const auto* mono = dynamic_cast<const CParametricEQModule*>(&module))
    {
        for (int32_t l = 0; l < CParametricEQModule::kStageCount; ++l)
        {
            const auto& stage = dynamic_cast<const CDSPModule&>(mono->GetStageModule(l));
            result.push_back(static_cast<double>(stage.GetSilenceCounter()));
        }
    }
    return result;
}
} // namespace

// Blocks without sources whose settings hold still skip the stage walk and keep the cascade loaded; new
// settings, a block with sources, skipped samples, a NaN and a new sample rate in between must give the
// samples (and the switched-out stages' silence counts) of the stages' own loops, bit for bit.
TEST(CascadeBitExactTest, HeldChainsFollowNewSettingsSourcesSkipsAndRestartsAsTheStagesOwnLoopsDo)
{
    const std::vector<std::vector<float>> noise = {dsptest::Noise(128 * 64, 0.5, 31),
                                                   dsptest::Noise(128 * 64, 0.5, 32)};
    struct SHeldChainEdition
    {
        const char* name;
        std::function<IDSPModule*()> create;
        std::vector<std::string> suffixes;
    };
    const SHeldChainEdition editions[] = {
        {"mono", [] { return new CParametricEQModule; }, {""}},
        {"stereo", [] { return new CStereoParametricEQModule; }, {" (L)", " (R)"}},
        {"mid/side", [] { return new CParametricEQPlugin; }, {" (M)", " (S)"}}};
    const CBiquadCascade::EKernel saved = CBiquadCascade::GetKernel();
    for (const SHeldChainEdition& edition : editions)
    {
        const std::vector<std::vector<float>> in(noise.begin(), noise.begin() + edition.suffixes.size());
        for (const EHeldChainEvent event :
             {HeldChainNothing, HeldChainNewSettings, HeldChainSourceBlock, HeldChainSkippedSamples,
              HeldChainNaNBlock, HeldChainReinitialized})
        {
            std::unique_ptr<IDSPModule> reference(edition.create());
            const std::vector<double> expected =
                RunHeldChain(*reference, CBiquadCascade::KernelReference, edition.suffixes, in, event);
            for (int32_t kernel = CBiquadCascade::KernelSSE2; kernel < CBiquadCascade::KernelCount; ++kernel)
            {
                const auto kind = static_cast<CBiquadCascade::EKernel>(kernel);
                if (!CBiquadCascade::IsSupported(kind))
                {
                    continue;
                }
                std::unique_ptr<IDSPModule> module(edition.create());
                const std::vector<double> actual = RunHeldChain(*module, kind, edition.suffixes, in, event);
                ASSERT_EQ(expected.size(), actual.size());
                EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(double)))
                    << edition.name << ", " << CBiquadCascade::KernelName(kind) << ", event " << event;
            }
        }
    }
    CBiquadCascade::SetKernel(saved);
}

namespace
{
/** What happens before block kHeldChainEventBlock of a run through the two-channel editions' held form. */
enum EHeldFormEvent
{
    HeldFormNothing,
    HeldFormNewSettings,
    HeldFormSkippedSamples,
    HeldFormNaNBlock,
    HeldFormCloned,
    // The limiter limits for eight blocks, then rings out.
    HeldFormLimiterSpell,
    // Pre and post gains away from 0 dB throughout.
    HeldFormGains
};

/** How the blocks reach the edition: as channel lists, or through the held form apart or in place. */
enum EHeldFormPath
{
    HeldFormLists,
    HeldFormApart,
    HeldFormInPlace
};

/** The two sides of a two-channel edition. */
std::vector<const CParametricEQModule*> EditionSides(const IDSPModule& module)
{
    if (const auto* pair = dynamic_cast<const CParametricEQPairModule*>(&module))
    {
        return {&pair->GetLeft(), &pair->GetRight()};
    }
    if (const auto* dual = dynamic_cast<const CStereoParametricEQModule*>(&module))
    {
        return {&dual->GetLeft(), &dual->GetRight()};
    }
    const auto& midSide = dynamic_cast<const CParametricEQPlugin&>(module);
    return {&midSide.GetInner().GetLeft(), &midSide.GetInner().GetRight()};
}

/**
 * `create`'s edition over `input` in blocks of 64 without sources, along `path`, with `event`: the samples
 * of every block but a NaN one, the outputs after every block, the sides' and their stages' silence
 * counts. `held` gets whether the held form took each block.
 */
std::vector<double> RunHeldForm(const std::function<IDSPModule*()>& create, CBiquadCascade::EKernel kernel,
                                const std::vector<std::string>& suffixes,
                                const std::vector<std::vector<float>>& input, EHeldFormEvent event,
                                EHeldFormPath path, std::vector<bool>& held)
{
    constexpr int32_t kBlock = 64;
    CBiquadCascade::SetKernel(kernel);
    std::unique_ptr<IDSPModule> module(create());
    // At a low rate the limiter's tail passes sooner.
    module->Initialize(22050.0, nullptr, true);
    module->SetMaxBlockSize(kBlock);
    eqtest::Settings settings(*module);
    settings.values = HeldChainSettings(*module, suffixes, -7.0f, false);
    if (event == HeldFormGains)
    {
        for (const std::string& suffix : suffixes)
        {
            settings.Set("Pre" + suffix, 3.0f).Set("Post" + suffix, -2.0f);
        }
    }
    module->SetParameters(settings.values);
    // A limiter switched out comes to rest after its tail of silence; the held form waits for that.
    std::vector<std::vector<float>> silent(2, std::vector<float>(kBlock));
    CStridedChannelView silentViews[2] = {CStridedChannelView(silent[0].data(), 0, kBlock),
                                          CStridedChannelView(silent[1].data(), 0, kBlock)};
    CAudioChannelArray silentList(silentViews, false, 2);
    for (int32_t b = 0; b * kBlock <= module->GetTailSize(); ++b)
    {
        module->ProcessSilence(silentList, kBlock, nullptr);
    }
    std::vector<std::vector<float>> in = input;
    std::vector<std::vector<float>> out(2, std::vector<float>(input[0].size()));
    std::vector<double> result;
    const auto blocks = static_cast<int32_t>(input[0].size()) / kBlock;
    held.assign(static_cast<size_t>(blocks), false);
    for (int32_t b = 0; b < blocks; ++b)
    {
        const int32_t first = b * kBlock;
        if (b == kHeldChainEventBlock && event == HeldFormNewSettings)
        {
            module->SetParameters(HeldChainSettings(*module, suffixes, 3.0f, true));
        }
        if (b == kHeldChainEventBlock && event == HeldFormSkippedSamples)
        {
            module->SkipSamples(100);
        }
        if (b == kHeldChainEventBlock && event == HeldFormCloned)
        {
            module.reset(module->Clone());
        }
        if ((b == kHeldChainEventBlock || b == kHeldChainEventBlock + 8) && event == HeldFormLimiterSpell)
        {
            settings.Set("Limiter", b == kHeldChainEventBlock ? 1.0f : 0.0f);
            module->SetParameters(settings.values);
        }
        if (b == kHeldChainEventBlock - 1 && event == HeldFormNaNBlock)
        {
            in[0][first + 10] = std::nanf("");
        }
        std::vector<std::vector<float>>& into = path == HeldFormInPlace ? in : out;
        const float* inPointers[2] = {in[0].data() + first, in[1].data() + first};
        float* outPointers[2] = {into[0].data() + first, into[1].data() + first};
        held[b] = path != HeldFormLists && module->ProcessHeld(inPointers, 2, outPointers, 2, kBlock);
        if (!held[b])
        {
            // As the effect hands on a block with sound.
            module->ResetSilenceCounter();
            dsptest::ProcessBlock(*module, in, into, first, kBlock);
        }
        if (path == HeldFormInPlace)
        {
            for (int32_t c = 0; c < 2; ++c)
            {
                std::copy_n(in[c].data() + first, kBlock, out[c].data() + first);
            }
        }
        if (b == kHeldChainEventBlock - 1 && event == HeldFormNaNBlock)
        {
            for (std::vector<float>& channel : out)
            {
                std::fill(channel.begin() + first, channel.begin() + first + kBlock, 0.0f);
            }
        }
        module->UpdateOutputs();
        const IConstValueArray& values = module->GetOutputValues();
        for (int32_t i = 0; i < values.GetCount(); ++i)
        {
            result.push_back(values.GetValue(i));
        }
    }
    for (const std::vector<float>& channel : out)
    {
        result.insert(result.end(), channel.begin(), channel.end());
    }
    for (const CParametricEQModule* side : EditionSides(*module))
    {
        // Where the sides' silence stands says how long they ring when the sound stops.
        result.push_back(static_cast<double>(side->GetSilenceCounter()));
        for (int32_t l = 0; l < CParametricEQModule::kStageCount; ++l)
        {
            const auto& stage = dynamic_cast<const CDSPModule&>(side->GetStageModule(l));
            result.push_back(static_cast<double>(stage.GetSilenceCounter()));
        }
    }
    return result;
}
} // namespace

// The two-channel editions' held form, which the effect hands the host's buffers, apart and in place:
// samples, meters and clip flags after every block and the sides' and stages' silence counts are those of the
// stages' own loops, bit for bit, with new settings, skips, a NaN, a clone, a spell of the limiter and gains
// around the filters in between; the held form takes the blocks where nothing moves and leaves those of the
// limiter.
TEST(CascadeBitExactTest, HeldFormsOfTheTwoChannelEditionsGiveTheStagesOwnSamplesAndMeters)
{
    std::vector<std::vector<float>> noise = {dsptest::Noise(128 * 64, 0.5, 41),
                                             dsptest::Noise(128 * 64, 0.5, 42)};
    for (size_t i = 0; i < noise[0].size(); ++i)
    {
        // Loud enough to clip for a while, so that the meters' clip flags and the limiter have work.
        noise[0][i] *= i / 2048 == 1 ? 4.0f : 1.0f;
    }
    const struct
    {
        const char* name;
        std::function<IDSPModule*()> create;
        std::vector<std::string> suffixes;
    } editions[] = {
        {"stereo", [] { return new CParametricEQPairModule; }, {""}},
        {"dual", [] { return new CStereoParametricEQModule; }, {" (L)", " (R)"}},
        {"mid/side", [] { return new CParametricEQPlugin; }, {" (M)", " (S)"}},
    };
    // The held form runs the cascades with the fastest kernel; the reference keeps every stage on its own
    // block loop.
    const CBiquadCascade::EKernel fastest = CBiquadCascade::GetKernel();
    for (const auto& edition : editions)
    {
        for (const EHeldFormEvent event :
             {HeldFormNothing, HeldFormNewSettings, HeldFormSkippedSamples, HeldFormNaNBlock, HeldFormCloned,
              HeldFormLimiterSpell, HeldFormGains})
        {
            std::vector<bool> held;
            const std::vector<double> expected =
                RunHeldForm(edition.create, CBiquadCascade::KernelReference, edition.suffixes, noise, event,
                            HeldFormLists, held);
            for (const EHeldFormPath path : {HeldFormApart, HeldFormInPlace})
            {
                const std::string trace = std::string(edition.name) + ", event " + std::to_string(event) +
                                          ", path " + std::to_string(path);
                const std::vector<double> actual =
                    RunHeldForm(edition.create, fastest, edition.suffixes, noise, event, path, held);
                ASSERT_EQ(expected.size(), actual.size()) << trace;
                EXPECT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(double)))
                    << trace;
                EXPECT_GE(std::find(held.begin(), held.end(), false) - held.begin(), kHeldChainEventBlock)
                    << trace;
                if (event == HeldFormLimiterSpell)
                {
                    EXPECT_EQ(std::count(held.begin() + kHeldChainEventBlock,
                                         held.begin() + kHeldChainEventBlock + 8, true),
                              0)
                        << trace;
                }
                else
                {
                    EXPECT_TRUE(held.back()) << trace;
                }
            }
        }
    }
    CBiquadCascade::SetKernel(fastest);
}
