/*
 * Checks calling order and reentrancy of the listener lists. Probes append their letter to a
 * shared string, so a whole walk can be compared as text, and an action run inside a probe
 * changes, walks or destroys the list while Trigger is still on the stack. The probes belong to
 * the fixture and so outlive the lists made in the test bodies. The final test uses two threads to
 * show that CLockedListenerList keeps others out for an entire notification.
 */
#include "core/CListenerList.h"
#include "core/CLockedListenerList.h"
#include "core/IListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace
{
/** Records its calls into a shared trace and runs an optional action inside OnNotify. */
class CProbe : public IListener
{
public:
    CProbe(std::string& trace, char name) : m_trace(trace), m_name(name) {}
    void OnNotify() override
    {
        m_trace += m_name;
        ++calls;
        // The letter is recorded first, so calls caused by the action appear after it in the
        // trace.
        if (action)
        {
            action();
        }
    }

    std::function<void()> action;
    int calls = 0;

private:
    std::string& m_trace;
    char m_name;
};

// Counts destructions, which tells a mere removal from a removal that deletes.
class CDestroyCounter : public IListener
{
public:
    explicit CDestroyCounter(int& destroyed) : m_destroyed(destroyed) {}
    ~CDestroyCounter() override { ++m_destroyed; }
    void OnNotify() override {}

private:
    int& m_destroyed;
};
} // namespace

class CListenerListTest : public ::testing::Test
{
protected:
    // Declared before the probes, which hold a reference to it, so that it is also destroyed after
    // them.
    std::string trace;
    CProbe a{trace, 'a'}, b{trace, 'b'}, c{trace, 'c'};
};

TEST_F(CListenerListTest, NotifiesInOrderOfAdditionAndDuplicatesTwice)
{
    CListenerList list;
    list.Trigger();
    EXPECT_EQ("", trace);

    list.AddListener(&a);
    list.AddListener(&b);
    list.AddListener(&a);
    list.Trigger();
    EXPECT_EQ("aba", trace);

    // Both entries of the listener go at once, leaving one of three.
    list.RemoveListener(&a);
    EXPECT_EQ(1, list.GetCount());
    trace.clear();
    list.Trigger();
    EXPECT_EQ("b", trace);

    list.RemoveListener(&c); // not in the list
    EXPECT_EQ(1, list.GetCount());
}

TEST_F(CListenerListTest, ReentrantTriggerSkipsTheBusyEntryOnly)
{
    CListenerList list;
    list.AddListener(&a);
    list.AddListener(&b);
    list.AddListener(&c);
    bool nested = false;
    b.action = [&]
    {
        // The nested walk is expected to skip this probe anyway; the flag keeps a failure from
        // turning into endless recursion.
        if (!nested)
        {
            nested = true;
            trace += '[';
            list.Trigger();
            trace += ']';
        }
    };
    list.Trigger();
    // The nested walk calls a and c but not b, which is still running.
    EXPECT_EQ("ab[ac]c", trace);
    EXPECT_EQ(1, b.calls);
}

TEST_F(CListenerListTest, RemovingItselfDuringItsCall)
{
    CListenerList list;
    list.AddListener(&a);
    list.AddListener(&b);
    list.AddListener(&c);
    // The entry behind the removed one must still be called, so the walk may not lose its place
    // when entries move up.
    b.action = [&] { list.RemoveListener(&b); };
    list.Trigger();
    EXPECT_EQ("abc", trace);
    trace.clear();
    list.Trigger();
    EXPECT_EQ("ac", trace);
}

TEST_F(CListenerListTest, RemovingALaterEntryDuringAWalkSkipsIt)
{
    CListenerList list;
    list.AddListener(&a);
    list.AddListener(&b);
    list.AddListener(&c);
    // The removed entry has not been reached yet and must not be called any more in this walk.
    a.action = [&] { list.RemoveListener(&c); };
    list.Trigger();
    EXPECT_EQ("ab", trace);
    EXPECT_EQ(2, list.GetCount());
}

TEST_F(CListenerListTest, RemovingAndDeletingItselfDuringItsCall)
{
    CListenerList list;
    int destroyed = 0;
    // Deletes itself from its own call, so the list must not touch the listener once OnNotify
    // returns.
    class CSelfRemover : public IListener
    {
    public:
        CSelfRemover(CListenerList& list, int& destroyed) : m_list(list), m_destroyed(destroyed) {}
        ~CSelfRemover() override { ++m_destroyed; }
        void OnNotify() override
        {
            // The deleting overload needs a pointer variable, which "this" is not. After the call
            // the object is gone and no member may be used.
            IListener* self = this;
            m_list.RemoveListener(self, true);
        }

    private:
        CListenerList& m_list;
        int& m_destroyed;
    };
    list.AddListener(&a);
    list.AddListener(new CSelfRemover(list, destroyed));
    list.AddListener(&b);
    list.Trigger();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ("ab", trace);
    list.Trigger();
    EXPECT_EQ("abab", trace);
}

TEST_F(CListenerListTest, AdditionsDuringAWalkAreReachedInTheSameWalk)
{
    CListenerList list;
    list.AddListener(&a);
    list.AddListener(&b);
    a.action = [&]
    {
        if (a.calls == 1)
        {
            for (int i = 0; i < 100; ++i) // forces the storage to move under the walk
            {
                list.AddListener(&c);
            }
        }
    };
    list.Trigger();
    // All 100 additions are called in the walk that was running when they were made, after the
    // entries already there. CGUITimer differs: a client added during a tick waits for the next
    // one.
    EXPECT_EQ("ab" + std::string(100, 'c'), trace);
}

TEST_F(CListenerListTest, DestroyingTheListDuringAWalkStopsIt)
{
    auto list = std::make_unique<CListenerList>();
    list->AddListener(&a);
    list->AddListener(&b);
    list->AddListener(&c);
    // The list dies while its Trigger is running. The walk has to notice this without reading its
    // own members, and c is not called.
    b.action = [&] { list.reset(); };
    list->Trigger();
    EXPECT_EQ("ab", trace);
    EXPECT_EQ(nullptr, list);
}

TEST_F(CListenerListTest, DestroyingTheListInsideANestedWalk)
{
    auto list = std::make_unique<CListenerList>();
    list->AddListener(&a);
    list->AddListener(&b);
    list->AddListener(&c);
    a.action = [&]
    {
        if (a.calls == 1)
        {
            list->Trigger();
        }
    };
    c.action = [&] { list.reset(); };
    list->Trigger();
    // The outer walk calls a, whose nested walk skips the busy a and calls b and c. Then c
    // destroys the list and both walks have to end; had the outer one gone on, b would appear
    // twice.
    EXPECT_EQ("abc", trace);
}

TEST_F(CListenerListTest, RemoveWithReference)
{
    CListenerList list;
    int destroyed = 0;
    IListener* none = nullptr;
    list.RemoveListener(none, true);
    EXPECT_EQ(nullptr, none);

    IListener* kept = new CDestroyCounter(destroyed);
    list.AddListener(kept);
    list.AddListener(kept);
    IListener* keptReference = kept;
    // One call removes both entries and, without the delete flag, leaves the object and the
    // caller's pointer alone.
    list.RemoveListener(keptReference, false);
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(kept, keptReference);
    EXPECT_EQ(0, list.GetCount());

    list.AddListener(kept);
    // With the delete flag the caller's pointer is cleared as well, unlike in
    // CGUITimer::RemoveTimer.
    list.RemoveListener(keptReference, true);
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(nullptr, keptReference);
    EXPECT_EQ(0, list.GetCount());
}

TEST_F(CListenerListTest, NullEntriesAreSkipped)
{
    CListenerList list;
    list.AddListener(nullptr);
    list.AddListener(&a);
    list.Trigger();
    EXPECT_EQ("a", trace);
}

TEST_F(CListenerListTest, ListenerThatThrowsLeavesTheListUsable)
{
    CListenerList list;
    list.AddListener(&a);
    list.AddListener(&b);
    a.action = [&]
    {
        if (a.calls == 1)
        {
            throw std::runtime_error("listener failure");
        }
    };
    EXPECT_THROW(list.Trigger(), std::runtime_error);
    // The exception ended the first walk before b. The entry of a must no longer be marked as
    // busy, or this walk would skip it and the trace would be "ab" instead of "aab".
    list.Trigger();
    EXPECT_EQ("aab", trace);
}

TEST_F(CListenerListTest, LockedListenersMayChangeTheirListOnTheirThread)
{
    CLockedListenerList list;
    list.AddListener(&a);
    list.AddListener(&b);
    a.action = [&]
    {
        list.RemoveListener(&a);
        list.AddListener(&c);
        list.Trigger();
    };
    // The nested Trigger calls b and c, then the outer walk reaches the same two: "a", "bc", "bc".
    // All of this happens while the thread already holds the lock, so the lock has to allow
    // reentry.
    list.Trigger();
    EXPECT_EQ("abcbc", trace);
    EXPECT_EQ(2, list.GetCount());
}

TEST(CLockedListenerListTest, OtherThreadsWaitForTheWholeNotification)
{
    CLockedListenerList list;
    std::atomic<bool> inside{false};
    std::atomic<bool> added{false};
    std::atomic<bool> addedDuringCall{false};

    class CSlow : public IListener
    {
    public:
        CSlow(std::atomic<bool>& inside, std::atomic<bool>& added, std::atomic<bool>& addedDuringCall)
            : m_inside(inside), m_added(added), m_addedDuringCall(addedDuringCall)
        {
        }
        void OnNotify() override
        {
            // Tells the other thread that the notification is under way, so that its AddListener
            // really meets a held lock.
            m_inside = true;
            // Give the other thread ample opportunity to get past the lock if it could.
            for (int i = 0; i < 50 && !m_added; ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // Read while still inside the call: true would mean that the other thread got in
            // during the notification.
            m_addedDuringCall = m_added.load();
        }

    private:
        std::atomic<bool>& m_inside;
        std::atomic<bool>& m_added;
        std::atomic<bool>& m_addedDuringCall;
    } slow(inside, added, addedDuringCall);

    list.AddListener(&slow);
    std::thread other(
        [&]
        {
            // The deadline keeps the test from hanging if the listener is never called.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!inside && std::chrono::steady_clock::now() < deadline)
            {
                std::this_thread::yield();
            }
            list.AddListener(&slow);
            added = true;
        });
    list.Trigger();
    // Only after the join has the waiting addition surely happened, so the count can be checked.
    other.join();
    EXPECT_FALSE(addedDuringCall);
    EXPECT_EQ(2, list.GetCount());
}
