#include "platform/headless/driver/detail/CHeadlessTestBackend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace headless
{
namespace detail
{

CHeadlessTestBackend& CHeadlessTestBackend::Get()
{
    // Deliberately leaked, like the window manager it serves.
    static CHeadlessTestBackend* backend = new CHeadlessTestBackend;
    return *backend;
}

uint64_t CHeadlessTestBackend::Now()
{
    if (m_virtual.load())
    {
        return m_external.load() ? m_externalNow() : m_virtualNow.load();
    }
    return CHeadlessBackend::Now();
}

void CHeadlessTestBackend::SetVirtualNow(uint64_t now)
{
    if (m_external.load())
    {
        m_externalMoveTo(now);
        return;
    }
    m_virtualNow.store(now);
}

void CHeadlessTestBackend::UseExternalClock(std::function<uint64_t()> now,
                                            std::function<void(uint64_t)> moveTo)
{
    m_external.store(false);
    m_externalNow = std::move(now);
    m_externalMoveTo = std::move(moveTo);
    m_external.store(m_externalNow && m_externalMoveTo);
}

bool CHeadlessTestBackend::HasIdleAction()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return !m_idleActions.empty();
}

bool CHeadlessTestBackend::WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                                         int64_t timeoutMs, const std::function<bool()>& ready)
{
    if (!m_virtual.load())
    {
        return CHeadlessBackend::WaitForEvents(lock, changed, timeoutMs, ready);
    }
    // Virtual time: the test's script acts first, then time jumps to the
    // next timer; only then is another thread given a bounded chance.
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_idleActions.empty())
        {
            action = std::move(m_idleActions.front());
            m_idleActions.pop_front();
        }
    }
    if (action)
    {
        lock.unlock();
        action();
        action = nullptr;
        lock.lock();
        return true;
    }
    if (timeoutMs >= 0)
    {
        m_virtualNow.fetch_add(static_cast<uint64_t>(timeoutMs));
        return true;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_stallTimeoutMs.load());
    if (changed.wait_until(lock, deadline, [&] { return ready() || HasIdleAction(); }))
    {
        return true;
    }
    lock.unlock();
    Fail("the GUI thread waits for a message, but nothing is scripted, no timer runs and no other thread "
         "posted in time");
    lock.lock();
    return false;
}

void CHeadlessTestBackend::Reset()
{
    std::deque<std::function<void()>> idleActions;
    std::function<void(const char*)> failureHandler;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        idleActions.swap(m_idleActions);
        failureHandler.swap(m_failureHandler);
    }
    m_external.store(false);
    m_externalNow = nullptr;
    m_externalMoveTo = nullptr;
    m_virtualNow.store(0);
    m_virtual.store(true);
    m_stallTimeoutMs.store(5000);
    ResetDisplay();
}

void CHeadlessTestBackend::SetVirtualClock(bool on)
{
    m_virtual.store(on);
}

void CHeadlessTestBackend::AddIdleAction(std::function<void()> action)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_idleActions.push_back(std::move(action));
}

void CHeadlessTestBackend::SetFailureHandler(std::function<void(const char*)> handler)
{
    std::function<void(const char*)> previous;
    std::lock_guard<std::mutex> guard(m_mutex);
    previous.swap(m_failureHandler);
    m_failureHandler = std::move(handler);
}

void CHeadlessTestBackend::Fail(const char* reason)
{
    std::function<void(const char*)> handler;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        handler = m_failureHandler;
    }
    if (handler)
    {
        handler(reason);
        return;
    }
    std::fprintf(stderr, "headless backend: %s\n", reason);
    std::abort();
}

} // namespace detail
} // namespace headless
