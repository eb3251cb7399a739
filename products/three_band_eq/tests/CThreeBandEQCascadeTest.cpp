// The three-band equalizer's filters run as one cascade while their
// parameters hold still, and the two-channel editions run both channels'
// cascades in one pass: every kernel must give the samples of the filters'
// own block loops (the reference kernel), bit for bit, whatever moves and
// however the host lays out its buffers.

#include "plugin/dsp/CAudioChannelArray.h"
#include "plugin/dsp/CStridedChannelView.h"
#include "plugin/dsp/IPinsInfo.h"
#include "plugin/dsp/filters/CBiquadCascade.h"
#include "products/three_band_eq/ThreeBandEQEditions.h"
#include "products/three_band_eq/tests/ThreeBandEQTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace dsptest;
using namespace threebandtest;

namespace
{
constexpr double kCascadeRate = 44100.0;

const std::vector<float> kCascadeEQ = {-3, 472, 1.31f, 9, 23, -17};
const std::vector<float> kCascadeEQSteps = {0.001f, 0.4f, 0.001f, -0.01f, 0.02f, 0.005f};

/** How the host hands the buffers over. */
enum ELayout
{
    Separate,
    InPlace,
    // The left output is the right input: the right side must read its input before the left side writes.
    LeftOutputIsRightInput
};

/** Which settings move in a block: none (no sources), none (one vector), some, all. */
struct SMotion
{
    const char* name;
    int32_t vectors;
    // Index within each side's six settings that moves, or -1 for all of them.
    int32_t moving;
};

const SMotion kMotions[] = {{"no sources", 0, -1},  {"still", 1, -1},          {"gain moves", 2, 0},
                            {"centre moves", 3, 1}, {"high gain moves", 2, 5}, {"all move", 3, -1}};

std::vector<float> EditionValues(const std::string& name, const std::vector<float>& perSide)
{
    if (name == "ternvale_mono" || name == "ternvale_st")
    {
        return perSide;
    }
    std::vector<float> values = name == "ternvale_ms" ? std::vector<float>{20.0f} : std::vector<float>{};
    values.insert(values.end(), perSide.begin(), perSide.end());
    values.insert(values.end(), perSide.begin(), perSide.end());
    return values;
}

/** The editions' settings: kCascadeEQ on each side, the second side's gain 2 dB higher where it has one. */
std::vector<float> EditionSettings(const std::string& name)
{
    std::vector<float> values = EditionValues(name, kCascadeEQ);
    if (values.size() > kCascadeEQ.size())
    {
        values[values.size() - kCascadeEQ.size()] += 2.0f;
    }
    return values;
}

CValueVectorSet Sources(const std::string& edition, const SMotion& motion)
{
    std::vector<float> steps = kCascadeEQSteps;
    for (int32_t i = 0; i < 6; ++i)
    {
        if (motion.moving >= 0 && i != motion.moving)
        {
            steps[i] = 0.0f;
        }
    }
    const std::vector<float> values = EditionSettings(edition);
    const std::vector<float> step = EditionValues(edition, steps);
    const auto count = static_cast<int32_t>(values.size());
    const int32_t vectors = std::max(1, motion.vectors);
    CValueVectorSet sources(vectors, count);
    for (int32_t i = 0; i < count; ++i)
    {
        sources.GetVector(0)[i] = values[i];
        if (vectors > 1)
        {
            sources.GetVector(1)[i] = step[i];
        }
        if (vectors > 2)
        {
            sources.GetVector(2)[i] = step[i] * 1e-3f;
        }
    }
    return sources;
}

Channels RunEdition(CBiquadCascade::EKernel kernel, const SThreeBandEQEdition& edition, const Channels& input,
                    ELayout layout)
{
    CBiquadCascade::SetKernel(kernel);
    std::unique_ptr<IDSPModule> product(edition.create());
    product->Initialize(kCascadeRate, nullptr, true);
    product->SetMaxBlockSize(1000);
    const std::vector<float> values = EditionSettings(edition.name);
    product->SetParameters(CValueVector(static_cast<int32_t>(values.size()), values.data()));
    const auto channels = static_cast<int32_t>(input.size());
    // The right input's buffer comes last so that the left output may be it.
    Channels buffers = input;
    Channels separate(channels, std::vector<float>(input[0].size()));
    const int32_t blocks[] = {512, 3, 128, 1, 1000, 7, 64, 5};
    size_t first = 0;
    for (int32_t b = 0; first < input[0].size(); ++b)
    {
        const auto count = static_cast<int32_t>(std::min<size_t>(blocks[b % 8], input[0].size() - first));
        std::vector<CStridedChannelView> inViews, outViews;
        for (int32_t c = 0; c < channels; ++c)
        {
            inViews.emplace_back(buffers[c].data() + first, 0, count);
            float* out = layout == Separate ? separate[c].data() + first : buffers[c].data() + first;
            if (layout == LeftOutputIsRightInput && channels == 2)
            {
                // Left into the right input's buffer, right into its own output buffer.
                out = c == 0 ? buffers[1].data() + first : separate[1].data() + first;
            }
            outViews.emplace_back(out, 0, count);
        }
        CAudioChannelArray inList(inViews.data(), false, channels);
        CAudioChannelArray outList(outViews.data(), false, channels);
        const SMotion& motion = kMotions[b % 6];
        const CValueVectorSet sources = Sources(edition.name, motion);
        product->Process(inList, outList, count, motion.vectors == 0 ? nullptr : &sources);
        first += static_cast<size_t>(count);
    }
    if (layout == Separate)
    {
        return separate;
    }
    if (layout == LeftOutputIsRightInput && channels == 2)
    {
        return Channels{buffers[1], separate[1]};
    }
    return buffers;
}
} // namespace

TEST(ThreeBandEQCascade, EveryKernelGivesTheFiltersOwnSamplesInEveryEditionMotionAndLayout)
{
    // Noise, then silence long enough for the filters to decay into their flush.
    const int32_t length = 12000;
    Channels input;
    for (uint32_t c = 0; c < 2; ++c)
    {
        std::vector<float> channel = Noise(length, 0.5, 61 + c);
        std::fill(channel.begin() + length / 2, channel.end(), 0.0f);
        input.push_back(channel);
    }
    const CBiquadCascade::EKernel saved = CBiquadCascade::GetKernel();
    for (int32_t e = 0; e < GetThreeBandEQEditionCount(); ++e)
    {
        const SThreeBandEQEdition& edition = GetThreeBandEQEditions()[e];
        std::unique_ptr<IDSPModule> probe(edition.create());
        const int32_t channels = probe->GetPins().GetInputCount();
        const Channels in(input.begin(), input.begin() + channels);
        for (const ELayout layout : {Separate, InPlace, LeftOutputIsRightInput})
        {
            const Channels expected = RunEdition(CBiquadCascade::KernelReference, edition, in, layout);
            for (int32_t kernel = CBiquadCascade::KernelSSE2; kernel < CBiquadCascade::KernelCount; ++kernel)
            {
                const auto kind = static_cast<CBiquadCascade::EKernel>(kernel);
                if (!CBiquadCascade::IsSupported(kind))
                {
                    continue;
                }
                const Channels actual = RunEdition(kind, edition, in, layout);
                for (int32_t c = 0; c < channels; ++c)
                {
                    EXPECT_EQ(0, std::memcmp(expected[c].data(), actual[c].data(),
                                             expected[c].size() * sizeof(float)))
                        << edition.name << ", " << CBiquadCascade::KernelName(kind) << ", layout " << layout
                        << ", channel " << c;
                }
            }
        }
    }
    CBiquadCascade::SetKernel(saved);
}

namespace
{
/** What happens to the product between two blocks whose settings hold still. */
enum EHeldBetween
{
    NothingBetween,
    NewSettings,
    SkippedSamples,
    // The block before carried a NaN: the filters restart from rest.
    NaNBlockBefore,
    // The product goes on as a clone of itself.
    Cloned
};

/** How the blocks reach the product: as channel lists, or through the held form on the host's pointers. */
enum EHeldForm
{
    ListsApart,
    HeldApart,
    HeldInPlace
};

/**
 * Blocks of 256 without sources, with `between` done before the fifth, at the edition's settings or with
 * every gain stage at 0 dB (`unity`); the outputs of every block but a NaN one. `heldBlocks` counts the
 * blocks the held form took.
 */
Channels RunHeldBlocks(CBiquadCascade::EKernel kernel, const SThreeBandEQEdition& edition,
                       const Channels& input, EHeldBetween between, EHeldForm form, bool unity,
                       int32_t& heldBlocks)
{
    constexpr int32_t kHeldBlock = 256;
    CBiquadCascade::SetKernel(kernel);
    std::unique_ptr<IDSPModule> product(edition.create());
    product->Initialize(kCascadeRate, nullptr, true);
    product->SetMaxBlockSize(kHeldBlock);
    std::vector<float> values =
        unity ? EditionValues(edition.name, {0, 472, 1.31f, 9, 23, -17}) : EditionSettings(edition.name);
    product->SetParameters(CValueVector(static_cast<int32_t>(values.size()), values.data()));
    const auto channels = static_cast<int32_t>(input.size());
    Channels in = input;
    Channels out(channels, std::vector<float>(input[0].size()));
    const auto blocks = static_cast<int32_t>(input[0].size()) / kHeldBlock;
    heldBlocks = 0;
    for (int32_t b = 0; b < blocks; ++b)
    {
        const int32_t first = b * kHeldBlock;
        if (b == 4 && between == Cloned)
        {
            product.reset(product->Clone());
        }
        if (b == 4 && between == NewSettings)
        {
            for (float& value : values)
            {
                value *= 0.5f;
            }
            product->SetParameters(CValueVector(static_cast<int32_t>(values.size()), values.data()));
        }
        if (b == 4 && between == SkippedSamples)
        {
            product->SkipSamples(100);
        }
        if (b == 3 && between == NaNBlockBefore)
        {
            in[0][first + 10] = std::nanf("");
        }
        Channels& into = form == HeldInPlace ? in : out;
        std::vector<const float*> inPointers;
        std::vector<float*> outPointers;
        for (int32_t c = 0; c < channels; ++c)
        {
            inPointers.push_back(in[c].data() + first);
            outPointers.push_back(into[c].data() + first);
        }
        if (form != ListsApart &&
            product->ProcessHeld(inPointers.data(), channels, outPointers.data(), channels, kHeldBlock))
        {
            ++heldBlocks;
        }
        else
        {
            dsptest::ProcessBlock(*product, in, into, first, kHeldBlock);
        }
        if (form == HeldInPlace)
        {
            for (int32_t c = 0; c < channels; ++c)
            {
                std::copy_n(in[c].data() + first, kHeldBlock, out[c].data() + first);
            }
        }
        if (b == 3 && between == NaNBlockBefore)
        {
            for (std::vector<float>& channel : out)
            {
                std::fill(channel.begin() + first, channel.begin() + first + kHeldBlock, 0.0f);
            }
        }
    }
    return out;
}
} // namespace

// Also through the held form the effect hands the host's buffers to, apart and in place, at unity gain
// (where the cascades read the inputs themselves) and not; the two-channel stereo editions take it.
TEST(ThreeBandEQCascade, HeldBlocksFollowNewSettingsSkipsAndRestartsAsTheFiltersOwnLoopsDo)
{
    Channels input;
    for (uint32_t c = 0; c < 2; ++c)
    {
        input.push_back(Noise(8 * 256, 0.5, 71 + c));
    }
    const CBiquadCascade::EKernel saved = CBiquadCascade::GetKernel();
    for (int32_t e = 0; e < GetThreeBandEQEditionCount(); ++e)
    {
        const SThreeBandEQEdition& edition = GetThreeBandEQEditions()[e];
        std::unique_ptr<IDSPModule> probe(edition.create());
        const Channels in(input.begin(), input.begin() + probe->GetPins().GetInputCount());
        const bool takesHeldForm =
            edition.name == std::string("ternvale_st") || edition.name == std::string("ternvale_dual");
        for (const EHeldBetween between :
             {NothingBetween, NewSettings, SkippedSamples, NaNBlockBefore, Cloned})
            for (const EHeldForm form : {ListsApart, HeldApart, HeldInPlace})
                for (const bool unity : {false, true})
                {
                    int32_t held = 0;
                    const Channels expected = RunHeldBlocks(CBiquadCascade::KernelReference, edition, in,
                                                            between, form, unity, held);
                    for (int32_t kernel = CBiquadCascade::KernelSSE2; kernel < CBiquadCascade::KernelCount;
                         ++kernel)
                    {
                        const auto kind = static_cast<CBiquadCascade::EKernel>(kernel);
                        if (!CBiquadCascade::IsSupported(kind))
                        {
                            continue;
                        }
                        const Channels actual = RunHeldBlocks(kind, edition, in, between, form, unity, held);
                        const std::string trace = std::string(edition.name) + ", " +
                                                  CBiquadCascade::KernelName(kind) + ", between " +
                                                  std::to_string(between) + ", form " + std::to_string(form) +
                                                  (unity ? ", unity" : "");
                        EXPECT_EQ(form != ListsApart && takesHeldForm, held > 0) << trace;
                        for (size_t c = 0; c < in.size(); ++c)
                        {
                            EXPECT_EQ(0, std::memcmp(expected[c].data(), actual[c].data(),
                                                     expected[c].size() * sizeof(float)))
                                << trace << ", channel " << c;
                        }
                    }
                }
    }
    CBiquadCascade::SetKernel(saved);
}

// A held block is a block with sound: after a silence that outlasted the filters' ring, it starts the
// count again, so that the next silence plays the ring out once more.
TEST(ThreeBandEQCascade, HeldBlocksStartTheSilenceCountAgain)
{
    constexpr int32_t kBlock = 256;
    for (const char* name : {"ternvale_st", "ternvale_dual"})
    {
        const SThreeBandEQEdition* edition = nullptr;
        for (int32_t e = 0; e < GetThreeBandEQEditionCount(); ++e)
        {
            if (GetThreeBandEQEditions()[e].name == std::string(name))
            {
                edition = &GetThreeBandEQEditions()[e];
            }
        }
        ASSERT_NE(edition, nullptr) << name;
        std::unique_ptr<IDSPModule> product(edition->create());
        product->Initialize(kCascadeRate, nullptr, true);
        product->SetMaxBlockSize(kBlock);
        const std::vector<float> values = EditionSettings(name);
        product->SetParameters(CValueVector(static_cast<int32_t>(values.size()), values.data()));
        Channels in{Noise(kBlock, 0.5, 81), Noise(kBlock, 0.5, 82)};
        Channels out(2, std::vector<float>(kBlock));
        const float* inPointers[2] = {in[0].data(), in[1].data()};
        float* outPointers[2] = {out[0].data(), out[1].data()};
        std::vector<CStridedChannelView> views{{out[0].data(), 0, kBlock}, {out[1].data(), 0, kBlock}};
        CAudioChannelArray outList(views.data(), false, 2);

        ASSERT_TRUE(product->ProcessHeld(inPointers, 2, outPointers, 2, kBlock)) << name;
        int32_t ringing = 0;
        while (product->ProcessSilence(outList, kBlock, nullptr) && ringing < 10000)
        {
            ++ringing;
        }
        ASSERT_GT(ringing, 0) << name;
        ASSERT_LT(ringing, 10000) << name;
        ASSERT_TRUE(product->ProcessHeld(inPointers, 2, outPointers, 2, kBlock)) << name;
        EXPECT_TRUE(product->ProcessSilence(outList, kBlock, nullptr)) << name;
    }
}
