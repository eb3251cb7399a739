#pragma once

// The backend on an X display. The window manager's windows stay its own;
// this backend only shows the top-level ones: one X child window inside each
// host window that an editor is attached to (AttachHostWindow with the X
// window id a host hands to effEditOpen), an override-redirect X window for
// each popup (WS_POPUP without a caption) and a window-manager-decorated one
// for every other top-level window (transient for its owner's: dialogs).
// Their pixels are put from the manager's buffers, through memory shared
// with the server where the display can read it (MIT-SHM), else with
// XPutImage through the socket; the X events are read in Pump (a host's
// editor-idle call) and in WaitForEvents (a modal loop) and fed back
// through the manager's input services.
//
// Everything runs on the thread that opened the editor. The connection is
// opened (XOpenDisplay of DISPLAY) when the first X window is needed and
// closed again when the last one is gone, so closing an editor leaves no X
// resource behind; without a reachable display no host window is found and
// AttachHostWindow refuses.

#include "platform/wm/IBackend.h"

#include <memory>

namespace x11
{

/** How images reach the server, as tests choose it to see each way. */
enum class ImageTransport
{
    /** Shared memory where the display takes it, else the socket: what programs use. */
    Best,
    /** The socket, as on a display without the shared-memory extension. */
    Socket,
    /** Every shared segment refused as the server attaches it, as a display on another machine does. */
    RefusedSegments,
};

class CX11Backend : public wm::IBackend
{
public:
    CX11Backend();
    ~CX11Backend() override;
    CX11Backend(const CX11Backend&) = delete;
    CX11Backend& operator=(const CX11Backend&) = delete;

    uint64_t Now() override;
    bool WaitForEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                       int64_t timeoutMs, const std::function<bool()>& ready) override;
    int Pump(int maxEvents) override;
    wm::DisplayMetrics GetDisplayMetrics() override;
    /** Captioned top-level windows are framed by the X window manager. */
    bool DrawsFrame(DWORD style) override;
    /** `hostWindow` is an X window id carried in the pointer. */
    bool FindHostWindow(void* hostWindow, RECT* clientRect) override;
    void Wake() override;
    void OnTopLevelChanged(wm::TopLevelChange change, const wm::TopLevelWindow& window) override;
    void OnCursorChanged(HCURSOR cursor) override;
    void OnCaptureChanged(HWND capture) override;
    void OnFocusChanged(HWND focus) override;
    /**
     * A top-level window of its own gets the alpha as its _NET_WM_WINDOW_OPACITY, which a compositing
     * window manager applies; a host window's stand-in only records it (the host's window is the host's).
     */
    void OnWindowAlphaChanged(HWND hwnd, BYTE alpha) override;
    /** Keeps the pixels; they are put on the window in Flush (or the next pump or wait). */
    void Present(HWND root, const uint32_t* pixels, int width, int height, const RECT& dirty) override;
    void Flush() override;
    uint64_t OpenMenu(const wm::MenuRequest& request) override;
    uint64_t OpenFileDialog(const wm::FileDialogRequest& request) override;
    uint64_t OpenMessageBox(const wm::MessageBoxRequest& request) override;
    bool PollModal(uint64_t id, wm::ModalAnswer* answer) override;
    void CloseModal(uint64_t id) override;
    bool StartProcess(const std::vector<std::string>& argv) override;

    // What tests and tools look at; GUI thread.
    /** Whether the backend holds a connection to the display now. */
    bool IsConnected() const;
    /** The X window that shows the top-level window `hwnd` (for a host window's stand-in, the child window
     * inside the host's); 0 when none does. */
    unsigned long XWindowOf(HWND hwnd) const;
    /** The alpha the top-level window `hwnd` is shown faded by (255 for one it was never told of). */
    int AlphaOf(HWND hwnd) const;
    /** The shared segment the pixels of the top-level window `hwnd` are put from; -1 when they go through
     * the socket. */
    int SharedSegmentOf(HWND hwnd) const;
    /** How the connections opened from now on put images. */
    void SetImageTransportForTests(ImageTransport transport);
    /** The X errors the backend's connections received so far (a correct backend causes none). */
    int ErrorCount() const;
    /**
     * Waits up to `timeoutMs` for input on the connection (X events or a
     * wake-up) without reading it; false when none came or there is no
     * connection. What a test host waits on between two pumps.
     */
    bool WaitForInput(int timeoutMs);
    /** Waits until the server has handled every request of the backend's (XSync), before a test looks. */
    void Sync();

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};

/** The process's X11 backend: what wm::DefaultBackend gives in a program that links platform_x11_default. */
CX11Backend& ProcessBackend();

} // namespace x11
