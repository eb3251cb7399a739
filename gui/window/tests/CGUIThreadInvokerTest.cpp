/*
 * Checks how commands get from any thread to the GUI thread through a hidden window that belongs
 * to an owner window. The test thread plays the GUI thread and dispatches when it pumps, so the
 * state before and after delivery can be told apart. Send runs a command at once on the GUI thread
 * and blocks any other thread until the command has run or the window is gone; Post queues it and
 * returns. The flag passed with a command hands its ownership to the invoker, which must then
 * delete it even if it never runs.
 */
#include "gui/window/CGUIThreadInvoker.h"

#include "core/ICommand.h"
#include "platform/WinUser.h"
#include "platform/headless/driver/Headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Upper limit for waiting on another thread. A wait ends as soon as that thread is ready, so a
// generous limit does not slow a passing test.
constexpr int kPatienceMs = 10000;

/** Counts its runs and its destruction. */
class CCountingCommand : public ICommand
{
public:
    // The counters live outside the command because the invoker may delete it, and the tests read
    // the counts afterwards. They are atomic because commands may be counted on different threads.
    CCountingCommand(std::atomic<int>* runs, std::atomic<int>* destroyed,
                     std::function<void()> work = nullptr)
        : m_runs(runs), m_destroyed(destroyed), m_work(std::move(work))
    {
    }
    ~CCountingCommand() override { ++*m_destroyed; }
    void Run() override
    {
        ++*m_runs;
        // Calling an empty std::function throws, and most commands here are made without any work.
        if (m_work)
        {
            m_work();
        }
    }

private:
    std::atomic<int>* m_runs;
    std::atomic<int>* m_destroyed;
    std::function<void()> m_work;
};

LRESULT CALLBACK OwnerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class CGUIThreadInvokerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless::Reset();
        static bool registered = false;
        // The flag outlives the fixture objects, so within one process the first test registers
        // the class and later ones create their owner from it.
        if (!registered)
        {
            WNDCLASSA wndClass{};
            wndClass.lpfnWndProc = &OwnerProcedure;
            wndClass.lpszClassName = "InvokerTestOwner";
            RegisterClassA(&wndClass);
            registered = true;
        }
        m_owner = CreateWindowExA(0, "InvokerTestOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        // Handles what creating the owner queued, so that a later pump starts from an idle state.
        headless::PumpUntilIdle();
    }
    void TearDown() override { headless::Reset(); }

    HWND m_owner = nullptr;
    std::atomic<int> m_runs{0};
    std::atomic<int> m_destroyed{0};
};

TEST_F(CGUIThreadInvokerTest, TheClassNameCarriesTheModuleHandleInDecimal)
{
    // 0x10000000 is 268435456. The second handle needs more than 32 bits: cut to 32 it would read
    // 305397760, so the whole pointer must go into the name.
    EXPECT_STREQ(CGUIThreadInvoker::GetWindowClassName(reinterpret_cast<HINSTANCE>(0x10000000)).GetText(),
                 "268435456::_GUIThreadInvokerWindow_");
    EXPECT_STREQ(CGUIThreadInvoker::GetWindowClassName(reinterpret_cast<HINSTANCE>(0x7F0012340000)).GetText(),
                 "139638282125312::_GUIThreadInvokerWindow_");
}

TEST_F(CGUIThreadInvokerTest, TheHiddenWindowIsOwnedDisabledAndOutOfTheChildList)
{
    CGUIThreadInvoker invoker(m_owner);
    HWND window = invoker.GetWindow();
    ASSERT_NE(window, nullptr);
    // An owned window is not a child: it names the owner through GW_OWNER but does not appear when
    // the owner's children are walked.
    EXPECT_EQ(GetWindow(window, GW_OWNER), m_owner);
    EXPECT_EQ(GetWindow(m_owner, GW_CHILD), nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(window));

    invoker.SetOwnerWindow(nullptr);
    EXPECT_EQ(invoker.GetWindow(), nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(CGUIThreadInvokerTest, ASendFromAnotherThreadRunsOnTheGuiThreadAndReturnsAfterItRan)
{
    CGUIThreadInvoker invoker(m_owner);
    // The command writes this during the pump on the test thread, which also reads it, so it needs
    // no lock.
    std::thread::id ranOn;
    std::future<void> sender =
        std::async(std::launch::async,
                   [&]
                   {
                       invoker.Send(new CCountingCommand(&m_runs, &m_destroyed,
                                                         [&] { ranOn = std::this_thread::get_id(); }),
                                    true);
                   });
    // Without this wait the next two checks could pass merely because the other thread had not
    // reached Send yet.
    ASSERT_TRUE(headless::WaitForPendingSends(1, kPatienceMs));
    // A wait of zero only polls. A timeout means that Send is still blocked.
    EXPECT_EQ(sender.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(m_runs, 0);

    headless::PumpUntilIdle();

    ASSERT_EQ(sender.wait_for(std::chrono::milliseconds(kPatienceMs)), std::future_status::ready);
    EXPECT_EQ(m_runs, 1);
    EXPECT_EQ(m_destroyed, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(CGUIThreadInvokerTest, ASendOnTheGuiThreadRunsAtOnce)
{
    CGUIThreadInvoker invoker(m_owner);
    // This command is on the stack, so it must be sent with false; deleting it would be an error.
    CCountingCommand kept(&m_runs, &m_destroyed);
    invoker.Send(&kept, false);
    EXPECT_EQ(m_runs, 1);
    EXPECT_EQ(m_destroyed, 0);
}

TEST_F(CGUIThreadInvokerTest, APostRunsWhenTheGuiThreadNextDispatches)
{
    CGUIThreadInvoker invoker(m_owner);
    std::thread poster([&] { invoker.Post(new CCountingCommand(&m_runs, &m_destroyed), true); });
    poster.join();
    EXPECT_EQ(m_runs, 0);

    headless::PumpUntilIdle();

    EXPECT_EQ(m_runs, 1);
    EXPECT_EQ(m_destroyed, 1);
}

TEST_F(CGUIThreadInvokerTest, ARevokedPostDoesNotRunWhileOwnedPostsAndLaterOnesDo)
{
    CGUIThreadInvoker invoker(m_owner);
    std::atomic<int> revokedRuns{0};
    std::atomic<int> revokedDestroyed{0};
    std::vector<int> order;
    CCountingCommand revoked(&revokedRuns, &revokedDestroyed, [&] { order.push_back(2); });
    CCountingCommand kept(&m_runs, &m_destroyed, [&] { order.push_back(1); });
    std::thread poster(
        [&]
        {
            // The queue becomes revoked, kept, owned, revoked. Revoke drops both entries of that
            // command and leaves the others in their order.
            invoker.Post(&revoked, false);
            invoker.Post(&kept, false);
            invoker.Post(new CCountingCommand(&m_runs, &m_destroyed), true);
            invoker.Post(&revoked, false);
        });
    poster.join();
    invoker.Revoke(&revoked);
    invoker.Post(&revoked, false);

    headless::PumpUntilIdle();

    // Only the post made after the revoke runs, in its place; the revoked ones are not deleted either.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(revokedRuns, 1);
    EXPECT_EQ(revokedDestroyed, 0);
    // The kept command and the owned one. The owned one has no work, so it leaves no entry in the
    // order.
    EXPECT_EQ(m_runs, 2);
    EXPECT_EQ(m_destroyed, 1);
    // Revoking affects the posts already queued and does not bar the command from being posted
    // again.
    invoker.Post(&revoked, false);
    headless::PumpUntilIdle();
    EXPECT_EQ(revokedRuns, 2);
}

TEST_F(CGUIThreadInvokerTest, WithoutAWindowAnOwnedCommandIsDeletedWithoutRunning)
{
    CGUIThreadInvoker invoker(nullptr);
    EXPECT_EQ(invoker.GetWindow(), nullptr);
    // The caller has given these commands away and cannot free them, so the invoker deletes them
    // although it has nowhere to deliver them.
    invoker.Post(new CCountingCommand(&m_runs, &m_destroyed), true);
    invoker.Send(new CCountingCommand(&m_runs, &m_destroyed), true);
    EXPECT_EQ(m_destroyed, 2);

    CCountingCommand kept(&m_runs, &m_destroyed);
    // Without ownership the command is neither run nor deleted.
    invoker.Post(&kept, false);
    headless::PumpUntilIdle();
    EXPECT_EQ(m_runs, 0);
    EXPECT_EQ(m_destroyed, 2);
}

TEST_F(CGUIThreadInvokerTest, QueuedCommandsDieWithTheWindow)
{
    CGUIThreadInvoker invoker(m_owner);
    invoker.Post(new CCountingCommand(&m_runs, &m_destroyed), true);
    invoker.Post(new CCountingCommand(&m_runs, &m_destroyed), true);

    // Giving up the owner destroys the hidden window, and the two commands still queued are
    // deleted with it.
    invoker.SetOwnerWindow(nullptr);
    headless::PumpUntilIdle();

    EXPECT_EQ(m_runs, 0);
    EXPECT_EQ(m_destroyed, 2);
}

TEST_F(CGUIThreadInvokerTest, DestroyingTheOwnerTakesTheInvokersWindowAndQueueAlong)
{
    CGUIThreadInvoker invoker(m_owner);
    invoker.Post(new CCountingCommand(&m_runs, &m_destroyed), true);
    std::future<void> sender = std::async(
        std::launch::async, [&] { invoker.Send(new CCountingCommand(&m_runs, &m_destroyed), true); });
    // The send must already be waiting when the owner is destroyed; otherwise the test would cover
    // a send to a missing window instead of an interrupted one.
    ASSERT_TRUE(headless::WaitForPendingSends(1, kPatienceMs));

    DestroyWindow(m_owner);

    // Destroying the window must release the blocked sender, although its command never ran.
    ASSERT_EQ(sender.wait_for(std::chrono::milliseconds(kPatienceMs)), std::future_status::ready);
    EXPECT_EQ(invoker.GetWindow(), nullptr);
    invoker.Post(new CCountingCommand(&m_runs, &m_destroyed), true);
    headless::PumpUntilIdle();
    EXPECT_EQ(m_runs, 0);
    // One queued post, one interrupted send and one post made after the window had gone.
    EXPECT_EQ(m_destroyed, 3);
}

TEST_F(CGUIThreadInvokerTest, ACommandMayDestroyTheInvokerThatRunsIt)
{
    auto* invoker = new CGUIThreadInvoker(m_owner);
    // The first command deletes the invoker from within its own Run, so the invoker's members
    // cannot be used once Run returns. The second command is deleted without running, hence one
    // run and two destructions.
    invoker->Post(new CCountingCommand(&m_runs, &m_destroyed, [&] { delete invoker; }), true);
    invoker->Post(new CCountingCommand(&m_runs, &m_destroyed), true);

    headless::PumpUntilIdle();

    EXPECT_EQ(m_runs, 1);
    EXPECT_EQ(m_destroyed, 2);
}

} // namespace
