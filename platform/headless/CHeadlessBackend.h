#pragma once

#include "platform/wm/IBackend.h"

#include <atomic>

namespace headless
{

/**
 * The backend without a windowing system: the process's monotonic clock,
 * waiting on the window manager's own queue, and pixels kept in the root
 * windows' buffers, where nothing shows them. The layer runs on it where no
 * display backend is built; the test driver derives its backend from it.
 */
class CHeadlessBackend : public wm::IBackend
{
public:
    uint64_t Now() override;
    bool WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                       int64_t timeoutMs, const std::function<bool()>& ready) override;
    void Present(HWND root, const uint32_t* pixels, int width, int height, const RECT& dirty) override;

    /** How many times a root's pixels were presented since the last ResetCounts. */
    int PresentCount() const { return m_presents.load(); }
    void ResetCounts() { m_presents.store(0); }

private:
    std::atomic<int> m_presents{0};
};

} // namespace headless
