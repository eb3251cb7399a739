/*
 * Tests a curve that records a parameter over time and a surface that records a curve over time,
 * using a clock and a timer driven by hand. Each tick first moves the virtual clock and then
 * notifies the recorders, which sample their source and add a point to their history. Time on the
 * x axis runs from minus the window's length up to 0, which is now. The number of points is the
 * window divided by the period, within limits. A recorder may stop asking for ticks when its
 * window no longer changes.
 */
#include "params/CCurveFromParamOverTime.h"
#include "params/CSurfaceFromCurveOverTime.h"

#include "core/CClock.h"
#include "core/CTimerDemand.h"
#include "core/CVirtualClock.h"
#include "core/IListener.h"
#include "core/ITimerSource.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurve.h"
#include "params/CParameter.h"
#include "params/tests/CountingListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A timer service that ticks when the test says so, moving the virtual clock by each client's period. */
class CManualTimer : public ITimerSource
{
public:
    void AddTimer(int32_t periodMs, IListener* listener) override
    {
        m_clients.push_back({listener, periodMs, nullptr});
    }
    void AddDemandTimer(int32_t periodMs, IListener* listener, CTimerDemand* demand) override
    {
        m_clients.push_back({listener, periodMs, demand});
    }
    void RemoveTimer(IListener*& listener, bool deleteIt) override
    {
        // Removes the first entry for this listener; one that is not in the list changes nothing.
        // The loop stops right after the erase because the iterator is no longer valid.
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it)
        {
            if (it->listener == listener)
            {
                m_clients.erase(it);
                break;
            }
        }
        if (deleteIt)
        {
            delete listener;
        }
    }

    int32_t GetCount() const { return static_cast<int32_t>(m_clients.size()); }
    int32_t GetPeriod(int32_t i) const { return m_clients[static_cast<size_t>(i)].period; }
    /** Advances the clock by the first client's period and ticks every client (with a demand: requested). */
    void Tick(CVirtualClock& clock)
    {
        // The clock moves before anyone is notified, so a sample taken in the callback carries the
        // new time. At least one client must be registered, since front() is read.
        clock.Advance(m_clients.front().period);
        // Walks a copy, because a listener may add or remove timers while it is notified, which
        // would invalidate iterators into the list itself.
        const std::vector<Client> clients(m_clients);
        for (const Client& client : clients)
        {
            // A client without a demand is ticked each time. One with a demand is ticked only if
            // it asked, which lets a test see a recorder fall asleep.
            if (client.demand == nullptr || client.demand->Take())
            {
                client.listener->OnNotify();
            }
        }
    }

private:
    struct Client
    {
        IListener* listener;
        int32_t period;
        CTimerDemand* demand;
    };
    std::vector<Client> m_clients;
};

class OverTimeTest : public ::testing::Test
{
protected:
    void SetUp() override { CClock::Set(&m_clock); }
    // Takes the global clock away again before the fixture and its m_clock are destroyed, so that
    // no pointer to it is left behind.
    void TearDown() override { CClock::Set(nullptr); }

    CVirtualClock m_clock{123456789};
    CManualTimer m_timer;
};
} // namespace

TEST_F(OverTimeTest, NewCurveShowsTenSecondsOfTimeAtFiftyMilliseconds)
{
    CParameter level;
    level.GetModifiableInfo().SetName("Level");
    level.GetModifiableInfo().SetMax(10.0f);
    level.GetModifiableInfo().SetDefault(4.0f);
    CCurveFromParamOverTime curve(&level, &m_timer);
    // The axis is fetched once and read again after the duration changes, so the curve must update
    // this same object and not replace it.
    const IParamInfo* x = curve.GetInfo()->GetXInfo();
    EXPECT_STREQ("time", x->GetName());
    EXPECT_STREQ("s", x->GetUnit());
    EXPECT_EQ(ParamTypeReal, x->GetType());
    EXPECT_FLOAT_EQ(-10.0f, x->GetMin());
    EXPECT_EQ(0.0f, x->GetMax());
    EXPECT_STREQ("Level", curve.GetInfo()->GetYInfo()->GetName());
    EXPECT_EQ(50, curve.GetRefreshTime());
    // 10 seconds at 50 ms make 200 points; the history's capacity is larger, 256.
    EXPECT_EQ(200, curve.GetPointsCount());
    EXPECT_EQ(256, curve.GetHistory().GetCapacity());
    ASSERT_EQ(1, m_timer.GetCount());
    EXPECT_EQ(50, m_timer.GetPeriod(0));
    EXPECT_EQ(4.0f, curve.GetValue()->GetValue(-1.0f)) << "the default before the first sample";

    CCountingListener axisHeard;
    CSubscription subscription(curve.GetInfo()->GetChangeNotifier(), axisHeard);
    curve.SetDuration(2000.0f);
    EXPECT_EQ(40, curve.GetPointsCount());
    EXPECT_FLOAT_EQ(-2.0f, x->GetMin());
    EXPECT_EQ(1, axisHeard.count);

    // A period of 0 is raised to 1 ms, so 2000 ms now take 2000 points. The timer must still hold
    // one client: a new period replaces the old registration and does not add a second.
    curve.SetRefreshTime(0);
    EXPECT_EQ(1, curve.GetRefreshTime());
    EXPECT_EQ(2000, curve.GetPointsCount());
    EXPECT_EQ(1, m_timer.GetCount());
}

TEST_F(OverTimeTest, TicksRecordTheParameterAndPausedTicksAddNothing)
{
    CParameter level;
    level.GetModifiableInfo().SetMax(10.0f);
    CCurveFromParamOverTime curve(&level, &m_timer);
    CCountingListener heard;
    CSubscription subscription(curve.GetChangeNotifier(), heard);
    // Leaves the samples 1, 2 and 3, spaced 50 ms apart, with the newest at time 0. At -0.025 the
    // curve is halfway between the last two, so it gives 2.5.
    for (int i = 1; i <= 3; ++i)
    {
        level.SetValue(static_cast<float>(i));
        m_timer.Tick(m_clock);
    }
    EXPECT_EQ(3, heard.count);
    EXPECT_EQ(3, curve.GetHistory().GetPointsCount());
    EXPECT_FLOAT_EQ(3.0f, curve.GetValue()->GetValue(0.0f));
    EXPECT_FLOAT_EQ(2.5f, curve.GetValue()->GetValue(-0.025f));

    // Paused ticks neither store a point nor notify. After resuming, one tick stores one point
    // with the current 9, and the ticks missed in between are not filled in.
    curve.SetPaused(true);
    EXPECT_TRUE(curve.IsPaused());
    level.SetValue(9.0f);
    m_timer.Tick(m_clock);
    m_timer.Tick(m_clock);
    EXPECT_EQ(3, heard.count);
    EXPECT_EQ(3, curve.GetHistory().GetPointsCount());

    curve.SetPaused(false);
    m_timer.Tick(m_clock);
    EXPECT_EQ(4, curve.GetHistory().GetPointsCount());
    EXPECT_FLOAT_EQ(9.0f, curve.GetValue()->GetValue(0.0f));
}

TEST_F(OverTimeTest, HostileDurationsAndPeriodsAreClampedBeforeSizing)
{
    CParameter level;
    CCurveFromParamOverTime curve(&level, &m_timer);
    const float hostile[] = {-1.0f, -4294967296.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (float ms : hostile)
    {
        // The duration is limited before it becomes a number of points, since a negative, huge or
        // NaN value would otherwise reach the sizing of the history. The comparisons below also
        // fail for a NaN axis minimum.
        curve.SetDuration(ms);
        EXPECT_LE(curve.GetHistory().GetCapacity(), CSweptTimeline::kMaxCapacity) << ms;
        // The longest window is one hour; the extra 0.01 allows for float rounding.
        EXPECT_GE(curve.GetInfo()->GetXInfo()->GetMin(), -3600.01f) << ms;
        EXPECT_LE(curve.GetInfo()->GetXInfo()->GetMin(), 0.0f) << ms;
    }
    curve.SetDuration(1000.0f);
    curve.SetRefreshTime(-5);
    EXPECT_EQ(1, curve.GetRefreshTime());
    curve.SetRefreshTime(2147483647);
    EXPECT_EQ(CCurveFromParamOverTime::kMaxRefreshMs, curve.GetRefreshTime());
    EXPECT_EQ(1, m_timer.GetCount());
}

TEST_F(OverTimeTest, SurfaceRecordsTheCurveAndDescribesTimeAgainstItsAxes)
{
    CCurve spectrum;
    spectrum.GetCurveInfo().GetXAxis().SetName("Frequency");
    spectrum.GetCurveInfo().GetYAxis().SetName("Level");
    spectrum.GetCurveInfo().GetYAxis().SetDefault(-3.0f);
    CSurfaceFromCurveOverTime surface(&spectrum, &m_timer);
    EXPECT_EQ(100, surface.GetRefreshTime());
    EXPECT_EQ(100, surface.GetPointsCount());
    // Time takes the x axis, so the curve's own axes move up by one: its x becomes the surface's
    // y, and its y becomes the surface's z.
    EXPECT_STREQ("time", surface.GetInfo()->GetXInfo()->GetName());
    EXPECT_STREQ("Frequency", surface.GetInfo()->GetYInfo()->GetName());
    EXPECT_STREQ("Level", surface.GetInfo()->GetZInfo()->GetName());
    EXPECT_EQ(-3.0f, surface.GetValue()->GetValue(-1.0f, 0.5f));

    CCountingListener heard;
    CSubscription subscription(surface.GetChangeNotifier(), heard);
    CConstantParamFunction one(1.0f);
    spectrum.SetValue(&one);
    m_timer.Tick(m_clock);
    CConstantParamFunction three(3.0f);
    spectrum.SetValue(&three);
    m_timer.Tick(m_clock);
    EXPECT_EQ(2, heard.count);
    EXPECT_FLOAT_EQ(3.0f, surface.GetValue()->GetValue(0.0f, 0.2f));
    // The two recorded curves, 1 and 3, are 100 ms apart, so 50 ms back lies halfway between them
    // and gives 2.
    EXPECT_FLOAT_EQ(2.0f, surface.GetValue()->GetValue(-0.05f, 0.2f));

    surface.SetDuration(2000.0f);
    EXPECT_EQ(3, heard.count);
    EXPECT_EQ(20, surface.GetPointsCount());

    // With no curve, a tick must still be harmless, and the surface no longer shows the default of
    // -3 taken from the old curve.
    surface.SetCurve(nullptr);
    m_timer.Tick(m_clock);
    EXPECT_EQ(0.0f, surface.GetValue()->GetValue(-1.0f, 0.5f));
}

TEST_F(OverTimeTest, ASurfaceCutsItsWindowWhenTheRecordedCurveGrowsPastItsMemoryBudget)
{
    CParameter level;
    CCurveFromParamOverTime history(&level, &m_timer);
    // One hour at 1000 ms makes each recorded copy of this curve 3600 points long, which fits the
    // surface's full window of 100 copies.
    history.SetDuration(3600000.0f);
    history.SetRefreshTime(1000);
    CSurfaceFromCurveOverTime surface(&history, &m_timer);
    EXPECT_EQ(CSurfaceFromCurveOverTime::EBudget::Within, surface.GetBudget());
    EXPECT_EQ(100, surface.GetPointsCount());
    for (int i = 0; i < 3; ++i)
        m_timer.Tick(m_clock);
    EXPECT_EQ(3, surface.GetHistory().GetPointsCount());

    // A control on the curve's period makes each copy hold a million points: the next copy would not fit.
    history.SetRefreshTime(1);
    m_timer.Tick(m_clock);
    EXPECT_EQ(CSurfaceFromCurveOverTime::EBudget::Cut, surface.GetBudget());
    EXPECT_EQ(4, surface.GetPointsCount());
    // More ticks than the cut window has room for: the history stays at 4 copies, so old ones are
    // dropped as new ones arrive.
    for (int i = 0; i < 5; ++i)
        m_timer.Tick(m_clock);
    EXPECT_EQ(4, surface.GetHistory().GetPointsCount());
    EXPECT_LE(surface.GetMemorySize(), CSurfaceFromCurveOverTime::kMemoryBudget);

    // A shorter window of the curve lets the surface keep its whole window again once it is set anew.
    history.SetRefreshTime(1000);
    surface.SetCurve(&history);
    EXPECT_EQ(CSurfaceFromCurveOverTime::EBudget::Within, surface.GetBudget());
    EXPECT_EQ(100, surface.GetPointsCount());
}

TEST_F(OverTimeTest, ASteadyWindowTellsNobodyAndSleepsUntilTheValueChangesWhereTheCurveSteps)
{
    CParameter level;
    level.GetModifiableInfo().SetMax(10.0f);
    CCurveFromParamOverTime curve(&level, &m_timer);
    curve.SetDuration(500.0f);
    // 500 ms at 50 ms per point; the counts of ticks further down depend on this window of 10.
    ASSERT_EQ(10, curve.GetPointsCount());
    CCountingListener heard;
    CSubscription subscription(curve.GetChangeNotifier(), heard);
    // At its default all along, as the window was: nothing to show, and no tick asks for another.
    for (int i = 0; i < 3; ++i)
    {
        m_timer.Tick(m_clock);
    }
    // The window showed the default before the first tick and still does after it, so there was no
    // visible change to announce.
    EXPECT_EQ(0, heard.count);
    EXPECT_EQ(1, curve.GetHistory().GetPointsCount()) << "one tick, then asleep";

    // A level that moves is told at every tick until the window holds nothing else; then it sleeps.
    level.SetValue(4.0f);
    for (int i = 0; i < 30; ++i)
    {
        m_timer.Tick(m_clock);
    }
    EXPECT_EQ(13, heard.count) << "the ticks until the window of 10 points (and the one beyond it) hold 4";
    EXPECT_FLOAT_EQ(4.0f, curve.GetValue()->GetValue(-0.45f));

    // Woken by a change after a long sleep, it steps: the old value up to a period before the change.
    for (int i = 0; i < 40; ++i)
    {
        m_clock.Advance(50);
    }
    level.SetValue(8.0f);
    m_timer.Tick(m_clock);
    EXPECT_EQ(14, heard.count);
    EXPECT_FLOAT_EQ(8.0f, curve.GetValue()->GetValue(0.0f));
    // One period before the change the old 4 must still show. Joining the last stored point
    // straight to the new 8 would draw a slope across the two seconds of sleep.
    EXPECT_FLOAT_EQ(4.0f, curve.GetValue()->GetValue(-0.05f));
    EXPECT_FLOAT_EQ(4.0f, curve.GetValue()->GetValue(-0.3f)) << "no ramp across the sleep";
}
