/*
 * Exercises a worker thread that runs queued commands and timers, together with the demand timers,
 * the timer multiplexer and the shared holder around it. The tests run on a virtual clock: the
 * test thread moves the time by hand, then waits until the worker sleeps again before it reads
 * results or moves on. Commands and listeners record what happened, while promises, futures and
 * atomic flags fix the moments at which the threads meet. Objects passed with true are deleted by
 * the receiver; those passed with false stay with the test and must live until they have run or
 * been removed.
 */
#include "core/CTaskThread.h"

#include "core/CClock.h"
#include "core/CTimerDemand.h"
#include "core/CVirtualClock.h"
#include "core/CWorkerThreadHolder.h"
#include "core/ICommand.h"
#include "core/IListener.h"
#include "core/TMethodCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A bound for waits that normally end much sooner, so it is reached only when something hangs. In
// the polling loops, which sleep 1 ms per turn, it is the number of turns.
constexpr int kPatienceMs = 10000;

/** A command running a function; counts its destruction. */
class CTaskThreadTestCommand : public ICommand
{
public:
    // The counter is atomic because a command may be destroyed on the worker while the test thread
    // reads the count.
    CTaskThreadTestCommand(std::function<void()> function, std::atomic<int>* destroyed = nullptr)
        : m_function(std::move(function)), m_destroyed(destroyed)
    {
    }
    ~CTaskThreadTestCommand() override
    {
        if (m_destroyed != nullptr)
        {
            ++*m_destroyed;
        }
    }
    void Run() override { m_function(); }

private:
    std::function<void()> m_function;
    std::atomic<int>* m_destroyed;
};

/** Records the clock at each call; may let the clock run on as if it worked for a while. */
class CTimedListener : public IListener
{
public:
    CTimedListener(CVirtualClock& clock, int64_t workMs) : m_clock(clock), m_workMs(workMs) {}
    void OnNotify() override
    {
        // The worker appends while the test thread reads through Times, which for that reason
        // returns a copy made under the same lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_times.push_back(m_clock.GetTime());
        // Comes after the time is recorded, so the entry is the start of the callback and the
        // clock shows its end when it returns.
        m_clock.Advance(m_workMs);
    }
    std::vector<int64_t> Times()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times;
    }

private:
    CVirtualClock& m_clock;
    int64_t m_workMs;
    std::mutex m_mutex;
    std::vector<int64_t> m_times;
};

// Installs the virtual clock before the test body builds its worker and takes it out after the
// body's local objects are gone, so a local worker sees one clock for its whole life.
class CTaskThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { CClock::Set(&m_clock); }
    void TearDown() override { CClock::Set(nullptr); }

    /** Moves the clock in small steps, letting the worker catch up after each. */
    void Advance(int64_t ms, int64_t step = 10)
    {
        // Moves by whole steps, so a distance that is no multiple is overshot: 25 with a step of
        // 10 moves 30. Time added by a callback is not counted here and comes on top.
        for (int64_t moved = 0; moved < ms; moved += step)
        {
            m_clock.Advance(step);
            // One sleeper means that the worker has dealt with what fell due and waits again;
            // stepping on earlier would blur the recorded times. A failed assertion leaves only
            // this helper, and the test goes on.
            ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
        }
    }

    CVirtualClock m_clock;
};

TEST_F(CTaskThreadTest, ThreePostsThenASendRunInOrderOnTheWorker)
{
    CTaskThread worker;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    auto record = [&](int value)
    {
        // The value is captured by copy, as the command runs after this call has returned; the
        // vectors are captured by reference and must outlive the command.
        return new CTaskThreadTestCommand(
            [&, value]
            {
                order.push_back(value);
                threads.push_back(std::this_thread::get_id());
            });
    };
    worker.Post(record(1), true);
    worker.Post(record(2), true);
    worker.Post(record(3), true);
    // Send returns after its command has run, and the queue keeps its order, so the three posts
    // are done by then and the vectors can be read without a lock.
    worker.Send(record(4), true);

    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(threads.size(), 4u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[3], threads[0]);
}

TEST_F(CTaskThreadTest, ARevokedPostDoesNotRunAndOwnedPostsAndOthersStay)
{
    CTaskThread worker;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> order;
    // These commands are not owned, so the same object can be queued several times and its address
    // stays valid for Revoke and for the post after it.
    CTaskThreadTestCommand kept([&] { order.push_back(1); });
    CTaskThreadTestCommand revoked([&] { order.push_back(2); });
    // The worker waits in the first command, so the posts after it are still queued when revoked.
    worker.Post(new CTaskThreadTestCommand([released] { released.wait(); }), true);
    worker.Post(&revoked, false);
    worker.Post(&kept, false);
    worker.Post(&revoked, false);
    // Takes out both queued posts of this command, the one before and the one after the kept
    // command.
    worker.Revoke(&revoked);
    worker.Post(&revoked, false);
    release.set_value();
    CTaskThreadTestCommand last([&] { order.push_back(3); });
    worker.Send(&last, false);
    // Only the post made after the revoke runs.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(CTaskThreadTest, ASendFromTheWorkerRunsInline)
{
    CTaskThread worker;
    std::vector<std::string> order;
    std::atomic<int> destroyed{0};
    bool innerDeletedInline = false;
    // The outer command occupies the worker, so an inner call that was queued and waited for could
    // never start. Send must notice that it is on the worker and run the command on the spot.
    worker.Send(new CTaskThreadTestCommand(
                    [&]
                    {
                        order.push_back("outer begins");
                        EXPECT_TRUE(worker.IsWorkerThread());
                        worker.Send(new CTaskThreadTestCommand([&] { order.push_back("inner"); }, &destroyed),
                                    true);
                        // Read while the outer command is still running, so the single destruction
                        // can only be that of the inner one, deleted before its Send returned.
                        innerDeletedInline = destroyed == 1;
                        order.push_back("outer ends");
                    },
                    &destroyed),
                true);
    EXPECT_EQ(order, (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
    EXPECT_TRUE(innerDeletedInline);
    EXPECT_FALSE(worker.IsWorkerThread());
}

TEST_F(CTaskThreadTest, WithoutTimersTheWorkerSleepsWithoutDeadline)
{
    CTaskThread worker;
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    // The clock reports a sleeper without a deadline as -1.
    EXPECT_EQ(m_clock.GetSleeperDeadlines(), (std::vector<int64_t>{-1}));

    CTimedListener listener(m_clock, 0);
    worker.AddTimer(100, &listener);
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    // The clock still reads 0, so a period of 100 falls due at 100.
    EXPECT_EQ(m_clock.GetSleeperDeadlines(), (std::vector<int64_t>{100}));

    // RemoveTimer takes the pointer by reference and may clear it, so it needs a variable of its
    // own. False leaves the listener, a local object, undeleted.
    IListener* reference = &listener;
    worker.RemoveTimer(reference, false);
    // The worker may still be sleeping towards the old deadline of 100. Moving the clock there
    // makes it look again, find no timer and sleep without a deadline.
    m_clock.Advance(100);
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    EXPECT_EQ(m_clock.GetSleeperDeadlines(), (std::vector<int64_t>{-1}));
    EXPECT_TRUE(listener.Times().empty());
}

TEST_F(CTaskThreadTest, ADemandTimerRunsOnlyWhenRequestedAndAtMostOncePerPeriod)
{
    CTaskThread worker;
    CTimedListener listener(m_clock, 0);
    // The demand is tied to its worker, so that a request can wake a loop that would otherwise
    // sleep on without a deadline.
    CTimerDemand demand(&worker);
    worker.AddDemandTimer(100, &listener, &demand);
    // Nothing asked of it: the worker sleeps without a deadline, whatever time passes.
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    EXPECT_EQ(m_clock.GetSleeperDeadlines(), (std::vector<int64_t>{-1}));
    Advance(300);
    EXPECT_TRUE(listener.Times().empty());

    // A request after a quiet spell runs it at once; one soon after, a period after that run; two requests
    // before it runs, once.
    demand.Request();
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    EXPECT_EQ(listener.Times(), (std::vector<int64_t>{300}));
    EXPECT_EQ(m_clock.GetSleeperDeadlines(), (std::vector<int64_t>{-1}));
    demand.Request();
    demand.Request();
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    // The last run was at 300 and the period is 100, so the next one may not come before 400.
    EXPECT_EQ(m_clock.GetSleeperDeadlines(), (std::vector<int64_t>{400}));
    // Goes on to 500. Both requests were served by the run at 400, so nothing is left to run at
    // 500.
    Advance(200);
    EXPECT_EQ(listener.Times(), (std::vector<int64_t>{300, 400}));
    EXPECT_EQ(m_clock.GetSleeperDeadlines(), (std::vector<int64_t>{-1}));
    EXPECT_FALSE(demand.IsRequested()) << "taken as it ran";

    IListener* reference = &listener;
    worker.RemoveTimer(reference, false);
}

// A delivery of many values requests one timer after another; the loop takes the first request at once and
// would be woken again by the next. Held, the requests of one thread wake it once, when they are all made.
TEST_F(CTaskThreadTest, RequestsMadeWhileWakesAreHeldWakeTheLoopOnceAtTheEnd)
{
    CTaskThread worker;
    CTimedListener first(m_clock, 0), second(m_clock, 0);
    CTimerDemand firstDemand(&worker), secondDemand(&worker);
    worker.AddDemandTimer(30, &first, &firstDemand);
    worker.AddDemandTimer(30, &second, &secondDemand);
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));

    // Each request of a timer whose period has passed wakes the loop.
    const uint64_t wakeUps = worker.GetWakeUpCount();
    // Adding the timers may already have woken the loop, so both counters are read as a baseline
    // and the checks below use differences.
    const uint64_t requests = worker.GetWakeRequestCount();
    firstDemand.Request();
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    secondDemand.Request();
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    EXPECT_EQ(2u, worker.GetWakeUpCount() - wakeUps);
    EXPECT_EQ(2u, worker.GetWakeRequestCount() - requests);

    // Both last ran at 0 with a period of 30, so at 100 a request is due at once. Only then would
    // it wake the loop immediately and show whether the hold works.
    Advance(100);
    {
        // Holds may be nested on one thread; the two together still lead to a single wake when the
        // block ends.
        CTaskThread::CHeldWakes held(&worker);
        CTaskThread::CHeldWakes nested(&worker);
        firstDemand.Request();
        EXPECT_EQ(m_clock.GetSleeperDeadlines(), (std::vector<int64_t>{-1})) << "the loop was not woken";
        secondDemand.Request();
    }
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    // Two wakes from the separate requests above, plus one for the pair made under the hold.
    EXPECT_EQ(3u, worker.GetWakeUpCount() - wakeUps);
    EXPECT_EQ(3u, worker.GetWakeRequestCount() - requests);
    EXPECT_EQ(first.Times(), (std::vector<int64_t>{0, 100}));
    EXPECT_EQ(second.Times(), (std::vector<int64_t>{0, 100}));

    for (IListener* reference : {static_cast<IListener*>(&first), static_cast<IListener*>(&second)})
    {
        worker.RemoveTimer(reference, false);
    }
}

TEST_F(CTaskThreadTest, ATimerPeriodCountsFromTheEndOfItsCallback)
{
    CTaskThread worker;
    CTimedListener listener(m_clock, 30);
    worker.AddTimer(100, &listener);
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));

    // Thirty steps of 10 ms, plus the 30 ms that each of the three callbacks takes.
    Advance(300);

    // The first callback starts at 100 and ends at 130, so the next is due at 230; that one ends
    // at 260, which gives 360. Counted from the start of the callback, the second would have come
    // at 200.
    EXPECT_EQ(listener.Times(), (std::vector<int64_t>{100, 230, 360}));
    EXPECT_EQ(m_clock.GetTime(), 390);
    IListener* reference = &listener;
    worker.RemoveTimer(reference, false);
}

TEST_F(CTaskThreadTest, AddingATimerAgainReplacesItsPeriodAndRestartsIt)
{
    CTaskThread worker;
    CTimedListener listener(m_clock, 0);
    worker.AddTimer(100, &listener);
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    Advance(60);
    worker.AddTimer(50, &listener);
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));

    Advance(100);

    // The second AddTimer comes at 60, so the new period of 50 gives 110 and then 160. If the
    // first entry had survived, there would also be a run at 100.
    EXPECT_EQ(listener.Times(), (std::vector<int64_t>{110, 160}));
    IListener* reference = &listener;
    worker.RemoveTimer(reference, false);
}

class CTaskDeletionWitness : public IListener
{
public:
    explicit CTaskDeletionWitness(std::atomic<int>* deleted) : m_deleted(deleted) {}
    ~CTaskDeletionWitness() override { ++*m_deleted; }
    void OnNotify() override {}

private:
    std::atomic<int>* m_deleted;
};

TEST_F(CTaskThreadTest, RemovingATimerWithDeleteDestroysTheListenerAndClearsTheReference)
{
    CTaskThread worker;
    std::atomic<int> deleted{0};
    IListener* listener = new CTaskDeletionWitness(&deleted);
    worker.AddTimer(10, listener);
    // The pointer is passed by reference and comes back null, so the caller keeps no address of a
    // deleted listener.
    worker.RemoveTimer(listener, true);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(listener, nullptr);
}

// Reports that its callback has begun and then holds the worker inside it until the gate opens, so
// that a test can act while the callback is running.
class CBlockingListener : public IListener
{
public:
    CBlockingListener(std::shared_future<void> gate, std::atomic<bool>* entered, std::atomic<int>* deleted)
        : m_gate(std::move(gate)), m_entered(entered), m_deleted(deleted)
    {
    }
    ~CBlockingListener() override { ++*m_deleted; }
    void OnNotify() override
    {
        *m_entered = true;
        m_gate.wait();
    }

private:
    std::shared_future<void> m_gate;
    std::atomic<bool>* m_entered;
    std::atomic<int>* m_deleted;
};

TEST_F(CTaskThreadTest, RemovingATimerWaitsForItsCallbackInProgress)
{
    CTaskThread worker;
    std::promise<void> gate;
    std::atomic<bool> entered{false};
    std::atomic<int> deleted{0};
    IListener* listener = new CBlockingListener(gate.get_future().share(), &entered, &deleted);
    worker.AddTimer(10, listener);
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    // WaitForSleepers cannot be used after this step: the worker goes into the callback and waits
    // at the gate, not on the clock. The flag is polled instead.
    m_clock.Advance(10);
    for (int i = 0; i < kPatienceMs && !entered; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(entered);

    std::future<void> remover = std::async(std::launch::async, [&] { worker.RemoveTimer(listener, true); });
    // This is real time, giving a removal that fails to wait the chance to finish too early. A
    // slow machine cannot make a correct removal fail here.
    EXPECT_EQ(remover.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(deleted, 0);

    gate.set_value();
    ASSERT_EQ(remover.wait_for(std::chrono::milliseconds(kPatienceMs)), std::future_status::ready);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(listener, nullptr);
}

TEST_F(CTaskThreadTest, TheWorkersMultiplexerRunsModelTimersInTenMillisecondSteps)
{
    CTaskThread worker;
    CTimedListener listener(m_clock, 0);
    // The multiplexer is used on the worker's own thread, so the timer is added, and later
    // removed, from inside a command.
    worker.Send(new CTaskThreadTestCommand([&] { worker.GetTimerMultiplexer().AddTimer(25, &listener); }),
                true);
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));

    Advance(60);

    // With ticks 10 ms apart, a period of 25 is served at the first tick that reaches it, which is
    // 30. The next period counts from there, so 55 is served at 60 and not at 50.
    EXPECT_EQ(listener.Times(), (std::vector<int64_t>{30, 60}));
    worker.Send(new CTaskThreadTestCommand(
                    [&]
                    {
                        IListener* reference = &listener;
                        worker.GetTimerMultiplexer().RemoveTimer(reference, false);
                    }),
                true);
}

/** A timer client that gives up with an exception, as one out of memory does. */
class CThrowingListener : public CTimedListener
{
public:
    using CTimedListener::CTimedListener;
    void OnNotify() override
    {
        // The time is recorded before the throw, so a test can still count the calls.
        CTimedListener::OnNotify();
        throw std::bad_alloc();
    }
};

/** How many lines of `text` are `line`. */
size_t CountLines(const std::string& text, const std::string& line)
{
    size_t count = 0;
    // The search resumes behind the whole match, so an empty line would never let the loop end. A
    // search text without a newline at its end matches just the beginning of a line.
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
    {
        // A match counts only at the start of the text or right after a newline, not in the middle
        // of a line.
        count += at == 0 || text[at - 1] == '\n' ? 1 : 0;
    }
    return count;
}

// Each kind of failure says why once per worker (and per multiplexer), as the host boundary does.
TEST_F(CTaskThreadTest, ACallOrTimerThatThrowsLeavesTheWorkerRunningAndSaysWhyOncePerKind)
{
    ::testing::internal::CaptureStderr();
    CTaskThread worker;
    worker.Send(new CTaskThreadTestCommand([] { throw std::bad_alloc(); }), true);
    // Another exception type but the same kind of failure, a command, so it must add no second
    // message.
    worker.Send(new CTaskThreadTestCommand([] { throw std::runtime_error("again"); }), true);

    // A timer of the worker's own and one of its multiplexer throw at every tick; the multiplexer's other
    // client still gets its ticks.
    CThrowingListener own(m_clock, 0);
    CThrowingListener multiplexed(m_clock, 0);
    CTimedListener neighbour(m_clock, 0);
    worker.AddTimer(20, &own);
    worker.Send(new CTaskThreadTestCommand(
                    [&]
                    {
                        worker.GetTimerMultiplexer().AddTimer(20, &multiplexed);
                        worker.GetTimerMultiplexer().AddTimer(20, &neighbour);
                    }),
                true);
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));
    Advance(40);
    // A period of 20 over 40 ms gives runs at 20 and 40. A count of 2 for the throwing listeners
    // shows that a timer keeps its place after an exception.
    EXPECT_EQ(own.Times().size(), 2u);
    EXPECT_EQ(multiplexed.Times().size(), 2u);
    EXPECT_EQ(neighbour.Times().size(), 2u);

    bool ran = false;
    worker.Send(new CTaskThreadTestCommand(
                    [&]
                    {
                        ran = true;
                        IListener* reference = &multiplexed;
                        worker.GetTimerMultiplexer().RemoveTimer(reference, false);
                        reference = &neighbour;
                        worker.GetTimerMultiplexer().RemoveTimer(reference, false);
                    }),
                true);
    EXPECT_TRUE(ran);
    IListener* reference = &own;
    worker.RemoveTimer(reference, false);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string prefix = "Torvane Audio plug-in: ";
    EXPECT_EQ(CountLines(said, prefix + "a command on the worker thread failed: std::bad_alloc\n"), 1u)
        << said;
    EXPECT_EQ(CountLines(said, prefix + "a timer on the worker thread failed: std::bad_alloc\n"), 1u) << said;
    EXPECT_EQ(CountLines(said, prefix + "a timer's client failed: std::bad_alloc\n"), 1u) << said;
    // The bare prefix matches each message of this form whatever its ending, so a count of 3 rules
    // out further ones, such as one for the "again" error.
    EXPECT_EQ(CountLines(said, prefix), 3u) << said;
}

TEST_F(CTaskThreadTest, DestroyingTheWorkerFromItselfDiscardsQueuedCallsAndReleasesSenders)
{
    // On the heap, because a command running on the worker itself deletes it.
    auto* worker = new CTaskThread;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> insideGate{false};
    std::atomic<bool> deletedFromWorker{false};
    worker->Post(new CTaskThreadTestCommand(
                     [&, opened]
                     {
                         insideGate = true;
                         opened.wait();
                         // The thread cannot wait for its own end here. The flag set on the next
                         // line tells the test that the destructor has returned and that the
                         // command could carry on after it.
                         delete worker;
                         deletedFromWorker = true;
                     }),
                 true);
    for (int i = 0; i < kPatienceMs && !insideGate; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(insideGate);
    std::atomic<int> destroyed{0};
    std::atomic<int> ran{0};
    worker->Post(new CTaskThreadTestCommand([&] { ++ran; }, &destroyed), true);
    // Send blocks its caller, so it needs a thread of its own. It must return although its command
    // is thrown away; otherwise the sender would hang for ever.
    std::future<void> sender =
        std::async(std::launch::async,
                   [&] { worker->Send(new CTaskThreadTestCommand([&] { ++ran; }, &destroyed), true); });
    // The worker is busy behind the gate: the one sleeper is the sender, whose call now waits in the queue.
    ASSERT_TRUE(m_clock.WaitForSleepers(1, kPatienceMs));

    gate.set_value();

    ASSERT_EQ(sender.wait_for(std::chrono::milliseconds(kPatienceMs)), std::future_status::ready);
    for (int i = 0; i < kPatienceMs && !deletedFromWorker; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(deletedFromWorker);
    EXPECT_EQ(ran, 0);
    // The discarded post and the discarded send. The command that deleted the worker was made
    // without a counter and does not show up here.
    EXPECT_EQ(destroyed, 2);
}

// Sets a flag when it is destroyed, provided that one was given; a thread that never sets the
// pointer leaves no trace.
class CThreadExitWitness
{
public:
    ~CThreadExitWitness()
    {
        if (flag != nullptr)
        {
            *flag = true;
        }
    }
    std::atomic<bool>* flag = nullptr;
};

// Each thread has its own copy. A command that sets the flag pointer arms the worker's copy, whose
// destruction at thread exit then shows that the thread really ended.
thread_local CThreadExitWitness t_exitWitness;

TEST_F(CTaskThreadTest, HoldersShareOneWorkerAndTheLastReleaseStopsIt)
{
    std::atomic<bool> workerEnded{false};
    auto first = std::make_unique<CWorkerThreadHolder>();
    auto second = std::make_unique<CWorkerThreadHolder>();
    CWorkerThreadHolder idle;
    // Building a holder starts no worker and takes no reference; that happens at its first Get.
    // The idle holder is never asked and so never counted.
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 0);

    CTaskThread* worker = first->Get();
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(first->Get(), worker);
    EXPECT_EQ(second->Get(), worker);
    // Three calls to Get but two holders: a holder counts once, however often it is asked.
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 2);
    worker->Send(new CTaskThreadTestCommand([&] { t_exitWitness.flag = &workerEnded; }), true);

    first.reset();
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 1);
    EXPECT_FALSE(workerEnded);
    std::atomic<bool> stillRuns{false};
    worker->Send(new CTaskThreadTestCommand([&] { stillRuns = true; }), true);
    EXPECT_TRUE(stillRuns);

    second.reset();
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 0);
    // Checked without waiting, so the last release may return only after the worker thread has
    // ended.
    EXPECT_TRUE(workerEnded);
}

TEST_F(CTaskThreadTest, AGetWhileTheLastHolderStopsTheWorkerWaitsUntilItIsGone)
{
    auto first = std::make_unique<CWorkerThreadHolder>();
    CTaskThread* old = first->Get();
    ASSERT_NE(old, nullptr);

    // The old worker stays busy, so the last holder's release is still stopping it.
    std::atomic<bool> oldEnded{false};
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    CWorkerThreadHolder onWorker;
    // Starts out non-null, so that the null found at the end must have come from Get.
    CTaskThread* fromStoppingWorker = old;
    old->Post(new CTaskThreadTestCommand(
                  [&, released]
                  {
                      t_exitWitness.flag = &oldEnded;
                      started.set_value();
                      released.wait();
                      // Asked on the very thread that is being stopped. Waiting here for that
                      // thread to end would be a deadlock, so Get has to return null.
                      fromStoppingWorker = onWorker.Get();
                  }),
              true);
    started.get_future().wait();
    std::future<void> stopping = std::async(std::launch::async, [&] { first.reset(); });
    // The count falls to 0 while the old worker is still held at its gate, so it marks the moment
    // when the release is under way.
    for (int i = 0; i < kPatienceMs && CWorkerThreadHolder::GetReferenceCount() != 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(CWorkerThreadHolder::GetReferenceCount(), 0);

    CWorkerThreadHolder second;
    std::atomic<bool> oldEndedAtReturn{false};
    std::future<CTaskThread*> fresh = std::async(std::launch::async,
                                                 [&]
                                                 {
                                                     CTaskThread* worker = second.Get();
                                                     // Read directly after Get returns, so it is true
                                                     // only if the old thread had already reached its
                                                     // thread-local destructors.
                                                     oldEndedAtReturn = oldEnded.load();
                                                     return worker;
                                                 });
    // Time for a faulty Get to build a second worker beside the busy one.
    fresh.wait_for(std::chrono::milliseconds(100));
    // Opening the gate lets the old command finish, then the release that waits for the worker,
    // and after that the waiting Get.
    release.set_value();
    stopping.get();
    CTaskThread* worker = fresh.get();

    EXPECT_TRUE(oldEndedAtReturn) << "a new worker ran beside the one being stopped";
    EXPECT_EQ(fromStoppingWorker, nullptr);
    ASSERT_NE(worker, nullptr);
    std::atomic<bool> runs{false};
    worker->Send(new CTaskThreadTestCommand([&] { runs = true; }), true);
    EXPECT_TRUE(runs);
    // Only the second holder counts; the one asked on the stopping worker got null and took no
    // reference.
    EXPECT_EQ(CWorkerThreadHolder::GetReferenceCount(), 1);
}

TEST(CVirtualClockTest, TimedWaitsEndInVirtualTime)
{
    CVirtualClock clock(1000);
    // This test has no fixture, so it must take the clock out again itself before the local object
    // goes away.
    CClock::Set(&clock);
    // With automatic reset, a wait that succeeds also clears the event, as the last check shows.
    CEvent event(CEvent::EReset::Auto);
    std::future<bool> waited = std::async(std::launch::async, [&] { return event.Wait(50); });
    ASSERT_TRUE(clock.WaitForSleepers(1, kPatienceMs));
    // The clock starts at 1000, so a wait of 50 ends at 1050.
    EXPECT_EQ(clock.GetSleeperDeadlines(), (std::vector<int64_t>{1050}));
    clock.Advance(49);
    // At 1049 the waiter must still be asleep; the one millisecond that follows ends the wait.
    ASSERT_TRUE(clock.WaitForSleepers(1, kPatienceMs));
    clock.Advance(1);
    ASSERT_EQ(waited.wait_for(std::chrono::milliseconds(kPatienceMs)), std::future_status::ready);
    // False means that the time ran out before the event was set.
    EXPECT_FALSE(waited.get());

    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.IsSet());
    CClock::Set(nullptr);
}

} // namespace
