#pragma once

// The X windows that show the window manager's top-level windows, one
// mirror each: made when a window is first shown, mapped, placed, faded,
// titled and destroyed as the manager says, and followed where the X side
// moves them (a host moving its window, the X window manager framing ours).
// Also which of our X windows has the X focus and which one the pointer was
// last on. GUI thread.

#include "platform/x11/detail/CXConnection.h"
#include "platform/x11/detail/SMirror.h"

#include <map>

namespace x11
{
namespace detail
{

class CWindowMirrors
{
public:
    using Entries = std::map<HWND, SMirror>;

    CWindowMirrors() = default;
    CWindowMirrors(const CWindowMirrors&) = delete;
    CWindowMirrors& operator=(const CWindowMirrors&) = delete;

    /** The connection (and its input method, may be null) the X windows are made on from now on. */
    void Connect(CXConnection& connection, XIM inputMethod);
    /** The connection goes: forgets every X resource (closing the connection frees them in the server). */
    void Disconnect();

    Entries& entries() { return m_mirrors; }
    SMirror& Add(const wm::TopLevelWindow& window);
    void Erase(HWND hwnd) { m_mirrors.erase(hwnd); }
    SMirror* Find(HWND hwnd);
    const SMirror* Find(HWND hwnd) const;
    /** The mirror whose own X window `window` is; null for a host's window or one not ours. */
    SMirror* FindByXWindow(::Window window);
    /** The client area (screen coordinates) of a host's window `host` on the connection's screen; false
     * when there is no such window there. */
    static bool HostClientRect(CXConnection& connection, ::Window host, RECT* clientRect);
    /** Whether any X window of ours is left. */
    bool AnyXWindow() const;

    /** Makes the X window of a mirror that has none, with `cursor` (0: X's default). */
    void Create(SMirror& mirror, Cursor cursor);
    /** Places and maps a shown window; a titled one is mapped in ApplyDeferred. */
    void Show(SMirror& mirror);
    void Unmap(SMirror& mirror);
    void Destroy(SMirror& mirror);
    void Place(SMirror& mirror);
    void ApplyAlpha(const SMirror& mirror);
    /** What the manager's notifications, made with its lock held, left for a moment without it: titles and
     * the maps that wait for them. */
    void ApplyDeferred();
    /**
     * Keys reach the manager through any window of ours that has the X
     * focus; only when none has does a window that took the focus (a
     * dialog's control, say) ask X for it.
     */
    void TakeFocusFor(HWND focusWanted);

    // X's side of our windows.
    void OnConfigure(const XConfigureEvent& event);
    void OnDestroyNotify(const XDestroyWindowEvent& event);
    /** The X window manager's close button: WM_CLOSE, as a Windows caption's. */
    void OnClientMessage(const XClientMessageEvent& event);

    /** The X window of ours that has the X keyboard focus; 0 when none has. */
    ::Window focusWindow() const { return m_focusWindow; }
    void SetFocusWindow(::Window window) { m_focusWindow = window; }
    /** Keeps the X window of ours the pointer was last reported on; 0 when none. */
    void SetPointerWindow(::Window window) { m_pointerWindow = window; }
    /** The window a pointer grab goes to: the one the pointer was on, else any mapped one; 0 when none. */
    ::Window GrabWindow();

private:
    void SetWindowType(::Window window, Atom type);
    void SetNormalHints(const SMirror& mirror);
    ::Window ClientTopLevelOf(::Window window);
    ::Window TransientTargetOf(HWND owner);
    void Map(SMirror& mirror);
    /**
     * A window that goes away while it has the X focus passes it to the
     * editor's window, so that the keys of the host's user keep reaching us
     * (X would give it to the root window).
     */
    void HandFocusOn(const SMirror& leaving);
    void ApplyTitles();
    Display* display() const { return m_connection->display(); }

    CXConnection* m_connection = nullptr;
    XIM m_inputMethod = nullptr;
    Entries m_mirrors;
    /** Our X windows and the host windows we watch, to the manager's windows they stand for. */
    std::map<::Window, HWND> m_byXWindow;
    ::Window m_focusWindow = 0;
    ::Window m_pointerWindow = 0;
    /**
     * An X window was made or a window shown since ApplyDeferred last looked: an idle pump looks at no
     * mirror (there is one per top-level window of the manager, the hidden ones of the GUI-thread invokers
     * among them).
     */
    bool m_windowsDeferred = false;
};

} // namespace detail
} // namespace x11
