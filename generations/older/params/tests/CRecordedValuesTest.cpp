/*
 * Tests the sample history on its own and then the recorder that feeds it from a timer. The
 * history tests pass times in directly, so boundaries, refusals and search costs are exact. The
 * recorder tests replace both sources of time: a virtual clock says what time a sample gets, and a
 * hand-driven timer says when one is taken, so a tick without a clock advance can be staged.
 * Counting listeners tell a change that was notified from one that was silently refused or had no
 * effect.
 */
#include "generations/older/params/CRecordedValues.h"
#include "generations/older/params/CCurveFromParamOverTime.h"

#include "core/CClock.h"
#include "core/CVirtualClock.h"
#include "core/IListener.h"
#include "core/ITimerSource.h"
#include "params/CParameter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
// Lives on the stack in the tests, so it must be removed from a notifier that outlives it or is
// still in use.
class CCounter : public IListener
{
public:
    void OnNotify() override { ++count; }
    int count = 0;
};

/** A timer service whose clients tick when the test says so. */
class CManualTimer : public ITimerSource
{
public:
    void AddTimer(int32_t periodMs, IListener* listener) override { clients.push_back({listener, periodMs}); }
    // The listener comes by reference: deleting it also nulls the caller's own pointer, so the
    // recorder cannot remove the same callback twice.
    void RemoveTimer(IListener*& listener, bool deleteIt) override
    {
        for (auto it = clients.begin(); it != clients.end(); ++it)
        {
            if (it->listener == listener)
            {
                clients.erase(it);
                break;
            }
        }
        if (deleteIt)
        {
            delete listener;
            listener = nullptr;
        }
    }
    void Tick()
    {
        // Iterates over a copy, so a callback that adds or removes timers does not invalidate the
        // loop.
        for (const Client& client : std::vector<Client>(clients))
        {
            client.listener->OnNotify();
        }
    }

    struct Client
    {
        IListener* listener;
        int32_t period;
    };
    std::vector<Client> clients;
};
} // namespace

// Samples in clock milliseconds; x in seconds after the newest one.
TEST(OlderRecordedValuesTest, ValuesInterpolateInTimeAndHoldAtTheEnds)
{
    older::CRecordedValues history;
    history.SetDefaultValue(-1.0f);
    EXPECT_EQ(-1.0f, history.GetValue(-1.0f)) << "the default while empty";
    ASSERT_TRUE(history.SetDuration(5000));
    CCounter heard;
    history.GetChangeNotifier()->AddListener(&heard);
    // A young clock: 100 ms after its start, well within the duration.
    EXPECT_TRUE(history.AddSample(100, 2.0f));
    // A refused sample must not notify either; the count of 3 below covers the three accepted ones
    // only.
    EXPECT_FALSE(history.AddSample(100, 9.0f)) << "equal times: the second is refused";
    EXPECT_FALSE(history.AddSample(40, 9.0f));
    EXPECT_TRUE(history.AddSample(1100, 4.0f));
    EXPECT_TRUE(history.AddSample(2100, 0.0f));
    EXPECT_EQ(3, history.GetSampleCount());
    EXPECT_EQ(3, heard.count);

    EXPECT_EQ(0.0f, history.GetValue(0.0f));
    EXPECT_EQ(0.0f, history.GetValue(2.0f));
    // Half a second back is 1600 ms, midway between 4 at 1100 and 0 at 2100.
    EXPECT_FLOAT_EQ(2.0f, history.GetValue(-0.5f));
    EXPECT_FLOAT_EQ(3.0f, history.GetValue(-1.5f));
    EXPECT_EQ(2.0f, history.GetValue(-2.0f));
    EXPECT_EQ(2.0f, history.GetValue(-4.0f)) << "below the oldest sample: the oldest value";
    EXPECT_EQ(0.0f, history.GetValue(std::numeric_limits<float>::quiet_NaN()));

    // Only what lies at or before the newest time minus the duration goes.
    EXPECT_TRUE(history.AddSample(5100, 8.0f));
    EXPECT_EQ(3, history.GetSampleCount());
    // The limit is now 2100, which drops the samples at 1100 and 2100 and leaves 5100 and 7100.
    EXPECT_TRUE(history.AddSample(7100, 8.0f));
    EXPECT_EQ(2, history.GetSampleCount());
    EXPECT_EQ(5100, history.GetOldestTime());

    // Cloned before the clear, so the later lookup proves that the samples were copied and not
    // shared.
    std::unique_ptr<IParamFunction> copy(history.Clone());
    history.Clear();
    EXPECT_EQ(-1.0f, history.GetValue(0.0f));
    EXPECT_FLOAT_EQ(8.0f, copy->GetValue(-1.0f)) << "a copy keeps its own samples";
    history.GetChangeNotifier()->RemoveListener(&heard);
}

TEST(OlderRecordedValuesTest, DurationsAreBoundedAndAShorterOneDropsWhatIsTooOld)
{
    older::CRecordedValues history;
    // Five samples within the default ten seconds, so none is dropped while filling.
    for (int64_t t = 0; t <= 4000; t += 1000)
    {
        history.AddSample(t, static_cast<float>(t));
    }
    CCounter heard;
    history.GetChangeNotifier()->AddListener(&heard);
    EXPECT_FALSE(history.SetDuration(0));
    EXPECT_FALSE(history.SetDuration(-5));
    EXPECT_EQ(10000, history.GetDuration());
    EXPECT_TRUE(history.SetDuration(10000));
    EXPECT_EQ(0, heard.count) << "the same duration";
    // The newest time is 4000, so the limit is 1500: the samples at 0 and 1000 go and three stay.
    EXPECT_TRUE(history.SetDuration(2500));
    EXPECT_EQ(1, heard.count);
    EXPECT_EQ(3, history.GetSampleCount());
    // Far beyond the longest duration: accepted and cut to an hour, not refused.
    EXPECT_TRUE(history.SetDuration(int64_t(1) << 40));
    EXPECT_EQ(older::CRecordedValues::kMaxDurationMs, history.GetDuration());
    history.GetChangeNotifier()->RemoveListener(&heard);
}

// Fed at 1 kHz for its whole duration (a skin's default and the longest), a history keeps its sample
// budget and still spans the duration; drawing a curve of 1000 pixels over it from left to right walks the
// samples once, and one lookup anywhere costs a logarithm of them.
TEST(OlderRecordedValuesTest, AFastFeedStaysWithinItsBudgetAndADrawingCostsOnePass)
{
    for (int64_t duration : {int64_t(5000), older::CRecordedValues::kMaxDurationMs})
    {
        older::CRecordedValues history;
        ASSERT_TRUE(history.SetDuration(duration));
        // About 58 days in milliseconds, more than a float can hold to the millisecond, so
        // absolute times kept as float would merge neighbouring samples.
        const int64_t start = 5000000000;
        for (int64_t t = start; t <= start + duration; ++t)
        {
            history.AddSample(t, static_cast<float>(t % 1000));
        }
        const int32_t count = history.GetSampleCount();
        EXPECT_LE(count, older::CRecordedValues::kMaxSamples) << duration;
        // For 5000 ms the spacing is 1 and every sample inside the window stays. For an hour it is
        // 28 ms, so about one in 28 is kept.
        EXPECT_GE(count, duration < older::CRecordedValues::kMaxSamples ? duration : duration / 28)
            << duration;
        // The oldest sample lies within 100 ms of the start, so the budget is met by spacing
        // samples out and not by cutting the window short.
        EXPECT_LT(history.GetOldestTime() - start, 100) << duration << ": the whole duration";

        const int pixels = 1000;
        const float seconds = static_cast<float>(duration) * 0.001f;
        const int64_t before = history.GetSearchSteps();
        for (int p = 0; p < pixels; ++p)
        {
            // Runs x from minus the duration up towards 0, the rising order in which each lookup
            // resumes where the last one ended.
            history.GetValue(seconds * (static_cast<float>(p) / pixels - 1.0f));
        }
        // At 5 s each pixel passes about five samples and compares one more to stop, hence the
        // count plus one per pixel.
        EXPECT_LE(history.GetSearchSteps() - before, count + pixels) << duration;

        const int64_t single = history.GetSearchSteps();
        // The middle lies before the last pixel drawn, so this lookup cannot resume and starts
        // from the oldest sample.
        history.GetValue(-seconds / 2);
        // 16 steps of walking, then at most 18 doubling probes and 18 halvings, enough for the
        // 2^17 samples a history can hold.
        EXPECT_LE(history.GetSearchSteps() - single, 16 + 2 * 18) << duration;
    }
}

// Installs the virtual clock as the process clock for each test and takes it out again before the
// member is destroyed.
class OlderCurveFromParamOverTimeTest : public ::testing::Test
{
protected:
    void SetUp() override { CClock::Set(&m_clock); }
    void TearDown() override { CClock::Set(nullptr); }

    CVirtualClock m_clock{1000};
    CManualTimer m_timer;
};

TEST_F(OlderCurveFromParamOverTimeTest, ConstructionDefaultsAndWhatASkinSets)
{
    CParameter level;
    level.GetModifiableInfo().SetName("Level");
    level.GetModifiableInfo().SetMax(10.0f);
    level.GetModifiableInfo().SetDefault(4.0f);
    // Held by pointer so that the test can destroy it while the timer is still there to be
    // inspected.
    auto curve = std::make_unique<older::CCurveFromParamOverTime>(&level, &m_timer);
    EXPECT_EQ(10000, curve->GetDuration());
    EXPECT_EQ(50, curve->GetRefreshTime());
    ASSERT_EQ(1u, m_timer.clients.size());
    EXPECT_EQ(50, m_timer.clients[0].period);
    // Kept across the SetDuration calls below: the axis is rewritten in place, so this pointer
    // must show the new minimum.
    const IParamInfo* x = curve->GetInfo()->GetXInfo();
    EXPECT_STREQ("time", x->GetName());
    EXPECT_STREQ("s", x->GetUnit());
    EXPECT_FLOAT_EQ(-10.0f, x->GetMin());
    EXPECT_EQ(0.0f, x->GetMax());
    EXPECT_STREQ("Level", curve->GetInfo()->GetYInfo()->GetName());
    EXPECT_EQ(4.0f, curve->GetValue()->GetValue(-1.0f)) << "the parameter's default before a sample";

    // A skin's defaults, and what it must not set.
    EXPECT_TRUE(curve->SetDuration(5000));
    EXPECT_TRUE(curve->SetRefreshTime(50));
    EXPECT_FALSE(curve->SetDuration(0));
    EXPECT_FALSE(curve->SetRefreshTime(0));
    EXPECT_FALSE(curve->SetRefreshTime(-20));
    EXPECT_FLOAT_EQ(-5.0f, x->GetMin());
    EXPECT_EQ(50, curve->GetRefreshTime());
    // The largest int32_t is accepted and cut to kMaxRefreshMs, unlike zero and negative periods,
    // which are refused.
    EXPECT_TRUE(curve->SetRefreshTime(2147483647));
    EXPECT_EQ(older::CCurveFromParamOverTime::kMaxRefreshMs, curve->GetRefreshTime());
    // Each accepted period swapped the callback for a new one; a second client here would mean the
    // old one was left behind.
    EXPECT_EQ(1u, m_timer.clients.size());
    curve.reset();
    EXPECT_TRUE(m_timer.clients.empty()) << "the recorder leaves its timer when it goes";
}

TEST_F(OlderCurveFromParamOverTimeTest, TicksRecordTheParameterAndANewOneStartsAfresh)
{
    CParameter level;
    level.GetModifiableInfo().SetMax(10.0f);
    older::CCurveFromParamOverTime curve(&level, &m_timer);
    CCounter heard;
    curve.GetChangeNotifier()->AddListener(&heard);
    for (int i = 1; i <= 3; ++i)
    {
        // The value is set before the tick, since the recorder reads it only then; the three
        // samples are 1, 2 and 3, 50 ms apart.
        level.SetValue(static_cast<float>(i));
        m_clock.Advance(50);
        m_timer.Tick();
    }
    // The clock has not moved, so the history refuses this sample while the curve still notifies.
    m_timer.Tick();
    EXPECT_EQ(4, heard.count) << "every tick, also one the history refused";
    EXPECT_EQ(3, curve.GetHistory().GetSampleCount());
    EXPECT_FLOAT_EQ(3.0f, curve.GetValue()->GetValue(0.0f));
    // 25 ms back is halfway between the samples 2 and 3.
    EXPECT_FLOAT_EQ(2.5f, curve.GetValue()->GetValue(-0.025f));

    CParameter other;
    other.GetModifiableInfo().SetName("Other");
    other.GetModifiableInfo().SetDefault(-2.0f);
    other.GetModifiableInfo().SetMin(-5.0f);
    CCounter historyHeard;
    // The curve hands out its history as a plain IParamFunction; the notifier belongs to the
    // observable interface. These listeners are separate from the curve's own.
    INotifier* historyNotifier =
        dynamic_cast<IObservableParamFunction*>(curve.GetValue())->GetChangeNotifier();
    historyNotifier->AddListener(&historyHeard);
    curve.SetParameter(&other);
    // Clearing the three samples notifies once; taking over the new default adds no second
    // notification.
    EXPECT_EQ(1, historyHeard.count);
    EXPECT_EQ(0, curve.GetHistory().GetSampleCount());
    EXPECT_EQ(-2.0f, curve.GetValue()->GetValue(0.0f));
    EXPECT_STREQ("Other", curve.GetInfo()->GetYInfo()->GetName());
    // Both counters are declared after the curve and are destroyed before it, so they leave its
    // lists first.
    historyNotifier->RemoveListener(&historyHeard);
    curve.GetChangeNotifier()->RemoveListener(&heard);
}
