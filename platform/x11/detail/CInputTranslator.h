#pragma once

// X input as the window manager's: pointer events as moves, clicks and wheel
// notches at the screen coordinates the manager routes by, keys as virtual
// keys with the text they type, and the X focus leaving our windows as the
// manager's focus leaving them. GUI thread.

#include "platform/x11/detail/CWindowMirrors.h"
#include "platform/x11/detail/CXConnection.h"

namespace x11
{
namespace detail
{

class CInputTranslator
{
public:
    explicit CInputTranslator(CWindowMirrors& mirrors) : m_mirrors(mirrors) {}
    CInputTranslator(const CInputTranslator&) = delete;
    CInputTranslator& operator=(const CInputTranslator&) = delete;

    void OnButton(Display* display, const XButtonEvent& event);
    /** Of moves that follow each other in the queue only the last counts: reads those into `event`. */
    void OnMotion(Display* display, XEvent& event);
    void OnCrossing(const XCrossingEvent& event);
    void OnKey(XKeyEvent& event);
    void OnFocusIn(const XFocusChangeEvent& event);
    void OnFocusOut(const XFocusChangeEvent& event);
    /**
     * After a drain in which a window of ours lost the X focus: when it went to no window of ours (the
     * user clicked in another window of the host, say), the focus leaves the manager's windows too, as
     * when an application loses the activation on Windows, so that what has the focus ends its work
     * (an edit field commits its text, a key gesture ends). The focus comes back with the next click.
     */
    void FollowFocusLoss(CXConnection* connection);
    /**
     * While the manager has a capture the pointer is grabbed, so that its
     * moves and its release outside our windows still reach the capture;
     * and released with it. Flushes.
     */
    void FollowCapture(Display* display, bool captured);
    /** The connection goes (and its grab with it): the next move is news again. */
    void Forget()
    {
        m_moved = false;
        m_pointerGrabbed = false;
    }

private:
    /**
     * Keeps a stand-in where its X window is: the host may have moved its
     * window (or its own top-level window moved), which X tells its children
     * only through the pointer's coordinates.
     */
    void FollowHostWindow(SMirror& mirror, int rootX, int rootY);
    void OnPointer(::Window window, int x, int y, int rootX, int rootY);
    /** `state`: the pointer event's, whose modifiers (Shift, Control) the move carries. */
    void QueueMove(int rootX, int rootY, unsigned state);

    CWindowMirrors& m_mirrors;
    /** Where the last move the manager was told of went; X reports one place by crossing and motion. */
    POINT m_lastMove{-1, -1};
    bool m_moved = false;
    /** A window of ours lost the X focus in this drain: to another of ours, or to the host. */
    bool m_focusLeft = false;
    bool m_pointerGrabbed = false;
};

} // namespace detail
} // namespace x11
