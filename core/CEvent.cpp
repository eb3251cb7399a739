#include "core/CEvent.h"

#include "core/CClock.h"

CEvent::CEvent(EReset reset) : m_reset(reset) {}

void CEvent::Set()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = true;
    // Notified under the lock: a waiter cannot return (and destroy the event) before this call is done.
    m_condition.notify_all();
}

void CEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool CEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}

bool CEvent::Wait(int64_t timeoutMs)
{
    return CClock::Get().WaitForEvent(*this, timeoutMs);
}

bool CEvent::TakeLocked()
{
    if (!m_set)
    {
        return false;
    }
    if (m_reset == EReset::Auto)
    {
        m_set = false;
    }
    return true;
}

bool CEvent::WaitUntil(const std::function<bool()>& expired,
                       const std::chrono::steady_clock::time_point* deadline)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        if (TakeLocked())
        {
            return true;
        }
        if (expired && expired())
        {
            return false;
        }
        ++m_blocked;
        bool timedOut = false;
        if (deadline == nullptr)
        {
            m_condition.wait(lock);
        }
        else
        {
            timedOut = m_condition.wait_until(lock, *deadline) == std::cv_status::timeout;
        }
        --m_blocked;
        if (timedOut)
        {
            return TakeLocked();
        }
    }
}

void CEvent::Wake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_condition.notify_all();
}

bool CEvent::IsWaitedFor() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_set && m_blocked > 0;
}
