#pragma once

// The seam between the in-process window manager and a backend: what a
// backend gives the manager (its clock, waiting for events) and what the
// manager hands it (a root window's pixels).

#include "platform/WinTypes.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace wm
{

/**
 * What a backend gives the window manager. The headless backend implements
 * it over a virtual clock and a test script; a windowing-system backend over
 * the system's event queue and its drawing surfaces.
 */
class IBackend
{
public:
    virtual ~IBackend() = default;

    /** Milliseconds of the monotonic clock behind timers, message times and GetTickCount64. Any thread. */
    virtual uint64_t Now() = 0;

    /**
     * GUI thread, with the window manager's lock held in `lock`, when no
     * message is ready. Waits until `ready` may hold: the manager notifies
     * `changed` whenever something arrives; `timeoutMs` is the time until the
     * next timer falls due (negative: none). The lock may be released while
     * waiting and is held again on return. False when waiting failed, which
     * makes the blocking call fail.
     */
    virtual bool WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                               int64_t timeoutMs, const std::function<bool()>& ready) = 0;

    /**
     * GUI thread, no lock held: the pixels of a root window changed inside
     * `dirty` (client coordinates). `pixels` is the root's buffer, 32 bits
     * per pixel (0xAARRGGBB words), `width` by `height`, top row first.
     */
    virtual void Present(HWND root, const uint32_t* pixels, int width, int height, const RECT& dirty) = 0;
};

} // namespace wm
