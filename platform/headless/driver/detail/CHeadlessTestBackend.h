#pragma once

#include "platform/headless/CHeadlessBackend.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace headless
{
namespace detail
{

/**
 * The backend of the tests: the headless backend with a clock that is
 * virtual after Reset and moves only when told, a script of actions run when
 * the GUI thread would block, and a failure instead of a hang when nothing
 * can ever arrive.
 */
class CHeadlessTestBackend : public CHeadlessBackend
{
public:
    /** The process's one instance; never destroyed. */
    static CHeadlessTestBackend& Get();

    uint64_t Now() override;
    bool WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                       int64_t timeoutMs, const std::function<bool()>& ready) override;

    /** Virtual clock at 0, no script, the default failure handler and stall timeout, a reset display. */
    void Reset();
    void SetVirtualClock(bool on);
    bool IsVirtualClock() const { return m_virtual.load(); }
    /** Moves the virtual time (the external clock's, when one is in use). */
    void SetVirtualNow(uint64_t now);
    /** Virtual time read and moved through these functions; empty ones return to the backend's own. */
    void UseExternalClock(std::function<uint64_t()> now, std::function<void(uint64_t)> moveTo);
    void AddIdleAction(std::function<void()> action);
    void SetFailureHandler(std::function<void(const char*)> handler);
    void SetStallTimeout(int ms) { m_stallTimeoutMs.store(ms); }
    /** Reports a test that would hang or storm; the default handler prints and aborts. No lock may be held.
     */
    void Fail(const char* reason);

private:
    bool HasIdleAction();

    std::atomic<bool> m_virtual{false};
    std::atomic<uint64_t> m_virtualNow{0};
    // Set only while no other thread reads the clock (see headless::UseExternalClock).
    std::atomic<bool> m_external{false};
    std::function<uint64_t()> m_externalNow;
    std::function<void(uint64_t)> m_externalMoveTo;
    std::atomic<int> m_stallTimeoutMs{5000};
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_idleActions;
    std::function<void(const char*)> m_failureHandler;
};

} // namespace detail
} // namespace headless
