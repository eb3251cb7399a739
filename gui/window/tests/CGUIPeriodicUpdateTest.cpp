/*
 * Checks that changes made on another thread reach a listener as at most one notification per
 * timer tick. A shared value triggers its listeners on the thread that writes it; the periodic
 * update listens there and passes the news on when the window's timers fire. Simulated time moves
 * when a test calls AdvanceTime, so the checks before a tick are exact. The listener reads the
 * value itself when notified, so it sees the latest one and not the one that caused the trigger.
 */
#include "ToolkitTestSupport.h"

#include "core/CLockedListenerList.h"
#include "core/IListener.h"
#include "core/INotifier.h"
#include "gui/window/CGUIPeriodicUpdate.h"

#include <atomic>
#include <thread>

namespace
{

/** A value written on another thread and notified there, as the last MIDI controller event is. */
class CSharedValue
{
public:
    int32_t GetValue() const { return m_value.load(); }
    void SetValue(int32_t value)
    {
        // The exchange stores before the trigger, so a listener that reads the value when notified
        // finds the new one. Writing the value already held triggers nothing.
        if (m_value.exchange(value) != value)
        {
            m_changes.Trigger();
        }
    }
    INotifier* GetChangeNotifier() { return &m_changes; }

private:
    std::atomic<int32_t> m_value{0};
    CLockedListenerList m_changes;
};

class CCountingListener : public IListener
{
public:
    explicit CCountingListener(const CSharedValue* value) : m_value(value) {}
    void OnNotify() override
    {
        ++count;
        lastValue = m_value->GetValue();
    }
    int count = 0;
    // No test writes -1, so it stands for "not notified yet", which the initial value 0 could not.
    int32_t lastValue = -1;

private:
    const CSharedValue* m_value;
};

class CGUIPeriodicUpdateTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Timers are accepted only once the native window exists, so it must be created before a
        // test builds its update.
        CreateChild(m_window, 0, 0, 10, 10);
    }

    CTestWindow m_window;
    CSharedValue m_source;
};

TEST_F(CGUIPeriodicUpdateTest, TenChangesFromAnotherThreadGiveOneNotificationAtTheNextTick)
{
    CGUIPeriodicUpdate update(m_source.GetChangeNotifier(), m_window.GetTimers());
    CCountingListener listener(&m_source);
    update.GetChangeNotifier()->AddListener(&listener);

    headless::AdvanceTime(10);
    std::thread audio(
        [this]
        {
            for (int32_t value = 1; value <= 10; ++value)
            {
                m_source.SetValue(value);
            }
        });
    audio.join();
    EXPECT_EQ(listener.count, 0);
    // The 10 ms before the writes and these 40 complete the first period of 50 ms.
    headless::AdvanceTime(40);
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(listener.lastValue, 10);
    headless::AdvanceTime(500);
    EXPECT_EQ(listener.count, 1);

    // A change after the flag was taken is seen at the following tick.
    m_source.SetValue(3);
    headless::AdvanceTime(50);
    EXPECT_EQ(listener.count, 2);
    EXPECT_EQ(listener.lastValue, 3);
    update.GetChangeNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIPeriodicUpdateTest, WithoutChangesNoTickNotifiesAndAnotherPeriodTicksAtItsOwnRate)
{
    CGUIPeriodicUpdate update(m_source.GetChangeNotifier(), m_window.GetTimers());
    CCountingListener listener(&m_source);
    update.GetChangeNotifier()->AddListener(&listener);
    headless::AdvanceTime(1000);
    EXPECT_EQ(listener.count, 0);

    update.SetPeriod(200);
    m_source.SetValue(7);
    // At the former rate three ticks would fall in these 150 ms. The change stays pending until
    // 150 + 50 = 200.
    headless::AdvanceTime(150);
    EXPECT_EQ(listener.count, 0);
    headless::AdvanceTime(50);
    EXPECT_EQ(listener.count, 1);
    update.GetChangeNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIPeriodicUpdateTest, ChangesRacingTheTicksAreNeverLost)
{
    CGUIPeriodicUpdate update(m_source.GetChangeNotifier(), m_window.GetTimers());
    CCountingListener listener(&m_source);
    update.GetChangeNotifier()->AddListener(&listener);
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            for (int32_t value = 1; value <= 2000; ++value)
            {
                // Neighbouring values differ even at the wrap from 127 to 0, so each write
                // triggers. The last one is 2000 - 15 * 128 = 80.
                m_source.SetValue(value % 128);
            }
            done = true;
        });
    while (!done)
    {
        headless::AdvanceTime(50);
    }
    audio.join();
    // A write may land after the last tick of the loop, so one more tick is needed to deliver it.
    headless::AdvanceTime(50);
    // How many ticks saw a change depends on thread scheduling. The test can only ask for at least
    // one, and for no more once the writer has ended.
    int count = listener.count;
    EXPECT_GE(count, 1);
    EXPECT_EQ(listener.lastValue, 2000 % 128);
    headless::AdvanceTime(200);
    EXPECT_EQ(listener.count, count);
    update.GetChangeNotifier()->RemoveListener(&listener);
}

} // namespace
