#pragma once

// The test interface of the headless backend: it drives the window manager
// the way a user and the passing of time would, through the same routing as
// real input. Everything here runs on the GUI thread unless said otherwise.

#include "platform/WinTypes.h"
#include "platform/headless/CHeadlessBackend.h"

#include <functional>
#include <string>
#include <vector>

namespace headless
{

/**
 * Destroys every window (with the usual destruction messages), empties the
 * message queue, forgets timers, capture, focus, mouse tracking, key state,
 * scripts and the GUI thread, releases any thread blocked in SendMessageA,
 * and switches to the virtual clock at time 0. Window classes stay
 * registered. Call it on the GUI thread before each test.
 */
void Reset();

/** Switches to the process's monotonic clock, as outside the tests. */
void UseRealClock();

/**
 * Makes the virtual time another clock's: the backend reads it with `now`
 * and moves it with `moveTo` (never backwards), so window timers and
 * whatever else runs on that clock are driven together by AdvanceTime. Call
 * after Reset, on the GUI thread, while no other thread reads the clock;
 * Reset returns to the backend's own virtual time.
 */
void UseExternalClock(std::function<uint64_t()> now, std::function<void(uint64_t)> moveTo);

/**
 * Dispatches (after TranslateMessage) every message that is ready: sent
 * messages from other threads, posted messages, input, WM_PAINT and due
 * timers. Never waits and never moves the virtual clock. More than
 * `maxMessages` in one call is reported as a failure (a window that never
 * validates its update region, for instance). Returns the count dispatched.
 */
int PumpUntilIdle(int maxMessages = 10000);

/**
 * Moves the virtual clock forward by `ms`, stopping at each moment a timer
 * (or mouse hover) falls due, so that timers fire in order and as often as
 * they would in real time; pumps until idle at every stop and at the end.
 */
void AdvanceTime(uint32_t ms);

enum class MouseButton
{
    Left,
    Right,
    Middle,
};

/**
 * Synthesized input. Each call queues one event at the current time; the
 * event is routed (capture, hit test, focus, double clicks, tracking) when
 * the GUI thread takes it from the queue, e.g. by PumpUntilIdle. Points are
 * in screen coordinates. MouseMove also sets the cursor position at once.
 */
void MouseMove(int x, int y);
void MouseDown(MouseButton button);
void MouseUp(MouseButton button);
/** One wheel event of `delta` units (WHEEL_DELTA per notch). */
void MouseWheel(int delta);
void KeyDown(UINT virtualKey);
void KeyUp(UINT virtualKey);

/**
 * Queues a step of the test's script: when the GUI thread would block in
 * GetMessageA or WaitMessage (a modal loop with nothing to do), the next
 * step runs instead; steps usually synthesize input or close a window.
 */
void ScriptIdleAction(std::function<void()> action);

// The modal services (popup menus, file dialogs, message boxes). While one
// is up, its modal loop runs the GUI thread's messages; once nothing is
// left to do, the script's next step runs: an idle action, or the answer to
// the service that is up, as a user would give it. A service with nothing
// left in the script, or a step that answers another kind of service,
// fails the test; so does an answer when no service is up. Steps of either
// kind run in the order queued.

/** The user chooses the item with this identifier (a grey item or a separator chooses nothing). */
void ScriptMenuChoice(UINT id);
/** The user dismisses the menu (Escape, a click beside it). */
void ScriptMenuDismiss();
/** The user chooses or types this path (a bare name is taken in the dialog's folder). */
void ScriptFileDialogAnswer(const std::string& path);
void ScriptFileDialogCancel();
/** The user presses the button with this ID value (IDOK, IDCANCEL, IDYES, IDNO). */
void ScriptMessageBoxButton(int id);
/** The steps (idle actions and answers) not taken yet. */
int PendingScriptSteps();

/** What the modal services were asked since Reset, in order. */
std::vector<wm::MenuRequest> AskedMenus();
std::vector<wm::FileDialogRequest> AskedFileDialogs();
std::vector<wm::MessageBoxRequest> AskedMessageBoxes();
/** The argument vectors of the programs the layer asked to start since Reset; in tests none is started. */
std::vector<std::vector<std::string>> StartedProcesses();
/**
 * Until Reset, every start of a program fails, as on a desktop without the program (it is recorded all
 * the same).
 */
void FailProcessStarts();

/**
 * Called when the backend detects a test that would hang or storm: a
 * blocking wait with no script, no timer and no other thread posting within
 * the stall timeout, or a pump that exceeds its message limit. The default
 * prints the reason and aborts. The blocked call then returns failure.
 */
void SetFailureHandler(std::function<void(const char* reason)> handler);

/** Real milliseconds a blocking wait allows other threads before it fails (default 5000). */
void SetStallTimeout(int ms);

/**
 * Any thread: waits up to `realTimeoutMs` real milliseconds until at least
 * `count` SendMessageA calls from other threads are waiting for the GUI
 * thread. Returns whether they are.
 */
bool WaitForPendingSends(int count, int realTimeoutMs);

/** How many times a root window's pixels were presented (EndPaint, ReleaseDC) since Reset. */
int PresentCount();

/** How many times SetCursor was called in the process (a count that only grows; compare differences). */
int SetCursorCallCount();

/**
 * The backend the tests run on: its display (size, host windows to attach
 * with AttachHostWindow) and what the window manager told it (top-level
 * windows, cursor, capture, focus). Reset empties it.
 */
CHeadlessBackend& Backend();

/** Pixels as the snapshots hold them: 0xAARRGGBB words, top row first. */
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x];
    }
};

/** The pixels of the root window that holds `hwnd`; an empty image when it was never drawn. */
Image CaptureWindow(HWND hwnd);
/** The pixels of any GDI bitmap; empty for a bitmap without pixels. */
Image CaptureBitmap(HBITMAP bitmap);

/**
 * Writes an image as an 8-bit PNG: RGB, or RGBA with `withAlpha` (the
 * alpha channel as stored; GDI drawing leaves it 0). False on failure.
 */
bool WritePng(const Image& image, const std::string& path, bool withAlpha = false);
/** Reads an 8-bit or 16-bit PNG of any colour type; opaque pixels get alpha 255. False on failure. */
bool ReadPng(const std::string& path, Image* image);

} // namespace headless
