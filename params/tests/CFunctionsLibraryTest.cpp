/*
 * Pins down the numeric behaviour of the static float functions in CFunctionsLibrary. The
 * exponential and logarithmic curves are driven through a table of function pointers that checks
 * end points, inversion and monotonic growth, and are then compared with closed formulas evaluated
 * in double. The remaining tests cover decibel conversion, elementary functions and two-argument
 * functions, including the infinities and NaNs they return instead of failing. Comparisons are
 * exact where the result must be, and use a tolerance where rounding is expected.
 */
#include "params/CFunctionsLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using F1 = float (*)(float);
using F2 = float (*)(float, float);

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One curve with the function that should undo it; the name appears in failure messages because a
// function pointer says nothing useful when printed.
struct InversePair
{
    const char* name;
    F1 forward;
    F1 inverse;
};

// Each pair is listed in both directions, since the loop checks end points and growth on the
// forward function only. A new curve therefore needs two rows.
const InversePair kNormalisedPairs[] = {
    {"NormExp/NormLog", CFunctionsLibrary::NormExp, CFunctionsLibrary::NormLog},
    {"NormExp1/NormLog1", CFunctionsLibrary::NormExp1, CFunctionsLibrary::NormLog1},
    {"NormExp2/NormLog2", CFunctionsLibrary::NormExp2, CFunctionsLibrary::NormLog2},
    {"NormExp3/NormLog3", CFunctionsLibrary::NormExp3, CFunctionsLibrary::NormLog3},
    {"NormLog/NormExp", CFunctionsLibrary::NormLog, CFunctionsLibrary::NormExp},
    {"NormLog1/NormExp1", CFunctionsLibrary::NormLog1, CFunctionsLibrary::NormExp1},
    {"NormLog2/NormExp2", CFunctionsLibrary::NormLog2, CFunctionsLibrary::NormExp2},
    {"NormLog3/NormExp3", CFunctionsLibrary::NormLog3, CFunctionsLibrary::NormExp3},
};
} // namespace

TEST(CFunctionsLibraryTest, NormalisedFamiliesFixTheEndPointsAndInvertEachOther)
{
    for (const InversePair& pair : kNormalisedPairs)
    {
        SCOPED_TRACE(pair.name);
        // Zero must map to zero exactly, while one may be off by a few units in the last place
        // because it comes out of a rounded division or logarithm.
        EXPECT_EQ(0.0f, pair.forward(0.0f));
        EXPECT_FLOAT_EQ(1.0f, pair.forward(1.0f));
        for (float x : {0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f})
        {
            EXPECT_NEAR(x, pair.inverse(pair.forward(x)), 2e-6f) << "x = " << x;
        }
        float previous = pair.forward(0.0f);
        // Growth must be strict, so two neighbouring samples may not round to the same float. The
        // flattest start is NormExp3, where the first step is (1001^0.01 - 1) / 1000, about
        // 0.00007.
        for (int i = 1; i <= 100; ++i)
        {
            const float y = pair.forward(static_cast<float>(i) / 100.0f);
            EXPECT_GT(y, previous) << "not increasing at " << i;
            previous = y;
        }
    }
}

TEST(CFunctionsLibraryTest, NormalisedFormulas)
{
    const double x = 0.37;
    // The expected value is computed in double and narrowed once, so the comparison measures the
    // error of the float function and not that of the reference. The bases are 2, 11, 101 and
    // 1001, and dividing by base - 1 brings the curve to 1 at x = 1.
    EXPECT_FLOAT_EQ(static_cast<float>(std::pow(2.0, x) - 1.0), CFunctionsLibrary::NormExp(0.37f));
    EXPECT_FLOAT_EQ(static_cast<float>((std::pow(11.0, x) - 1.0) / 10.0), CFunctionsLibrary::NormExp1(0.37f));
    EXPECT_FLOAT_EQ(static_cast<float>((std::pow(101.0, x) - 1.0) / 100.0),
                    CFunctionsLibrary::NormExp2(0.37f));
    EXPECT_FLOAT_EQ(static_cast<float>((std::pow(1001.0, x) - 1.0) / 1000.0),
                    CFunctionsLibrary::NormExp3(0.37f));
    EXPECT_FLOAT_EQ(static_cast<float>(std::log(x + 1.0) / std::log(2.0)), CFunctionsLibrary::NormLog(0.37f));
    EXPECT_FLOAT_EQ(static_cast<float>(std::log(10 * x + 1.0) / std::log(11.0)),
                    CFunctionsLibrary::NormLog1(0.37f));
    EXPECT_FLOAT_EQ(static_cast<float>(std::log(100 * x + 1.0) / std::log(101.0)),
                    CFunctionsLibrary::NormLog2(0.37f));
    EXPECT_FLOAT_EQ(static_cast<float>(std::log(1000 * x + 1.0) / std::log(1001.0)),
                    CFunctionsLibrary::NormLog3(0.37f));
    // A controller at 64 on the "Log" response curve.
    EXPECT_NEAR(0.589f, CFunctionsLibrary::NormLog(64.0f / 127.0f), 5e-4f);
}

TEST(CFunctionsLibraryTest, ElementaryFunctionsFollowIeeeAtTheirDomainEdges)
{
    EXPECT_EQ(0.0f, CFunctionsLibrary::TodB(1.0f));
    EXPECT_EQ(-kInf, CFunctionsLibrary::TodB(0.0f));
    EXPECT_TRUE(std::isnan(CFunctionsLibrary::TodB(-1.0f)));
    // Decibels are amplitude based: 20 * log10(0.5) = -6.0206, and back, 10^(-6 / 20) = 0.501187.
    EXPECT_NEAR(-6.0206f, CFunctionsLibrary::TodB(0.5f), 1e-4f);
    EXPECT_NEAR(0.501187f, CFunctionsLibrary::FromdB(-6.0f), 1e-6f);
    EXPECT_EQ(1.0f, CFunctionsLibrary::FromdB(0.0f));
    EXPECT_FLOAT_EQ(10.0f, CFunctionsLibrary::FromdB(20.0f));
    EXPECT_NEAR(0.37f, CFunctionsLibrary::FromdB(CFunctionsLibrary::TodB(0.37f)), 1e-6f);

    EXPECT_EQ(-kInf, CFunctionsLibrary::Log(0.0f));
    EXPECT_TRUE(std::isnan(CFunctionsLibrary::Log(-1.0f)));
    EXPECT_TRUE(std::isnan(CFunctionsLibrary::SquareRoot(-1.0f)));
    // e^100 is about 2.7e43, above the largest float of about 3.4e38, so the result overflows to
    // infinity.
    EXPECT_EQ(kInf, CFunctionsLibrary::Exp(100.0f));
    EXPECT_FLOAT_EQ(2.7182817f, CFunctionsLibrary::Exp(1.0f));
    EXPECT_NEAR(0.37f, CFunctionsLibrary::Log(CFunctionsLibrary::Exp(0.37f)), 1e-6f);
    EXPECT_EQ(9.0f, CFunctionsLibrary::Square(-3.0f));
    EXPECT_EQ(3.0f, CFunctionsLibrary::SquareRoot(9.0f));
    EXPECT_EQ(-2.5f, CFunctionsLibrary::Identity(-2.5f));
    EXPECT_TRUE(std::isnan(CFunctionsLibrary::Identity(kNaN)));
}

TEST(CFunctionsLibraryTest, TwoArgumentFunctions)
{
    struct Case
    {
        const char* name;
        F2 function;
        float a;
        float b;
        float expected;
    };
    // Max and Min return their first argument when the comparison with the second is false, which
    // it is for a NaN; hence (1, NaN) gives 1. Module is the length of the vector (a, b), so 3 and
    // 4 give 5, and Distance is the absolute difference, so argument order does not matter.
    const Case cases[] = {
        {"Average", CFunctionsLibrary::Average, 1.0f, 2.0f, 1.5f},
        {"Max", CFunctionsLibrary::Max, 1.0f, 2.0f, 2.0f},
        {"Max", CFunctionsLibrary::Max, 2.0f, 1.0f, 2.0f},
        {"Max", CFunctionsLibrary::Max, 1.0f, kNaN, 1.0f},
        {"Min", CFunctionsLibrary::Min, 1.0f, 2.0f, 1.0f},
        {"Min", CFunctionsLibrary::Min, 2.0f, 1.0f, 1.0f},
        {"Min", CFunctionsLibrary::Min, 1.0f, kNaN, 1.0f},
        {"Sum", CFunctionsLibrary::Sum, 2.0f, 5.0f, 7.0f},
        {"Difference", CFunctionsLibrary::Difference, 2.0f, 5.0f, -3.0f},
        {"Product", CFunctionsLibrary::Product, 2.0f, 5.0f, 10.0f},
        {"Division", CFunctionsLibrary::Division, 1.0f, 4.0f, 0.25f},
        {"Division", CFunctionsLibrary::Division, 1.0f, 0.0f, kInf},
        {"Division", CFunctionsLibrary::Division, -1.0f, 0.0f, -kInf},
        {"Module", CFunctionsLibrary::Module, 3.0f, 4.0f, 5.0f},
        {"Distance", CFunctionsLibrary::Distance, 2.0f, 5.0f, 3.0f},
        {"Distance", CFunctionsLibrary::Distance, 5.0f, 2.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, c.function(c.a, c.b)) << c.name << "(" << c.a << ", " << c.b << ")";
    }
    // These sit outside the table because a NaN never compares equal, so EXPECT_EQ cannot check
    // for it. With the NaN first, Max and Min return the NaN; swapping the operands inside either
    // function would change both this result and the table rows above.
    EXPECT_TRUE(std::isnan(CFunctionsLibrary::Max(kNaN, 1.0f)));
    EXPECT_TRUE(std::isnan(CFunctionsLibrary::Min(kNaN, 1.0f)));
    EXPECT_TRUE(std::isnan(CFunctionsLibrary::Division(0.0f, 0.0f)));
    EXPECT_TRUE(std::isnan(CFunctionsLibrary::Sum(kNaN, 1.0f)));
}
