/*
 * Checks the event that carries a MIDI control change message from the audio thread to the GUI.
 * Direct writes (the setters and Assign) notify listeners within the call, while AssignDeferred
 * stores the message and leaves the notification to a later DeliverChange. A fixture event with a
 * counting listener serves the tests, and the last one runs a writer thread against ReadMessage.
 */
#include "plugin/CMIDICCEvent.h"

#include "plugin/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace
{
class CMIDICCEventTest : public ::testing::Test
{
protected:
    // The listener is attached before the test body runs, so its count starts at zero and covers
    // the changes made there.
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
    // Three of the five calls change a field: channel 0 to 5, number 0 to 7 and value 0 to 100.
    // The repeated channel and the value 0 equal what is stored and stay silent.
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
    // A second deferred message before delivery replaces the first, and the two share one
    // notification.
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
    // One came from the delivery above and one from SetValue, which also clears the mark left by
    // AssignDeferred; otherwise DeliverChange would announce the same change again.
    EXPECT_EQ(2, listener.Count());
    EXPECT_FALSE(event.DeliverChange());
}

/** A listener that reads the event it is notified by, as a MIDI-learn page does. */
class CReadingListener : public IListener
{
public:
    explicit CReadingListener(const IMIDICCEvent& event) : m_event(event) {}
    // Packs number and value into one figure: 11 and 42 give 11042. A notification sent when only
    // the number was stored would leave 11000.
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
    // The reader is a local that dies before the fixture's event, so it must leave the notifier
    // first.
    event.GetChangeNotifier()->RemoveListener(&reader);
}

TEST_F(CMIDICCEventTest, ReadMessageNeverMixesTwoMessages)
{
    // The writer alternates between two messages that differ in every field, as the audio thread would
    // while the GUI reads; every message read whole is one of them.
    CMIDICCEvent a, b;
    a.SetChannel(5);
    a.SetNumber(7);
    a.SetValue(1);
    b.SetChannel(12);
    b.SetNumber(100);
    b.SetValue(127);
    std::promise<void> start;
    std::shared_future<void> started(start.get_future());
    std::thread writer(
        [&]
        {
            started.wait();
            for (int i = 0; i < 200000; ++i)
            {
                event.AssignDeferred((i & 1) != 0 ? b : a);
            }
        });
    start.set_value();
    int mixed = 0;
    for (int i = 0; i < 200000; ++i)
    {
        int32_t channel = 0, number = 0, value = 0;
        event.ReadMessage(channel, number, value);
        // Until the writer's first store the event holds its initial zeros, which count as a whole
        // message too.
        const bool none = channel == 0 && number == 0 && value == 0;
        const bool first = channel == 5 && number == 7 && value == 1;
        const bool second = channel == 12 && number == 100 && value == 127;
        mixed += (none || first || second) ? 0 : 1;
    }
    writer.join();
    EXPECT_EQ(0, mixed);
}
} // namespace
