/*
 * Feeds the window manager from X events: the handlers look up the mirror of the event's X window,
 * ignore events for windows without one, and queue mouse or key input through wm. Pointer events
 * go through OnPointer first, because the queue calls carry no coordinates and the cursor position
 * must be set before them. Focus takes two steps: OnFocusOut notes a loss, and FollowFocusLoss
 * settles it once the events are drained. FollowCapture keeps the X pointer grab in step with the
 * manager's capture.
 */
#include "platform/x11/detail/CInputTranslator.h"

#include "platform/wm/WindowManager.h"
#include "platform/x11/detail/KeyMap.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

namespace x11
{
namespace detail
{

namespace
{

constexpr unsigned kPointerGrabEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
/** Win32's virtual key for a character that no key of its own types. */
constexpr unsigned kPacketKey = 0xE7;
constexpr unsigned kDeleteKey = 0x2E;

// XLookupString gives Latin-1, while the queued text is UTF-8. Bytes from 0x80 become two: 0xE9
// gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
std::string Latin1ToUtf8(const char* bytes, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80)
        {
            text += static_cast<char>(byte);
        }
        else
        {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

/** The modifier keys a pointer event's state holds, as a mouse message's MK_ flags. */
WPARAM ModifiersOf(unsigned state)
{
    return ((state & ShiftMask) != 0 ? MK_SHIFT : 0) | ((state & ControlMask) != 0 ? MK_CONTROL : 0);
}

/** The text a key press types through the window's input context, with the keysym it gave. */
std::string TypedThroughContext(XIC ic, XKeyEvent& event, KeySym* typed)
{
    char buffer[64];
    Status status = 0;
    const int count = Xutf8LookupString(ic, &event, buffer, static_cast<int>(sizeof(buffer)), typed, &status);
    // On overflow the count is the size needed and no text was delivered, so a second call with a
    // buffer that large fetches it.
    if (status == XBufferOverflow)
    {
        std::vector<char> larger(static_cast<size_t>(count));
        const int again = Xutf8LookupString(ic, &event, larger.data(), count, typed, &status);
        if (status == XLookupChars || status == XLookupBoth)
        {
            return std::string(larger.data(), static_cast<size_t>(std::max(again, 0)));
        }
        return std::string();
    }
    // With any other status the buffer holds no text, whatever the count says.
    if (status == XLookupChars || status == XLookupBoth)
    {
        return std::string(buffer, static_cast<size_t>(std::max(count, 0)));
    }
    return std::string();
}

} // namespace

// rootX and rootY are where the window's client area begins on screen. If that is 400 and the
// mirror still says 380, the whole window moves by 20; shifting by the difference keeps any frame
// around the client area intact. Windows without a host are left alone.
void CInputTranslator::FollowHostWindow(SMirror& mirror, int rootX, int rootY)
{
    if (mirror.host == 0 || (mirror.info.client.left == rootX && mirror.info.client.top == rootY))
    {
        return;
    }
    const HWND hwnd = mirror.info.hwnd;
    const int dx = rootX - mirror.info.client.left;
    const int dy = rootY - mirror.info.client.top;
    const RECT rect = mirror.info.rect;
    SetWindowPos(hwnd, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CInputTranslator::OnPointer(::Window window, int x, int y, int rootX, int rootY)
{
    SMirror* mirror = m_mirrors.FindByXWindow(window);
    if (mirror == nullptr)
    {
        return;
    }
    m_mirrors.SetPointerWindow(mirror->xwindow);
    // The pointer's screen position less its position in the window is the window's origin. The
    // window is moved before the cursor is set, so that the position is judged against where the
    // window really is.
    FollowHostWindow(*mirror, rootX - x, rootY - y);
    wm::SetCursorPosition(POINT{rootX, rootY});
}

void CInputTranslator::QueueMove(int rootX, int rootY, unsigned state)
{
    // m_moved tells a first move from a repeat, as no coordinate can serve as a mark for none yet.
    // A change of modifiers at the same place queues nothing.
    if (m_moved && m_lastMove.x == rootX && m_lastMove.y == rootY)
    {
        return;
    }
    m_moved = true;
    m_lastMove = POINT{rootX, rootY};
    wm::QueuePointerInput(wm::InputKind::MouseMove, 0, 0, ModifiersOf(state));
}

void CInputTranslator::OnButton(Display* display, const XButtonEvent& event)
{
    OnPointer(event.window, event.x, event.y, event.x_root, event.y_root);
    // Looked up after OnPointer, not before, because OnPointer can move the window through
    // SetWindowPos.
    SMirror* mirror = m_mirrors.FindByXWindow(event.window);
    if (mirror == nullptr)
    {
        return;
    }
    const bool press = event.type == ButtonPress;
    switch (event.button)
    {
    case Button1:
    case Button2:
    case Button3:
    {
        // X counts left, middle, right as 1, 2, 3; the queue gets 0 for left, 1 for right and 2
        // for middle.
        const int button = event.button == Button1 ? 0 : event.button == Button3 ? 1 : 2;
        // An override-redirect window, such as a menu, does not take the X focus. The event's own
        // time lets the server ignore the request if the focus has changed since.
        if (press && !mirror->overrideRedirect)
        {
            // Hosts forward no keys to a plug-in's window: it takes the focus on a click.
            XSetInputFocus(display, mirror->xwindow, RevertToParent, event.time);
        }
        // The modifiers come with the pointer: the host may have had the keyboard when Shift went down.
        wm::QueuePointerInput(press ? wm::InputKind::MouseDown : wm::InputKind::MouseUp, button, 0,
                              ModifiersOf(event.state));
        break;
    }
    case Button4:
    case Button5:
    case 6:
    case 7:
        // One notch a press; the release that follows is no notch.
        if (press)
        {
            // X reports the wheel as buttons: 4 and 7 (up and right) give a positive notch, 5 and
            // 6 (down and left) a negative one.
            const bool forward = event.button == Button4 || event.button == 7;
            wm::QueuePointerInput(wm::InputKind::Wheel, 0, forward ? WHEEL_DELTA : -WHEEL_DELTA,
                                  ModifiersOf(event.state));
        }
        break;
    default:
        break;
    }
}

void CInputTranslator::OnMotion(Display* display, XEvent& event)
{
    // A move after a click stays after it.
    while (XPending(display) > 0)
    {
        XEvent next{};
        XPeekEvent(display, &next);
        // Stops at the first event that is no move in this window. With move, move, press, move
        // queued, the first two become one and the last waits behind the press. XPending comes
        // first because XPeekEvent blocks on an empty queue.
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window)
        {
            break;
        }
        XNextEvent(display, &event);
    }
    const XMotionEvent& motion = event.xmotion;
    if (m_mirrors.FindByXWindow(motion.window) != nullptr)
    {
        OnPointer(motion.window, motion.x, motion.y, motion.x_root, motion.y_root);
        QueueMove(motion.x_root, motion.y_root, motion.state);
    }
}

void CInputTranslator::OnCrossing(const XCrossingEvent& event)
{
    // Grabs and ungrabs, ours included, cause crossings of other modes without the pointer having
    // moved.
    if (event.mode == NotifyNormal && m_mirrors.FindByXWindow(event.window) != nullptr)
    {
        // Leaving moves the pointer where no window of ours is, which ends mouse tracking.
        OnPointer(event.window, event.x, event.y, event.x_root, event.y_root);
        QueueMove(event.x_root, event.y_root, event.state);
    }
}

void CInputTranslator::OnKey(XKeyEvent& event)
{
    SMirror* mirror = m_mirrors.FindByXWindow(event.window);
    if (mirror == nullptr)
    {
        return;
    }
    const bool press = event.type == KeyPress;
    // The input context sets a keysym for some results only, so this must start out defined.
    KeySym typed = NoSymbol;
    std::string text;
    // Xutf8LookupString is defined for presses alone; releases, and windows without an input
    // context, use XLookupString.
    if (press && mirror->ic != nullptr)
    {
        text = TypedThroughContext(mirror->ic, event, &typed);
    }
    else
    {
        char buffer[64];
        const int count = XLookupString(&event, buffer, static_cast<int>(sizeof(buffer)), &typed, nullptr);
        if (press)
        {
            text = Latin1ToUtf8(buffer, count);
        }
    }
    // The keysym without modifiers names the key itself: Shift+1 gives "1" here and "!" in typed.
    const KeySym unshifted = XLookupKeysym(&event, 0);
    unsigned key = VirtualKeyOf(unshifted, typed, event.keycode);
    if (key == kDeleteKey && text == "\x7f")
    {
        // Windows types nothing with Delete.
        text.clear();
    }
    // Shift+Tab has a keysym of its own that may come without text; this gives it the tab a plain
    // Tab types.
    if (press && typed == XK_ISO_Left_Tab && text.empty())
    {
        text = "\t";
    }
    // A character without a virtual key, as from an input method, still goes out under kPacketKey.
    // Its release types nothing and is dropped.
    if (key == 0)
    {
        if (!press || text.empty())
        {
            return;
        }
        key = kPacketKey;
    }
    wm::QueueKeyInput(press ? wm::InputKind::KeyDown : wm::InputKind::KeyUp, key,
                      press ? text : std::string());
}

void CInputTranslator::OnFocusIn(const XFocusChangeEvent& event)
{
    if (SMirror* mirror = m_mirrors.FindByXWindow(event.window))
    {
        // Keyboard grabs, such as a window manager's shortcut, send focus events although the
        // focus itself stays put.
        if (event.mode != NotifyGrab && event.mode != NotifyUngrab)
        {
            m_mirrors.SetFocusWindow(mirror->xwindow);
        }
        if (mirror->ic != nullptr)
        {
            XSetICFocus(mirror->ic);
        }
    }
}

void CInputTranslator::OnFocusOut(const XFocusChangeEvent& event)
{
    if (SMirror* mirror = m_mirrors.FindByXWindow(event.window))
    {
        // NotifyInferior means the focus went to a child of this window, and NotifyPointer
        // concerns the window under the pointer, so neither is a loss.
        if (event.mode != NotifyGrab && event.mode != NotifyUngrab && event.detail != NotifyInferior &&
            event.detail != NotifyPointer)
        {
            m_focusLeft = true;
            // If another window of ours has already been recorded as having the focus, that record
            // stands.
            if (m_mirrors.focusWindow() == mirror->xwindow)
            {
                m_mirrors.SetFocusWindow(0);
            }
        }
        if (mirror->ic != nullptr)
        {
            XUnsetICFocus(mirror->ic);
        }
    }
}

void CInputTranslator::FollowCapture(Display* display, bool captured)
{
    if (!captured)
    {
        if (m_pointerGrabbed)
        {
            XUngrabPointer(display, CurrentTime);
            m_pointerGrabbed = false;
        }
    }
    else
    {
        const ::Window grabWindow = m_mirrors.GrabWindow();
        if (grabWindow != 0)
        {
            // With owner events on, our own windows still get their events as usual, and events
            // elsewhere go to the grab window. The server may refuse; just a granted grab is
            // marked for release.
            m_pointerGrabbed = XGrabPointer(display, grabWindow, True, kPointerGrabEvents, GrabModeAsync,
                                            GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
        }
    }
    // An ungrab request would otherwise wait in Xlib's buffer, holding the pointer meanwhile.
    XFlush(display);
}

void CInputTranslator::FollowFocusLoss(CXConnection* connection)
{
    if (!m_focusLeft || connection == nullptr || connection->broken())
    {
        m_focusLeft = false;
        return;
    }
    m_focusLeft = false;
    // The focus moved between two windows of ours: OnFocusOut cleared the record and OnFocusIn set
    // it again, so nothing left.
    if (m_mirrors.focusWindow() != 0)
    {
        return;
    }
    ::Window focus = 0;
    int revert = 0;
    // Asks the server, since the matching FocusIn may not have been read yet. None and PointerRoot
    // match no mirror and count as elsewhere.
    XGetInputFocus(connection->display(), &focus, &revert);
    if (m_mirrors.FindByXWindow(focus) == nullptr && GetFocus() != nullptr)
    {
        SetFocus(nullptr);
    }
}

} // namespace detail
} // namespace x11
