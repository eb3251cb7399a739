// The equalizer's filter stages run as one cascade when their parameters are
// fixed; every instruction-set kernel must give the samples of the stages'
// own block loops (the reference), bit for bit, on a real recording.

#include "products/parametric_eq/CParametricEQModule.h"
#include "products/parametric_eq/CParametricEQPlugin.h"
#include "products/parametric_eq/tests/EQTestSupport.h"
#include "testing/SpokenRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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
