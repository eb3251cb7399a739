#pragma once

// The in-process window manager as a backend sees it: the one seam a backend
// implements (its clock, waiting for events, presenting a root window's
// pixels) and the few services a backend or its test driver calls to feed
// the manager. Framework code never includes this header; it sees only the
// Win32-shaped headers.

#include "platform/WinTypes.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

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

/**
 * Installs the backend (not owned; it must outlive every window). Without
 * one the manager runs on the process's monotonic clock, waits on its own
 * queue and presents nothing.
 */
void SetBackend(IBackend* backend);

/**
 * Destroys every window of the calling thread with the usual destruction
 * messages, drops any other window without messages, empties every queue,
 * forgets timers, capture, focus, mouse tracking and key state, releases
 * threads blocked in SendMessageA and forgets the GUI thread. Window classes
 * stay registered. GUI thread.
 */
void Reset();

/** Wakes a GUI thread waiting for messages, so that it looks at its queue and its backend again. Any thread.
 */
void Wake();

/** The earliest moment a timer or the mouse hover falls due; false when none is pending. */
bool NextDue(uint64_t* due);

enum class InputKind
{
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    KeyDown,
    KeyUp,
};

/** Moves the cursor at once (GetCursorPos sees it); screen coordinates. */
void SetCursorPosition(POINT point);

/**
 * Queues one input event at the current time and cursor position; it is
 * routed (capture, hit test, focus, double clicks, tracking) when the GUI
 * thread takes it from the queue. `button` is 0 left, 1 right, 2 middle.
 */
void QueueInput(InputKind kind, int button, int delta, UINT key);

/**
 * Any thread: waits up to `realTimeoutMs` real milliseconds until at least
 * `count` SendMessageA calls from other threads wait for the GUI thread.
 */
bool WaitForPendingSends(int count, int realTimeoutMs);

/**
 * Copies the pixels of the root window that holds `hwnd` (0xAARRGGBB words,
 * top row first, the root's client size). False for an invalid window or a
 * root that was never drawn. GUI thread.
 */
bool ReadWindowPixels(HWND hwnd, int* width, int* height, std::vector<uint32_t>* pixels);

/** The same for any GDI bitmap (16- and 24-bit pixels read with alpha 0). */
bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels);

} // namespace wm
