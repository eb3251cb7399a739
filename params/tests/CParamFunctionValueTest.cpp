/*
 * Tests the adapter that presents a parameter as a position between 0 and 1. The position is the
 * parameter's value normalised over its range, reversed if the state is set, multiplied by the
 * zoom and clamped. Listeners hear about it only when the position moves, while begin and end of a
 * gesture are passed on from the parameter currently attached.
 */
#include "params/CParamFunctionValue.h"

#include "params/CParameter.h"
#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

namespace
{
void Describe(CParameter& parameter, float min, float max, float value)
{
    parameter.GetModifiableInfo().SetMin(min);
    parameter.GetModifiableInfo().SetMax(max);
    parameter.SetValue(value);
}
} // namespace

TEST(CParamFunctionValueTest, PositionFollowsValueAndNotifiesOnlyOnMoves)
{
    CParameter parameter;
    Describe(parameter, 0.0f, 10.0f, 5.0f);
    CParamFunctionValue value(&parameter);
    CCountingListener heard;
    CSubscription subscription(static_cast<IParamFunctionValue&>(value).GetChangeNotifier(), heard);
    EXPECT_FLOAT_EQ(0.5f, value.GetValue());

    parameter.SetValue(5.0f);
    EXPECT_EQ(0, heard.count);
    parameter.SetValue(7.5f);
    EXPECT_EQ(1, heard.count);
    EXPECT_FLOAT_EQ(0.75f, value.GetValue());

    value.SetZoom(1.0f); // unchanged: nothing moves
    // Choosing another response curve leaves the position alone, so the count stays at 1.
    value.SetResponseCurve(6);
    EXPECT_EQ(1, heard.count);
    // 7.5 of 10 is 0.75, and reversed 1 - 0.75 = 0.25.
    value.SetState(true); // reverse moves the position
    EXPECT_EQ(2, heard.count);
    EXPECT_FLOAT_EQ(0.25f, value.GetValue());
    value.SetZoom(4.0f); // 0.25 * 4 = 1, clamped
    EXPECT_EQ(3, heard.count);
    EXPECT_FLOAT_EQ(1.0f, value.GetValue());

    parameter.GetModifiableInfo().SetMax(20.0f); // the range is followed
    value.SetZoom(1.0f);
    EXPECT_FLOAT_EQ(1.0f - 7.5f / 20.0f, value.GetValue());
}

TEST(CParamFunctionValueTest, GesturesPassThroughAndSetParameterMovesTheSubscriptions)
{
    CParameter first;
    CParameter second;
    Describe(first, 0.0f, 1.0f, 0.2f);
    Describe(second, 0.0f, 100.0f, 10.0f);
    CParamFunctionValue value(&first);
    CCountingListener begun;
    CCountingListener ended;
    CSubscription beginSubscription(value.GetBeginChangeNotifier(), begun);
    CSubscription endSubscription(value.GetEndChangeNotifier(), ended);
    first.BeginChange();
    EXPECT_TRUE(value.IsChanging());
    first.EndChange();
    EXPECT_EQ(1, begun.count);
    EXPECT_EQ(1, ended.count);

    // From here 10 of 100 gives 0.1, and the adapter must have let go of the first parameter: its
    // gesture and its new value 0.9 below may change neither the count nor the position.
    value.SetParameter(&second);
    EXPECT_FLOAT_EQ(0.1f, value.GetValue());
    first.BeginChange();
    first.SetValue(0.9f);
    EXPECT_EQ(1, begun.count);
    EXPECT_FLOAT_EQ(0.1f, value.GetValue());
}
