#pragma once

#include "core/CCriticalSection.h"
#include "core/CEvent.h"
#include "core/CGUITimer.h"
#include "core/IInvoker.h"
#include "core/ITimerSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

class CTimerDemand;
class IListener;

/**
 * The worker thread: one background thread that runs commands handed to it
 * by other threads (in order of arrival, always before any timer) and fires
 * periodic timers, each period counted from the end of the previous
 * callback. With nothing to do it waits without spinning.
 *
 * Any thread may send, post, add and remove timers. A timer with a demand
 * (AddDemandTimer) runs only when its demand was requested: with no call
 * queued and no timer requested, the loop sleeps until something is posted
 * or requested. A request wakes the loop only when the loop would not look
 * at its timers by the time the requested one may run anyway; a demand timer
 * whose last request came before its period let it run has the loop look
 * again when it may run next, so that a source that asks more often than
 * the period costs one wake-up per run, not two. Commands and timer
 * listeners run on the worker without any of its locks held. A send from the
 * worker itself runs at once, so commands may send further work. Calls that
 * the stopping worker does not run are discarded: their commands are deleted
 * when owned and a caller waiting in Send is released.
 */
class CTaskThread : public IInvoker, public ITimerSource
{
public:
    /**
     * While it lives, the wakes that requests made on its thread ask for wait, and its end wakes the loop
     * once for all of them: a thread that requests many timers in a row (a delivery of changed values)
     * costs one wake-up, where the loop would take the first request and be woken again by the next. One
     * thread holds at a time (a second holder, or a nested one, holds nothing); requests on other threads
     * wake the loop as ever. A null worker: nothing.
     */
    class CHeldWakes
    {
    public:
        explicit CHeldWakes(CTaskThread* worker);
        CHeldWakes(const CHeldWakes&) = delete;
        CHeldWakes& operator=(const CHeldWakes&) = delete;
        ~CHeldWakes();

    private:
        /** Null when it holds nothing. */
        CTaskThread* m_worker;
    };

    /** Builds the worker and starts its thread. */
    CTaskThread();
    CTaskThread(const CTaskThread&) = delete;
    CTaskThread& operator=(const CTaskThread&) = delete;
    /**
     * Stops the loop and waits for the thread to end, except when called on
     * the worker itself (from one of its commands), which returns at once.
     */
    ~CTaskThread() override;

    /** Starts the thread and waits until its loop runs; false when no thread could be made. */
    bool Start();

    void Send(ICommand* command, bool deleteIt) override;
    void Post(ICommand* command, bool deleteIt) override;
    void Revoke(ICommand* command) override;

    /** One timer per listener: adding again sets the new period and restarts the count. */
    void AddTimer(int32_t periodMs, IListener* listener) override;
    /** As AddTimer, for a timer that runs only when `demand` was requested (at once the first time). */
    void AddDemandTimer(int32_t periodMs, IListener* listener, CTimerDemand* demand) override;
    /**
     * Any thread, the audio thread included (lock-free, never waits): the loop looks at its timers' demands
     * again by `earliestRun`. It is woken only when it would not: not from the worker itself, nor while a
     * wake is pending or its wait ends in time; on a thread that holds wakes (CHeldWakes), at the end.
     */
    void Wake(int64_t earliestRun) override;
    /** How many times a demand woke the loop (Wake) since the worker was built. Any thread. */
    uint64_t GetWakeRequestCount() const { return m_wakeRequests.load(std::memory_order_relaxed); }
    /** How many times the loop woke from a wait, for whatever reason (a timeout included). Any thread. */
    uint64_t GetWakeUpCount() const { return m_wakeUps.load(std::memory_order_relaxed); }
    /** With `deleteIt` the listener is destroyed and the pointer set to null; waits for a callback in
     * progress. */
    void RemoveTimer(IListener*& listener, bool deleteIt) override;

    /** The multiplexer on the worker's own timers: periodic work of the models, in 10 ms steps. Worker thread
     * only. */
    CGUITimer& GetTimerMultiplexer() { return m_multiplexer; }

    bool IsWorkerThread() const;

private:
    struct Call
    {
        ICommand* command;
        bool deleteIt;
        /** Null for a post. */
        CEvent* completion;
    };

    struct Timer
    {
        IListener* listener;
        /** Clock milliseconds. */
        int64_t lastStart;
        int64_t dueTime;
        /** False while the timer sits in the due list. */
        bool waiting;
        int64_t period;
        /** Null for a timer that runs every period. */
        CTimerDemand* demand;
        /** A demand timer whose last request came before its period let it run: the loop expects the next one
         * as early, and looks at its timers again when it may run. */
        bool expecting = false;
        /** Left out of the last scan as not requested. */
        bool skipped = false;
    };

    /** For m_lookAt: no timeout, and a wake is pending. */
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
    static constexpr int64_t kWakePending = std::numeric_limits<int64_t>::min();

    /** Wakes the loop unless it looks at its timers by `earliestRun`. Any thread. */
    void WakeUnlessLooking(int64_t earliestRun);
    void Loop();
    /**
     * Scans the timers, moves the due ones to the due list, sets the wait timeout and publishes its end;
     * scans again when a request came meanwhile. Worker only.
     */
    void ScanTimers();
    /** One scan; true when it left out a demand that is requested by now. Under the timer lock. */
    bool ScanTimersOnce();
    Timer* FindTimer(IListener* listener);
    void DiscardCalls();

    CCriticalSection m_queueLock;
    std::deque<Call> m_queue;

    CCriticalSection m_timerLock;
    std::vector<Timer> m_timers;
    std::deque<IListener*> m_due;

    /** The listener whose callback runs now, so that RemoveTimer on another thread can wait for it. */
    std::mutex m_firingMutex;
    std::condition_variable m_firingDone;
    IListener* m_firing = nullptr;

    std::atomic<bool> m_running{false};
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{std::thread::id()};
    /** Milliseconds the loop waits for wake; -1 for no limit. Worker only. */
    int64_t m_timeout = -1;
    /** The loop's flag, set by a destructor that runs on the worker itself. */
    bool* m_destroyed = nullptr;

    /**
     * The clock time by which the loop looks at its timers again (kNever: not without a wake), or
     * kWakePending once a Wake signalled. Written by the loop after each scan, and by Wake.
     */
    std::atomic<int64_t> m_lookAt{kNever};
    /** The thread whose wakes wait for the end of its CHeldWakes; none (the default identifier) mostly. */
    std::atomic<std::thread::id> m_wakeHolder{std::thread::id()};
    /** The earliest run the held wakes asked for (kNever: none). The holding thread only. */
    int64_t m_heldWake = kNever;
    std::atomic<uint64_t> m_wakeRequests{0};
    std::atomic<uint64_t> m_wakeUps{0};
    CEvent m_wake{CEvent::EReset::Auto};
    CEvent m_started{CEvent::EReset::Auto};

    /** Last, so that it unregisters from this worker while the tables still exist. */
    CGUITimer m_multiplexer;
};
