/*
 * Tests that a bound method or free function becomes a listener, and that such listeners fire from
 * a listener list, a timer source and the change notifiers of two property types. A bind call
 * makes the listener and subscribes it in one step, the test then triggers the source, and a
 * counter shows how often and through which target the call arrived. Listeners on a list or
 * notifier are detached through RemoveListener, while the timer test deletes its listener itself.
 */
#include "core/CBoolProperty.h"
#include "core/CListenerList.h"
#include "core/CStringProperty.h"
#include "core/TFunctionCallback.h"
#include "core/TMemberCallback.h"

#include <gtest/gtest.h>

namespace
{
class ICounter
{
public:
    virtual void Bump() = 0;
    virtual ~ICounter() = default;
};

// Comes first among the bases of CCounter and holds data of its own, so the ICounter part does not
// start at the address of the whole object.
class COther
{
public:
    virtual ~COther() = default;
    int unused = 0;
};

class CCounter : public COther, public ICounter
{
public:
    void Increment() { ++count; }
    void Bump() override { count += 10; }
    int count = 0;
};

void CountCallbackCall(void* user)
{
    ++*static_cast<int*>(user);
}

// Keeps only the last period and listener and never fires, so the test calls OnNotify by hand and
// deletes the listener.
class CFakeTimerSource
{
public:
    void AddTimer(int period, IListener* listener)
    {
        lastPeriod = period;
        lastListener = listener;
    }
    int lastPeriod = 0;
    IListener* lastListener = nullptr;
};
} // namespace

TEST(CallbackTest, MemberCallbackSubscribesAndCalls)
{
    CListenerList list;
    CCounter counter;
    IListener* callback = BindMemberCallback(&counter, &list, &CCounter::Increment);
    ASSERT_NE(nullptr, callback);
    list.Trigger();
    list.Trigger();
    EXPECT_EQ(2, counter.count);
    // RemoveListener also sets the caller's pointer to null, and the trigger after it must leave
    // the count at 2.
    list.RemoveListener(callback, true);
    EXPECT_EQ(nullptr, callback);
    list.Trigger();
    EXPECT_EQ(2, counter.count);
}

TEST(CallbackTest, NullTargetSubscribesNothing)
{
    CListenerList list;
    CCounter* none = nullptr;
    EXPECT_EQ(nullptr, BindMemberCallback(none, &list, &CCounter::Increment));
    EXPECT_EQ(nullptr, BindInterfaceMemberCallback<ICounter>(none, &list, &ICounter::Bump));
    EXPECT_EQ(nullptr, BindFunctionCallback(nullptr, &list, &CountCallbackCall));
    EXPECT_EQ(0, list.GetCount());
}

TEST(CallbackTest, InterfaceMemberCallbackReachesTheInterfacePart)
{
    CListenerList list;
    CCounter counter;
    IListener* callback = BindInterfaceMemberCallback<ICounter>(&counter, &list, &ICounter::Bump);
    list.Trigger();
    EXPECT_EQ(10, counter.count);
    list.RemoveListener(callback, true);
}

TEST(CallbackTest, FunctionCallbackPassesTheUserPointer)
{
    CListenerList list;
    int calls = 0;
    IListener* callback = BindFunctionCallback(&calls, &list, &CountCallbackCall);
    list.Trigger();
    EXPECT_EQ(1, calls);
    list.RemoveListener(callback, true);
}

TEST(CallbackTest, TimerCallbackRegistersWithThePeriod)
{
    CFakeTimerSource source;
    CCounter counter;
    IListener* callback = SetMemberCallback(&counter, &source, 50, &CCounter::Increment);
    ASSERT_EQ(callback, source.lastListener);
    EXPECT_EQ(50, source.lastPeriod);
    callback->OnNotify();
    EXPECT_EQ(1, counter.count);
    delete callback;
    CCounter* none = nullptr;
    EXPECT_EQ(nullptr, SetMemberCallback(none, &source, 50, &CCounter::Increment));
}

TEST(CallbackTest, BoolPropertyNotifiesOnChangeOnly)
{
    CBoolProperty property(true);
    int calls = 0;
    IListener* callback = BindFunctionCallback(&calls, property.GetChangeNotifier(), &CountCallbackCall);
    // The property already holds true, so this assignment must not notify; only the step to false
    // raises calls to 1.
    property.SetValue(true);
    EXPECT_EQ(0, calls);
    property.SetValue(false);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(property.GetValue());
    property.GetChangeNotifier()->RemoveListener(callback, true);
}

TEST(CallbackTest, StringPropertyNotifiesOnEveryAssignment)
{
    CStringProperty property("a");
    int calls = 0;
    IListener* callback = BindFunctionCallback(&calls, property.GetChangeNotifier(), &CountCallbackCall);
    property.SetValue("a");
    EXPECT_EQ(1, calls);
    property.SetValue("b");
    EXPECT_EQ(2, calls);
    EXPECT_STREQ("b", property.GetValue());
    // A null assignment must read back as an empty string.
    property.SetValue(nullptr);
    EXPECT_STREQ("", property.GetValue());
    property.GetChangeNotifier()->RemoveListener(callback, true);
}
