/*
 * Checks how the text of a vector width cap is parsed, and that the reported width, the feature
 * flags, the name and the biquad kernel choice all agree with one another on the processor running
 * the test.
 */
#include "plugin/dsp/ProcessorFeatures.h"
#include "plugin/dsp/filters/CBiquadCascade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

// The text must match exactly: a trailing space or a leading zero already gives 0, the same result
// as no text.
TEST(ProcessorFeaturesTest, VectorCapTakesOnlyTheThreeWidths)
{
    const struct
    {
        const char* text;
        int32_t bits;
    } cases[] = {{nullptr, 0}, {"", 0},     {"128", 128}, {"256", 256}, {"512", 512},
                 {"255", 0},   {"256 ", 0}, {"0256", 0},  {"1024", 0},  {"avx2", 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.bits, processorfeatures::ParseVectorCap(c.text)) << (c.text != nullptr ? c.text : "null");
    }
}

// Run with DSP_MAX_VECTOR_BITS set, the answers and the kernels chosen from them stay within the cap;
// unset, the widest set the processor has is the one named.
TEST(ProcessorFeaturesTest, AnswersAndKernelChoicesStayWithinTheCap)
{
    const int32_t cap = processorfeatures::VectorCap();
    EXPECT_EQ(processorfeatures::ParseVectorCap(std::getenv("DSP_MAX_VECTOR_BITS")), cap);
    const int32_t bits = processorfeatures::VectorBits();
    // A cap of 0 means that no limit was set, so there is nothing to compare with.
    if (cap != 0)
    {
        EXPECT_LE(bits, cap);
    }
    EXPECT_EQ(bits == 512, processorfeatures::HasAVX512());
    EXPECT_EQ(bits >= 256, processorfeatures::HasAVX2());
    if (bits == 128)
    {
        EXPECT_FALSE(processorfeatures::HasFMA());
    }
    const CBiquadCascade::EKernel best = CBiquadCascade::BestKernel();
    // At 128 bits both comparisons have a false left side, so the best kernel must be neither of
    // the two wide ones.
    EXPECT_EQ(bits == 512, best == CBiquadCascade::KernelAVX512);
    EXPECT_EQ(bits == 256, best == CBiquadCascade::KernelAVX2);
    EXPECT_EQ(bits == 512, CBiquadCascade::IsSupported(CBiquadCascade::KernelAVX512));
    EXPECT_STREQ(bits == 512 ? "AVX-512" : bits == 256 ? "AVX2" : "SSE2", processorfeatures::VectorName());
}
