#include "products/older/detail/CSymmetricFIR.h"

#include "testing/DSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr float kCanary = 12345.0f;

/** The kernels this processor runs; the choice is restored when the test ends. */
class KernelChoice
{
public:
    KernelChoice() : m_saved(CSymmetricFIR::GetKernel()) {}
    ~KernelChoice() { CSymmetricFIR::SetKernel(m_saved); }
    static std::vector<CSymmetricFIR::EKernel> Supported()
    {
        std::vector<CSymmetricFIR::EKernel> kernels;
        for (int32_t k = 0; k < CSymmetricFIR::KernelCount; ++k)
        {
            const auto kernel = static_cast<CSymmetricFIR::EKernel>(k);
            if (CSymmetricFIR::IsSupported(kernel))
            {
                kernels.push_back(kernel);
            }
        }
        return kernels;
    }

private:
    CSymmetricFIR::EKernel m_saved;
};

/** Taps of several magnitudes, as a design's fall off from the centre. */
std::vector<float> Taps(int32_t half, uint32_t seed)
{
    std::vector<float> taps = dsptest::Noise(half, 1.0, seed);
    for (int32_t m = 0; m < half; ++m)
    {
        taps[m] *= 1.0f / static_cast<float>(1 + m % 17);
    }
    return taps;
}

/** The output centred on `centre` in double precision, and the sum of its terms' magnitudes. */
void Reference(const std::vector<float>& taps, const float* centre, double gain, double& value, double& scale)
{
    value = 0.0;
    scale = 0.0;
    for (size_t m = 0; m < taps.size(); ++m)
    {
        const auto k = static_cast<std::ptrdiff_t>(m);
        const double term = static_cast<double>(taps[m]) * (static_cast<double>(centre[k]) + centre[-k]);
        value += term;
        scale += std::fabs(static_cast<double>(taps[m])) *
                 (std::fabs(static_cast<double>(centre[k])) + std::fabs(static_cast<double>(centre[-k])));
    }
    value *= gain;
    scale *= std::fabs(gain);
}
} // namespace

// Every kernel, every size: the outputs are the convolution within rounding (a millionth of the size of
// the terms, far below what one wrong tap or sample would change), nothing is written past the block, and
// a moving response moves by its steps exactly.
TEST(CSymmetricFIR, EveryKernelGivesTheConvolutionWithinRounding)
{
    KernelChoice restore;
    const int32_t halves[] = {8, 16, 128, 512};
    const int32_t counts[] = {0, 1, 2, 3, 7, 8, 15, 16, 31, 33, 64, 65, 255, 256};
    for (const CSymmetricFIR::EKernel kernel : KernelChoice::Supported())
    {
        CSymmetricFIR::SetKernel(kernel);
        for (const int32_t half : halves)
        {
            const std::vector<float> taps = Taps(half, static_cast<uint32_t>(half));
            for (const int32_t count : counts)
            {
                const std::vector<float> window = dsptest::Noise(2 * half + count + CSymmetricFIR::kOverrun,
                                                                 0.8, static_cast<uint32_t>(count));
                const float* centre = window.data() + half - 1;
                std::vector<float> out(static_cast<size_t>(count) + 4, kCanary);
                CSymmetricFIR::FilterBlock(taps.data(), half, centre, 0.7f, out.data(), count);
                for (int32_t i = 0; i < count; ++i)
                {
                    double value = 0.0, scale = 0.0;
                    Reference(taps, centre + i, 0.7f, value, scale);
                    ASSERT_NEAR(value, out[i], 1e-6 * scale) << CSymmetricFIR::KernelName(kernel) << ", half "
                                                             << half << ", count " << count << ", " << i;
                }
                for (size_t i = static_cast<size_t>(count); i < out.size(); ++i)
                {
                    ASSERT_EQ(kCanary, out[i]) << CSymmetricFIR::KernelName(kernel) << ", count " << count;
                }
            }

            // One output at a time, the taps advancing by their steps (or held without steps).
            std::vector<float> moving = taps;
            const std::vector<float> steps = dsptest::Noise(half, 1e-3, 99);
            const std::vector<float> window = dsptest::Noise(2 * half + 16, 0.8, 5);
            for (int32_t i = 0; i < 16; ++i)
            {
                const float* centre = window.data() + half - 1 + i;
                double value = 0.0, scale = 0.0;
                Reference(moving, centre, 1.0, value, scale);
                ASSERT_NEAR(value, CSymmetricFIR::Filter(moving.data(), half, centre), 1e-6 * scale);
                const std::vector<float> before = moving;
                ASSERT_NEAR(value, CSymmetricFIR::FilterAndAdvance(moving.data(), steps.data(), half, centre),
                            1e-6 * scale)
                    << CSymmetricFIR::KernelName(kernel) << ", half " << half << ", " << i;
                for (int32_t m = 0; m < half; ++m)
                {
                    ASSERT_EQ(before[m] + steps[m], moving[m]) << m;
                }
            }
        }
    }
}
