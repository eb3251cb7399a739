#include "core/CFactoryRegistry.h"
#include "core/CMemoryArchive.h"
#include "params/CConstantParamFunction.h"
#include "params/IParamFunction.h"
#include "params/ParamsRegistration.h"
#include "products/dynamics/CAffineParamFunction.h"
#include "products/dynamics/CJoinedParamFunctions.h"
#include "products/dynamics/CdBCompFunction.h"
#include "products/dynamics/DynamicsRegistration.h"
#include "products/dynamics/detail/DynamicsGainLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using CoreDSP::CdBCompFunction;

namespace
{
/** The soft-knee curve in double: the downward section, then the upward one on its result. */
double Reference(double x, double uT, double uR, double uK, double dT, double dR, double dK)
{
    double y;
    if (x >= dT + dK)
    {
        y = x;
    }
    else if (x > dT - dK)
    {
        y = x + (1.0 - dR) * (x - dT - dK) * (x - dT - dK) / (4.0 * dK);
    }
    else
    {
        y = dT + (x - dT) * dR;
    }
    if (y <= uT - uK)
    {
        return y;
    }
    if (y < uT + uK)
    {
        return y + (uR - 1.0) * (y - uT + uK) * (y - uT + uK) / (4.0 * uK);
    }
    return uT + (y - uT) * uR;
}

CdBCompFunction Curve(float uT, float uR, float uK, float dT, float dR, float dK)
{
    CdBCompFunction f;
    f.upThres = uT;
    f.upRatio = uR;
    f.upKnee = uK;
    f.downThres = dT;
    f.downRatio = dR;
    f.downKnee = dK;
    return f;
}
} // namespace

TEST(CdBCompFunction, FollowsTheSoftKneeFormulasOverAGridAndIsContinuousAtTheKneeEdges)
{
    int32_t checked = 0;
    for (float uT : {-40.0f, -20.0f, 0.0f})
    {
        for (float uR : {0.0f, 0.25f, 1.0f, 2.0f})
        {
            for (float uK : {0.0f, 5.0f, 12.0f})
            {
                for (float dT : {-60.0f, -45.0f})
                {
                    for (float dR : {0.5f, 1.0f, 3.0f, 30.0f})
                    {
                        for (float dK : {0.0f, 6.0f})
                        {
                            const CdBCompFunction f = Curve(uT, uR, uK, dT, dR, dK);
                            for (float x = -100.0f; x <= 20.0f; x += 0.25f)
                            {
                                const double expected = Reference(x, uT, uR, uK, dT, dR, dK);
                                // Deep gate settings reach thousands of dB below: a relative tolerance there.
                                const double tolerance = 1e-4 * std::max(1.0, std::fabs(expected) / 100.0);
                                ASSERT_NEAR(expected, f.GetValue(x), tolerance)
                                    << x << " uT " << uT << " uR " << uR << " uK " << uK << " dT " << dT
                                    << " dR " << dR << " dK " << dK;
                                ++checked;
                            }
                            // No jump where the blends begin and end.
                            for (float edge : {dT - dK, dT + dK})
                            {
                                const float below = f.GetValue(edge - 1e-3f);
                                const float above = f.GetValue(edge + 1e-3f);
                                EXPECT_NEAR(below, above,
                                            2e-3f * std::max(1.0f, dR) * std::max(1.0f, uR) + 1e-4f);
                            }
                            for (float edge : {uT - uK, uT + uK})
                            {
                                const float at = static_cast<float>(Reference(edge, uT, uR, uK, dT, dR, dK));
                                EXPECT_NEAR(at, f.GetValue(edge), 1e-3f);
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 100000);
}

// The processors take a gain of exactly 1, and the envelope as it is, for every envelope in the curve's
// identity range without computing it: the lanes must give exactly that there, up to both bounds, for
// curves whose identity parts are wide, narrow, sit at the scale's ends or are empty. Where the range holds
// whole vectors of envelopes and where it holds only some of their lanes, GainsOf gives what the lanes do.
TEST(DynamicsGainLanes, GiveExactlyOneOverTheIdentityRange)
{
    const CdBCompFunction curves[] = {
        Curve(-24.0f, 0.25f, 0.0f, -60.0f, 1.0f, 0.0f), Curve(-10.0f, 0.5f, 6.0f, -45.0f, 3.0f, 4.0f),
        Curve(0.0f, 1.0f, 0.0f, -60.0f, 1.0f, 0.0f),    Curve(-30.0f, 2.0f, 30.0f, -32.0f, 30.0f, 30.0f),
        Curve(-0.5f, 0.1f, 0.2f, -59.5f, 0.5f, 0.3f),   Curve(-40.0f, 0.2f, 0.0f, -40.0f, 4.0f, 0.0f)};
    for (const CdBCompFunction& curve : curves)
    {
        const dynamicsgain::SCurveSettings settings(curve);
        const dynamicsgain::TGainLanes<4> lanes(settings);
        std::vector<float> envelopes;
        if (settings.identityLow <= settings.identityHigh)
        {
            // Every float near both bounds, and a dense sweep between them.
            for (float bound : {settings.identityLow, settings.identityHigh})
            {
                float e = bound;
                for (int32_t k = 0; k < 2000; ++k)
                {
                    e = std::nextafter(e, bound == settings.identityLow ? 2.0f : 0.0f);
                }
                for (int32_t k = 0; k < 4001; ++k)
                {
                    envelopes.push_back(e);
                    e = std::nextafter(e, bound == settings.identityLow ? 0.0f : 2.0f);
                }
            }
            const double ratio = static_cast<double>(settings.identityHigh) / settings.identityLow;
            for (int32_t k = 0; k <= 20000; ++k)
            {
                envelopes.push_back(static_cast<float>(settings.identityLow * std::pow(ratio, k / 20000.0)));
            }
            for (float e : envelopes)
            {
                if (e < settings.identityLow || e > settings.identityHigh)
                {
                    continue;
                }
                float floored = 0.0f;
                ASSERT_EQ(1.0f, lanes.Gain(e, floored))
                    << curve.upThres << " " << curve.downThres << " " << e;
                ASSERT_EQ(e, floored);
            }
        }
        // A whole vector inside, then lanes inside and outside mixed, then every lane outside.
        for (size_t k = 0; k < 64; ++k)
        {
            envelopes.push_back(k < 32 ? 0.5f * (settings.identityLow + settings.identityHigh)
                                       : (k % 3 == 0 ? 1e-4f : 0.9f));
        }
        std::vector<float> fast(envelopes), gains(envelopes.size());
        dynamicsgain::TGainLanes<4>(settings).GainsOf(fast.data(), gains.data(),
                                                      static_cast<int32_t>(fast.size()));
        for (size_t k = 0; k < envelopes.size(); ++k)
        {
            float floored = 0.0f;
            const float gain = lanes.Gain(envelopes[k], floored);
            ASSERT_EQ(0, std::memcmp(&gain, &gains[k], sizeof gain)) << k;
            ASSERT_EQ(0, std::memcmp(&floored, &fast[k], sizeof gain)) << k;
        }
    }
}

TEST(CdBCompFunction, WorkedValues)
{
    struct Case
    {
        float uT, uR, uK, dT, dR, dK, x, expected;
    };
    const Case cases[] = {
        {0, 1, 0, -60, 1, 0, -37.5f, -37.5f},     // defaults: identity
        {-20, 0.5f, 0, -60, 1, 0, 0, -10},        // compression above the threshold
        {-20, 0.5f, 0, -60, 1, 0, -30, -30},      // nothing below it
        {-20, 0.5f, 10, -60, 1, 0, -20, -21.25f}, // the middle of the upward knee
        {0, 1, 0, -40, 2, 0, -50, -60},           // expansion below the downward threshold
        {0, 1, 0, -40, 2, 0, -40, -40},           // ... and none at it
        {-10, 0.5f, 0, -40, 2, 0, 0, -5},         // both sections
        {-10, 0.5f, 0, -40, 2, 0, -50, -60},      //
        {0, 1, 0, -40, 30, 0, -50, -340},         // the hard gate
        {-20, 0, 0, -60, 1, 0, 0, -20},           // ratio 0 holds the threshold
        {-20, 0, 5, -60, 1, 0, -25, -25},         // knee 5 starts bending at -25
        {-20, 0, 5, -60, 1, 0, -15, -20},         // and ends on the threshold at -15
    };
    for (const Case& c : cases)
    {
        const CdBCompFunction f = Curve(c.uT, c.uR, c.uK, c.dT, c.dR, c.dK);
        EXPECT_NEAR(c.expected, f.GetValue(c.x), 1e-4f) << c.x;
    }
}

TEST(CdBCompFunction, ReadTakesEveryKeyItFindsAndFailsWhenOneIsMissing)
{
    CdBCompFunction source = Curve(-12, 0.25f, 3, -50, 4, 2);
    CMemoryArchive archive;
    ASSERT_TRUE(source.Write(archive));
    CdBCompFunction copy;
    ASSERT_TRUE(copy.Read(archive));
    for (float x : {-70.0f, -49.0f, -11.0f, 0.0f})
    {
        EXPECT_EQ(source.GetValue(x), copy.GetValue(x));
    }

    CMemoryArchive partial;
    partial.WriteFloat("upRatio", 0.5f);
    partial.WriteFloat("upThres", -10.0f);
    partial.WriteFloat("downRatio", 2.0f);
    partial.WriteFloat("downThres", -30.0f);
    partial.WriteFloat("downKnee", 1.0f);
    CdBCompFunction target;
    target.upKnee = 7.0f;
    EXPECT_FALSE(target.Read(partial));
    EXPECT_EQ(0.5f, target.upRatio);
    EXPECT_EQ(-10.0f, target.upThres);
    EXPECT_EQ(7.0f, target.upKnee);
    EXPECT_EQ(2.0f, target.downRatio);
    EXPECT_EQ(-30.0f, target.downThres);
    EXPECT_EQ(1.0f, target.downKnee);
}

TEST(CAffineParamFunction, EvaluatesAndRoundTrips)
{
    CAffineParamFunction f(2.0f, -3.0f);
    EXPECT_EQ(7.0f, f.GetValue(5.0f));
    CMemoryArchive archive;
    ASSERT_TRUE(f.Write(archive));
    CAffineParamFunction g;
    EXPECT_EQ(0.0f, g.GetValue(5.0f));
    ASSERT_TRUE(g.Read(archive));
    EXPECT_EQ(7.0f, g.GetValue(5.0f));
    std::unique_ptr<IParamFunction> clone(f.Clone());
    EXPECT_EQ(-3.0f, clone->GetValue(0.0f));
}

TEST(CJoinedParamFunctions, PicksTheSlotOfTheFirstThresholdNotBelowTheArgument)
{
    CConstantParamFunction low(1.0f);
    CConstantParamFunction high(2.0f);
    CJoinedParamFunctions joined(2);
    ASSERT_EQ(1, joined.GetThresholdCount());
    joined.SetAt(0, &low);
    joined.SetAt(1, &high);
    joined.SetThreshold(0, -30.0f);
    EXPECT_EQ(1.0f, joined.GetValue(-30.0f));
    EXPECT_EQ(2.0f, joined.GetValue(-29.9f));
    EXPECT_EQ(2.0f, joined.GetValue(std::nanf("")));

    std::unique_ptr<IParamFunction> clone(joined.Clone());
    EXPECT_EQ(1.0f, clone->GetValue(-31.0f));
    EXPECT_EQ(2.0f, clone->GetValue(0.0f));

    // No slots: the identity. An empty slot: the identity too.
    CJoinedParamFunctions empty;
    EXPECT_EQ(0, empty.GetThresholdCount());
    EXPECT_EQ(-4.5f, empty.GetValue(-4.5f));
    CJoinedParamFunctions holes(3);
    holes.SetThreshold(0, -10.0f);
    holes.SetThreshold(1, 10.0f);
    holes.SetAt(1, &high);
    EXPECT_EQ(-20.0f, holes.GetValue(-20.0f));
    EXPECT_EQ(2.0f, holes.GetValue(0.0f));

    // A document with fewer slots than the thresholds leaves the extra thresholds unused.
    CJoinedParamFunctions one(1, true);
    one.SetAt(0, new CConstantParamFunction(5.0f));
    CMemoryArchive archive;
    RegisterParamsClasses();
    ASSERT_TRUE(one.Write(archive));
    ASSERT_TRUE(holes.Read(archive));
    EXPECT_EQ(1, holes.GetCount());
    EXPECT_EQ(2, holes.GetThresholdCount());
    EXPECT_EQ(5.0f, holes.GetValue(-20.0f));
    EXPECT_EQ(5.0f, holes.GetValue(20.0f));
}

namespace
{
template <class C> void ExpectCreatedAsItself()
{
    std::unique_ptr<C> object(
        static_cast<C*>(CFactoryRegistry::GetInstance().Create(C::CLASS_ID, C::CLASS_ID)));
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ(C::CLASS_ID, object->GetClassID());
    // A pair that does not match the key creates nothing.
    EXPECT_EQ(nullptr, CFactoryRegistry::GetInstance().Create(C::CLASS_ID, "{nothing}"));
}
} // namespace

TEST(DynamicsRegistration, CreatesEachClassAsItselfAndAsAFunction)
{
    RegisterDynamicsClasses();
    EXPECT_EQ(0, RegisterDynamicsClasses());
    ExpectCreatedAsItself<CoreDSP::CdBCompFunction>();
    ExpectCreatedAsItself<CAffineParamFunction>();
    ExpectCreatedAsItself<CJoinedParamFunctions>();
    CFactoryRegistry& registry = CFactoryRegistry::GetInstance();
    // The created objects have their defaults: identity curve, a = b = 0, no slots (identity).
    const char* ids[] = {CoreDSP::CdBCompFunction::CLASS_ID, CAffineParamFunction::CLASS_ID,
                         CJoinedParamFunctions::CLASS_ID};
    const float expected[] = {-33.0f, 0.0f, -33.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        std::unique_ptr<IParamFunction> f(
            registry.CreateAs<IParamFunction>(ids[i], IParamFunction::INTERFACE_ID));
        ASSERT_NE(nullptr, f) << ids[i];
        EXPECT_STREQ(ids[i], f->GetClassID());
        EXPECT_EQ(expected[i], f->GetValue(-33.0f));
    }
}
