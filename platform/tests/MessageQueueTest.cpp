/*
 * Checks in which order queued work reaches the GUI thread and what ends a blocking wait: posts,
 * sends from a second thread, peek filters, timers, paints and scripted idle steps. The test body
 * is itself the GUI thread, so its windows get nothing from the queue until it pumps, peeks or
 * waits. The send tests first wait until the send is pending, so the sender is known to be
 * blocked, and then let the GUI thread act. Results are read from the message log, from the future
 * or from m_failures.
 */
#include "WindowTest.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{

class MessageQueueTest : public WindowTest
{
protected:
    /** Runs `work` on a second thread; the result is waited for with a bound. */
    template <class F> std::future<LRESULT> OnSecondThread(F work)
    {
        // std::launch::async forces a new thread; a deferred task would run on the caller inside
        // get(), and wait_for would report deferred instead of timeout or ready. The future's
        // destructor waits for the task, so `work` must come to an end before the test can be
        // left.
        return std::async(std::launch::async, work);
    }
};

TEST_F(MessageQueueTest, PostFromASecondThreadIsDispatchedAtTheNextPump)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    headless::PumpUntilIdle();
    ClearLog();

    std::thread poster([hwnd] { PostMessageA(hwnd, WM_APP, 11, 22); });
    poster.join();
    // Posting only queues the message, so although the poster has finished, the window has seen
    // nothing yet.
    EXPECT_TRUE(Logged(WM_APP).empty());

    EXPECT_EQ(headless::PumpUntilIdle(), 1);
    ASSERT_EQ(Logged(WM_APP).size(), 1u);
    EXPECT_EQ(Logged(WM_APP)[0].hwnd, hwnd);
    EXPECT_EQ(Logged(WM_APP)[0].wParam, 11u);
    EXPECT_EQ(Logged(WM_APP)[0].lParam, 22);
}

TEST_F(MessageQueueTest, SendFromASecondThreadReturnsTheResultAfterTheGuiThreadPumps)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    std::thread::id handledOn;
    // Answering with wParam * 2 ties the sender's result to this handler: 21 goes in and 42 has to
    // come back through the future.
    s_answer = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_APP)
        {
            handledOn = std::this_thread::get_id();
            return static_cast<LRESULT>(wParam * 2);
        }
        return std::nullopt;
    };
    std::future<LRESULT> result = OnSecondThread([hwnd] { return SendMessageA(hwnd, WM_APP, 21, 0); });

    ASSERT_TRUE(headless::WaitForPendingSends(1, 5000));
    // A wait of zero only polls. Timeout means that SendMessageA has not returned, which is
    // certain here because the GUI thread has not pumped since the send became pending.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_TRUE(Logged(WM_APP).empty());

    headless::PumpUntilIdle();

    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(result.get(), 42);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST_F(MessageQueueTest, ASenderWaitingForADestroyedWindowIsReleased)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    // The handler would answer 7, so the 0 expected below shows that the release came from the
    // destruction and not from a late dispatch.
    s_answer = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    { return message == WM_APP ? std::optional<LRESULT>(7) : std::nullopt; };
    std::future<LRESULT> result = OnSecondThread([hwnd] { return SendMessageA(hwnd, WM_APP, 0, 0); });
    ASSERT_TRUE(headless::WaitForPendingSends(1, 5000));

    DestroyWindow(hwnd);

    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    EXPECT_TRUE(Logged(WM_APP).empty());
}

TEST_F(MessageQueueTest, MessagesComeInTheWindowsOrder)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    headless::PumpUntilIdle();
    // The work is set up in the reverse of its priority: timer, paint, posts and last the send. An
    // implementation that served it in order of arrival would fail.
    SetTimer(hwnd, 1, 10, nullptr);
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessageA(hwnd, WM_APP, 0, 0);
    PostMessageA(hwnd, WM_APP + 1, 0, 0);
    std::future<LRESULT> sent = OnSecondThread([hwnd] { return SendMessageA(hwnd, WM_APP + 9, 0, 0); });
    ASSERT_TRUE(headless::WaitForPendingSends(1, 5000));
    ClearLog();

    MSG msg;
    // Four calls cover five messages: the pending send is dispatched inside GetMessageA and never
    // returned by it, so the loop gets the two posts, the paint and the timer.
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
        DispatchMessageA(&msg);
    }

    EXPECT_EQ(Sequence(hwnd, {WM_APP, WM_APP + 1, WM_APP + 9, WM_PAINT, WM_TIMER}),
              (std::vector<UINT>{WM_APP + 9, WM_APP, WM_APP + 1, WM_PAINT, WM_TIMER}));
    // With nothing else to do, the blocking wait moved the virtual clock to the timer.
    EXPECT_EQ(GetTickCount64(), 10u);
    // The loop's last message is the timer, stamped with the virtual time at which it fell due: 0
    // + 10.
    EXPECT_EQ(msg.time, 10u);
    EXPECT_EQ(sent.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(MessageQueueTest, PeekFiltersByWindowAndRange)
{
    HWND parent = CreateTopLevel(0, 0, 100, 100);
    HWND child = Create(WS_CHILD | WS_VISIBLE, parent, 0, 0, 10, 10);
    HWND other = CreateTopLevel(200, 0, 10, 10);
    headless::PumpUntilIdle();
    PostMessageA(other, WM_APP, 0, 0);
    PostMessageA(child, WM_APP + 1, 0, 0);
    PostMessageA(parent, WM_USER, 0, 0);

    MSG msg;
    // A window filter also takes in the window's children, and a range of 0 to 0 means no range.
    // The child's message was posted before the parent's, so it is found first, and PM_NOREMOVE
    // leaves it queued.
    ASSERT_TRUE(PeekMessageA(&msg, parent, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, child);
    // The range skips the child's WM_APP + 1, which is ahead in the queue, and takes out WM_USER
    // behind it.
    ASSERT_TRUE(PeekMessageA(&msg, parent, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    // Without filters the posting order shows again: other, then child. The child's message is
    // still there because the first peek did not remove it.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, other);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, APeekOnAnotherThreadSeesNothingOfTheGuiQueue)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    PostMessageA(hwnd, WM_APP, 0, 0);
    // Queues belong to threads. Even a peek with no window filter and PM_REMOVE must not take the
    // GUI thread's message, which the pump below still delivers once.
    std::future<LRESULT> peeked = OnSecondThread(
        []
        {
            MSG msg;
            return static_cast<LRESULT>(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        });
    ASSERT_EQ(peeked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(peeked.get(), FALSE);
    headless::PumpUntilIdle();
    EXPECT_EQ(Logged(WM_APP).size(), 1u);
}

TEST_F(MessageQueueTest, AModalLoopRunsItsScriptAndEnds)
{
    HWND owner = CreateTopLevel(0, 0, 100, 100);
    HWND dialog = Create(WS_POPUP | WS_VISIBLE, owner, 10, 10, 50, 50);
    int steps = 0;
    // The first step leaves the dialog open, so the loop has to come back to WaitMessage a second
    // time before the next step ends it.
    headless::ScriptIdleAction([&] { ++steps; });
    headless::ScriptIdleAction(
        [&]
        {
            ++steps;
            DestroyWindow(dialog);
        });

    MSG msg;
    while (IsWindow(dialog))
    {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The dialog may have gone while messages were handled. Waiting then would find no script
        // step left to run and would count as a stall.
        if (IsWindow(dialog))
        {
            ASSERT_TRUE(WaitMessage());
        }
    }
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(MessageQueueTest, AWaitWithoutScriptTimerOrPosterFailsInsteadOfHanging)
{
    CreateTopLevel(0, 0, 10, 10);
    headless::PumpUntilIdle();
    // Shortens the time a wait without any source of work lasts before it gives up.
    headless::SetStallTimeout(20);
    MSG msg;
    // -1 is GetMessageA's error value; 0 would mean WM_QUIT. Each stalled wait adds one entry to
    // m_failures.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    ASSERT_EQ(m_failures.size(), 1u);
    EXPECT_FALSE(WaitMessage());
    EXPECT_EQ(m_failures.size(), 2u);
}

TEST_F(MessageQueueTest, AWaitWakesForAPostFromAnotherThread)
{
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    headless::PumpUntilIdle();
    std::atomic<bool> waiting{false};
    std::thread poster(
        [&]
        {
            while (!waiting.load())
            {
                std::this_thread::yield();
            }
            PostMessageA(hwnd, WM_APP, 3, 0);
        });
    // The flag is raised just before the wait, so the post may land shortly before GetMessageA
    // blocks or while it does. Both must return the message.
    waiting = true;
    MSG msg;
    // An ASSERT here could leave the test with the poster still joinable, and the destructor of
    // std::thread would then call std::terminate.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    poster.join();
    EXPECT_EQ(msg.message, WM_APP);
    EXPECT_TRUE(m_failures.empty());
}

TEST_F(MessageQueueTest, ARealClockTimerEndsARealWait)
{
    headless::UseRealClock();
    HWND hwnd = CreateTopLevel(0, 0, 10, 10);
    headless::PumpUntilIdle();
    ULONGLONG before = GetTickCount64();
    SetTimer(hwnd, 5, 10, nullptr);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 5u);
    // Real time can overshoot, so only the lower bound is exact: the timer must not fire before
    // its 10 ms are over.
    EXPECT_GE(GetTickCount64(), before + 10);
}

} // namespace
