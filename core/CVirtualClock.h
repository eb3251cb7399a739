#pragma once

#include "core/IClock.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

/**
 * A clock for tests: time stands still until Advance moves it. Threads that
 * wait on it (through CEvent) are woken by every Advance and time out in
 * virtual time; the clock knows which of them are asleep, so a test can wait
 * until the threads it drives have caught up before it moves time again.
 */
class CVirtualClock : public IClock
{
public:
    explicit CVirtualClock(int64_t start = 0);
    CVirtualClock(const CVirtualClock&) = delete;
    CVirtualClock& operator=(const CVirtualClock&) = delete;

    int64_t GetTime() override;
    bool WaitForEvent(CEvent& event, int64_t timeoutMs) override;

    /** Moves the time forward by `ms` and wakes every waiter. Any thread. */
    void Advance(int64_t ms);
    /**
     * The deadlines (clock time; -1 for none) of the threads that sleep in
     * this clock: blocked in their wait, their event not set, their time not
     * up, and back asleep since the last Advance woke them (a thread the
     * kernel has not yet let go of still counts as blocked).
     */
    std::vector<int64_t> GetSleeperDeadlines();
    /** Waits up to `realTimeoutMs` real milliseconds until at least `count` threads sleep in this clock. */
    bool WaitForSleepers(int count, int realTimeoutMs);

private:
    struct Sleeper
    {
        CEvent* event;
        int64_t deadline;
        /** The count of Advance calls the sleeper had seen when it last looked at the time. */
        std::atomic<uint64_t> seenAdvances{0};
    };

    std::mutex m_mutex;
    std::atomic<int64_t> m_now;
    std::atomic<uint64_t> m_advances{0};
    std::list<Sleeper*> m_sleepers;
};
