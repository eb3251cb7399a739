#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

/**
 * An event for the framework's threads, set by one thread and waited for by
 * others. Timed waits are measured on the process clock (CClock), so they
 * follow a virtual clock in tests.
 */
class CEvent
{
public:
    enum class EReset
    {
        /** A successful wait resets the event (one waiter goes). */
        Auto,
        /** The event stays set until Reset. */
        Manual,
    };

    explicit CEvent(EReset reset);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    /** Any thread. Once a waiter returns, Set no longer touches the event, so the waiter may destroy it. */
    void Set();
    void Reset();
    bool IsSet() const;
    /** Waits until set, at most `timeoutMs` of the process clock (negative: no limit); true when set. */
    bool Wait(int64_t timeoutMs);

    /**
     * For clocks: waits until set, until `expired` (may be empty; checked
     * under the event's lock at every wake-up) returns true, or until the
     * real `deadline` (may be null) passes. True when set.
     */
    bool WaitUntil(const std::function<bool()>& expired,
                   const std::chrono::steady_clock::time_point* deadline);
    /** For clocks: wakes the waiters so that they look at `expired` again. */
    void Wake();
    /** For clocks: not set, and some thread is blocked in it right now (not merely about to wait or waking).
     */
    bool IsWaitedFor() const;

private:
    bool TakeLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_set = false;
    /** Threads inside the condition wait; counted under the lock. */
    int m_blocked = 0;
    EReset m_reset;
};
