/*
 * Reads the monotonic clock in milliseconds and turns a relative timeout into an absolute deadline
 * on that same clock for the event's wait.
 */
#include "core/detail/CSteadyClock.h"

#include "core/CEvent.h"

#include <chrono>

int64_t CSteadyClock::GetTime()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CSteadyClock::WaitForEvent(CEvent& event, int64_t timeoutMs)
{
    // A negative timeout waits with no deadline.
    if (timeoutMs < 0)
    {
        return event.WaitUntil(nullptr, nullptr);
    }
    std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return event.WaitUntil(nullptr, &deadline);
}
