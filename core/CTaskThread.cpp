#include "core/CTaskThread.h"

#include "core/CClock.h"
#include "core/CScopedLock.h"
#include "core/CTimerDemand.h"
#include "core/FailureReports.h"
#include "core/ICommand.h"
#include "core/IListener.h"
#include "core/TMethodCommand.h"

#include <algorithm>
#include <system_error>

namespace
{
// The worker runs whatever a model or a plug-in hands it; an exception that left the thread would end
// the host's process. What throws has given up its work, and the worker goes on with the next; the
// first failure of each kind says why.

enum EWorkerFailure : int32_t
{
    kCommandFailure,
    kTimerFailure,
    kWorkerFailureKinds
};
using CWorkerFailures = TFailureKinds<kWorkerFailureKinds>;

void RunSafely(ICommand& command, CWorkerFailures& failures)
{
    try
    {
        command.Run();
    }
    catch (...)
    {
        failures.ReportCurrent(kCommandFailure, "a command on the worker thread");
    }
}

void NotifySafely(IListener& listener, CWorkerFailures& failures)
{
    try
    {
        listener.OnNotify();
    }
    catch (...)
    {
        failures.ReportCurrent(kTimerFailure, "a timer on the worker thread");
    }
}
} // namespace

CTaskThread::CTaskThread() : m_multiplexer(this)
{
    Start();
}

CTaskThread::~CTaskThread()
{
    bool onWorker = IsWorkerThread();
    {
        // Under the queue lock: no call is queued once the flag is clear.
        CScopedLock lock(m_queueLock);
        m_running = false;
    }
    m_wake.Set();
    if (m_thread.joinable())
    {
        if (onWorker)
        {
            // The loop is below us on this very stack; it must not touch the object again.
            if (m_destroyed != nullptr)
            {
                *m_destroyed = true;
            }
            m_thread.detach();
        }
        else
        {
            m_thread.join();
        }
    }
    DiscardCalls();
    CScopedLock lock(m_timerLock);
    m_timers.clear();
    m_due.clear();
}

bool CTaskThread::Start()
{
    if (m_thread.joinable())
    {
        return false;
    }
    m_running = true;
    ICommand* loop = NewMethodCommand(this, &CTaskThread::Loop);
    try
    {
        m_thread = std::thread(
            [loop]
            {
                loop->Run();
                delete loop;
            });
    }
    catch (const std::system_error&)
    {
        delete loop;
        m_running = false;
        return false;
    }
    m_started.Wait(-1);
    return true;
}

bool CTaskThread::IsWorkerThread() const
{
    std::thread::id worker = m_threadId.load();
    return worker != std::thread::id() && worker == std::this_thread::get_id();
}

void CTaskThread::Send(ICommand* command, bool deleteIt)
{
    if (command == nullptr)
    {
        return;
    }
    if (IsWorkerThread())
    {
        command->Run();
        if (deleteIt)
        {
            delete command;
        }
        return;
    }
    CEvent completion(CEvent::EReset::Auto);
    bool queued = false;
    {
        CScopedLock lock(m_queueLock);
        if (m_running)
        {
            m_queue.push_back(Call{command, deleteIt, &completion});
            queued = true;
        }
    }
    if (!queued)
    {
        // A worker that is not running never runs it.
        if (deleteIt)
        {
            delete command;
        }
        return;
    }
    m_wake.Set();
    completion.Wait(-1);
}

void CTaskThread::Revoke(ICommand* command)
{
    CScopedLock lock(m_queueLock);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [command](const Call& call) {
                                     return call.command == command && !call.deleteIt &&
                                            call.completion == nullptr;
                                 }),
                  m_queue.end());
}

void CTaskThread::Post(ICommand* command, bool deleteIt)
{
    if (command == nullptr)
    {
        return;
    }
    bool queued = false;
    {
        CScopedLock lock(m_queueLock);
        if (m_running)
        {
            m_queue.push_back(Call{command, deleteIt, nullptr});
            queued = true;
        }
    }
    if (!queued)
    {
        if (deleteIt)
        {
            delete command;
        }
        return;
    }
    m_wake.Set();
}

CTaskThread::Timer* CTaskThread::FindTimer(IListener* listener)
{
    auto found = std::find_if(m_timers.begin(), m_timers.end(),
                              [listener](const Timer& timer) { return timer.listener == listener; });
    return found != m_timers.end() ? &*found : nullptr;
}

void CTaskThread::AddTimer(int32_t periodMs, IListener* listener)
{
    AddDemandTimer(periodMs, listener, nullptr);
}

void CTaskThread::AddDemandTimer(int32_t periodMs, IListener* listener, CTimerDemand* demand)
{
    {
        CScopedLock lock(m_timerLock);
        int64_t now = CClock::GetTime();
        // A demand timer's first request is answered at once, as if it had last run a period ago.
        const int64_t start = demand != nullptr ? now - periodMs : now;
        if (Timer* timer = FindTimer(listener))
        {
            timer->period = periodMs;
            timer->lastStart = start;
            timer->waiting = true;
            timer->demand = demand;
            timer->expecting = false;
            m_due.erase(std::remove(m_due.begin(), m_due.end(), listener), m_due.end());
        }
        else
        {
            m_timers.push_back(Timer{listener, start, now, true, periodMs, demand});
        }
        if (demand != nullptr)
        {
            demand->SetEarliestRun(start + periodMs);
        }
    }
    m_wake.Set();
}

CTaskThread::CHeldWakes::CHeldWakes(CTaskThread* worker) : m_worker(worker)
{
    std::thread::id none;
    if (m_worker != nullptr && !m_worker->m_wakeHolder.compare_exchange_strong(
                                   none, std::this_thread::get_id(), std::memory_order_acq_rel))
    {
        m_worker = nullptr;
    }
}

CTaskThread::CHeldWakes::~CHeldWakes()
{
    if (m_worker == nullptr)
    {
        return;
    }
    const int64_t held = m_worker->m_heldWake;
    m_worker->m_heldWake = kNever;
    m_worker->m_wakeHolder.store(std::thread::id(), std::memory_order_release);
    if (held != kNever)
    {
        m_worker->WakeUnlessLooking(held);
    }
}

void CTaskThread::Wake(int64_t earliestRun)
{
    if (IsWorkerThread())
    {
        // The pass that runs this scans the timers before the loop waits again.
        return;
    }
    if (m_wakeHolder.load(std::memory_order_acquire) == std::this_thread::get_id())
    {
        m_heldWake = std::min(m_heldWake, earliestRun);
        return;
    }
    WakeUnlessLooking(earliestRun);
}

void CTaskThread::WakeUnlessLooking(int64_t earliestRun)
{
    // The loop publishes its look, then reads the requests; a request is stored before this reads the
    // look (both sequentially consistent), so either the loop sees it or this sees the look it must beat.
    int64_t lookAt = m_lookAt.load(std::memory_order_seq_cst);
    while (lookAt > earliestRun)
    {
        if (m_lookAt.compare_exchange_weak(lookAt, kWakePending, std::memory_order_seq_cst))
        {
            m_wakeRequests.fetch_add(1, std::memory_order_relaxed);
            m_wake.Set();
            return;
        }
    }
}

void CTaskThread::RemoveTimer(IListener*& listener, bool deleteIt)
{
    IListener* target = listener;
    {
        CScopedLock lock(m_timerLock);
        m_due.erase(std::remove(m_due.begin(), m_due.end(), target), m_due.end());
        m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                      [target](const Timer& timer) { return timer.listener == target; }),
                       m_timers.end());
    }
    if (!IsWorkerThread())
    {
        // The timer never runs on a destroyed listener: let a callback in progress end first.
        std::unique_lock<std::mutex> lock(m_firingMutex);
        m_firingDone.wait(lock, [this, target] { return m_firing != target; });
    }
    if (deleteIt && target != nullptr)
    {
        delete target;
        listener = nullptr;
    }
}

void CTaskThread::Loop()
{
    bool destroyed = false;
    m_destroyed = &destroyed;
    // On the loop's stack: a command may destroy the worker and throw after.
    CWorkerFailures failures;
    m_threadId = std::this_thread::get_id();
    m_started.Set();

    while (m_running)
    {
        // A timeout of 0 (a timer fell due) goes straight on: it is no wake-up.
        const bool sleeps = m_timeout != 0;
        m_wake.Wait(m_timeout);
        if (sleeps)
        {
            m_wakeUps.fetch_add(1, std::memory_order_relaxed);
        }
        // One pass: every queued call first, in order; then one due timer at a
        // time, looking at the queue again in between; then a scan of the timers.
        while (m_running)
        {
            Call call{};
            bool hasCall = false;
            {
                CScopedLock lock(m_queueLock);
                if (!m_queue.empty())
                {
                    call = m_queue.front();
                    m_queue.pop_front();
                    hasCall = true;
                }
            }
            if (hasCall)
            {
                RunSafely(*call.command, failures);
                if (call.completion != nullptr)
                {
                    call.completion->Set();
                }
                if (call.deleteIt)
                {
                    delete call.command;
                }
                if (destroyed)
                {
                    return;
                }
                continue;
            }
            IListener* due = nullptr;
            {
                CScopedLock lock(m_timerLock);
                if (!m_due.empty())
                {
                    due = m_due.front();
                    m_due.pop_front();
                    if (Timer* timer = FindTimer(due); timer != nullptr && timer->demand != nullptr)
                    {
                        // Taken before it runs: a request made while it runs brings it back.
                        timer->demand->Take();
                    }
                    std::lock_guard<std::mutex> firing(m_firingMutex);
                    m_firing = due;
                }
            }
            if (due != nullptr)
            {
                NotifySafely(*due, failures);
                if (destroyed)
                {
                    return;
                }
                {
                    CScopedLock lock(m_timerLock);
                    if (Timer* timer = FindTimer(due))
                    {
                        // The next period counts from the end of this callback.
                        timer->waiting = true;
                        timer->lastStart = CClock::GetTime();
                        if (timer->demand != nullptr)
                        {
                            timer->demand->SetEarliestRun(timer->lastStart + timer->period);
                        }
                    }
                    std::lock_guard<std::mutex> firing(m_firingMutex);
                    m_firing = nullptr;
                }
                m_firingDone.notify_all();
                continue;
            }
            ScanTimers();
            break;
        }
    }

    m_threadId = std::thread::id();
    m_started.Reset();
    m_destroyed = nullptr;
}

void CTaskThread::ScanTimers()
{
    CScopedLock lock(m_timerLock);
    while (ScanTimersOnce())
    {
    }
}

bool CTaskThread::ScanTimersOnce()
{
    int64_t start = CClock::GetTime();
    bool any = false;
    int64_t smallest = 0;
    for (Timer& timer : m_timers)
    {
        timer.skipped = timer.waiting && timer.demand != nullptr && !timer.demand->IsRequested();
        if (timer.skipped)
        {
            // Nothing asked of it: it does not fall due. Unless a request is expected before it may run, it
            // does not shorten the wait either; once that time has passed without one, none is expected.
            const int64_t untilRun = timer.period + timer.lastStart - start;
            timer.expecting = timer.expecting && untilRun >= 1;
            if (timer.expecting)
            {
                smallest = any ? std::min(smallest, untilRun) : untilRun;
                any = true;
            }
            continue;
        }
        // A due timer keeps reporting its whole period, so it is not entered twice.
        int64_t remaining = timer.period + timer.lastStart - (timer.waiting ? start : timer.dueTime);
        if (remaining < 1)
        {
            timer.lastStart = start;
            timer.dueTime = start;
            timer.waiting = false;
            m_due.push_back(timer.listener);
            remaining = 0;
        }
        else if (timer.waiting && timer.demand != nullptr)
        {
            // Asked before its period lets it run: a source that busy will ask as early again.
            timer.expecting = true;
        }
        smallest = any ? std::min(smallest, remaining) : remaining;
        any = true;
    }
    if (!any)
    {
        m_timeout = -1;
    }
    else
    {
        int64_t took = CClock::GetTime() - start;
        m_timeout = std::max<int64_t>(smallest - took, 0);
    }
    m_lookAt.store(any ? start + smallest : kNever, std::memory_order_seq_cst);
    // A request that came during the scan may have read the look before this one and not woken the loop.
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [](const Timer& timer) { return timer.skipped && timer.demand->IsRequested(); });
}

void CTaskThread::DiscardCalls()
{
    std::deque<Call> calls;
    {
        CScopedLock lock(m_queueLock);
        calls.swap(m_queue);
    }
    for (Call& call : calls)
    {
        if (call.deleteIt)
        {
            delete call.command;
        }
        if (call.completion != nullptr)
        {
            call.completion->Set();
        }
    }
}
