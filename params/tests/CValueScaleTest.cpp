/*
 * Checks a two-way mapping between a parameter's value range and positions from 0 to 1, as a
 * slider would need it. The range and kind of value come from a description that the scale
 * follows, while zoom, offset, reversal, response functions and a count of discrete positions
 * shape the mapping. A set of rules selects between two generations of behaviour for small zooms,
 * triggers and empty ranges, and the later tests compare them. Hostile input such as NaN or
 * infinity is fed in to see that no NaN comes out.
 */
#include "params/CValueScale.h"

#include "params/CParamInfo.h"
#include "params/IParamFunction.h"
#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
CParamInfo Describe(int32_t type, float min, float max, float defaultValue = 0.0f)
{
    return CParamInfo("p", type, min, max, defaultValue);
}
} // namespace

TEST(CValueScaleTest, ExponentialRealRangeMapsTheMiddleToTheGeometricMean)
{
    CParamInfo info = Describe(ParamTypeReal, 20.0f, 20000.0f);
    CValueScale scale(&info);
    scale.SetExponential(true);
    // The middle of a logarithmic scale is sqrt(20 * 20000) = 632.456, where a linear one would
    // give 10010.
    EXPECT_NEAR(632.456f, scale.ValueFromPosition(0.5f), 0.01f);
    EXPECT_NEAR(0.5f, scale.PositionFromValue(632.456f, false), 1e-5f);
    EXPECT_NEAR(20.0f, scale.ValueFromPosition(0.0f), 1e-3f);
    EXPECT_NEAR(20000.0f, scale.ValueFromPosition(1.0f), 0.05f);
}

TEST(CValueScaleTest, ZoomAndOffsetSelectTheVisibleWindow)
{
    CParamInfo info = Describe(ParamTypeReal, 0.0f, 10.0f);
    CValueScale scale(&info);
    CCountingListener zoomHeard;
    CCountingListener changeHeard;
    CSubscription zoomSubscription(scale.GetZoomChangeNotifier(), zoomHeard);
    CSubscription changeSubscription(scale.GetScaleChangeNotifier(), changeHeard);

    scale.SetZoom(2.0f);
    scale.SetOffset(1.0f);
    EXPECT_EQ(1, zoomHeard.count);
    // Zoom and offset each report a scale change, but only the zoom reaches the zoom notifier.
    EXPECT_EQ(2, changeHeard.count);
    // A zoom of 2 shows half the range. The window starts at offset * (1 - 1 / zoom) = 0.5, so it
    // covers 5 to 10.
    EXPECT_FLOAT_EQ(5.0f, scale.ValueFromPosition(0.0f));
    EXPECT_FLOAT_EQ(10.0f, scale.ValueFromPosition(1.0f));
    // The second argument chooses clamping. The value 0 lies one full window below the start, so
    // it maps to -1 without clamping and to 0 with it.
    EXPECT_FLOAT_EQ(-1.0f, scale.PositionFromValue(0.0f, false));
    EXPECT_FLOAT_EQ(0.0f, scale.PositionFromValue(0.0f, true));

    // Under the default rules a zoom below 1 is raised to 1. The whole range is then visible and
    // the offset of 1 no longer shifts anything.
    scale.SetZoom(0.5f);
    EXPECT_EQ(1.0f, scale.GetZoom());
    EXPECT_FLOAT_EQ(3.0f, scale.ValueFromPosition(0.3f));

    scale.SetResponseCurve(0);
    EXPECT_NE(3.0f, scale.ValueFromPosition(0.3f));
    // Passing null for both functions removes the response and restores the straight mapping in
    // both directions.
    scale.SetResponseFunctions(nullptr, nullptr);
    EXPECT_FLOAT_EQ(3.0f, scale.ValueFromPosition(0.3f));
    EXPECT_FLOAT_EQ(0.3f, scale.PositionFromValue(3.0f, true));
}

TEST(CValueScaleTest, PositionCountsAreLimitedByTheKindOfValue)
{
    struct Case
    {
        int32_t type;
        int32_t asked;
        int32_t stored;
    };
    // An integer range of 0 to 10 has 11 values: larger or negative requests become 11, and
    // smaller ones are kept. For reals, negative requests become -1, meaning no discrete steps,
    // and 0 becomes 1. A boolean has 2 whatever is asked.
    const Case cases[] = {{ParamTypeInteger, 20, 11}, {ParamTypeInteger, -5, 11}, {ParamTypeInteger, 4, 4},
                          {ParamTypeReal, 0, 1},      {ParamTypeReal, -5, -1},    {ParamTypeReal, 1000, 1000},
                          {ParamTypeBoolean, 7, 2}};
    for (const Case& c : cases)
    {
        CParamInfo info = Describe(c.type, 0.0f, 10.0f);
        CValueScale scale(&info);
        scale.SetPositionsCount(c.asked);
        EXPECT_EQ(c.stored, scale.GetPositionsCount()) << c.type << " " << c.asked;
    }

    CParamInfo info = Describe(ParamTypeReal, 0.0f, 1.0f);
    CValueScale scale(&info);
    scale.SetPositionsCount(5);
    scale.SetZoomPositions(false);
    scale.SetZoom(2.0f);
    // With positions not tied to the window, the 4 intervals double at zoom 2, giving 4 * 2 + 1 =
    // 9 over the whole scale, while the window still holds 5.
    EXPECT_EQ(9, scale.GetScalePositionsCount());
    EXPECT_FLOAT_EQ(5.0f, scale.GetWindowPositionsCount());
}

TEST(CValueScaleTest, SnappingReversalAndDegenerateRanges)
{
    CParamInfo flag = Describe(ParamTypeBoolean, 0.0f, 1.0f);
    CValueScale flagScale(&flag);
    EXPECT_EQ(0.0f, flagScale.ValueFromPosition(0.49f));
    EXPECT_EQ(1.0f, flagScale.ValueFromPosition(0.51f));

    CParamInfo integer = Describe(ParamTypeInteger, -10.0f, 10.0f);
    CValueScale integerScale(&integer);
    integerScale.SetPositionsCount(-1);
    // A position of 0.35 in a range 20 wide gives -10 + 7 = -3.
    EXPECT_EQ(-3.0f, integerScale.ValueFromPosition(0.35f));

    CParamInfo real = Describe(ParamTypeReal, 0.0f, 10.0f);
    CValueScale reversed(&real);
    CCountingListener reverseHeard;
    // The state is the reversal flag. The cast picks the notifier of the boolean interface, which
    // stays silent when the same state is set twice.
    CSubscription subscription(static_cast<IBoolState&>(reversed).GetChangeNotifier(), reverseHeard);
    reversed.SetState(true);
    reversed.SetState(true);
    EXPECT_EQ(1, reverseHeard.count);
    EXPECT_FLOAT_EQ(1.0f, reversed.PositionFromValue(0.0f, true));
    EXPECT_FLOAT_EQ(10.0f, reversed.ValueFromPosition(0.0f));

    CParamInfo point = Describe(ParamTypeReal, 5.0f, 5.0f);
    CValueScale pointScale(&point);
    // A range of zero width would divide by zero, so every value maps to position 0 and every
    // position to the only value, 5.
    EXPECT_EQ(0.0f, pointScale.PositionFromValue(7.0f, false));
    EXPECT_EQ(5.0f, pointScale.ValueFromPosition(0.8f));

    CValueScale single(&real);
    single.SetPositionsCount(1);
    // With a single position, everything collapses to the start of the range, in both directions.
    EXPECT_EQ(0.0f, single.ValueFromPosition(0.9f));
    EXPECT_EQ(0.0f, single.PositionFromValue(8.0f, false));
}

TEST(CValueScaleTest, FollowsItsDescriptionAndMovesWithSetSource)
{
    CParamInfo first = Describe(ParamTypeInteger, 0.0f, 10.0f);
    CParamInfo second = Describe(ParamTypeReal, 0.0f, 100.0f, 25.0f);
    CValueScale scale(&first);
    EXPECT_EQ(11, scale.GetPositionsCount());
    // The scale follows its description, so shrinking the range to 0 to 4 changes the count to 5
    // without any call on the scale.
    first.SetMax(4.0f);
    EXPECT_EQ(5, scale.GetPositionsCount());
    EXPECT_FLOAT_EQ(2.0f, scale.ValueFromPosition(0.5f));

    scale.SetSource(&second);
    first.SetMax(100.0f); // no longer followed
    // The default of 25 in a range of 0 to 100 sits at 0.25.
    EXPECT_FLOAT_EQ(0.25f, scale.GetDefaultPosition(true));
    scale.ResetPositionsCount();
    EXPECT_EQ(-1, scale.GetPositionsCount());
    EXPECT_FLOAT_EQ(50.0f, scale.ValueFromPosition(0.5f));
}

namespace
{
/** f(x) = 0.2 + 0.6 x, with its inverse: distinct values at 0 and 1 that no clamp produces. */
class CAffineResponse : public IParamFunction
{
public:
    explicit CAffineResponse(bool inverse) : m_inverse(inverse) {}
    // Maps 0 to 0.2 and 1 to 0.8, and the inverse takes these back to 0 and 1.
    float GetValue(float x) const override { return m_inverse ? (x - 0.2f) / 0.6f : 0.2f + 0.6f * x; }
    IParamFunction* Clone() const override { return new CAffineResponse(m_inverse); }
    const char* GetClassID() const override { return "{value-scale-test-affine}"; }
    // Reports success without storing m_inverse, so a response that was read back would keep the
    // direction it was constructed with.
    bool Write(IOutputArchive&) const override { return true; }
    bool Read(IInputArchive&) override { return true; }

private:
    bool m_inverse;
};

SValueScaleRules OlderRules()
{
    // Any zoom above 0 is kept, triggers round to the nearest integer instead of having two
    // positions, and an empty range answers with its maximum as the position.
    return SValueScaleRules{SValueScaleRules::EZoom::AnyPositive, SValueScaleRules::ETrigger::NearestInteger,
                            SValueScaleRules::EEmptyRange::Maximum};
}
} // namespace

TEST(CValueScaleTest, OlderGenerationCountsZoomsAndPositionsOfOneMapAsTheOlderMappingDoes)
{
    CParamInfo integer = Describe(ParamTypeInteger, 0.0f, 10.0f);
    CValueScale integerScale(&integer);
    integerScale.SetRules(OlderRules());
    EXPECT_EQ(integerScale.GetPositionsCount(), 11);
    integerScale.SetPositionsCount(5);
    EXPECT_EQ(integerScale.GetPositionsCount(), 5);
    integerScale.SetPositionsCount(20);
    EXPECT_EQ(integerScale.GetPositionsCount(), 11);

    CParamInfo flag = Describe(ParamTypeBoolean, -2.0f, 6.0f);
    CValueScale flagScale(&flag);
    flagScale.SetRules(OlderRules());
    // A boolean yields only the ends of its range, here -2 and 6, with the switch somewhere
    // between positions 0.4 and 0.6.
    for (const float p : {0.0f, 0.2f, 0.4f})
    {
        EXPECT_EQ(flagScale.ValueFromPosition(p), -2.0f) << p;
    }
    for (const float p : {0.6f, 0.8f, 1.0f})
    {
        EXPECT_EQ(flagScale.ValueFromPosition(p), 6.0f) << p;
    }

    CParamInfo real = Describe(ParamTypeReal, 0.0f, 100.0f);
    CValueScale zoomed(&real);
    zoomed.SetRules(OlderRules());
    zoomed.SetZoom(2.0f);
    zoomed.SetOffset(0.5f);
    // The window starts at 0.5 * (1 - 1 / 2) = 0.25 and is half the range wide, hence 25 to 75.
    EXPECT_FLOAT_EQ(zoomed.ValueFromPosition(0.0f), 25.0f);
    EXPECT_FLOAT_EQ(zoomed.ValueFromPosition(1.0f), 75.0f);

    CAffineResponse forward(false);
    CAffineResponse inverse(true);
    CValueScale single(&real);
    single.SetRules(OlderRules());
    single.SetResponseFunctions(&forward, &inverse);
    single.SetPositionsCount(1);
    for (const float p : {0.0f, 0.3f, 1.0f})
    {
        // A single position always feeds 0 into the response, and 0.2 of the range is 20. A plain
        // collapse to the minimum would give 0.
        EXPECT_FLOAT_EQ(single.ValueFromPosition(p), 20.0f) << p;
    }
    single.SetState(true);
    // Reversal gives 80, which matches both the response at 1 and the mirrored response at 0, so
    // this check does not tell which side of the response is reversed.
    EXPECT_FLOAT_EQ(single.ValueFromPosition(0.3f), 80.0f);
}

TEST(CValueScaleTest, OlderGenerationZoomBelowOneTriggersAndEmptyRangesDifferFromTheCurrentOnes)
{
    const struct
    {
        const char* generation;
        SValueScaleRules rules;
        float zoomHalf;
        int32_t triggerPositions;
        float triggerValue;
        float emptyPosition;
    } cases[] = {
        {"current", SValueScaleRules{}, 1.0f, 2, 4.0f, 0.0f},
        {"older", OlderRules(), 0.5f, -1, 2.0f, 5.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.generation);
        CParamInfo real = Describe(ParamTypeReal, 0.0f, 10.0f);
        CValueScale scale(&real);
        scale.SetRules(c.rules);
        scale.SetZoom(0.5f);
        EXPECT_EQ(scale.GetZoom(), c.zoomHalf);
        // Zooms that would divide by zero or poison the positions count as none.
        for (const float hostile : {0.0f, -1.0f, NAN})
        {
            // A valid zoom is set first, so the expected 1 shows that a bad zoom resets the scale
            // and is not just ignored.
            scale.SetZoom(3.0f);
            scale.SetZoom(hostile);
            EXPECT_EQ(scale.GetZoom(), 1.0f) << hostile;
        }

        CParamInfo trigger = Describe(ParamTypeTrigger, 0.0f, 4.0f);
        CValueScale triggerScale(&trigger);
        triggerScale.SetRules(c.rules);
        EXPECT_EQ(triggerScale.GetPositionsCount(), c.triggerPositions);
        // At 0.6 the current rules snap to the upper of two positions, 4. The older ones round 0.6
        // * 4 = 2.4 to 2.
        EXPECT_EQ(triggerScale.ValueFromPosition(0.6f), c.triggerValue);

        CParamInfo point = Describe(ParamTypeReal, 5.0f, 5.0f);
        CValueScale pointScale(&point);
        pointScale.SetRules(c.rules);
        // The older rules return the maximum itself, 5, as a position, although it lies outside 0
        // to 1. Only clamping brings it down to 1.
        EXPECT_EQ(pointScale.PositionFromValue(5.0f, false), c.emptyPosition);
        EXPECT_EQ(pointScale.PositionFromValue(5.0f, true), c.emptyPosition > 1.0f ? 1.0f : c.emptyPosition);
    }
}

TEST(CValueScaleTest, NothingThatIsNotANumberComesOutWhateverGoesIn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        float min;
        float max;
        bool logarithm;
        float offset;
        /** The value at the middle position. */
        float middle;
    } cases[] = {
        // A logarithm needs a range on one side of 0: otherwise the mapping is linear.
        {"log across 0", -10.0f, 10.0f, true, 0.0f, 0.0f},
        {"log from 0", 0.0f, 100.0f, true, 0.0f, 50.0f},
        {"log up to 0", -100.0f, 0.0f, true, 0.0f, -50.0f},
        {"log below 0", -1000.0f, -10.0f, true, 0.0f, -100.0f},
        {"NaN offset", 0.0f, 10.0f, false, nan, 5.0f},
        {"infinite offset", 0.0f, 10.0f, false, inf, 5.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CParamInfo info = Describe(ParamTypeReal, c.min, c.max);
        CValueScale scale(&info);
        scale.SetExponential(c.logarithm);
        scale.SetOffset(c.offset);
        EXPECT_EQ(0.0f, scale.GetOffset());
        EXPECT_NEAR(c.middle, scale.ValueFromPosition(0.5f), 1e-3f * (c.max - c.min));
        EXPECT_NEAR(0.5f, scale.PositionFromValue(c.middle, false), 1e-4f);
        // Each number serves both as a position and as a value. Unclamped positions may be
        // infinite but never NaN, while values and clamped positions must be finite.
        for (float in : {nan, inf, -inf, c.min, c.max, -1.0e30f})
        {
            EXPECT_TRUE(std::isfinite(scale.ValueFromPosition(in))) << in;
            EXPECT_FALSE(std::isnan(scale.PositionFromValue(in, false))) << in;
            EXPECT_TRUE(std::isfinite(scale.PositionFromValue(in, true))) << in;
        }
    }
}
