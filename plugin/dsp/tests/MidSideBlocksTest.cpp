/*
 * Runs every mid/side kernel pair the processor can execute over the same awkward input and
 * compares each sample with the scalar formulas written out in the test. Paths() supplies the
 * encoder and decoder pairs, Signal() the repeatable input and Same() the notion of equality. The
 * decoder works in place on copies of the encoder's output, so its expected values start from the
 * mid and side already rounded to float, not from the doubles.
 */
#include "plugin/dsp/MidSideBlocks.h"
#include "plugin/dsp/ProcessorFeatures.h"
#include "plugin/dsp/detail/MidSideBlockKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
typedef std::function<void(const float*, const float*, float*, float*, int32_t, double, double)> EncodeLoop;
typedef std::function<void(float*, float*, int32_t, double, double, double)> DecodeLoop;

struct SPath
{
    std::string name;
    EncodeLoop encode;
    DecodeLoop decode;
};

std::vector<SPath> Paths()
{
    // SSE2 is listed unconditionally, but the AVX2 pair only after the check below, since running
    // it on a processor without AVX2 would fault.
    std::vector<SPath> paths = {{"chosen", midside::EncodeStill, midside::DecodeStill},
                                {"SSE2", EncodeStillSSE2, DecodeStillSSE2}};
    if (processorfeatures::HasAVX2())
    {
        paths.push_back({"AVX2", EncodeStillAVX2, DecodeStillAVX2});
    }
    return paths;
}

/** Noise with the values that round or propagate differently: denormals, signed zeros, infinities, NaN. */
std::vector<float> Signal(uint32_t seed, size_t size)
{
    const float specials[] = {
        1e-40f, -0.0f, 0.0f, INFINITY, -INFINITY, std::numeric_limits<float>::quiet_NaN(), 3.4e38f, -1e-45f};
    std::vector<float> signal(size);
    for (size_t i = 0; i < size; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // Indices 5, 16, 27 and so on take the specials in turn, whatever the seed, so left and
        // right hold the same special at the same index: at centre 0, infinity in both gives an
        // infinite mid and a NaN side. The other samples are 24-bit steps in [-1, 1).
        signal[i] = i % 11 == 5 ? specials[(i / 11) % 8] : static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return signal;
}

/** The same bits, or both not a number (their payloads may come from either operand). */
bool Same(float a, float b)
{
    // Comparing bytes tells -0.0 from 0.0, which == would not.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}
} // namespace

// Every path gives the scalar expression's float for every sample, whatever
// the block's length (vector bodies and scalar tails) and the centre.
TEST(MidSideBlocksTest, EveryPathGivesTheScalarSamples)
{
    const std::vector<float> left = Signal(3u, 300), right = Signal(17u, 300);
    for (const SPath& path : Paths())
    {
        for (const double c : {0.0, 0.37, -0.81, 1.0, -1.0})
        {
            // k makes decoding the inverse of encoding: plus² + minus² = 2(1 + c²), and the
            // encoder's factor 0.5 cancels the 2.
            const double plus = 1.0 + c, minus = 1.0 - c, k = 1.0 / (c * c + 1.0);
            for (const int32_t count : {0, 1, 2, 3, 5, 8, 31, 300})
            {
                SCOPED_TRACE(path.name + ", centre " + std::to_string(c) + ", " + std::to_string(count));
                // The filler 7 must survive from index count onwards, which exposes a write past
                // the requested length; count 0 must leave all 300 samples alone.
                std::vector<float> mid(300, 7.0f), side(300, 7.0f);
                path.encode(left.data(), right.data(), mid.data(), side.data(), count, plus, minus);
                std::vector<float> a = mid, b = side;
                path.decode(a.data(), b.data(), count, k, plus, minus);
                for (int32_t j = 0; j < 300; ++j)
                {
                    const double l = left[j], r = right[j];
                    const float m = j < count ? static_cast<float>((plus * r + minus * l) * 0.5) : 7.0f;
                    const float s = j < count ? static_cast<float>((plus * l - minus * r) * 0.5) : 7.0f;
                    ASSERT_TRUE(Same(m, mid[j]) && Same(s, side[j])) << "encoded sample " << j;
                    const double dm = m, ds = s;
                    const float x = j < count ? static_cast<float>(k * (plus * ds + minus * dm)) : 7.0f;
                    const float y = j < count ? static_cast<float>(k * (plus * dm - minus * ds)) : 7.0f;
                    ASSERT_TRUE(Same(x, a[j]) && Same(y, b[j])) << "decoded sample " << j;
                }
            }
        }
    }
}
