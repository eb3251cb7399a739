#include "platform/headless/CHeadlessBackend.h"

#include <chrono>

namespace headless
{

uint64_t CHeadlessBackend::Now()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool CHeadlessBackend::WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                                     int64_t timeoutMs, const std::function<bool()>& ready)
{
    if (timeoutMs >= 0)
    {
        changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    else
    {
        changed.wait(lock, ready);
    }
    return true;
}

void CHeadlessBackend::Present(HWND, const uint32_t*, int, int, const RECT&)
{
    // The pixels stay in the root's buffer, where snapshots read them.
    m_presents.fetch_add(1);
}

} // namespace headless
