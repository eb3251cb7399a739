#pragma once

// What the layer adds to Win32 for an editor that lives in a host's window
// on a system whose windows are not Win32's: the host's window as a window
// handle, and the bounded pump that the host's idle calls drive. On Windows
// the host hands in an HWND and its own message loop dispatches ours; here
// the host hands in a native window and dispatches nothing of ours, so the
// editor's idle call (RunHostIdle) is what runs its timers, posted commands
// and paints.

#include "platform/WinTypes.h"

#include <cstdint>

/**
 * The window handle that stands for the host's native window `hostWindow`
 * (what a host hands in to open an editor): a visible top-level window
 * without a frame whose client area is the host window's, to parent the
 * editor's child windows. The same handle for the same host window while it
 * lives. Null, with ERROR_INVALID_WINDOW_HANDLE, when the backend knows no
 * such window. Destroying the handle destroys the windows inside it and
 * releases the host's window, which itself is never touched. GUI thread.
 */
HWND AttachHostWindow(void* hostWindow);

/** No bound on the time of a pass of PumpPendingMessages. */
constexpr uint32_t kNoPumpTimeLimit = UINT32_MAX;

/**
 * One bounded pass over the GUI thread's work, as a host's idle call drives
 * it: the backend's pending events, then at most `maxMessages` ready messages
 * (sent from other threads, posted, input, WM_PAINT, due timers), each
 * translated and dispatched, and none once `maxMs` of the monotonic clock
 * have passed since the pass began (a message under way is not cut short).
 * A timer fires at most once in a pass: one whose work outlasts its period,
 * due again as soon as it returns, waits for the next pass. Never waits and
 * never moves the clock. Returns how many messages it dispatched. GUI
 * thread; on another thread it does nothing and returns 0.
 */
int PumpPendingMessages(int maxMessages, uint32_t maxMs = kNoPumpTimeLimit);

/**
 * The messages one host idle call dispatches at most: enough for every timer
 * and paint an editor has due, and a bound on a window that keeps asking for
 * more (what is left waits for the next call).
 */
constexpr int kHostIdleMessageLimit = 256;

/**
 * The time after which a host idle call takes no further message: whatever
 * an editor's timers and paints ask, the host's thread gets its call back.
 */
constexpr uint32_t kHostIdleTimeLimitMs = 50;

/**
 * What a host's editor-idle call runs: one bounded pass of
 * PumpPendingMessages(kHostIdleMessageLimit, kHostIdleTimeLimitMs). Never waits; with nothing
 * pending it only looks and returns 0, so hosts may call it 25 to 60 times a
 * second. Returns how many messages it dispatched. GUI thread (the thread
 * that opened the editor).
 */
int RunHostIdle();
