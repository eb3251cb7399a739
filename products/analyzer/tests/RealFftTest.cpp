/*
 * Compares RealFft with FFTW, with a directly summed inverse and with signals whose spectrum is
 * known, over power-of-two sizes from 2 to 16384. A spectrum is n doubles: bin 0, bin n/2, then a
 * cosine and a sine sum for each bin between. Transform sizes the tables and works on its own
 * copy, so one input can serve several runs; two tests call RealFft directly to look at the tables
 * themselves. The kernel chosen with SetRealFftKernel stays in force for later transforms, so it
 * has to be set before the transform it is meant for.
 */
#include "products/analyzer/RealFft.h"
#include "products/analyzer/CFftTables.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr double kFftPi = 3.14159265358979323846;

std::vector<double> RandomData(int32_t n, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> distribution(-1.0, 1.0);
    std::vector<double> data(n);
    for (double& value : data)
    {
        value = distribution(generator);
    }
    return data;
}

/** FFTW's real-to-complex transform rearranged into the packed layout (sine parts negated). */
std::vector<double> ReferencePacked(const std::vector<double>& input)
{
    // Bins 0 and n / 2 of a real input have no sine part, so n / 2 + 1 bins fit into n doubles.
    // With n = 8, bins 0 and 4 take places 0 and 1, and bins 1 to 3 fill places 2 to 7.
    const int n = static_cast<int>(input.size());
    std::vector<double> in(input);
    std::vector<fftw_complex> out(n / 2 + 1);
    // FFTW_ESTIMATE plans without touching the arrays, which is why the data can already be in
    // place here.
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    std::vector<double> packed(n);
    packed[0] = out[0][0];
    packed[1] = out[n / 2][0];
    for (int k = 1; k < n / 2; ++k)
    {
        packed[2 * k] = out[k][0];
        // FFTW's forward exponent is negative, so its imaginary part is minus the sine sum.
        // Flipping the sign makes one sine period come out as +n / 2 at place 3.
        packed[2 * k + 1] = -out[k][1];
    }
    return packed;
}

double MaxAbs(const std::vector<double>& values)
{
    double largest = 0.0;
    for (double value : values)
    {
        largest = std::max(largest, std::fabs(value));
    }
    return largest;
}

// The data is taken by value because RealFft overwrites its buffer. SetSize runs before GetIp and
// GetW are called, so the pointers passed on are those for the current size.
std::vector<double> Transform(std::vector<double> data, int32_t direction, CFftTables& tables)
{
    tables.SetSize(static_cast<int32_t>(data.size()));
    RealFft(static_cast<int32_t>(data.size()), direction, data.data(), tables.GetIp(), tables.GetW());
    return data;
}

std::vector<int32_t> AllSizes()
{
    std::vector<int32_t> sizes;
    for (int32_t n = 2; n <= 16384; n *= 2)
    {
        sizes.push_back(n);
    }
    return sizes;
}
} // namespace

/** Every butterfly kernel: the widest the processor offers, AVX2's and the portable one. */
class RealFftKernelTest : public ::testing::TestWithParam<ERealFftKernel>
{
protected:
    void SetUp() override { SetRealFftKernel(GetParam()); }
    // The choice outlives the test, so it is put back for tests that never pick a kernel.
    void TearDown() override { SetRealFftKernel(ERealFftKernel::Widest); }
};
INSTANTIATE_TEST_SUITE_P(Kernels, RealFftKernelTest,
                         ::testing::Values(ERealFftKernel::Widest, ERealFftKernel::Portable,
                                           ERealFftKernel::AVX2));

// The widest kernel runs AVX2's steps on more butterflies at a time: both directions give AVX2's results bit
// for bit, for every size.
TEST(RealFftTest, TheWidestKernelGivesAVX2sResultsBitForBit)
{
    CFftTables tables;
    for (int32_t n : AllSizes())
    {
        const std::vector<double> input = RandomData(n, 7u + static_cast<uint32_t>(n));
        for (int32_t direction : {1, -1})
        {
            SetRealFftKernel(ERealFftKernel::AVX2);
            const std::vector<double> avx2 = Transform(input, direction, tables);
            SetRealFftKernel(ERealFftKernel::Widest);
            const std::vector<double> widest = Transform(input, direction, tables);
            // Comparing bytes is stricter than comparing values: 0.0 and -0.0 would count as a
            // difference here.
            ASSERT_EQ(0, std::memcmp(avx2.data(), widest.data(), sizeof(double) * avx2.size()))
                << "n = " << n << ", direction " << direction;
        }
    }
}

TEST_P(RealFftKernelTest, EqualsFftwOnRandomDataForEverySize)
{
    CFftTables tables;
    for (int32_t n : AllSizes())
    {
        const std::vector<double> input = RandomData(n, static_cast<uint32_t>(n));
        const std::vector<double> expected = ReferencePacked(input);
        const std::vector<double> actual = Transform(input, 1, tables);
        // The allowed error grows with the size: about 1e-9 for 1024 points, as the inputs lie
        // within -1 and 1.
        const double tolerance = 1e-12 * n * MaxAbs(input);
        for (int32_t i = 0; i < n; ++i)
        {
            ASSERT_NEAR(actual[i], expected[i], tolerance) << "n = " << n << ", index " << i;
        }
    }
}

TEST_P(RealFftKernelTest, ForwardThenInverseGivesTheInputTimesHalfTheSize)
{
    CFftTables tables;
    for (int32_t n : AllSizes())
    {
        const std::vector<double> input = RandomData(n, 100u + static_cast<uint32_t>(n));
        // Neither direction scales its result, so the factor n / 2 stays in: with n = 8, a sample
        // of 0.5 comes back as 2.
        const std::vector<double> back = Transform(Transform(input, 1, tables), -1, tables);
        for (int32_t i = 0; i < n; ++i)
        {
            // The values themselves grow with n / 2, hence the second factor n in the tolerance.
            ASSERT_NEAR(back[i], input[i] * n / 2, 1e-12 * n * n) << "n = " << n << ", index " << i;
        }
    }
}

TEST_P(RealFftKernelTest, InverseFollowsItsFormula)
{
    CFftTables tables;
    for (int32_t n : {8, 64, 1024})
    {
        const std::vector<double> packed = RandomData(n, 7u);
        const std::vector<double> actual = Transform(packed, -1, tables);
        for (int32_t j = 0; j < n; ++j)
        {
            // Bins 0 and n / 2 count half, and the cosine of bin n / 2 is +1 at even j and -1 at
            // odd j. The bins between are added in full below. Summing directly takes about n * n
            // / 2 steps, half a million for 1024 points.
            double expected = (packed[0] + (j % 2 == 0 ? 1.0 : -1.0) * packed[1]) / 2;
            for (int32_t k = 1; k < n / 2; ++k)
            {
                const double angle = 2.0 * kFftPi * j * k / n;
                expected += packed[2 * k] * std::cos(angle) + packed[2 * k + 1] * std::sin(angle);
            }
            ASSERT_NEAR(actual[j], expected, 1e-11 * n) << "n = " << n << ", j = " << j;
        }
    }
}

TEST(RealFftTest, SizeTwoBuildsNoTables)
{
    CFftTables tables;
    tables.SetSize(2);
    double a[2] = {3.0, -5.0};
    RealFft(2, 1, a, tables.GetIp(), tables.GetW());
    // Size 2 is just the sum and the difference: 3 + -5 = -2 and 3 - -5 = 8. Small integers are
    // exact in a double, so no tolerance is needed.
    EXPECT_EQ(a[0], -2.0);
    EXPECT_EQ(a[1], 8.0);
    EXPECT_EQ(tables.GetIp()[0], 0);
    EXPECT_EQ(tables.GetIp()[1], 1);
}

TEST(RealFftTest, ConstantCosineAndSineInputs)
{
    CFftTables tables;
    for (int32_t n : {4, 8, 32, 512, 4096})
    {
        const double tolerance = 1e-12 * n;
        std::vector<double> constant(n, 0.75);
        std::vector<double> cosine(n);
        std::vector<double> sine(n);
        for (int32_t j = 0; j < n; ++j)
        {
            // One period over n samples lies wholly in bin 1, so the cosine shows at place 2 and
            // the sine at place 3, each as n / 2. For n = 8 that is 4, while the constant gives 8
            // * 0.75 = 6 at place 0.
            cosine[j] = std::cos(2.0 * kFftPi * j / n);
            sine[j] = std::sin(2.0 * kFftPi * j / n);
        }
        const std::vector<double> c = Transform(constant, 1, tables);
        const std::vector<double> x = Transform(cosine, 1, tables);
        const std::vector<double> s = Transform(sine, 1, tables);
        for (int32_t i = 0; i < n; ++i)
        {
            EXPECT_NEAR(c[i], i == 0 ? n * 0.75 : 0.0, tolerance) << "constant, n = " << n << ", " << i;
            EXPECT_NEAR(x[i], i == 2 ? n / 2.0 : 0.0, tolerance) << "cosine, n = " << n << ", " << i;
            EXPECT_NEAR(s[i], i == 3 ? n / 2.0 : 0.0, tolerance) << "sine, n = " << n << ", " << i;
        }
    }
}

TEST(RealFftTest, ShrinkingTheSizeRebuildsBothTables)
{
    CFftTables tables;
    std::vector<double> big = RandomData(4096, 3u);
    // Run only for its effect on the tables; the result is dropped. Both sizes recorded in ip are
    // then n / 4, here 4096 / 4.
    Transform(big, 1, tables);
    EXPECT_EQ(tables.GetIp()[0], 1024);
    EXPECT_EQ(tables.GetIp()[1], 1024);

    const std::vector<double> small = RandomData(256, 4u);
    const std::vector<double> actual = Transform(small, 1, tables);
    EXPECT_EQ(tables.GetIp()[0], 64);
    EXPECT_EQ(tables.GetIp()[1], 64);
    const std::vector<double> expected = ReferencePacked(small);
    for (int32_t i = 0; i < 256; ++i)
    {
        ASSERT_NEAR(actual[i], expected[i], 1e-12 * 256);
    }
}

TEST(RealFftTest, TablesBuiltForALargerSizeServeASmallerOne)
{
    // Direct callers may keep one pair of tables for several sizes.
    std::vector<int32_t> ip(2 + 128, 0);
    std::vector<double> w(16384, 0.0);
    std::vector<double> big = RandomData(16384, 5u);
    // Starting from a zeroed ip, this call fills both tables for the largest size.
    RealFft(16384, 1, big.data(), ip.data(), w.data());
    for (int32_t n : {8, 64, 2048})
    {
        const std::vector<double> input = RandomData(n, 6u);
        const std::vector<double> expected = ReferencePacked(input);
        std::vector<double> data = input;
        RealFft(n, 1, data.data(), ip.data(), w.data());
        // Still 16384 / 4: the smaller transform has used the large tables without rebuilding
        // them. A rebuild for n = 64 would leave 16 here.
        EXPECT_EQ(ip[0], 4096);
        for (int32_t i = 0; i < n; ++i)
        {
            ASSERT_NEAR(data[i], expected[i], 1e-12 * n) << "n = " << n << ", " << i;
        }
        // The inverse reads the same tables with the same stride.
        RealFft(n, -1, data.data(), ip.data(), w.data());
        for (int32_t i = 0; i < n; ++i)
        {
            ASSERT_NEAR(data[i], input[i] * n / 2, 1e-12 * n * n) << "n = " << n << ", " << i;
        }
    }
}
