#include "plugin/CMIDICCEvent.h"

#include "plugin/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class CMIDICCEventTest : public ::testing::Test
{
protected:
    CMIDICCEventTest() { event.GetChangeNotifier()->AddListener(&listener); }

    CMIDICCEvent event;
    CCountingListener listener;
};

TEST_F(CMIDICCEventTest, StartsAtZero)
{
    EXPECT_EQ(0, event.GetChannel());
    EXPECT_EQ(0, event.GetNumber());
    EXPECT_EQ(0, event.GetValue());
}

TEST_F(CMIDICCEventTest, SettersNotifyOnlyOnChange)
{
    event.SetChannel(5);
    event.SetChannel(5);
    event.SetNumber(7);
    event.SetValue(0);
    event.SetValue(100);
    EXPECT_EQ(3, listener.Count());
    EXPECT_EQ(5, event.GetChannel());
    EXPECT_EQ(7, event.GetNumber());
    EXPECT_EQ(100, event.GetValue());
}

TEST_F(CMIDICCEventTest, AssignCopiesAllAndNotifiesOnceWhenAnythingDiffered)
{
    CMIDICCEvent source;
    source.SetChannel(3);
    source.SetNumber(64);
    source.SetValue(127);

    event.Assign(source);
    EXPECT_EQ(1, listener.Count());
    EXPECT_EQ(3, event.GetChannel());
    EXPECT_EQ(64, event.GetNumber());
    EXPECT_EQ(127, event.GetValue());

    event.Assign(source);
    EXPECT_EQ(1, listener.Count()) << "same message again";

    source.SetValue(126);
    event.Assign(source);
    EXPECT_EQ(2, listener.Count());
    EXPECT_EQ(126, event.GetValue());

    event.Assign(event);
    EXPECT_EQ(2, listener.Count());
}

TEST_F(CMIDICCEventTest, DeferredAssignNotifiesOnceAtDelivery)
{
    CMIDICCEvent source;
    source.SetChannel(2);
    event.AssignDeferred(source);
    source.SetNumber(9);
    event.AssignDeferred(source);
    EXPECT_EQ(0, listener.Count()) << "the audio thread's side notifies nobody";
    EXPECT_EQ(2, event.GetChannel());
    EXPECT_EQ(9, event.GetNumber());
    EXPECT_TRUE(event.DeliverChange());
    EXPECT_EQ(1, listener.Count());
    EXPECT_FALSE(event.DeliverChange());

    event.AssignDeferred(source);
    EXPECT_FALSE(event.DeliverChange()) << "same message again";

    // A direct notification covers what was marked before it.
    source.SetValue(1);
    event.AssignDeferred(source);
    event.SetValue(2);
    EXPECT_EQ(2, listener.Count());
    EXPECT_FALSE(event.DeliverChange());
}

/** A listener that reads the event it is notified by, as a MIDI-learn page does. */
class CReadingListener : public IListener
{
public:
    explicit CReadingListener(const IMIDICCEvent& event) : m_event(event) {}
    void OnNotify() override { seen = m_event.GetNumber() * 1000 + m_event.GetValue(); }
    int seen = 0;

private:
    const IMIDICCEvent& m_event;
};

TEST_F(CMIDICCEventTest, ListenersSeeTheWholeNewMessage)
{
    CReadingListener reader(event);
    event.GetChangeNotifier()->AddListener(&reader);
    CMIDICCEvent source;
    source.SetNumber(11);
    source.SetValue(42);
    event.Assign(source);
    EXPECT_EQ(11042, reader.seen);
    event.GetChangeNotifier()->RemoveListener(&reader);
}
} // namespace
