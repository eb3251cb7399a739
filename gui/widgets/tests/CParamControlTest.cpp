/*
 * Tests, without a window or a message pump, the control that stands between a widget and its
 * parameter. Positions from 0 to 1 become parameter values and back, fine mode multiplies the
 * number of positions, and gestures are passed on. The recording parameter keeps the edits, so a
 * test can also show that nothing was written.
 */
#include "WidgetTestSupport.h"

#include "params/IParamInfo.h"

#include <cmath>

namespace
{

using widget_test::CRecordingParameter;
using widget_test::SEdit;

// Fine mode gives (count − 1) × ratio + 1 positions, so the old ones stay among the new: (11 − 1)
// × 10 + 1 = 101. An integer from 0 to 10 has just 11 values, so its count stays and fine mode is
// not reported; the −1 of a continuous parameter stays too, but there fine mode is reported.
TEST(CParamControlTest, FineModeMultipliesThePositionsUnlessTheDescriptionLimitsThem)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float max;
        int32_t count;
        int32_t ratio;
        int32_t fineCount;
        bool fine;
    };
    const Case cases[] = {
        {"real with 11 positions", ParamTypeReal, 1.0f, 11, 10, 101, true},
        {"real with 11 positions, ratio 4", ParamTypeReal, 1.0f, 11, 4, 41, true},
        {"continuous real", ParamTypeReal, 1.0f, -1, 10, -1, true},
        {"integer 0..10", ParamTypeInteger, 10.0f, 11, 10, 11, false},
        {"integer 0..100 with 11 positions", ParamTypeInteger, 100.0f, 11, 10, 101, true},
        {"switch", ParamTypeBoolean, 1.0f, 2, 10, 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRecordingParameter parameter(c.type, 0.0f, c.max, 0.0f, 0.0f);
        CParamControl control(&parameter);
        control.SetPositionsCount(c.count);
        control.SetFineRatio(c.ratio);
        ASSERT_EQ(control.GetScalePositionsCount(), c.count);

        control.SetFineMode(true);
        EXPECT_EQ(control.GetScalePositionsCount(), c.fineCount);
        EXPECT_EQ(control.IsFineMode(), c.fine);
        control.SetFineMode(false);
        EXPECT_EQ(control.GetScalePositionsCount(), c.count);
        EXPECT_FALSE(control.IsFineMode());
    }
}

TEST(CParamControlTest, ANewFineRatioAppliesAtOnceInFineModeAndNeverFallsBelowOne)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CParamControl control(&parameter);
    control.SetPositionsCount(11);
    control.SetFineMode(true);
    control.SetFineRatio(5);
    // (11 − 1) × 5 + 1 = 51: the ratio applies to the count that was set, not to one already
    // multiplied.
    EXPECT_EQ(control.GetScalePositionsCount(), 51);
    EXPECT_TRUE(control.IsFineMode());
    control.SetFineMode(false);
    EXPECT_EQ(control.GetScalePositionsCount(), 11);

    control.SetFineRatio(0);
    EXPECT_EQ(control.GetFineRatio(), 1);
    control.SetFineRatio(-3);
    EXPECT_EQ(control.GetFineRatio(), 1);
}

TEST(CParamControlTest, PositionsAreClampedAndWrittenThroughTheScale)
{
    CRecordingParameter parameter(ParamTypeInteger, -10.0f, 10.0f, 0.0f, 0.0f);
    CParamControl control(&parameter);
    const struct
    {
        float position;
        float value;
    } cases[] = {{0.5f, 0.0f}, {0.76f, 5.0f}, {-0.5f, -10.0f}, {1.5f, 10.0f}, {std::nanf(""), -10.0f}};
    // Position p means −10 + 20 × p, rounded: 0.76 gives 5.2 and thus 5. Positions outside 0 to 1
    // are clamped, and NaN counts as the minimum.
    for (const auto& c : cases)
    {
        control.SetPosition(c.position);
        EXPECT_EQ(parameter.GetValue(), c.value) << c.position;
    }
    // The position follows the value, whoever set it.
    parameter.SetValue(-5.0f);
    EXPECT_FLOAT_EQ(control.GetPosition(), 0.25f);

    // The cast picks the overload, which a bare nullptr would leave open. With no parameter, the
    // two calls that follow do nothing.
    control.SetParameter(static_cast<IParam*>(nullptr));
    control.SetPosition(1.0f);
    control.BeginChange();
    EXPECT_EQ(parameter.GetValue(), -5.0f);
    EXPECT_EQ(parameter.Count(SEdit::Begin), 0);
}

TEST(CParamControlTest, GesturesArePassedToTheParameterAndItsStateIsAnswered)
{
    CRecordingParameter parameter(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CParamControl control(&parameter);
    control.BeginChange();
    EXPECT_TRUE(control.IsChanging());
    control.EndChange();
    EXPECT_FALSE(control.IsChanging());
    ASSERT_EQ(parameter.edits.size(), 2u);
    EXPECT_EQ(parameter.edits[0].kind, SEdit::Begin);
    EXPECT_EQ(parameter.edits[1].kind, SEdit::End);
}

TEST(CParamControlTest, ANewValueSourceIsAlsoTheParameterEdited)
{
    CParameter other;
    other.GetModifiableInfo().SetMax(4.0f);
    other.SetValue(1.0f);
    CRecordingParameter first(ParamTypeReal, 0.0f, 1.0f, 0.0f, 0.0f);
    CParamControl control(&first);
    // The source is set through the base interface, and the control must then write to it as well
    // as read it. In other, 1 of 4 is position 0.25, and position 1 writes 4.
    IParamFunctionValue& valueSource = control;
    valueSource.SetParameter(static_cast<INonModifiableParam*>(&other));
    EXPECT_FLOAT_EQ(control.GetPosition(), 0.25f);
    control.SetPosition(1.0f);
    EXPECT_EQ(other.GetValue(), 4.0f);
    EXPECT_TRUE(first.edits.empty());
}

} // namespace
