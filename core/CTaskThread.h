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
 * or requested. Commands and timer listeners run on the worker without any
 * of its locks held. A send from the
 * worker itself runs at once, so commands may send further work. Calls that
 * the stopping worker does not run are discarded: their commands are deleted
 * when owned and a caller waiting in Send is released.
 */
class CTaskThread : public IInvoker, public ITimerSource
{
public:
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
    /** Any thread, the audio thread included: the loop looks at its timers' demands again. */
    void Wake() override
    {
        m_wakeRequests.fetch_add(1, std::memory_order_relaxed);
        m_wake.Set();
    }
    /** How many times a demand woke the loop (Wake) since the worker was built. Any thread. */
    uint64_t GetWakeRequestCount() const { return m_wakeRequests.load(std::memory_order_relaxed); }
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
    };

    void Loop();
    /** Scans the timers, moves the due ones to the due list and sets the wait timeout. Worker only. */
    void ScanTimers();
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

    std::atomic<uint64_t> m_wakeRequests{0};
    CEvent m_wake{CEvent::EReset::Auto};
    CEvent m_started{CEvent::EReset::Auto};

    /** Last, so that it unregisters from this worker while the tables still exist. */
    CGUITimer m_multiplexer;
};
