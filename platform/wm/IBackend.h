#pragma once

// The seam between the in-process window manager and a backend. The manager
// keeps every Win32 rule (z-order, activation, capture, focus, painting); a
// backend only mirrors its windows on a windowing system and feeds that
// system's events back in. The headless backend implements it without any
// windowing system; an X11 backend implements the same: one X window per
// shown top-level window (popups, WS_POPUP without a caption, as
// override-redirect windows; owned windows with a caption, dialogs, as
// transient ones), one X child window inside each host window, pixels put
// with XPutImage, X events drained in Pump and in WaitForEvents; popup
// menus as override-redirect windows and dialogs and message boxes as
// transient ones, answered from the X events of that same drain.

#include "platform/WinTypes.h"
#include "platform/wm/ModalRequests.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace wm
{

/** What happened to a top-level window. */
enum class TopLevelChange
{
    Created,
    Destroyed,
    Shown,
    Hidden,
    Moved,
    Resized,
};

/** A top-level window (one without WS_CHILD) as the manager describes it to its backend. */
struct TopLevelWindow
{
    HWND hwnd = nullptr;
    /** The owner (dialogs, popups, tool windows), null for an unowned window. */
    HWND owner = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    /** The whole window in screen coordinates. */
    RECT rect{};
    /** Its client area in screen coordinates: what the manager draws into the window's pixels. */
    RECT client{};
    /** For the stand-in of a host's window (AttachHostWindow): what the host handed in; null otherwise. */
    void* hostWindow = nullptr;
};

/** The screen as the backend knows it. */
struct DisplayMetrics
{
    int width = 0;
    int height = 0;
    /** Milliseconds between the clicks of a double click (GetDoubleClickTime); 0: the layer's own 500. */
    UINT doubleClickTime = 0;
};

/**
 * What a backend gives the window manager and what the manager tells it.
 * The notifications (Wake, OnTopLevelChanged, OnCursorChanged,
 * OnCaptureChanged, OnFocusChanged) come with the manager's lock held: a
 * backend records or mirrors and never calls back into the layer from them.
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
     * GUI thread, no lock held; never waits. Moves at most `maxEvents` of the
     * windowing system's pending events (input, exposure, a host window that
     * moved or changed size) into the manager, through its services and the
     * Win32 calls, and returns how many it moved. Every bounded pump
     * (PumpPendingMessages) starts with it.
     */
    virtual int Pump(int maxEvents) = 0;

    /**
     * Any thread, no lock held: the screen's size (GetSystemMetrics SM_CXSCREEN
     * and SM_CYSCREEN) and the user's double-click time.
     */
    virtual DisplayMetrics GetDisplayMetrics() = 0;

    /**
     * Any thread, with or without the lock; never calls into the layer:
     * whether the windowing system draws the frame of a top-level window of
     * this style itself (as a window manager decorates a captioned window), so
     * that the manager gives such a window no non-client area of its own. By
     * default no system does.
     */
    virtual bool DrawsFrame(DWORD style)
    {
        (void)style;
        return false;
    }

    /**
     * GUI thread, no lock held: whether `hostWindow` (what a host hands in to
     * open an editor) is a window of this backend's system that can hold
     * ours, and its client area in screen coordinates.
     */
    virtual bool FindHostWindow(void* hostWindow, RECT* clientRect) = 0;

    /**
     * Any thread, lock held: something arrived for the GUI thread. A backend
     * that waits in its own event source makes that wait return.
     */
    virtual void Wake() = 0;

    /**
     * GUI thread, lock held: a top-level window was created (hidden, before
     * its creation messages), destroyed (after its last message), shown,
     * hidden, moved or resized. `window` holds its state after the change;
     * several changes of one call come in the order Hidden, Moved, Resized,
     * Shown. Hidden windows (the GUI-thread invokers' among them) are
     * announced too: a windowing system may make its window when first shown.
     */
    virtual void OnTopLevelChanged(TopLevelChange change, const TopLevelWindow& window) = 0;

    /** GUI thread, lock held: the cursor SetCursor made current; null hides it. */
    virtual void OnCursorChanged(HCURSOR cursor) = 0;

    /** GUI thread, lock held: the window that now holds the mouse capture; null when none does. */
    virtual void OnCaptureChanged(HWND capture) = 0;

    /** GUI thread, lock held: the window that now has the keyboard focus; null when none has. */
    virtual void OnFocusChanged(HWND focus) = 0;

    /**
     * GUI thread, lock held: the top-level window `hwnd` is now shown faded
     * as a whole by `alpha` (SetLayeredWindowAttributes with LWA_ALPHA; 255
     * again when the alpha or the layered style went). A windowing system
     * that composites top-level windows shows it so; by default nothing.
     */
    virtual void OnWindowAlphaChanged(HWND hwnd, BYTE alpha)
    {
        (void)hwnd;
        (void)alpha;
    }

    /**
     * GUI thread, no lock held: the pixels of a root window changed inside
     * `dirty` (client coordinates). `pixels` is the root's buffer, 32 bits
     * per pixel (0xAARRGGBB words), `width` by `height`, top row first.
     */
    virtual void Present(HWND root, const uint32_t* pixels, int width, int height, const RECT& dirty) = 0;

    /**
     * GUI thread, no lock held: the thread has nothing more to draw for
     * now (its queue holds nothing more for it, or a bounded pump ended).
     * A backend that gathers what Present hands it shows it by now.
     */
    virtual void Flush() {}

    // The modal services. The layer opens one, then runs its modal loop (the
    // GUI thread's messages, WaitForEvents when none is ready) until
    // PollModal gives the answer or the owner window is destroyed, and
    // closes it. A backend shows the request and takes the user's answer
    // from its own events, in Pump or WaitForEvents. Services nest: a
    // message box may open while a dialog's loop runs.

    /**
     * GUI thread, no lock held: shows a popup menu. Returns the service's
     * identifier (never 0), or 0 when it cannot be shown, which fails the
     * call that asked.
     */
    virtual uint64_t OpenMenu(const MenuRequest& request) = 0;
    /** GUI thread, no lock held: shows an Open or Save As dialog; as OpenMenu. */
    virtual uint64_t OpenFileDialog(const FileDialogRequest& request) = 0;
    /** GUI thread, no lock held: shows a message box; as OpenMenu. */
    virtual uint64_t OpenMessageBox(const MessageBoxRequest& request) = 0;
    /**
     * GUI thread, with or without the manager's lock: whether the user has
     * answered the service `id`, and (when `answer` is not null) the answer.
     * Never calls back into the layer.
     */
    virtual bool PollModal(uint64_t id, ModalAnswer* answer) = 0;
    /** GUI thread, no lock held: the service is over (answered, or its owner gone); the backend hides it. */
    virtual void CloseModal(uint64_t id) = 0;

    /**
     * Any thread, no lock held: starts the program `argv[0]` (looked up in
     * PATH) with the arguments `argv`, detached from the caller: never
     * waited for, never left unreaped, never through a shell. False when it
     * could not be started. Backends start it with wm::StartDetachedProcess.
     */
    virtual bool StartProcess(const std::vector<std::string>& argv) = 0;
};

} // namespace wm
