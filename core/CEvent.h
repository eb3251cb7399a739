#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

/**
 * An event for the framework's threads, set by one thread and waited for by
 * others. Timed waits are measured on the process clock (CClock), so they
 * follow a virtual clock in tests.
 *
 * Set and Wake never lock, allocate or wait: the state is one atomic word
 * that waiters sleep on through the kernel's futex, so that the audio thread
 * can wake a thread that waits for its work.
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

    /**
     * Any thread, the audio thread included. Once a waiter returns, Set no
     * longer touches the event's memory (only the kernel hears of its
     * address), so the waiter may destroy it.
     */
    void Set();
    void Reset();
    bool IsSet() const;
    /** Waits until set, at most `timeoutMs` of the process clock (negative: no limit); true when set. */
    bool Wait(int64_t timeoutMs);

    /**
     * For clocks: waits until set, until `expired` (may be empty; checked
     * at every wake-up) returns true, or until the real `deadline` (may be
     * null) passes. True when set.
     */
    bool WaitUntil(const std::function<bool()>& expired,
                   const std::chrono::steady_clock::time_point* deadline);
    /** For clocks: wakes the waiters so that they look at `expired` again. Any thread. */
    void Wake();
    /** For clocks: not set, and some thread sleeps in it right now (from its last look at the state on). */
    bool IsWaitedFor() const;

private:
    /** Takes the set state (an auto-reset event resets); true when it was set. */
    bool Take();

    /** Bit 0: set; the bits above count the wake-ups, so that a sleeper sees any change of the word. */
    std::atomic<uint32_t> m_word{0};
    /** Threads inside a wait. */
    std::atomic<int> m_blocked{0};
    EReset m_reset;
};
