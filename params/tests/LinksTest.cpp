/*
 * Drives links between parameters, curves and a surface value, and checks what the two ends hold
 * after a write, a change of mode or a gesture. A write to a source notifies its link, which maps
 * the value and writes the target; a connection also carries the target's changes back. Modes set
 * before enabling decide whether attaching writes at once. A gesture is a BeginChange and
 * EndChange pair, and it travels along the same links. Counting listeners and write counters show
 * where a link must stay silent, which the values alone would not reveal.
 */
#include "params/CCurveLink.h"
#include "params/CParamConnection.h"
#include "params/CParamLink.h"
#include "params/CParamMultiLink.h"
#include "params/CSurfaceValueParam.h"

#include "params/CConstantParamFunction.h"
#include "params/CCurve.h"
#include "params/CParameter.h"
#include "params/CSurface.h"
#include "params/T2ParamsFunction.h"
#include "params/TParamFunction.h"
#include "params/tests/CountingListener.h"
#include "testing/CCountedParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using L = CFunctionsLibrary;
} // namespace

// Each kind of link writes when its source's value changed since it last saw it, not on a notification
// alone: a value set on the target since stays (a connection has carried it back into its source).
TEST(LinksTest, ANotificationWithoutAChangeWritesNothing)
{
    CTellingParam source(0.0f, 10.0f, 0.0f);
    CTellingParam target(0.0f, 10.0f, 0.0f);
    CParamLink link(&source, &target);
    CParamConnection connection(&source, &target);
    CParamMultiLink multiLink;
    multiLink.AddSource(&source);
    multiLink.AddTarget(&target);
    // The three links share one source and one target, so each is reached through a switch and
    // only one is on at a time; a second one left enabled would hide which link made a write.
    const std::function<void(bool)> kinds[] = {[&](bool on) { link.SetEnabled(on); },
                                               [&](bool on) { connection.SetEnabled(on); },
                                               [&](bool on) { multiLink.SetEnabled(on); }};
    for (size_t kind = 0; kind < 3; ++kind)
    {
        kinds[kind](true);
        source.SetValue(4.0f);
        EXPECT_EQ(4.0f, target.GetValue()) << kind;
        target.SetValue(7.0f);
        EXPECT_EQ(kind == 1 ? 7.0f : 4.0f, source.GetValue()) << "only the connection goes both ways";
        // Writes the source's own value back. The one-way links last saw 4 and see 4 again, so the
        // 7 on the target stays; the connection had already brought 7 into the source.
        source.SetValue(source.GetValue());
        EXPECT_EQ(7.0f, target.GetValue()) << kind;
        source.SetValue(5.0f);
        EXPECT_EQ(5.0f, target.GetValue()) << kind;
        // Switching off comes before the reset, so that neither zero is carried across and the
        // next kind starts with both ends equal.
        kinds[kind](false);
        source.SetValue(0.0f);
        target.SetValue(0.0f);
    }
}

TEST(CParamLinkTest, MapsThroughRangesFunctionAndReversal)
{
    CCountedParam source(0.0f, 10.0f, 0.0f);
    CCountedParam target(100.0f, 200.0f, 100.0f);
    CParamLink link(&source, &target);
    link.SetNormalized(true);
    link.SetEnabled(true);
    source.SetValue(2.5f);
    // 2.5 is a quarter of 0..10, and a quarter of 100..200 is 125.
    EXPECT_FLOAT_EQ(125.0f, target.GetValue());
    // Reversal turns the position 0.25 into 0.75, and the enabled link writes the new 175 without
    // waiting for a change of the source.
    link.SetState(true);
    EXPECT_FLOAT_EQ(175.0f, target.GetValue());

    link.SetNormalized(false);
    // The maximum must grow before 120 is set, or the source would clamp it to 10. Reversal is
    // still on, and without normalising it mirrors the value in the target's range: 100 + 200 -
    // 120 = 180.
    source.GetModifiableInfo().SetMax(150.0f);
    source.SetValue(120.0f);
    EXPECT_FLOAT_EQ(180.0f, target.GetValue());

    CCountedParam point(5.0f, 5.0f, 5.0f);
    CParamLink pointLink(&point, &target);
    pointLink.SetNormalized(true);
    // Map is called directly, with the link not enabled. 5.5 lies 0.5 above the single value of
    // the source's range, and the result lies 0.5 of the way through 100..200.
    EXPECT_FLOAT_EQ(150.0f, pointLink.Map(5.5f)) << "a zero range is not divided by";

    CCountedParam unit(0.0f, 1.0f, 0.5f);
    CCountedParam squared(0.0f, 1.0f, 0.0f);
    CParamLink shaped(&unit, &squared);
    shaped.SetNormalized(true);
    shaped.SetEnabled(true);
    // Setting the function on an enabled link rewrites the target at once: 0.5 squared is 0.25,
    // although the source did not move.
    shaped.SetResponseFunction(TParamFunction<L::Square>::GetInstance());
    EXPECT_FLOAT_EQ(0.25f, squared.GetValue());
}

TEST(CParamLinkTest, RelativeModeMovesByTheDifference)
{
    CCountedParam source(0.0f, 10.0f, 3.0f);
    CCountedParam target(0.0f, 100.0f, 10.0f);
    CParamLink link(&source, &target);
    // Relative mode has to be on before the link is enabled; in absolute mode enabling would write
    // 3 over the target's 10.
    link.SetDiffMode(true);
    link.SetEnabled(true);
    EXPECT_FLOAT_EQ(10.0f, target.GetValue()) << "attaching in relative mode moves nothing";
    source.SetValue(5.0f);
    // The source moved from 3 to 5, so the target moves by 2 from its own 10, not to 5.
    EXPECT_FLOAT_EQ(12.0f, target.GetValue());

    link.SetDiffMode(true);
    // Leaving relative mode writes the mapped source value at once, here 5. Entering it again
    // below writes nothing, because there is no difference yet to apply.
    link.SetDiffMode(false);
    EXPECT_FLOAT_EQ(5.0f, target.GetValue());
    const int writes = target.writes;
    link.SetDiffMode(true);
    EXPECT_EQ(writes, target.writes);
}

TEST(CParamLinkTest, TriggerOnModifyHoldAndRelease)
{
    CCountedParam source(0.0f, 10.0f, 4.0f);
    CCountedParam target(0.0f, 10.0f, 0.0f);
    CParamLink link(&source, &target);
    // With this mode on, enabling leaves the target alone although the source holds 4; the first
    // later change is what writes.
    link.SetTriggerOnModify(true);
    link.SetEnabled(true);
    EXPECT_EQ(0, target.writes);
    source.SetValue(6.0f);
    EXPECT_FLOAT_EQ(6.0f, target.GetValue());

    link.SetTriggerOnModify(false);
    // While held, 7 and 8 do not reach the target. Releasing writes just the latest value, so the
    // skipped 7 is not replayed.
    link.SetHold(true);
    source.SetValue(7.0f);
    source.SetValue(8.0f);
    EXPECT_FLOAT_EQ(6.0f, target.GetValue());
    link.ReleaseHold();
    EXPECT_FLOAT_EQ(8.0f, target.GetValue());

    // In relative mode the release takes the source's present 2 as the new base, so the move from
    // 8 to 2 during the hold is dropped. The next step, from 2 to 3, adds 1 to the target's 8.
    link.SetDiffMode(true);
    link.SetHold(true);
    source.SetValue(2.0f);
    link.ReleaseHold();
    EXPECT_FLOAT_EQ(8.0f, target.GetValue()) << "relative mode: the difference after re-reading is zero";
    source.SetValue(3.0f);
    EXPECT_FLOAT_EQ(9.0f, target.GetValue());
}

TEST(CParamLinkTest, SourcesTargetsAndGestures)
{
    CCountedParam source(0.0f, 10.0f, 4.0f);
    CCountedParam other(0.0f, 10.0f, 1.0f);
    CCountedParam target(0.0f, 10.0f, 0.0f);
    CParamLink link;
    // The link is enabled while it has no ends, so the checks below show what binding does by
    // itself on a running link.
    link.SetEnabled(true);
    link.SetSource(&source);
    link.SetTarget(&target);
    EXPECT_EQ(0, target.writes) << "binding the target writes nothing";
    CCountingListener begun;
    CSubscription subscription(target.GetBeginChangeNotifier(), begun);
    // A gesture on the source opens one on the target, and the source's end closes it again,
    // without a value being written.
    source.BeginChange();
    EXPECT_EQ(1, begun.count);
    source.EndChange();
    EXPECT_FALSE(target.IsChanging());

    // Removing the source disables the link, and a new source does not enable it again. The caller
    // has to do so, and until then the 9 set below goes nowhere.
    link.SetSource(nullptr);
    EXPECT_FALSE(link.IsEnabled());
    link.SetSource(&other);
    EXPECT_FALSE(link.IsEnabled());
    other.SetValue(9.0f);
    EXPECT_EQ(0, target.writes);

    CParamLink untargeted(&source, nullptr);
    untargeted.SetEnabled(true);
    source.BeginChange();
    // The value changes while there is no target to write. The link still notes the 5, so relative
    // mode later measures from it: 6 - 5 adds 1 to the 9 that the other parameter holds.
    source.SetValue(5.0f);
    source.EndChange();
    untargeted.SetTarget(&other);
    untargeted.SetDiffMode(true);
    source.SetValue(6.0f);
    EXPECT_FLOAT_EQ(10.0f, other.GetValue()) << "the cache followed the source while there was no target";
}

TEST(CParamConnectionTest, MapsBothWaysAndRoundTripsThroughTheInverse)
{
    CCountedParam first(0.0f, 10.0f, 0.0f);
    CCountedParam second(0.0f, 100.0f, 0.0f);
    CParamConnection connection(&first, &second);
    connection.SetNormalized(true);
    connection.SetEnabled(true);
    first.SetValue(5.0f);
    EXPECT_FLOAT_EQ(50.0f, second.GetValue());
    second.SetValue(20.0f);
    EXPECT_FLOAT_EQ(2.0f, first.GetValue());

    // Reversal on a connection rewrites the second end from the first: 2 of 10 is 0.2, reversed
    // 0.8, so 80. Going back, 30 of 100 is 0.3, reversed 0.7, so 7.
    connection.SetState(true);
    EXPECT_FLOAT_EQ(80.0f, second.GetValue());
    second.SetValue(30.0f);
    EXPECT_FLOAT_EQ(7.0f, first.GetValue());

    CCountedParam a(0.0f, 1.0f, 0.5f);
    CCountedParam b(0.0f, 1.0f, 0.0f);
    CParamConnection shaped(&a, &b);
    shaped.SetNormalized(true);
    // The first function serves the way from a to b, the second the way back, so the second must
    // undo the first: 0.5 gives 0.25, and 0.81 comes back as 0.9. A pair that did not match would
    // leave the two ends disagreeing.
    shaped.SetResponseFunctions(TParamFunction<L::Square>::GetInstance(),
                                TParamFunction<L::SquareRoot>::GetInstance());
    shaped.SetEnabled(true);
    EXPECT_FLOAT_EQ(0.25f, b.GetValue());
    b.SetValue(0.81f);
    EXPECT_FLOAT_EQ(0.9f, a.GetValue());
    a.SetValue(0.3f);
    EXPECT_FLOAT_EQ(0.09f, b.GetValue());
}

TEST(CParamConnectionTest, ConstraintCorrectsTheFirstWhenTheSecondClamps)
{
    for (bool constraint : {true, false})
    {
        CCountedParam first(0.0f, 10.0f, 0.0f);
        CCountedParam second(0.0f, 3.0f, 0.0f);
        CParamConnection connection(&first, &second);
        // The second end can hold no more than 3. With the constraint the clamped 3 is carried
        // back into the first; without it the ends stay apart at 5 and 3.
        connection.SetConstraint(constraint);
        connection.SetEnabled(true);
        first.SetValue(5.0f);
        EXPECT_FLOAT_EQ(3.0f, second.GetValue());
        EXPECT_FLOAT_EQ(constraint ? 3.0f : 5.0f, first.GetValue()) << constraint;
    }

    CCountedParam continuous(0.0f, 1.0f, 0.0f);
    CWholeParam whole(0.0f, 10.0f, 0.0f);
    CParamConnection quantised(&continuous, &whole);
    quantised.SetNormalized(true);
    quantised.SetConstraint(true);
    quantised.SetEnabled(true);
    // Enabling may write by itself, so the counters start again here and cover just the one change
    // below.
    continuous.writes = 0;
    whole.writes = 0;
    // 0.33 maps to 3.3, the target keeps 3, and the constraint brings 3 back as 0.3. Each
    // correction is itself a change that could start another, so the bound on writes shows that
    // the exchange comes to rest.
    continuous.SetValue(0.33f);
    EXPECT_EQ(3.0f, whole.GetValue());
    EXPECT_FLOAT_EQ(0.3f, continuous.GetValue());
    EXPECT_LE(continuous.writes + whole.writes, 6) << "settles in a few writes";
}

TEST(CParamConnectionTest, RelativeModeEnablingAndHold)
{
    CCountedParam first(0.0f, 10.0f, 1.0f);
    CCountedParam second(0.0f, 100.0f, 10.0f);
    CParamConnection connection;
    // Mode and enabling come before the ends are bound. In relative mode binding records the
    // values and writes nothing, so 1 and 10 stay as they are.
    connection.SetDiffMode(true);
    connection.SetEnabled(true);
    connection.SetFirst(&first);
    connection.SetSecond(&second);
    EXPECT_FLOAT_EQ(10.0f, second.GetValue());
    // The first moves by 3, so the second goes from 10 to 13. The write to the second does not
    // come back and move the first again.
    first.SetValue(4.0f);
    EXPECT_FLOAT_EQ(13.0f, second.GetValue());
    EXPECT_FLOAT_EQ(4.0f, first.GetValue());

    connection.SetDiffMode(false);
    EXPECT_FLOAT_EQ(4.0f, second.GetValue()) << "absolute mode writes map(first) at once";

    // Holding stops both directions, so the ends drift to 6 and 50. Once the hold is off, enabling
    // again settles the conflict in favour of the first end, and the 50 is replaced by 6.
    connection.SetHold(true);
    first.SetValue(6.0f);
    second.SetValue(50.0f);
    EXPECT_FLOAT_EQ(6.0f, first.GetValue());
    EXPECT_FLOAT_EQ(50.0f, second.GetValue());
    connection.SetHold(false);
    connection.SetEnabled(false);
    connection.SetEnabled(true);
    EXPECT_FLOAT_EQ(6.0f, second.GetValue());

    CCountingListener begun;
    CSubscription subscription(first.GetBeginChangeNotifier(), begun);
    // Gestures also run backwards through a connection: beginning on the second end opens one on
    // the first.
    second.BeginChange();
    EXPECT_EQ(1, begun.count);
    EXPECT_TRUE(first.IsChanging());
    second.EndChange();
    EXPECT_FALSE(first.IsChanging());
}

TEST(CCurveLinkTest, FollowsTheSourceFunctionAndItsGestures)
{
    CCurve source;
    CCurve target;
    CConstantParamFunction two(2.0f);
    source.SetValue(&two);
    CCurveLink link;
    link.SetTriggerOnModify(true);
    link.SetEnabled(true);
    link.SetSource(&source);
    link.SetTarget(&target);
    // The target still gives its own 0.5 at 0.5, not the source's 2, because neither enabling nor
    // binding counts as a modification.
    EXPECT_FLOAT_EQ(0.5f, target.GetValue()->GetValue(0.5f)) << "trigger on modify writes nothing";
    CConstantParamFunction three(3.0f);
    source.SetValue(&three);
    EXPECT_FLOAT_EQ(3.0f, target.GetValue()->GetValue(0.5f));
    // The values agree but the function objects differ: the target does not share the pointer that
    // the source holds.
    EXPECT_NE(source.GetValue(), target.GetValue());
    source.BeginChange();
    EXPECT_TRUE(target.IsChanging());
    source.EndChange();
    EXPECT_FALSE(target.IsChanging());

    link.SetEnabled(false);
    source.SetValue(&two);
    EXPECT_FLOAT_EQ(3.0f, target.GetValue()->GetValue(0.5f));
    // With trigger on modify off, enabling copies the source's present function, which was changed
    // to 2 while the link was disabled.
    link.SetTriggerOnModify(false);
    link.SetEnabled(true);
    EXPECT_FLOAT_EQ(2.0f, target.GetValue()->GetValue(0.5f));
}

TEST(CSurfaceValueParamTest, EvaluatesTheSurfaceAndMergesGestures)
{
    CSurface fallbackSurface;
    fallbackSurface.GetSurfaceInfo().GetZAxis().SetName("?");
    CParameter fallback;
    CSurface surface;
    T2ParamsFunction<L::Sum> sum;
    surface.SetValue(&sum);
    CCountedParam x(0.0f, 10.0f, 2.0f);
    CCountedParam y(0.0f, 10.0f, 3.0f);
    CSurfaceValueParam value(&fallbackSurface, &fallback, &fallback);
    EXPECT_EQ(0.0f, value.GetValue());
    EXPECT_STREQ("?", value.GetInfo()->GetName());

    CCountingListener changed;
    CCountingListener begun;
    CCountingListener ended;
    // The listeners are attached before the inputs are bound, so that a notification sent by the
    // binding itself would be counted.
    CSubscription changeSubscription(value.GetChangeNotifier(), changed);
    CSubscription beginSubscription(value.GetBeginChangeNotifier(), begun);
    CSubscription endSubscription(value.GetEndChangeNotifier(), ended);
    value.SetSurface(&surface);
    value.SetXParam(&x);
    value.SetYParam(&y);
    EXPECT_EQ(0, changed.count) << "binding notifies nothing";
    EXPECT_FLOAT_EQ(5.0f, value.GetValue());
    x.SetValue(4.0f);
    EXPECT_EQ(1, changed.count);
    EXPECT_FLOAT_EQ(7.0f, value.GetValue());
    // The fallback was both the x and the y input at first. A count that stays at 1 shows that
    // rebinding removed both subscriptions.
    fallback.SetValue(1.0f);
    EXPECT_EQ(1, changed.count) << "the old inputs were left";

    x.BeginChange();
    y.BeginChange();
    // Gestures of the inputs are merged: the first one to begin is announced, the second is not,
    // and the end is announced only when the last running one ends.
    EXPECT_EQ(1, begun.count);
    x.EndChange();
    EXPECT_EQ(0, ended.count);
    EXPECT_TRUE(value.IsChanging());
    y.EndChange();
    EXPECT_EQ(1, ended.count);
    EXPECT_FALSE(value.IsChanging());

    // An end with no gesture running is ignored. Two begins on the same input count as one
    // gesture, so a single end is enough to close it.
    surface.EndChange();
    surface.BeginChange();
    surface.BeginChange();
    EXPECT_EQ(2, begun.count);
    surface.EndChange();
    EXPECT_EQ(2, ended.count);

    // One parameter now feeds both inputs, so 5 gives 5 + 5 = 10. Replacing it as x must not drop
    // the subscription it still needs as y, and one change must notify just once.
    value.SetYParam(&x);
    x.SetValue(5.0f);
    EXPECT_FLOAT_EQ(10.0f, value.GetValue());
    value.SetXParam(&y);
    const int before = changed.count;
    x.SetValue(6.0f);
    EXPECT_EQ(before + 1, changed.count) << "x kept its subscription as the y input";
}

TEST(CSurfaceValueParamTest, RebindingAnInputMidGestureEndsThatInputsGesture)
{
    enum EInput
    {
        Surface,
        X,
        Y
    };
    // Each row: the inputs whose gestures are running, the input rebound, the gesture events heard after
    // the rebinding, and whether the parameter still changes.
    const struct
    {
        // A gesture must not outlive its input: if the rebound input was the last one running, the
        // end is announced at once. With X and Y both running, rebinding X leaves Y's gesture
        // open, so only "[" is heard.
        std::vector<EInput> running;
        EInput rebound;
        const char* events;
        bool changing;
    } table[] = {
        {{Surface}, Surface, "[]", false},
        {{X}, X, "[]", false},
        {{Y}, Y, "[]", false},
        {{X, Y}, X, "[", true},
        {{}, Y, "", false},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(testing::Message() << "rebound input " << row.rebound);
        CSurface surface;
        CSurface otherSurface;
        CParameter x;
        CParameter y;
        CParameter other;
        CSurfaceValueParam value(&surface, &x, &y);
        std::string events;
        CCountingListener begun(&events, "[");
        CCountingListener ended(&events, "]");
        CSubscription beginSubscription(value.GetBeginChangeNotifier(), begun);
        CSubscription endSubscription(value.GetEndChangeNotifier(), ended);
        // The gestures are started before the rebinding, so the table's events include the opening
        // "[" of the merged gesture.
        for (EInput input : row.running)
        {
            if (input == Surface)
                surface.BeginChange();
            else
                (input == X ? x : y).BeginChange();
        }
        if (row.rebound == Surface)
            value.SetSurface(&otherSurface);
        else if (row.rebound == X)
            value.SetXParam(&other);
        else
            value.SetYParam(&other);
        EXPECT_EQ(row.events, events);
        EXPECT_EQ(row.changing, value.IsChanging());

        // The old input's own end no longer reaches the parameter; the others' still do.
        surface.EndChange();
        x.EndChange();
        y.EndChange();
        EXPECT_FALSE(value.IsChanging());
        // A row that was still changing gets its "]" from the remaining input here. The other rows
        // must hear nothing more, or the end would have been told twice.
        EXPECT_EQ(std::string(row.events) + (row.changing ? "]" : ""), events);
    }
}
