#pragma once

#include "core/IListener.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

/** Counts its notifications; safe to notify from any thread. */
class CCountingListener : public IListener
{
public:
    void OnNotify() override { m_count.fetch_add(1); }
    int Count() const { return m_count.load(); }
    void Reset() { m_count.store(0); }

private:
    std::atomic<int> m_count{0};
};

/** Threads meet here: Wait returns once CountDown was called `count` times, however they are scheduled. */
class CTestLatch
{
public:
    explicit CTestLatch(int count) : m_count(count) {}

    void CountDown()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--m_count == 0)
        {
            m_reached.notify_all();
        }
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_reached.wait(lock, [this] { return m_count <= 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_reached;
    int m_count;
};
