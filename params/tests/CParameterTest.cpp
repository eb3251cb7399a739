/*
 * Checks the values themselves: a number kept in a range, a curve and a surface holding a
 * function, and an action that runs a callback while enabled. Parameters clamp or replace what
 * they are given and notify in a fixed order, changed before set. Curves and surfaces store a
 * clone of the function passed in, so the caller keeps its own. Parameters, curves and surfaces
 * share the same gesture rule: begin and end do not nest. Listeners write letters into a common
 * string, which lets a test check the order of notifications and not just their number.
 */
#include "params/CParameter.h"
#include "params/CAction.h"
#include "params/CCurve.h"
#include "params/CParamInfo.h"
#include "params/CSurface.h"
#include "params/T2ParamsFunction.h"
#include "params/TParamFunction.h"
#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using L = CFunctionsLibrary;

/** Logs every notification of a parameter: C changed, S set, B begun, E ended. */
class CParameterLog
{
public:
    // All four listeners append to one string, so the order between different notifiers shows as
    // the order of letters.
    explicit CParameterLog(CParameter& parameter)
        : m_changed(&log, "C"), m_set(&log, "S"), m_begun(&log, "B"), m_ended(&log, "E"),
          m_changedSubscription(parameter.GetChangeNotifier(), m_changed),
          m_setSubscription(parameter.GetValueSetNotifier(), m_set),
          m_begunSubscription(parameter.GetBeginChangeNotifier(), m_begun),
          m_endedSubscription(parameter.GetEndChangeNotifier(), m_ended)
    {
    }

    // Empties the log as it returns it, so each check sees just what happened since the previous
    // one.
    std::string Take()
    {
        std::string taken;
        taken.swap(log);
        return taken;
    }

    // Declared before the listeners, which hold a pointer to it, so it is built first and
    // destroyed last.
    std::string log;

private:
    CCountingListener m_changed;
    CCountingListener m_set;
    CCountingListener m_begun;
    CCountingListener m_ended;
    // The subscriptions follow the listeners, so they are destroyed first, while the listeners
    // still exist.
    CSubscription m_changedSubscription;
    CSubscription m_setSubscription;
    CSubscription m_begunSubscription;
    CSubscription m_endedSubscription;
};

// The bounds are stored without a check, so a minimum above the maximum is possible; one test
// below uses that.
void SetRange(CParameter& parameter, float min, float max, float defaultValue = 0.0f)
{
    parameter.GetModifiableInfo().SetMin(min);
    parameter.GetModifiableInfo().SetMax(max);
    parameter.GetModifiableInfo().SetDefault(defaultValue);
}
} // namespace

TEST(CParameterTest, ClampsAndNotifiesChangedThenSet)
{
    CParameter parameter;
    SetRange(parameter, 0.0f, 10.0f);
    CParameterLog log(parameter);

    // 12 is stored as 10. Both notifications follow, changed first.
    parameter.SetValue(12.0f);
    EXPECT_EQ(10.0f, parameter.GetValue());
    EXPECT_EQ("CS", log.Take());
    // Equal to the stored value, so by default neither list is called.
    parameter.SetValue(10.0f);
    EXPECT_EQ("", log.Take());
    // 12 differs from the stored 10: it notifies again although the value stays.
    parameter.SetValue(12.0f);
    EXPECT_EQ(10.0f, parameter.GetValue());
    EXPECT_EQ("CS", log.Take());
    parameter.SetValue(-3.0f);
    EXPECT_EQ(0.0f, parameter.GetValue());
    EXPECT_EQ("CS", log.Take());
    parameter.SetValue(4.5f);
    EXPECT_EQ(4.5f, parameter.GetValue());
    EXPECT_EQ("CS", log.Take());
}

TEST(CParameterTest, EverySetNotifiesValueSetAlsoForAnEqualValue)
{
    CParameter parameter;
    SetRange(parameter, 0.0f, 1.0f);
    // In this mode the set list hears of an equal value too, while the changed list still stays
    // silent.
    parameter.SetValueSetNotification(CParameter::EValueSetNotification::EverySet);
    CParameterLog log(parameter);
    parameter.SetValue(0.5f);
    EXPECT_EQ("CS", log.Take());
    parameter.SetValue(0.5f);
    EXPECT_EQ("S", log.Take());
    // 1.5 differs: stored as 1, both lists hear of it.
    parameter.SetValue(1.5f);
    EXPECT_EQ(1.0f, parameter.GetValue());
    EXPECT_EQ("CS", log.Take());
}

TEST(CParameterTest, MinAboveMaxEndsAtMax)
{
    CParameter parameter;
    SetRange(parameter, 5.0f, 1.0f);
    // The minimum is applied first and the maximum last: 3 is raised to 5 and then cut to 1. The
    // opposite order would end at 5.
    parameter.SetValue(3.0f);
    EXPECT_EQ(1.0f, parameter.GetValue());
    parameter.SetValue(7.0f);
    EXPECT_EQ(1.0f, parameter.GetValue());
    // A fresh parameter has the range 0..0.
    CParameter fresh;
    fresh.SetValue(0.5f);
    EXPECT_EQ(0.0f, fresh.GetValue());
}

TEST(CParameterTest, NaNStandsForTheDefault)
{
    CParameter parameter;
    SetRange(parameter, -24.0f, 24.0f, 6.0f);
    parameter.SetValue(3.0f);
    CParameterLog log(parameter);
    // NaN is replaced by the default, 6, which differs from the stored 3 and so notifies.
    parameter.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(6.0f, parameter.GetValue());
    EXPECT_EQ("CS", log.Take());
    // The replacement happens before the comparison: 6 equals 6, so nothing is sent. NaN itself
    // compares unequal to everything and would notify on every call.
    parameter.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ("", log.Take());
}

TEST(CParameterTest, GesturesDoNotNest)
{
    CParameter parameter;
    SetRange(parameter, 0.0f, 1.0f);
    CParameterLog log(parameter);
    // An end without a begin is ignored and sends nothing.
    parameter.EndChange();
    EXPECT_EQ("", log.Take());
    parameter.BeginChange();
    EXPECT_TRUE(parameter.IsChanging());
    // The second begin is ignored and not counted, so a single end closes the gesture and the
    // later one has no effect. Hence one B and one E around the value change.
    parameter.BeginChange();
    parameter.SetValue(0.5f);
    parameter.EndChange();
    EXPECT_FALSE(parameter.IsChanging());
    parameter.EndChange();
    EXPECT_EQ("BCSE", log.Take());
}

TEST(CCurveTest, FreshCurveIsIdentityAndEverySetNotifies)
{
    CCurve curve;
    EXPECT_EQ(0.37f, curve.GetValue()->GetValue(0.37f));
    // The curve holds a clone of the shared identity: same class ID, different object. It can
    // therefore replace its function without touching the shared one.
    EXPECT_NE(TParamFunction<L::Identity>::GetInstance(), curve.GetValue());
    EXPECT_STREQ(TParamFunction<L::Identity>::CLASS_ID, curve.GetValue()->GetClassID());

    CCountingListener changed;
    CSubscription subscription(curve.GetChangeNotifier(), changed);
    TParamFunction<L::Square> square;
    // Stored as a clone, so the local object stays with the test.
    curve.SetValue(&square);
    EXPECT_EQ(1, changed.count);
    EXPECT_NE(&square, curve.GetValue());
    EXPECT_EQ(9.0f, curve.GetValue()->GetValue(3.0f));

    // Setting the function it already holds notifies again and leaves a clone in place.
    IParamFunction* held = curve.GetValue();
    // The function passed in is the one about to be replaced, so it has to be cloned before it is
    // deleted. Afterwards this pointer serves just for comparing addresses.
    curve.SetValue(held);
    EXPECT_EQ(2, changed.count);
    EXPECT_NE(held, curve.GetValue());
    EXPECT_EQ(9.0f, curve.GetValue()->GetValue(3.0f));
    // Null is ignored: no notification, and the curve keeps its function.
    curve.SetValue(nullptr);
    EXPECT_EQ(2, changed.count);
    EXPECT_EQ(9.0f, curve.GetValue()->GetValue(3.0f));
}

TEST(CCurveTest, GesturesFollowTheParameterRules)
{
    CCurve curve;
    std::string log;
    CCountingListener begun(&log, "B");
    CCountingListener ended(&log, "E");
    CSubscription beginSubscription(curve.GetBeginChangeNotifier(), begun);
    CSubscription endSubscription(curve.GetEndChangeNotifier(), ended);
    curve.EndChange();
    curve.BeginChange();
    EXPECT_TRUE(curve.IsChanging());
    curve.BeginChange();
    curve.EndChange();
    curve.EndChange();
    EXPECT_FALSE(curve.IsChanging());
    EXPECT_EQ("BE", log);

    CCountingListener described;
    CSubscription describedSubscription(curve.GetInfo()->GetChangeNotifier(), described);
    // An axis change is relayed to listeners of the curve's description.
    curve.GetCurveInfo().GetXAxis().SetMax(100.0f);
    EXPECT_EQ(1, described.count);
}

TEST(CSurfaceTest, FreshSurfaceAveragesAndSetsClone)
{
    CSurface surface;
    // The fresh surface averages its two arguments: (1 + 2) / 2 = 1.5.
    EXPECT_EQ(1.5f, surface.GetValue()->GetValue(1.0f, 2.0f));
    EXPECT_NE(T2ParamsFunction<L::Average>::GetInstance(), surface.GetValue());

    CCountingListener changed;
    CSubscription subscription(surface.GetChangeNotifier(), changed);
    T2ParamsFunction<L::Module> module;
    surface.SetValue(&module);
    EXPECT_EQ(1, changed.count);
    // The square root of 9 + 16 is 5, which shows that the new function is in use.
    EXPECT_EQ(5.0f, surface.GetValue()->GetValue(3.0f, 4.0f));
    // As with the curve, setting the held function notifies again and must clone it before letting
    // it go.
    surface.SetValue(surface.GetValue());
    EXPECT_EQ(2, changed.count);
    EXPECT_EQ(5.0f, surface.GetValue()->GetValue(3.0f, 4.0f));

    std::string log;
    CCountingListener begun(&log, "B");
    CCountingListener ended(&log, "E");
    CSubscription beginSubscription(surface.GetBeginChangeNotifier(), begun);
    CSubscription endSubscription(surface.GetEndChangeNotifier(), ended);
    surface.BeginChange();
    surface.BeginChange();
    EXPECT_TRUE(surface.IsChanging());
    surface.EndChange();
    surface.EndChange();
    EXPECT_EQ("BE", log);
}

namespace
{
// Counts its runs and returns a result the test can change, which separates a callback that failed
// from one that was not run.
class CCountingCommand : public IAction
{
public:
    bool Execute() override
    {
        ++runs;
        return result;
    }
    int runs = 0;
    bool result = true;
};
} // namespace

TEST(CActionTest, RunsItsCallbackOnlyWhileEnabled)
{
    CCountingCommand command;
    // The command is declared first and outlives the action that points to it.
    CAction action(&command);
    EXPECT_TRUE(action.GetValue());
    EXPECT_TRUE(action.Execute());
    // The action passes on the callback's own result, so false here still counts as a run.
    command.result = false;
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(2, command.runs);

    CCountingListener enabled;
    CSubscription subscription(action.GetChangeNotifier(), enabled);
    action.SetValue(false);
    // Already disabled, so this second call sends no notification.
    action.SetValue(false);
    EXPECT_EQ(1, enabled.count);
    // With the callback set to succeed again, the false below can come just from the action being
    // disabled; the run count stays at 2.
    command.result = true;
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(2, command.runs);
    action.SetValue(true);
    EXPECT_EQ(2, enabled.count);
    EXPECT_TRUE(action.Execute());

    CAction empty;
    // Without a callback there is nothing to run, and Execute reports false.
    EXPECT_FALSE(empty.Execute());
    EXPECT_STREQ("", empty.GetItem().GetName());
    empty.GetItem().SetName("Undo");
    EXPECT_STREQ("Undo", empty.GetItem().GetName());
}
