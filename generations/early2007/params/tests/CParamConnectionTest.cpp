/*
 * These tests drive the connection between counting parameters and check where both ends settle
 * and how many writes that took. A table runs each mapping with a single move; the other tests
 * cover rounding, switching and late binding, a hold ended by a restore, and one parameter used as
 * both ends. Each connection is declared after its ends, which it doesn't own, so it is destroyed
 * while they still live. Switching on transfers by itself, so a test that counts the writes of a
 * move resets the counters after it.
 */
#include "generations/early2007/params/CParamConnection.h"

#include "core/IListener.h"
#include "params/CRestoredValues.h"
#include "params/IParamFunction.h"
#include "params/ResponseCurves.h"
#include "testing/CCountedParam.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int32_t kExp = 7;

/** Counts the begun gestures of a parameter. */
class CGestureCounter : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

// Both pointers start null, so a function the lookup leaves unset reaches the connection as null,
// which it takes as Identity.
IParamFunction* Response(int32_t curve, bool inverse = false)
{
    IParamFunction* f = nullptr;
    IParamFunction* g = nullptr;
    GetResponseCurveFunctions(curve, f, g);
    return inverse ? g : f;
}
} // namespace

TEST(Early2007ParamConnectionTest, TransfersBothWaysAsTheEarlierDesignMapsThem)
{
    const IParamFunction* f = Response(kExp);
    const IParamFunction* g = Response(kExp, true);
    const float f5 = f->GetValue(0.5f);
    // With a straight f, applying f twice and going back through g would give the same value, and
    // the first row could not tell them apart.
    ASSERT_GT(std::fabs(f5 - 0.5f), 0.01f) << "the keyword bends the value";
    const struct
    {
        const char* name;
        bool normalized;
        bool reverse;
        int32_t curve;
        float max1;
        float max2;
        float start;
        bool moveSecond;
        float moved;
        float first;
        // In the limited row 50 reaches the second as 10, its maximum, and 10 travels back over
        // the 50. In the reversed rows the value is mirrored in 0..1: 0.3 arrives as 0.7, and 0.2
        // going back as 0.8.
        float second;
    } cases[] = {
        {"normalised: f there and f again back", true, false, kExp, 1, 1, 0, false, 0.5f, f->GetValue(f5),
         f5},
        {"normalised, linear", true, false, kLinearResponseCurve, 1, 1, 0, false, 0.5f, 0.5f, 0.5f},
        {"plain: the inverse back, a round trip", false, false, kExp, 1, 1, 0, true, 0.3f, g->GetValue(0.3f),
         0.3f},
        {"plain: the second at its limit, the first corrected", false, false, kLinearResponseCurve, 100, 10,
         20, false, 50, 10, 10},
        {"plain reversed", false, true, kLinearResponseCurve, 1, 1, 0, false, 0.3f, 0.3f, 0.7f},
        {"plain reversed, the second moved", false, true, kLinearResponseCurve, 1, 1, 0, true, 0.2f, 0.8f,
         0.2f},
    };
    for (const auto& c : cases)
    {
        CCountedParam first(0.0f, c.max1, c.start);
        CCountedParam second(0.0f, c.max2, 0.0f);
        early2007::CParamConnection connection(&first, &second);
        // Set before switching on, the mapping is complete at the first transfer; a new function
        // or mode set while on would start a transfer of its own.
        connection.SetResponseFunctions(Response(c.curve), Response(c.curve, true));
        connection.SetNormalized(c.normalized);
        connection.SetState(c.reverse);
        connection.SetEnabled(true);
        (c.moveSecond ? second : first).SetValue(c.moved);
        EXPECT_NEAR(c.first, first.GetValue(), 1e-6f) << c.name;
        EXPECT_NEAR(c.second, second.GetValue(), 1e-6f) << c.name;
    }
}

TEST(Early2007ParamConnectionTest, AWholeNumberEndConvergesAfterOneCorrection)
{
    CCountedParam first(0.0f, 1.0f, 0.0f);
    CWholeParam second(0.0f, 10.0f, 0.0f);
    early2007::CParamConnection connection(&first, &second);
    connection.SetNormalized(true);
    connection.SetEnabled(true);
    first.writes = 0;
    second.writes = 0;
    // 0.33 of 0..1 is 3.3 of 0..10, of which the second keeps 3; that returns as the fraction 0.3.
    first.SetValue(0.33f);
    EXPECT_FLOAT_EQ(0.3f, first.GetValue());
    EXPECT_EQ(3.0f, second.GetValue());
    EXPECT_EQ(3, first.writes) << "the move, the transfer back and the correction";
    EXPECT_EQ(1, second.writes);
}

// Switched off it is inert; switched on with both ends it transfers once from the first to the second; an
// end bound later (as a skin binds its ends when it ends) attaches it then; edit gestures pass both ways.
TEST(Early2007ParamConnectionTest, SwitchingAndBindingAttachAndTransferOnce)
{
    CCountedParam first(0.0f, 10.0f, 4.0f);
    CCountedParam second(0.0f, 10.0f, 1.0f);
    early2007::CParamConnection connection;
    connection.SetFirst(&first);
    connection.SetEnabled(true);
    EXPECT_EQ(1.0f, second.GetValue()) << "no second end yet";
    // Binding the missing end attaches the connection that was already on, and the first's 4
    // replaces the second's 1 in a single write.
    connection.SetSecond(&second);
    EXPECT_EQ(4.0f, second.GetValue());
    EXPECT_EQ(1, second.writes);

    CGestureCounter begun;
    first.GetBeginChangeNotifier()->AddListener(&begun);
    second.BeginChange();
    // A count of one also shows that the gesture passed on to the first does not come round again.
    EXPECT_EQ(1, begun.count);
    EXPECT_TRUE(first.IsChanging());
    second.EndChange();
    EXPECT_FALSE(first.IsChanging());
    // The counter is destroyed before the parameter, whose list must not keep a pointer to it.
    first.GetBeginChangeNotifier()->RemoveListener(&begun);

    connection.SetEnabled(false);
    first.SetValue(7.0f);
    second.SetValue(2.0f);
    EXPECT_EQ(7.0f, first.GetValue());
    EXPECT_EQ(2.0f, second.GetValue());
    first.BeginChange();
    EXPECT_FALSE(second.IsChanging());
    first.EndChange();
}

// Held, nothing moves; released, it transfers once, writing neither a value the ending restore holds nor,
// when that is the target, correcting the source it holds as well.
TEST(Early2007ParamConnectionTest, AHoldKeepsTheValuesARestoreHolds)
{
    CCountedParam first(0.0f, 1.0f, 0.0f);
    CCountedParam second(0.0f, 1.0f, 0.0f);
    early2007::CParamConnection connection(&first, &second);
    connection.SetNormalized(true);
    connection.SetEnabled(true);
    connection.SetHold(true);
    first.SetValue(0.25f);
    second.SetValue(0.75f);
    EXPECT_EQ(0.25f, first.GetValue());
    // Both ends are listed because the release transfers from the first to the second: without the
    // list, 0.25 would replace the second's 0.75.
    CRestoredValues restored;
    restored.Add(&first);
    restored.Add(&second);
    connection.SetRestoredValues(&restored);
    connection.ReleaseHold();
    // The list counts only for the ending restore; left set, it would block the write that the
    // last step expects.
    connection.SetRestoredValues(nullptr);
    EXPECT_FALSE(connection.IsHeld());
    EXPECT_EQ(0.25f, first.GetValue());
    EXPECT_EQ(0.75f, second.GetValue());
    // 0.5 differs from the 0.25 held at the release; a first notification repeating that value
    // would count as a late report and transfer nothing.
    first.SetValue(0.5f);
    EXPECT_EQ(0.5f, second.GetValue()) << "working again";
}

// A connection of a parameter with itself: the move, one transfer and, in plain mode, its correction.
TEST(Early2007ParamConnectionTest, AConnectionOfOneParameterWithItselfReturnsAfterOneTransfer)
{
    for (bool normalized : {true, false})
    {
        CCountedParam only(0.0f, 1.0f, 0.0f);
        early2007::CParamConnection connection(&only, &only);
        connection.SetResponseFunctions(Response(kExp), Response(kExp, true));
        connection.SetNormalized(normalized);
        connection.SetEnabled(true);
        only.writes = 0;
        // The write of the mapped value notifies the same parameter while its callback still runs,
        // and the listener list skips it, so no second transfer starts.
        only.SetValue(0.5f);
        EXPECT_EQ(normalized ? 2 : 3, only.writes) << normalized;
    }
}
