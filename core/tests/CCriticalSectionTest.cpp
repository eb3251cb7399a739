/*
 * Checks that the lock counts nested entries of one thread and that a scoped guard releases it
 * during unwinding. Each test ends by probing the lock from a second thread, because the owner
 * could re-enter it and would notice nothing.
 */
#include "core/CCriticalSection.h"
#include "core/CScopedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace
{
/** Whether another thread can take the lock now (waits at most a few seconds). */
bool FreeForAnotherThread(ILock& lock)
{
    // launch::async forces a new thread; a deferred task would not run during wait_for.
    auto entered = std::async(std::launch::async,
                              [&lock]
                              {
                                  lock.Enter();
                                  lock.Leave();
                                  return true;
                              });
    return entered.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}
} // namespace

TEST(CCriticalSectionTest, ReentrantEnterNeedsAsManyLeaves)
{
    CCriticalSection lock;
    lock.Enter();
    lock.Enter();
    lock.Leave();
    std::atomic<bool> taken{false};
    std::thread other(
        [&]
        {
            lock.Enter();
            taken = true;
            lock.Leave();
        });
    // Gives the other thread time to reach Enter, which must block while one entry remains.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken); // still held once
    lock.Leave();
    // Joining first makes the final value of taken certain.
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_TRUE(FreeForAnotherThread(lock));
}

TEST(CCriticalSectionTest, ScopedLockLeavesOnException)
{
    CCriticalSection lock;
    try
    {
        CScopedLock guard(lock);
        throw std::runtime_error("leave the scope");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_TRUE(FreeForAnotherThread(lock));
}
