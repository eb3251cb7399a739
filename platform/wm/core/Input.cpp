// Input routing: hit testing with WM_NCHITTEST (HTTRANSPARENT passes to the
// window below, a disabled child passes to its parent), capture, activation,
// focus, double clicks for CS_DBLCLKS, the wheel to the focus window, keys
// to the focus window, and TrackMouseEvent leave and hover.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/Controls.h"
#include "platform/wm/detail/HotKeys.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>
#include <cstdlib>

using namespace wm::detail;
using wm::InputKind;

namespace
{

// Milliseconds, used when the backend reports a double-click time of 0.
constexpr UINT kDoubleClickTime = 500;
// Full width and height of the area around the first click. RouteMouse allows half of it on each
// side, so 2 pixels left or right still count.
constexpr int kDoubleClickWidth = 4;
constexpr int kDoubleClickHeight = 4;
constexpr DWORD kHoverTime = 400;
constexpr int kHoverWidth = 4;
constexpr int kHoverHeight = 4;

// A null window with HTNOWHERE means nothing was hit. A window with HTERROR is a disabled
// top-level one, which stops the click from reaching windows behind it.
struct Hit
{
    HWND hwnd;
    LRESULT code;
};

// Hands out a copy of the child list, so the caller can walk it with the lock released while
// WM_NCHITTEST is sent. The list is left untouched when the answer is false. Only the window's own
// visible bit is tested: the descent from the top-level window covers the ancestors.
bool ContainsScreenPoint(HWND hwnd, POINT point, std::vector<HWND>* children)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    if (window == nullptr || (window->style & WS_VISIBLE) == 0)
    {
        return false;
    }
    RECT screen = ScreenRect(state, window);
    if (!PtInRect(&screen, point))
    {
        return false;
    }
    if (children != nullptr)
    {
        *children = window->children;
    }
    return true;
}

bool IsDisabled(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    return window != nullptr && (window->style & WS_DISABLED) != 0;
}

/** The deepest window under the point within `hwnd` (shown and containing the point). */
Hit HitTestWindow(HWND hwnd, POINT point, const std::vector<HWND>& children)
{
    // This applies to top-level windows. A disabled child is caught in the loop below, before the
    // recursion reaches it.
    if (IsDisabled(hwnd))
    {
        return Hit{hwnd, HTERROR};
    }
    // Children come topmost first, so the first one that claims the point wins. A child whose
    // whole branch is transparent returns a null window, and the search goes on with the siblings
    // below it and then with this window.
    for (HWND child : children)
    {
        std::vector<HWND> grandChildren;
        if (!ContainsScreenPoint(child, point, &grandChildren))
        {
            continue;
        }
        if (IsDisabled(child))
        {
            // A disabled child hands the point to its parent, not to the windows below it.
            break;
        }
        Hit hit = HitTestWindow(child, point, grandChildren);
        if (hit.hwnd != nullptr)
        {
            return hit;
        }
    }
    // No child took the point, so the window decides for itself. Its procedure runs here, so the
    // state lock must not be held.
    LRESULT code = SendMessageA(hwnd, WM_NCHITTEST, 0,
                                MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    if (code == HTTRANSPARENT)
    {
        return Hit{nullptr, HTNOWHERE};
    }
    return Hit{hwnd, code};
}

// Tries the top-level windows from the top down, on a copy of the list, because the hit test calls
// window procedures that may open or close windows. A window that answers HTTRANSPARENT lets the
// search continue with the next one.
Hit HitTestPoint(POINT point)
{
    std::vector<HWND> topLevel;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        topLevel = state.topLevel;
    }
    for (HWND hwnd : topLevel)
    {
        std::vector<HWND> children;
        if (!ContainsScreenPoint(hwnd, point, &children))
        {
            continue;
        }
        Hit hit = HitTestWindow(hwnd, point, children);
        if (hit.hwnd != nullptr)
        {
            return hit;
        }
    }
    return Hit{nullptr, HTNOWHERE};
}

BYTE ButtonKey(int button)
{
    return static_cast<BYTE>(button == 0 ? VK_LBUTTON : button == 1 ? VK_RBUTTON : VK_MBUTTON);
}

/** WM_MOUSEMOVE, or the button message of the event; `doubleClick` picks the double-click message. */
UINT MouseMessage(const InputEvent& event, bool doubleClick)
{
    if (event.kind == InputKind::MouseMove)
    {
        return WM_MOUSEMOVE;
    }
    // Each button has three consecutive message numbers: down, up, double click. For the left
    // button these are 0x201, 0x202 and 0x203, which is why 1 and 2 are added below.
    UINT first = event.button == 0 ? WM_LBUTTONDOWN : event.button == 1 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    if (event.kind == InputKind::MouseUp)
    {
        return first + 1;
    }
    return doubleClick ? first + 2 : first;
}

// Turns one mouse event into at most one message in the routed queue, with cursor and activation
// messages sent directly on the way. The lock is taken and released several times, because hit
// testing, WM_SETCURSOR and activation run window procedures. What was learned before such a call
// must be looked up again after it.
void RouteMouse(const InputEvent& event)
{
    State& state = GetState();
    // Asked before the lock is taken, so that the backend is not called under it.
    const UINT doubleClickTime = DoubleClickTime();
    {
        Lock lock(state.mutex);
        if (event.kind == InputKind::MouseDown)
        {
            // The button state is updated before the event can be used up by a scroll bar below,
            // so GetKeyState stays right during a scroll bar drag too.
            state.keys[ButtonKey(event.button)] |= 0x80;
        }
        else if (event.kind == InputKind::MouseUp)
        {
            state.keys[ButtonKey(event.button)] &= static_cast<BYTE>(~0x80);
        }
    }
    if (RouteScrollBarTracking(event))
    {
        return;
    }
    // The window really under the pointer decides mouse tracking, also while another one has the capture.
    Hit under = HitTestPoint(event.point);
    HWND capture = nullptr;
    {
        Lock lock(state.mutex);
        // TrackMouseEvent reads these two to decide whether the pointer is over the window that
        // asks.
        state.mouseWindow = under.hwnd;
        state.mouseHit = under.code;
        MouseTracking& tracking = state.tracking;
        // Tracking ends as soon as the pointer is over another window or over the frame of the
        // tracked one. Clearing the record makes the request a single one: the window must call
        // TrackMouseEvent again to hear of the next leave.
        if (tracking.hwnd != nullptr && !(under.hwnd == tracking.hwnd && under.code == HTCLIENT))
        {
            if (tracking.leave)
            {
                state.posted.push_back(
                    MSG{tracking.hwnd, WM_MOUSELEAVE, 0, 0, static_cast<DWORD>(event.time), event.point});
            }
            tracking = MouseTracking{};
        }
        else if (tracking.hover && (std::abs(event.point.x - tracking.hoverPoint.x) > kHoverWidth / 2 ||
                                    std::abs(event.point.y - tracking.hoverPoint.y) > kHoverHeight / 2))
        {
            // The hover wait starts anew once the pointer moves more than 2 pixels on either axis.
            // From x = 100, a move to 102 keeps the wait running and a move to 103 restarts it.
            tracking.hoverStart = event.time;
            tracking.hoverPoint = event.point;
        }
        // The window with the capture may have been destroyed since, in which case the window
        // under the pointer gets the event.
        capture = Find(state, state.capture) != nullptr ? state.capture : nullptr;
    }

    HWND target = capture != nullptr ? capture : under.hwnd;
    // Under capture each event counts as a client one, so a window that is dragging gets ordinary
    // mouse messages in client coordinates even when the pointer is far outside it.
    LRESULT code = capture != nullptr ? HTCLIENT : under.code;
    if (target == nullptr)
    {
        return;
    }
    // While the mouse is captured the cursor belongs to the capturing window, so no WM_SETCURSOR
    // is sent. The message number in the high word is the single-click one, as a double click is
    // recognised only further down.
    if (capture == nullptr)
    {
        SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(static_cast<WORD>(code), static_cast<WORD>(MouseMessage(event, false))));
    }
    if (code == HTERROR)
    {
        // A disabled top-level window swallows the mouse.
        return;
    }
    if (event.kind == InputKind::MouseDown)
    {
        // Stays null, or is set back to null, when this press should activate nothing. The
        // decision is made under the lock and Activate is called after it, since that sends
        // messages.
        HWND root = nullptr;
        {
            Lock lock(state.mutex);
            Window* window = Find(state, target);
            if (window != nullptr)
            {
                root = RootOf(state, window);
                Window* rootWindow = Find(state, root);
                // Drop-down lists and tooltips take clicks without taking activation.
                if (state.active == root || (rootWindow->style & WS_DISABLED) != 0 ||
                    (rootWindow->exStyle & WS_EX_NOACTIVATE) != 0)
                {
                    root = nullptr;
                }
            }
        }
        if (root != nullptr)
        {
            Activate(root, WA_CLICKACTIVE);
        }
    }

    // The target is looked up again, because a handler of WM_SETCURSOR or of the activation may
    // have destroyed it. The event is then dropped.
    Lock lock(state.mutex);
    Window* window = Find(state, target);
    if (window == nullptr)
    {
        return;
    }
    MSG msg{target, MouseMessage(event, false), 0, 0, static_cast<DWORD>(event.time), event.point};
    if (code == HTCLIENT)
    {
        if (event.kind == InputKind::MouseDown)
        {
            LastClick& last = state.lastClick;
            // A double click needs a class with CS_DBLCLKS and the same window and button as the
            // last press, within the time limit and at most 2 pixels away on each axis. Positions
            // are compared on the screen, so a window that moved between the clicks does not
            // matter.
            bool doubleClick = (window->windowClass->style & CS_DBLCLKS) != 0 && last.hwnd == target &&
                               last.button == event.button && event.time - last.time <= doubleClickTime &&
                               std::abs(event.point.x - last.point.x) <= kDoubleClickWidth / 2 &&
                               std::abs(event.point.y - last.point.y) <= kDoubleClickHeight / 2;
            msg.message = MouseMessage(event, doubleClick);
            // After a double click the next press starts a new pair.
            last = doubleClick ? LastClick{} : LastClick{target, event.button, event.time, event.point};
        }
        // A screen point of (250, 130) with the client origin at (200, 100) becomes (50, 30).
        // Under capture the result can be negative, and the low 16 bits keep its sign for readers
        // that sign-extend.
        POINT origin = ClientOrigin(state, window);
        msg.wParam = MouseKeys(state, event);
        msg.lParam = MAKELPARAM(static_cast<WORD>(event.point.x - origin.x),
                                static_cast<WORD>(event.point.y - origin.y));
    }
    else
    {
        // Non-client messages are numbered in the same order as the client ones, so moving the
        // base is enough: WM_LBUTTONDOWN, 0x201, becomes 0x201 - 0x200 + 0xA0 = 0xA1,
        // WM_NCLBUTTONDOWN. They carry the hit code and stay in screen coordinates.
        msg.message = msg.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(code);
        msg.lParam = MAKELPARAM(static_cast<WORD>(event.point.x), static_cast<WORD>(event.point.y));
    }
    state.routed.push_back(msg);
}

// The pointer's position plays no part in choosing the target: the focus window gets the wheel, or
// the active window when there is no focus. Unlike other client mouse messages, this one keeps
// screen coordinates. The delta sits in the high word, where -120 is stored as 0xFF88.
void RouteWheel(const InputEvent& event)
{
    State& state = GetState();
    Lock lock(state.mutex);
    HWND target = Find(state, state.focus) != nullptr ? state.focus : state.active;
    if (Find(state, target) == nullptr)
    {
        return;
    }
    state.routed.push_back(
        MSG{target, WM_MOUSEWHEEL,
            MAKEWPARAM(static_cast<WORD>(MouseKeys(state, event)), static_cast<WORD>(event.delta)),
            MAKELPARAM(static_cast<WORD>(event.point.x), static_cast<WORD>(event.point.y)),
            static_cast<DWORD>(event.time), event.point});
}

void RouteKey(const InputEvent& event)
{
    State& state = GetState();
    Lock lock(state.mutex);
    BYTE& key = state.keys[event.key & 0xFF];
    // Read before the key's state changes, since both the toggle below and the previous-state flag
    // of the message depend on it.
    bool wasDown = (key & 0x80) != 0;
    bool down = event.kind == InputKind::KeyDown;
    if (down)
    {
        if (!wasDown)
        {
            // The low bit is the toggle state and flips only on the first press, not on
            // auto-repeat. Starting from 0, a press gives 0x81, the release 0x01, the next press
            // 0x80 and its release 0.
            key ^= 0x01;
        }
        key |= 0x80;
    }
    else
    {
        key &= static_cast<BYTE>(~0x80);
    }
    if (down)
    {
        UINT modifiers = ((state.keys[VK_MENU] & 0x80) != 0 ? MOD_ALT : 0) |
                         ((state.keys[VK_CONTROL] & 0x80) != 0 ? MOD_CONTROL : 0) |
                         ((state.keys[VK_SHIFT] & 0x80) != 0 ? MOD_SHIFT : 0);
        HWND hotKeyWindow = nullptr;
        int hotKeyId = 0;
        // A registered hot key whose window no longer exists is passed over, and the press goes on
        // as an ordinary key.
        if (FindHotKey(event.key, modifiers, &hotKeyWindow, &hotKeyId) &&
            Find(state, hotKeyWindow) != nullptr)
        {
            state.posted.push_back(MSG{hotKeyWindow, WM_HOTKEY, static_cast<WPARAM>(hotKeyId),
                                       MAKELPARAM(static_cast<WORD>(modifiers), static_cast<WORD>(event.key)),
                                       static_cast<DWORD>(event.time), state.cursor});
            // A hot key uses up the press: no key message is routed and no text is kept. Its
            // release is not matched against hot keys and goes to the focus window as usual.
            return;
        }
    }
    bool hasFocus = Find(state, state.focus) != nullptr;
    HWND target = hasFocus ? state.focus : state.active;
    if (Find(state, target) == nullptr)
    {
        return;
    }
    // When Alt itself is released its state bit has just been cleared, so the event is tested as
    // well. Otherwise that release would not count as a system key.
    bool alt = (state.keys[VK_MENU] & 0x80) != 0 || (event.key == VK_MENU && !down);
    // Without a focus window the active window gets the system-key messages, as on Windows.
    bool system = alt || event.key == VK_F10 || !hasFocus;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The flags follow the layout of lParam in Windows: repeat count 1, bit 29 for Alt, bit 30 for
    // a key that was down before, bit 31 for a release. A first press of a plain key gives
    // 0x00000001, an auto-repeat 0x40000001 and a release 0xC0000001.
    DWORD flags = 1;
    flags |= alt ? (1u << 29) : 0;
    flags |= (wasDown || !down) ? (1u << 30) : 0;
    flags |= down ? 0 : (1u << 31);
    const MSG msg{target,
                  message,
                  static_cast<WPARAM>(event.key),
                  static_cast<LPARAM>(flags),
                  static_cast<DWORD>(event.time),
                  state.cursor};
    state.routed.push_back(msg);
    if (down && event.hasText)
    {
        // Kept for TranslateMessage; a loop that never translates leaves only a bounded trail.
        constexpr size_t kKeptTexts = 64;
        // The text is stored together with a copy of its message, so that it can be matched to
        // that key press later. Beyond 64 entries the oldest is dropped.
        state.keyTexts.push_back(KeyText{msg, event.text});
        if (state.keyTexts.size() > kKeptTexts)
        {
            state.keyTexts.pop_front();
        }
    }
}

} // namespace

namespace wm
{
namespace detail
{

UINT DoubleClickTime()
{
    const UINT time = Backend().GetDisplayMetrics().doubleClickTime;
    return time != 0 ? time : kDoubleClickTime;
}

// Takes one raw event and routes it. The result says that an event was taken, not that a message
// came of it: an event over no window still returns true.
bool RouteNextInput()
{
    State& state = GetState();
    InputEvent event{};
    {
        Lock lock(state.mutex);
        if (state.input.empty())
        {
            return false;
        }
        event = state.input.front();
        // Removed before routing and with the lock released afterwards, so a window procedure that
        // pumps messages during the routing gets the next event and not this one again.
        state.input.pop_front();
    }
    switch (event.kind)
    {
    case InputKind::MouseMove:
    case InputKind::MouseDown:
    case InputKind::MouseUp:
        RouteMouse(event);
        break;
    case InputKind::Wheel:
        RouteWheel(event);
        break;
    case InputKind::KeyDown:
    case InputKind::KeyUp:
        RouteKey(event);
        break;
    }
    return true;
}

// Makes `root` the active window, or none when it is null, and returns the one that was active
// before. State is changed first and messages follow with the lock released, so handlers already
// see the new active window. Null can also mean that the request was refused.
HWND Activate(HWND root, WORD how)
{
    State& state = GetState();
    HWND previous = nullptr;
    HWND lostFocus = nullptr;
    {
        Lock lock(state.mutex);
        if (root != nullptr)
        {
            Window* window = Find(state, root);
            // Only an existing, enabled window without a parent can be activated. Callers with a
            // child window look up its root first.
            if (window == nullptr || window->parent != nullptr || (window->style & WS_DISABLED) != 0)
            {
                return nullptr;
            }
        }
        previous = state.active;
        if (previous == root)
        {
            return previous;
        }
        state.active = root;
        if (Window* window = Find(state, root))
        {
            // An activated window comes to the top of its band.
            std::vector<HWND>& list = state.topLevel;
            auto current = std::find(list.begin(), list.end(), root);
            // The index becomes the first place below the topmost windows, or stays 0 for a window
            // that is topmost itself. With T1 and T2 topmost in the list T1, T2, A, B, activating
            // B stops at index 2 and gives T1, T2, B, A.
            size_t index = 0;
            if ((window->exStyle & WS_EX_TOPMOST) == 0)
            {
                while (index < list.size() && list[index] != root)
                {
                    Window* other = Find(state, list[index]);
                    if (other == nullptr || (other->exStyle & WS_EX_TOPMOST) == 0)
                    {
                        break;
                    }
                    ++index;
                }
            }
            // The index is at or before the window's current place, so erasing the window does not
            // shift the place where it is inserted. A window already in position is not repainted.
            if (static_cast<size_t>(current - list.begin()) != index)
            {
                list.erase(current);
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), root);
                InvalidateWindow(state, window, nullptr, true, true);
            }
        }
        // The focus leaves only if it was inside the window that loses activation. It is cleared
        // here, so that a handler asking for the focus meanwhile does not find the old one.
        if (previous != nullptr && state.focus != nullptr && IsSelfOrDescendant(state, state.focus, previous))
        {
            lostFocus = state.focus;
            SetFocusState(state, nullptr);
        }
    }
    // The order is fixed: the old window hears that it is inactive, then the old focus window
    // loses the focus, then the new window is activated. Each handler may destroy windows, so
    // every handle is tested right before its message.
    if (previous != nullptr && IsWindow(previous))
    {
        SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(root));
    }
    if (lostFocus != nullptr && IsWindow(lostFocus))
    {
        SendMessageA(lostFocus, WM_KILLFOCUS, 0, 0);
    }
    if (root != nullptr && IsWindow(root))
    {
        SendMessageA(root, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous));
    }
    return previous;
}

// Does nothing unless `hwnd` is the active window. Its owner is preferred, so closing a dialog
// returns to the window it belongs to. Otherwise the uppermost eligible window is taken, and if
// there is none, no window is active afterwards.
void ActivateAnotherThan(HWND hwnd)
{
    State& state = GetState();
    HWND next = nullptr;
    {
        Lock lock(state.mutex);
        if (state.active != hwnd)
        {
            return;
        }
        auto eligible = [&state, hwnd](HWND candidate)
        {
            Window* window = Find(state, candidate);
            // Comparing both bits with WS_VISIBLE accepts a window only if it is visible and not
            // disabled.
            return window != nullptr && candidate != hwnd && !window->destroying &&
                   (window->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
        };
        Window* window = Find(state, hwnd);
        if (window != nullptr && eligible(window->owner))
        {
            next = window->owner;
        }
        else
        {
            for (HWND candidate : state.topLevel)
            {
                if (eligible(candidate))
                {
                    next = candidate;
                    break;
                }
            }
        }
    }
    Activate(next, WA_ACTIVE);
}

// Acts only when the focus is on `hwnd` or on a window inside it. The focus goes to the parent if
// there is one that accepts it.
void MoveFocusOutOf(HWND hwnd)
{
    State& state = GetState();
    HWND parent = nullptr;
    {
        Lock lock(state.mutex);
        if (state.focus == nullptr || !IsSelfOrDescendant(state, state.focus, hwnd))
        {
            return;
        }
        Window* window = Find(state, hwnd);
        parent = window != nullptr ? window->parent : nullptr;
    }
    if (parent != nullptr)
    {
        SetFocus(parent);
        // SetFocus refuses a parent that is disabled or minimized, or that lies inside such a
        // window. The outcome is therefore checked, and the focus is cleared if the parent did not
        // get it.
        if (GetFocus() == parent)
        {
            return;
        }
    }
    SetFocus(nullptr);
}

} // namespace detail
} // namespace wm

// Runs the same hit test as the mouse, so it sends WM_NCHITTEST to the windows it tries. The hit
// code is dropped, so a disabled top-level window is returned as well.
HWND WindowFromPoint(POINT point)
{
    return HitTestPoint(point).hwnd;
}

// Returns the previous holder, and null both when there was none and when `hwnd` is not a window.
// The previous holder is told after the change, and not at all when it captures again itself.
HWND SetCapture(HWND hwnd)
{
    State& state = GetState();
    HWND previous = nullptr;
    {
        Lock lock(state.mutex);
        if (FindOrFail(state, hwnd) == nullptr)
        {
            return nullptr;
        }
        previous = state.capture;
        SetCaptureState(state, hwnd);
    }
    if (previous != nullptr && previous != hwnd && IsWindow(previous))
    {
        SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return previous;
}

BOOL ReleaseCapture()
{
    State& state = GetState();
    HWND previous = nullptr;
    {
        Lock lock(state.mutex);
        previous = state.capture;
        // Cleared before WM_CAPTURECHANGED goes out, so a handler that calls GetCapture sees that
        // the capture is gone.
        SetCaptureState(state, nullptr);
    }
    if (previous != nullptr && IsWindow(previous))
    {
        SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    State& state = GetState();
    Lock lock(state.mutex);
    // A handle that no longer names a window is reported as no capture.
    return Find(state, state.capture) != nullptr ? state.capture : nullptr;
}

// Activates the window's root when needed, then moves the focus: WM_KILLFOCUS to the old window,
// WM_SETFOCUS to the new one. Since both steps run window procedures, the state is checked again
// after each. A null `hwnd` just takes the focus away.
HWND SetFocus(HWND hwnd)
{
    State& state = GetState();
    HWND previous = nullptr;
    if (hwnd == nullptr)
    {
        {
            Lock lock(state.mutex);
            previous = state.focus;
            SetFocusState(state, nullptr);
        }
        if (previous != nullptr && IsWindow(previous))
        {
            SendMessageA(previous, WM_KILLFOCUS, 0, 0);
        }
        return previous;
    }
    HWND root = nullptr;
    bool activate = false;
    {
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return nullptr;
        }
        // A window inside a disabled or minimized one cannot take the focus.
        for (Window* current = window; current != nullptr; current = Find(state, current->parent))
        {
            if ((current->style & (WS_DISABLED | WS_MINIMIZE)) != 0)
            {
                return nullptr;
            }
        }
        if (state.focus == hwnd)
        {
            return hwnd;
        }
        root = RootOf(state, window);
        activate = state.active != root;
    }
    if (activate)
    {
        Activate(root, WA_ACTIVE);
        // Activation sent messages that may have destroyed the window, in which case there is
        // nothing left to focus.
        if (!IsWindow(hwnd))
        {
            return nullptr;
        }
    }
    {
        Lock lock(state.mutex);
        // Read again after the activation, whose handlers may have moved the focus. The default
        // one focuses the root, and a handler that chose `hwnd` itself has already completed the
        // change, so nothing more is sent.
        previous = state.focus;
        if (previous == hwnd)
        {
            return previous;
        }
        SetFocusState(state, hwnd);
    }
    if (previous != nullptr && IsWindow(previous))
    {
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    {
        Lock lock(state.mutex);
        // The handler of WM_KILLFOCUS may have moved the focus elsewhere. Sending WM_SETFOCUS then
        // would tell this window it has a focus it no longer holds.
        if (state.focus != hwnd)
        {
            return previous;
        }
    }
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    State& state = GetState();
    Lock lock(state.mutex);
    return Find(state, state.focus) != nullptr ? state.focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    HWND root = nullptr;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = FindOrFail(state, hwnd);
        if (window == nullptr)
        {
            return nullptr;
        }
        // A child window stands for the top-level window it belongs to, since Activate refuses
        // windows with a parent.
        root = RootOf(state, window);
    }
    return Activate(root, WA_ACTIVE);
}

HWND GetActiveWindow()
{
    State& state = GetState();
    Lock lock(state.mutex);
    return Find(state, state.active) != nullptr ? state.active : nullptr;
}

// One tracking record serves all windows. A request is to query it, to cancel parts of it, or to
// start leave and hover tracking for the window under the pointer.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* event)
{
    if (event == nullptr || event->cbSize != sizeof(TRACKMOUSEEVENT))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& state = GetState();
    Lock lock(state.mutex);
    MouseTracking& tracking = state.tracking;
    if ((event->dwFlags & TME_QUERY) != 0)
    {
        event->hwndTrack = tracking.hwnd;
        event->dwFlags = (tracking.leave ? TME_LEAVE : 0) | (tracking.hover ? TME_HOVER : 0);
        event->dwHoverTime = tracking.hoverTime;
        return TRUE;
    }
    if (FindOrFail(state, event->hwndTrack) == nullptr)
    {
        return FALSE;
    }
    if ((event->dwFlags & TME_CANCEL) != 0)
    {
        if (tracking.hwnd == event->hwndTrack)
        {
            // Cancels only the kinds named in the flags. Cancelling hover while leave is also
            // tracked keeps leave, and the record is cleared once neither remains.
            tracking.leave = tracking.leave && (event->dwFlags & TME_LEAVE) == 0;
            tracking.hover = tracking.hover && (event->dwFlags & TME_HOVER) == 0;
            if (!tracking.leave && !tracking.hover)
            {
                tracking = MouseTracking{};
            }
        }
        return TRUE;
    }
    // Relies on what RouteMouse stored for the last mouse event, so a pointer over the window's
    // frame does not count as being over it.
    bool over = state.mouseWindow == event->hwndTrack && state.mouseHit == HTCLIENT;
    if (!over)
    {
        // As on Windows, a window the pointer is not over hears at once that it was left.
        if ((event->dwFlags & TME_LEAVE) != 0)
        {
            state.posted.push_back(
                MSG{event->hwndTrack, WM_MOUSELEAVE, 0, 0, static_cast<DWORD>(Now(state)), state.cursor});
            WakeQueue(state);
        }
        return TRUE;
    }
    // A new window takes over the record, and the earlier window's requests end without a message.
    // For the same window, leave and hover add up over several calls.
    if (tracking.hwnd != event->hwndTrack)
    {
        tracking = MouseTracking{};
        tracking.hwnd = event->hwndTrack;
    }
    if ((event->dwFlags & TME_LEAVE) != 0)
    {
        tracking.leave = true;
    }
    if ((event->dwFlags & TME_HOVER) != 0)
    {
        tracking.hover = true;
        tracking.hoverTime = event->dwHoverTime == HOVER_DEFAULT ? kHoverTime : event->dwHoverTime;
        tracking.hoverStart = Now(state);
        tracking.hoverPoint = state.cursor;
        WakeQueue(state);
    }
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr)
    {
        return FALSE;
    }
    State& state = GetState();
    Lock lock(state.mutex);
    *point = state.cursor;
    return TRUE;
}

// The held bit of the byte is spread over the upper part of the result, which makes it negative
// while the key is down. A stored 0x81 returns 0xFF81, and 0x01, toggled but released, returns 1.
SHORT GetKeyState(int virtualKey)
{
    State& state = GetState();
    Lock lock(state.mutex);
    BYTE key = state.keys[virtualKey & 0xFF];
    SHORT result = static_cast<SHORT>(key & 0x01);
    if ((key & 0x80) != 0)
    {
        result = static_cast<SHORT>(result | static_cast<SHORT>(0xFF80));
    }
    return result;
}

UINT GetDoubleClickTime()
{
    return DoubleClickTime();
}

int GetSystemMetrics(int index)
{
    switch (index)
    {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return kScrollBarThickness;
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorderThickness;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrameThickness;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kFrameThickness;
    case SM_CXSCREEN:
        return Backend().GetDisplayMetrics().width;
    case SM_CYSCREEN:
        return Backend().GetDisplayMetrics().height;
    // These give the full size of the double-click area, of which RouteMouse allows half on each
    // side of the first click.
    case SM_CXDOUBLECLK:
        return kDoubleClickWidth;
    case SM_CYDOUBLECLK:
        return kDoubleClickHeight;
    default:
        return 0;
    }
}
