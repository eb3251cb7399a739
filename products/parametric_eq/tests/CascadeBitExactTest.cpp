// The equalizer's filter stages run as one cascade when their parameters are
// fixed; every instruction-set kernel must give the samples of the stages'
// own block loops (the reference), bit for bit, on a real recording.

#include "products/parametric_eq/CParametricEQModule.h"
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
