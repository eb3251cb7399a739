// The spectrum engine's bin passes on every instruction set the processor has, against the plain per-bin
// arithmetic with the C library that they stand for.

#include "products/analyzer/detail/SpectrumKernels.h"

#include "plugin/dsp/ProcessorFeatures.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace spectrumkernels;

namespace
{
// The four passes of one instruction set. The pointer types are taken from the SSE2 functions, so
// a variant with another signature does not compile.
struct SKernelSet
{
    const char* name;
    decltype(&detail::SmoothPowersSSE2) smoothPowers;
    decltype(&detail::ApplyWindowSSE2) applyWindow;
    decltype(&detail::LargestPowerSSE2) largestPower;
    decltype(&detail::ComputeLevelsSSE2) computeLevels;
};

// A set is listed only if the processor reports it, because running its instructions elsewhere
// would fault. SSE2 has to stay first: the level test takes the first set's sums as the baseline
// for the others.
std::vector<SKernelSet> KernelSets()
{
    std::vector<SKernelSet> sets = {{"SSE2", detail::SmoothPowersSSE2, detail::ApplyWindowSSE2,
                                     detail::LargestPowerSSE2, detail::ComputeLevelsSSE2}};
    if (processorfeatures::HasAVX2())
    {
        sets.push_back({"AVX2", detail::SmoothPowersAVX2, detail::ApplyWindowAVX2, detail::LargestPowerAVX2,
                        detail::ComputeLevelsAVX2});
    }
    if (processorfeatures::HasAVX512())
    {
        sets.push_back({"AVX-512", detail::SmoothPowersAVX512, detail::ApplyWindowAVX512,
                        detail::LargestPowerAVX512, detail::ComputeLevelsAVX512});
    }
    return sets;
}

// Equality of bits, not of values: it tells 0.0 from -0.0, and a NaN equals a NaN with the same
// pattern.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

constexpr float kFloor = -120.0f;
// The floor as a power: 10^(-120 / 10) = 1e-12.
const double kFloorPower = std::pow(10.0, kFloor / 10.0);

/** The per-bin formulas the level pass stands for. */
SLevelPass Reference(const SLevelPass& pass, std::vector<float>& levels)
{
    // The copy carries the settings over. The results are reset because the caller hands in a pass
    // that the kernel has already filled. The copied levels pointer still leads to the kernel's
    // output, so the reference writes to its own vector instead.
    SLevelPass out = pass;
    out.sum = 0.0;
    out.weighted = 0.0;
    out.first = -1;
    out.last = -1;
    for (int32_t k = 0; k < pass.count; ++k)
    {
        double v = static_cast<double>(pass.powers[k]) * pass.offset;
        if (pass.slopeFactors != nullptr)
        {
            v *= pass.slopeFactors[k];
        }
        // The logarithm is taken in double and rounded to float once. The thresholds used here are
        // positive, so a silent bin takes the floor and log10 never sees zero.
        const float level = v >= pass.threshold ? static_cast<float>(10.0 * std::log10(v)) : pass.floor;
        levels[static_cast<size_t>(k)] = level;
        // The power is taken back from the rounded level, not from v, so the sums agree with the
        // levels stored. A bin at the floor still adds floorPower: 100 silent bins sum to about
        // 1e-10, not 0.
        const double power = level == pass.floor ? pass.floorPower : std::pow(10.0, level / 10.0);
        out.sum += power;
        out.weighted += k * power;
        // A level equal to the floor does not count. Both indices stay -1 if no bin rises above
        // it, and bins between first and last may still lie at the floor.
        if (level > pass.floor)
        {
            out.first = out.first < 0 ? k : out.first;
            out.last = k;
        }
    }
    return out;
}

/**
 * Powers over the whole range a spectrum meets: silence, the threshold itself, the floor's neighbourhood,
 * ordinary and huge values, and values whose level lies within a hair of halfway between two floats, where
 * only the library can decide the rounding (with an offset of 1).
 */
std::vector<float> Powers(int32_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    // Exponents from -14 to 3 mean -140 to +30 dB before offset and slope, so some values fall
    // below the -120 dB floor.
    std::uniform_real_distribution<double> exponent(-14.0, 3.0);
    std::vector<float> powers(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
    {
        float p = static_cast<float>(std::pow(10.0, exponent(random)));
        // 11 shares no factor with a vector width of 2, 4 or 8, so over a long run each special
        // value lands in every lane.
        switch (k % 11)
        {
        case 0:
            p = 0.0f;
            break;
        case 3:
            p = static_cast<float>(kFloorPower);
            break;
        case 5:
            p = FLT_MAX;
            break;
        case 9:
            p = 1.0f;
            break;
        case 7:
        {
            // Powers whose 10 log10 lies within 1e-14 of halfway between two floats (the last one exactly
            // halfway, in the library's double), found by a search over consecutive floats.
            const uint32_t ties[] = {0x3a8d36c0u, 0x34d8e558u, 0x3ed1bb11u, 0x2e4ef2b9u, 0x3a604c1au};
            // Copying the bytes keeps the exact bit pattern, which a numeric conversion would not.
            // Bins 7, 18, 29, 40 and 51 take the five values in turn, so a run needs at least 52
            // bins to meet them all.
            std::memcpy(&p, &ties[(k / 11) % 5], sizeof p);
            break;
        }
        default:
            break;
        }
        powers[static_cast<size_t>(k)] = p;
    }
    return powers;
}
} // namespace

TEST(SpectrumKernelsTest, LevelsMatchTheLibraryBinByBinAndTheSumsToTheirLastBits)
{
    struct Setting
    {
        const char* name;
        double offset;
        double threshold;
        double slopeExponent;
    };
    // A threshold above the floor's power leaves a gap in the levels: with 1e-6, anything under
    // -60 dB drops straight to -120 dB. An exponent of 0 means that the pass gets no slope factors
    // at all.
    const Setting settings[] = {{"plain", 1.0, kFloorPower, 0.0},
                                {"offset and threshold", std::pow(10.0, 1.3), 1e-6, 0.0},
                                {"slope", std::pow(10.0, -0.7), kFloorPower, 0.83},
                                {"steep negative slope", 1.0, 3e-9, -3.3},
                                // A bin of power 1 then reads exactly halfway between two floats near -30 dB,
                                // where this pass's own logarithm would round the other way.
                                {"offset at a tie", 0x1.06249d0cf9356p-10, kFloorPower, 0.0}};
    // Every set sums in four lanes in the same order: the sums are the baseline's to the last bit.
    std::map<std::string, std::pair<double, double>> baselineSums;
    for (const SKernelSet& set : KernelSets())
    {
        // Counts on both sides of 4, 8 and 256 exercise full vectors as well as each length of
        // remainder; 0 checks the empty pass.
        for (int32_t count : {0, 1, 2, 3, 4, 5, 7, 8, 255, 256, 257, 1023, 1878})
        {
            for (const Setting& setting : settings)
            {
                SCOPED_TRACE(std::string(set.name) + ", " + setting.name + ", " + std::to_string(count) +
                             " bins");
                const std::vector<float> powers = Powers(count, 17u + static_cast<uint32_t>(count));
                std::vector<double> factors(static_cast<size_t>(count));
                for (int32_t k = 0; k < count; ++k)
                {
                    // Bin 0 gets a factor of 1, since a negative power of zero would be infinite.
                    factors[static_cast<size_t>(k)] =
                        k > 0 ? std::pow(static_cast<double>(k), setting.slopeExponent) : 1.0;
                }
                // Filled with 99 so that a bin the kernel fails to write shows up in the
                // comparison.
                std::vector<float> levels(static_cast<size_t>(count), 99.0f);
                std::vector<float> expected(static_cast<size_t>(count));
                SLevelPass pass;
                pass.powers = powers.data();
                pass.slopeFactors = setting.slopeExponent != 0.0 ? factors.data() : nullptr;
                pass.count = count;
                pass.offset = setting.offset;
                pass.threshold = setting.threshold;
                pass.floor = kFloor;
                pass.floorPower = kFloorPower;
                pass.levels = levels.data();
                set.computeLevels(pass);
                const SLevelPass reference = Reference(pass, expected);
                for (int32_t k = 0; k < count; ++k)
                {
                    ASSERT_TRUE(SameBits(expected[static_cast<size_t>(k)], levels[static_cast<size_t>(k)]))
                        << "bin " << k << ": " << expected[static_cast<size_t>(k)] << " against "
                        << levels[static_cast<size_t>(k)];
                }
                EXPECT_EQ(reference.first, pass.first);
                EXPECT_EQ(reference.last, pass.last);
                // The reference adds bin by bin, in another order than the kernels, so its sums
                // agree only to rounding. With no bins the tolerance is 0 and the sum must be
                // exactly 0.
                EXPECT_NEAR(reference.sum, pass.sum, 1e-13 * reference.sum);
                EXPECT_NEAR(reference.weighted, pass.weighted, 1e-13 * reference.weighted);
                // The key leaves out the set's name. The first set stores its sums; for later sets
                // emplace finds the key taken and returns those stored sums, which must then match
                // to the bit.
                const std::string key = std::string(setting.name) + " " + std::to_string(count);
                const auto sums =
                    baselineSums.emplace(key, std::make_pair(pass.sum, pass.weighted)).first->second;
                EXPECT_EQ(0, std::memcmp(&sums.first, &pass.sum, sizeof pass.sum));
                EXPECT_EQ(0, std::memcmp(&sums.second, &pass.weighted, sizeof pass.weighted));
            }
        }
    }
}

TEST(SpectrumKernelsTest, SmoothedPowersAndWindowedSamplesMatchThePlainLoops)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const SKernelSet& set : KernelSets())
    {
        for (int32_t count : {1, 2, 3, 4, 5, 8, 31, 64, 511})
        {
            SCOPED_TRACE(std::string(set.name) + ", " + std::to_string(count));
            std::mt19937 random(static_cast<uint32_t>(count));
            std::normal_distribution<double> normal(0.0, 1.0);
            // Bins 1 .. count of a packed transform, with overflowing, NaN and vanishing ones among them.
            std::vector<double> packed(static_cast<size_t>(2 * count + 2));
            for (double& x : packed)
            {
                x = normal(random);
            }
            // Bins 2 and 3 use places up to 7, which exist only from 3 bins on.
            if (count >= 3)
            {
                packed[4] = 1e30;
                packed[7] = static_cast<double>(nan);
            }
            // The last bin's square, 1e-60, vanishes when rounded to float. Its new power is 0, so
            // the old one just decays: 0.8 becomes 0.875 * 0.8 = 0.7.
            packed[2 * count] = 1e-30;
            packed[2 * count + 1] = 0.0;
            std::vector<float> powers(static_cast<size_t>(count + 1));
            for (float& p : powers)
            {
                p = static_cast<float>(std::fabs(normal(random)));
            }
            std::vector<float> expected = powers;
            const double scale = 0.37;
            const float attack = 0.25f;
            const float release = 0.875f;
            for (int32_t k = 1; k <= count; ++k)
            {
                const double squared = packed[2 * k] * packed[2 * k] + packed[2 * k + 1] * packed[2 * k + 1];
                // Scaled in double and rounded to float once; rounding at another point could
                // change the last bit, and the results are compared bit for bit.
                const float e = static_cast<float>(squared * scale);
                const float f = expected[static_cast<size_t>(k)];
                // The coefficient is the share of the old value that is kept. Rising from 0 to 1
                // with attack 0.25 gives 1 + 0.25 * (0 - 1) = 0.75; falling from 1 to 0 with
                // release 0.875 gives 0.875.
                float r = e + (e < f ? release : attack) * (f - e);
                // An infinite e also ends here: f - e is then minus infinity, and adding its share
                // to e gives NaN, which becomes 0. Values below FLT_MIN are cleared too, so no
                // subnormal is carried into the next smoothing.
                if (std::isnan(r) || std::fabs(r) < FLT_MIN)
                {
                    r = 0.0f;
                }
                else if (std::isinf(r))
                {
                    r = FLT_MAX;
                }
                expected[static_cast<size_t>(k)] = r;
            }
            // The range is half open, bins 1 to count. The comparison starts at bin 0 to show that
            // the pass leaves it alone.
            set.smoothPowers(packed.data(), powers.data(), 1, count + 1, scale, attack, release);
            for (int32_t k = 0; k <= count; ++k)
            {
                ASSERT_TRUE(SameBits(expected[static_cast<size_t>(k)], powers[static_cast<size_t>(k)])) << k;
            }
            // Starting from 0 is enough, as the smoothed powers and the untouched bin 0 are never
            // negative.
            float largest = 0.0f;
            for (float p : powers)
            {
                largest = p > largest ? p : largest;
            }
            EXPECT_EQ(largest, set.largestPower(powers.data(), count + 1));

            std::vector<float> samples(static_cast<size_t>(count));
            std::vector<double> window(static_cast<size_t>(count));
            std::vector<double> windowed(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i)
            {
                samples[static_cast<size_t>(i)] = static_cast<float>(normal(random));
                window[static_cast<size_t>(i)] = 0.5 - 0.5 * std::cos(0.1 * i);
            }
            set.applyWindow(samples.data(), window.data(), windowed.data(), count);
            for (int32_t i = 0; i < count; ++i)
            {
                // Each product is a single double multiplication, rounded the same way at any
                // vector width, so exact equality can be asked for.
                ASSERT_EQ(samples[static_cast<size_t>(i)] * window[static_cast<size_t>(i)],
                          windowed[static_cast<size_t>(i)])
                    << i;
            }
        }
    }
}
