#include "core/CEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

TEST(CEventTest, AWaiterWokenByAnotherThreadMayDestroyTheEventAtOnce)
{
    // As a call-and-wait does with its completion event: the waiter frees the event as soon as its wait
    // returns, while the thread that set it may still be inside Set. Under the sanitizers a Set that touched
    // the event after waking the waiter would read freed memory.
    for (int round = 0; round < 500; ++round)
    {
        auto event = std::make_unique<CEvent>(CEvent::EReset::Auto);
        CEvent* shared = event.get();
        std::thread setter([shared] { shared->Set(); });
        EXPECT_TRUE(event->Wait(-1));
        event.reset();
        setter.join();
    }
}

TEST(CEventTest, AutoEventsResetOnTheWaitThatTakesThemAndManualOnesStay)
{
    CEvent automatic(CEvent::EReset::Auto);
    CEvent manual(CEvent::EReset::Manual);
    automatic.Set();
    manual.Set();
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.IsSet());
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));
    // A wake-up is no Set.
    automatic.Wake();
    EXPECT_FALSE(automatic.Wait(0));
}

} // namespace
