/*
 * Checks the response curve table in both directions: number to function pair and name, and name
 * back to number. Functions are compared by address, so the table has to hand out the same shared
 * instances that GetInstance returns. The remaining tests cover numbers and names that are not in
 * the table, and one controller value scaled through a curve.
 */
#include "params/ResponseCurves.h"

#include "params/TParamFunction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using L = CFunctionsLibrary;
} // namespace

TEST(ResponseCurvesTest, TableGivesTheSharedFunctionPairs)
{
    struct Row
    {
        int32_t curve;
        const char* name;
        IParamFunction* response;
        IParamFunction* inverse;
    };
    // Curves 3, 6 and 9 all use this one instance for both roles, so only their names and numbers
    // tell them apart.
    IParamFunction* identity = TParamFunction<L::Identity>::GetInstance();
    const Row rows[] = {
        {0, "Log3", TParamFunction<L::NormLog3>::GetInstance(), TParamFunction<L::NormExp3>::GetInstance()},
        {1, "Log2", TParamFunction<L::NormLog2>::GetInstance(), TParamFunction<L::NormExp2>::GetInstance()},
        {2, "Log1", TParamFunction<L::NormLog1>::GetInstance(), TParamFunction<L::NormExp1>::GetInstance()},
        {3, "Log0", identity, identity},
        {4, "Square Root", TParamFunction<L::SquareRoot>::GetInstance(),
         TParamFunction<L::Square>::GetInstance()},
        {5, "Log", TParamFunction<L::NormLog>::GetInstance(), TParamFunction<L::NormExp>::GetInstance()},
        {6, "Linear", identity, identity},
        {7, "Exp", TParamFunction<L::NormExp>::GetInstance(), TParamFunction<L::NormLog>::GetInstance()},
        {8, "Square", TParamFunction<L::Square>::GetInstance(), TParamFunction<L::SquareRoot>::GetInstance()},
        {9, "Exp0", identity, identity},
        {10, "Exp1", TParamFunction<L::NormExp1>::GetInstance(), TParamFunction<L::NormLog1>::GetInstance()},
        {11, "Exp2", TParamFunction<L::NormExp2>::GetInstance(), TParamFunction<L::NormLog2>::GetInstance()},
        {12, "Exp3", TParamFunction<L::NormExp3>::GetInstance(), TParamFunction<L::NormLog3>::GetInstance()},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Both start as null, so a call that leaves either one unset fails the comparison below.
        IParamFunction* response = nullptr;
        IParamFunction* inverse = nullptr;
        GetResponseCurveFunctions(row.curve, response, inverse);
        EXPECT_EQ(row.response, response);
        EXPECT_EQ(row.inverse, inverse);
        EXPECT_STREQ(row.name, GetResponseCurveName(row.curve));
        EXPECT_EQ(row.curve, FindResponseCurve(row.name));
        // End points stay fixed and the pair inverts itself inside 0..1.
        EXPECT_EQ(0.0f, response->GetValue(0.0f));
        EXPECT_FLOAT_EQ(1.0f, response->GetValue(1.0f));
        for (float x : {0.1f, 0.37f, 0.5f, 0.8f})
        {
            // Both orders are checked, since each function must undo the other. The tolerance
            // absorbs the float rounding of two chained evaluations.
            EXPECT_NEAR(x, inverse->GetValue(response->GetValue(x)), 2e-6f) << x;
            EXPECT_NEAR(x, response->GetValue(inverse->GetValue(x)), 2e-6f) << x;
        }
        // Curve 12 - n swaps the roles of curve n.
        IParamFunction* mirrorResponse = nullptr;
        IParamFunction* mirrorInverse = nullptr;
        // For example, curve 0 (Log3) pairs with curve 12 (Exp3), and curve 5 (Log) with curve 7
        // (Exp). Curve 6 is its own mirror, which holds because its response and inverse are the
        // same function.
        GetResponseCurveFunctions(12 - row.curve, mirrorResponse, mirrorInverse);
        EXPECT_EQ(response, mirrorInverse);
        EXPECT_EQ(inverse, mirrorResponse);
    }
}

TEST(ResponseCurvesTest, NumbersOutsideTheTableAreLinear)
{
    IParamFunction* identity = TParamFunction<L::Identity>::GetInstance();
    // -1 and 13 lie directly beside the valid range 0..12, and the two extremes catch index
    // arithmetic that would overflow.
    for (int32_t curve : {-1, 13, 100, INT32_MIN, INT32_MAX})
    {
        IParamFunction* response = nullptr;
        IParamFunction* inverse = nullptr;
        GetResponseCurveFunctions(curve, response, inverse);
        EXPECT_EQ(identity, response) << curve;
        EXPECT_EQ(identity, inverse) << curve;
        // The functions fall back to the identity but the name does not: null is how a caller can
        // tell an unknown number from the real "Linear" curve 6.
        EXPECT_EQ(nullptr, GetResponseCurveName(curve));
    }
}

TEST(ResponseCurvesTest, NamesMatchExactly)
{
    // Case and trailing spaces count, and empty or null names give -1 as well.
    EXPECT_EQ(-1, FindResponseCurve("linear"));
    EXPECT_EQ(-1, FindResponseCurve("Linear "));
    EXPECT_EQ(-1, FindResponseCurve(""));
    EXPECT_EQ(-1, FindResponseCurve(nullptr));
    EXPECT_EQ(4, FindResponseCurve("Square Root"));
}

TEST(ResponseCurvesTest, ControllerValueThroughLogCurve)
{
    IParamFunction* response = nullptr;
    IParamFunction* inverse = nullptr;
    GetResponseCurveFunctions(5, response, inverse);
    const float minimum = 0.0f;
    const float maximum = 1.0f;
    const float value = minimum + response->GetValue(64.0f / 127.0f) * (maximum - minimum);
    // 64/127 is about 0.5039, and log2(1.5039) is about 0.5887. The second check is looser because
    // 0.589 is already rounded.
    EXPECT_NEAR(std::log(64.0 / 127.0 + 1.0) / std::log(2.0), value, 1e-6);
    EXPECT_NEAR(0.589f, value, 5e-4f);
}
