/*
 * Checks that the envelope transform normalises its input over min..max, optionally mirrors it,
 * scales it by the amount, adds the offset and maps the result back onto min..max. MakeTransform
 * configures an instance through its setters for both tests. The second test then checks that an
 * archived copy and a clone compute the same values, and that an incomplete record still loads the
 * fields it has.
 */
#include "params/CEnvelopeTransformFunction.h"
#include "params/tests/ParamsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
CEnvelopeTransformFunction MakeTransform(float amount, float offset, float min, float max, bool reverse)
{
    CEnvelopeTransformFunction transform;
    transform.SetAmount(amount);
    transform.SetOffset(offset);
    transform.SetMin(min);
    transform.SetMax(max);
    transform.SetReverse(reverse);
    return transform;
}
} // namespace

TEST(CEnvelopeTransformFunctionTest, MapsLinearlyWithoutLimits)
{
    struct Case
    {
        float amount, offset;
        bool reverse;
        float x, expected;
    };
    // The result is not limited to the range: x = 137 with amount 2 and offset -0.5 gives 1 * 2 -
    // 0.5 = 1.5, so 205.5. Mirroring comes before scaling: x = 0 with amount 0.5 gives (1 - 0) *
    // 0.5, so 68.5 and not 137.
    const Case cases[] = {
        {1.0f, 0.0f, false, 42.0f, 42.0f},    {1.0f, 0.0f, true, 42.0f, 95.0f},
        {2.0f, -0.5f, false, 68.5f, 68.5f},   {2.0f, -0.5f, false, 137.0f, 205.5f},
        {0.5f, 0.0f, true, 0.0f, 68.5f},      {0.5f, 0.0f, true, 137.0f, 0.0f},
        {0.0f, 0.25f, false, 100.0f, 34.25f}, {1.0f, 1.0f, false, 137.0f, 274.0f},
    };
    for (const Case& c : cases)
    {
        const CEnvelopeTransformFunction transform =
            MakeTransform(c.amount, c.offset, 0.0f, 137.0f, c.reverse);
        EXPECT_FLOAT_EQ(c.expected, transform.GetValue(c.x))
            << c.amount << " " << c.offset << " " << c.reverse << " " << c.x;
    }
    // A non-zero min is subtracted first and added back last: (20 - 10) / 20 + 0.5 = 1, which maps
    // to 30.
    const CEnvelopeTransformFunction shifted = MakeTransform(1.0f, 0.5f, 10.0f, 30.0f, false);
    EXPECT_FLOAT_EQ(30.0f, shifted.GetValue(20.0f));
    const CEnvelopeTransformFunction defaults;
    EXPECT_EQ(0.0f, defaults.GetValue(55.0f));
}

TEST(CEnvelopeTransformFunctionTest, RoundTripAndFactory)
{
    EnsureParamsRegistered();
    CEnvelopeTransformFunction transform = MakeTransform(2.5f, -0.25f, 3.0f, 140.0f, true);
    std::unique_ptr<IParamFunction> copy =
        RoundTripPointer<IParamFunction>(&transform, IParamFunction::INTERFACE_ID);
    ASSERT_NE(nullptr, copy);
    for (float x : {0.0f, 50.0f, 137.0f})
    {
        EXPECT_EQ(transform.GetValue(x), copy->GetValue(x)) << x;
    }
    std::unique_ptr<IParamFunction> clone(transform.Clone());
    EXPECT_EQ(transform.GetValue(7.0f), clone->GetValue(7.0f));

    // A record without "reverse" reads the rest and reports the failure.
    const std::string text = "<D><amount>2</amount><offset>0</offset><min>0</min><max>10</max></D>";
    CXMLArchive archive("D");
    ASSERT_TRUE(archive.LoadText(text.data(), text.size()));
    CEnvelopeTransformFunction partial;
    EXPECT_FALSE(partial.Read(archive));
    EXPECT_EQ(2.0f, partial.GetAmount());
    EXPECT_EQ(10.0f, partial.GetMax());
}
