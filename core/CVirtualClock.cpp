/*
 * Keeps a time that moves by calls alone and a list of the threads waiting on it. A waiter
 * registers a record on its own stack, blocks in its event and retests its deadline whenever
 * Advance wakes it. The mutex guards the list, while time and advance count are atomics, so the
 * retest takes no clock lock.
 */
#include "core/CVirtualClock.h"

#include "core/CEvent.h"

#include <algorithm>
#include <chrono>
#include <thread>

CVirtualClock::CVirtualClock(int64_t start) : m_now(start) {}

int64_t CVirtualClock::GetTime()
{
    return m_now.load();
}

bool CVirtualClock::WaitForEvent(CEvent& event, int64_t timeoutMs)
{
    // At time 100 a timeout of 50 gives deadline 150; a negative timeout becomes -1, which the
    // expiry test treats as no deadline.
    Sleeper sleeper{&event, timeoutMs < 0 ? -1 : m_now.load() + timeoutMs};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sleeper.seenAdvances.store(m_advances.load());
        m_sleepers.push_back(&sleeper);
    }
    // Lock order is always clock, then event: the expiry test reads only atomics. It runs before every
    // block, so a sleeper that has seen the last Advance has looked at the time it set.
    bool set = event.WaitUntil(
        [this, &sleeper]
        {
            sleeper.seenAdvances.store(m_advances.load());
            return sleeper.deadline >= 0 && m_now.load() >= sleeper.deadline;
        },
        nullptr);
    // The record lives in this stack frame, so it must leave the list before the return.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sleepers.remove(&sleeper);
    return set;
}

void CVirtualClock::Advance(int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Time moves before the count, and the waiter reads them in the opposite order: one that
    // records the new count also tests the new time. A negative step counts as 0.
    m_now.fetch_add(std::max<int64_t>(ms, 0));
    m_advances.fetch_add(1);
    for (Sleeper* sleeper : m_sleepers)
    {
        sleeper->event->Wake();
    }
}

std::vector<int64_t> CVirtualClock::GetSleeperDeadlines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int64_t> deadlines;
    const int64_t now = m_now.load();
    const uint64_t advances = m_advances.load();
    for (Sleeper* sleeper : m_sleepers)
    {
        const bool expired = sleeper->deadline >= 0 && now >= sleeper->deadline;
        if (!expired && sleeper->seenAdvances.load() == advances && sleeper->event->IsWaitedFor())
        {
            deadlines.push_back(sleeper->deadline);
        }
    }
    return deadlines;
}

bool CVirtualClock::WaitForSleepers(int count, int realTimeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    for (;;)
    {
        if (static_cast<int>(GetSleeperDeadlines().size()) >= count)
        {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
