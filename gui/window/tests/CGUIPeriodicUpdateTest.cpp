#include "ToolkitTestSupport.h"

#include "core/IListener.h"
#include "core/INotifier.h"
#include "gui/window/CGUIPeriodicUpdate.h"
#include "plugin/CMIDICCEvent.h"

#include <thread>

namespace
{

class CCountingListener : public IListener
{
public:
    explicit CCountingListener(IMIDICCEvent* event) : m_event(event) {}
    void OnNotify() override
    {
        ++count;
        lastValue = m_event->GetValue();
    }
    int count = 0;
    int32_t lastValue = -1;

private:
    IMIDICCEvent* m_event;
};

class CGUIPeriodicUpdateTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        CreateChild(m_window, 0, 0, 10, 10);
    }

    CTestWindow m_window;
    CMIDICCEvent m_event;
};

TEST_F(CGUIPeriodicUpdateTest, TenChangesFromAnotherThreadGiveOneNotificationAtTheNextTick)
{
    CGUIPeriodicUpdate update(&m_event, m_window.GetTimers());
    CCountingListener listener(&update);
    update.GetChangeNotifier()->AddListener(&listener);

    headless::AdvanceTime(10);
    std::thread audio(
        [this]
        {
            for (int32_t value = 1; value <= 10; ++value)
            {
                m_event.SetValue(value);
            }
        });
    audio.join();
    EXPECT_EQ(listener.count, 0);
    headless::AdvanceTime(40);
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(listener.lastValue, 10);
    headless::AdvanceTime(500);
    EXPECT_EQ(listener.count, 1);

    // A change after the flag was taken is seen at the following tick.
    m_event.SetChannel(3);
    headless::AdvanceTime(50);
    EXPECT_EQ(listener.count, 2);
    EXPECT_EQ(update.GetChannel(), 3);
    update.GetChangeNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIPeriodicUpdateTest, WithoutChangesNoTickNotifiesAndAnotherPeriodTicksAtItsOwnRate)
{
    CGUIPeriodicUpdate update(&m_event, m_window.GetTimers());
    CCountingListener listener(&update);
    update.GetChangeNotifier()->AddListener(&listener);
    headless::AdvanceTime(1000);
    EXPECT_EQ(listener.count, 0);

    update.SetPeriod(200);
    m_event.SetNumber(7);
    headless::AdvanceTime(150);
    EXPECT_EQ(listener.count, 0);
    headless::AdvanceTime(50);
    EXPECT_EQ(listener.count, 1);
    update.GetChangeNotifier()->RemoveListener(&listener);
}

TEST_F(CGUIPeriodicUpdateTest, ChangesRacingTheTicksAreNeverLost)
{
    CGUIPeriodicUpdate update(&m_event, m_window.GetTimers());
    CCountingListener listener(&update);
    update.GetChangeNotifier()->AddListener(&listener);
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            for (int32_t value = 1; value <= 2000; ++value)
            {
                m_event.SetValue(value % 128);
            }
            done = true;
        });
    while (!done)
    {
        headless::AdvanceTime(50);
    }
    audio.join();
    headless::AdvanceTime(50);
    int count = listener.count;
    EXPECT_GE(count, 1);
    EXPECT_EQ(listener.lastValue, 2000 % 128);
    headless::AdvanceTime(200);
    EXPECT_EQ(listener.count, count);
    update.GetChangeNotifier()->RemoveListener(&listener);
}

} // namespace
