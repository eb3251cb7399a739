#include "core/CEvent.h"

#include "core/CClock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace
{
constexpr uint32_t kSet = 1;
constexpr uint32_t kWakeUp = 2;

/** Sleeps while `word` still holds `expected`, at most `timeout` (null: no limit); spurious returns are fine.
 */
void FutexWait(std::atomic<uint32_t>& word, uint32_t expected, const timespec* timeout)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
}

void FutexWakeAll(std::atomic<uint32_t>& word)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the futex word is the atomic itself");
} // namespace

CEvent::CEvent(EReset reset) : m_reset(reset) {}

void CEvent::Set()
{
    // The kernel is only asked when a waiter may sleep on the word's old value.
    if ((m_word.fetch_or(kSet, std::memory_order_acq_rel) & kSet) == 0)
    {
        FutexWakeAll(m_word);
    }
}

void CEvent::Reset()
{
    m_word.fetch_and(~kSet, std::memory_order_acq_rel);
}

bool CEvent::IsSet() const
{
    return (m_word.load(std::memory_order_acquire) & kSet) != 0;
}

bool CEvent::Wait(int64_t timeoutMs)
{
    return CClock::Get().WaitForEvent(*this, timeoutMs);
}

bool CEvent::Take()
{
    uint32_t word = m_word.load(std::memory_order_acquire);
    while ((word & kSet) != 0)
    {
        if (m_reset == EReset::Manual)
        {
            return true;
        }
        if (m_word.compare_exchange_weak(word, word & ~kSet, std::memory_order_acq_rel,
                                         std::memory_order_acquire))
        {
            return true;
        }
    }
    return false;
}

bool CEvent::WaitUntil(const std::function<bool()>& expired,
                       const std::chrono::steady_clock::time_point* deadline)
{
    for (;;)
    {
        // The word is read before anything is looked at: a Set or Wake after this changes it, and the sleep
        // below returns at once.
        const uint32_t word = m_word.load(std::memory_order_acquire);
        if (Take())
        {
            return true;
        }
        if (expired && expired())
        {
            return false;
        }
        timespec timeout{};
        const timespec* limit = nullptr;
        if (deadline != nullptr)
        {
            const auto left = *deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero())
            {
                return Take();
            }
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
            timeout.tv_nsec = static_cast<long>(ns % 1000000000);
            limit = &timeout;
        }
        // Counted as asleep from the moment nothing more is looked at until the kernel lets it go: whatever
        // changes the word meanwhile wakes it.
        m_blocked.fetch_add(1, std::memory_order_acq_rel);
        if (m_word.load(std::memory_order_acquire) == (word & ~kSet))
        {
            FutexWait(m_word, word & ~kSet, limit);
        }
        m_blocked.fetch_sub(1, std::memory_order_acq_rel);
    }
}

void CEvent::Wake()
{
    m_word.fetch_add(kWakeUp, std::memory_order_acq_rel);
    FutexWakeAll(m_word);
}

bool CEvent::IsWaitedFor() const
{
    return !IsSet() && m_blocked.load(std::memory_order_acquire) > 0;
}
