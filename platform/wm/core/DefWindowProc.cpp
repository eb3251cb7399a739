// The default window procedure: what Windows does for a message that a
// window procedure passes on.

#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/Controls.h"
#include "platform/wm/detail/TextEncoding.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>
#include <cstring>

using namespace wm::detail;

namespace
{

/** The parent of a child window, null for a top-level one. */
HWND ParentOfChild(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    return window != nullptr && (window->style & WS_CHILD) != 0 ? window->parent : nullptr;
}

/**
 * WM_PRINT: the window draws itself into `hdc` as it would paint: its
 * background, its client area (WM_PRINTCLIENT) and, with PRF_CHILDREN, its
 * visible children from the bottom of the z-order up, each with the origin
 * moved onto it and the clip narrowed to it.
 */
void PrintClient(HWND hwnd, HDC hdc, LPARAM flags);

// Draws the frame in window coordinates first, then moves the origin to the client area for the
// rest. The state lock covers just the measuring, because the drawing below sends messages to
// window procedures.
void Print(HWND hwnd, HDC hdc, LPARAM flags)
{
    if ((flags & PRF_CHECKVISIBLE) != 0 && !IsWindowVisible(hwnd))
    {
        return;
    }
    // The client part is printed at the client area's place inside the window.
    RECT insets{};
    RECT client{};
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr)
        {
            return;
        }
        insets = NonClientInsets(FrameStyle(window), window->exStyle);
        client = ClientRect(window);
    }
    if ((flags & PRF_NONCLIENT) != 0)
    {
        DrawFrame(hwnd, hdc);
    }
    // The saved state brings back both the origin and the clip. Without the restore, a parent
    // printing several children would place each one relative to the last.
    int saved = SaveDC(hdc);
    OffsetViewportOrgEx(hdc, insets.left, insets.top, nullptr);
    IntersectClipRect(hdc, 0, 0, client.right, client.bottom);
    PrintClient(hwnd, hdc, flags);
    RestoreDC(hdc, saved);
}

void PrintClient(HWND hwnd, HDC hdc, LPARAM flags)
{
    if ((flags & PRF_ERASEBKGND) != 0)
    {
        SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    }
    if ((flags & PRF_CLIENT) != 0)
    {
        SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), flags);
    }
    if ((flags & PRF_CHILDREN) == 0)
    {
        return;
    }
    // The children are copied under the lock and printed after it is released, since their
    // procedures run during WM_PRINT and may change the list. Each handle is kept with the
    // rectangle it had at that moment.
    std::vector<std::pair<HWND, RECT>> children;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr)
        {
            return;
        }
        // The list runs from the top of the z-order down, so walking it backwards paints the lower
        // windows first and lets the upper ones cover them.
        for (auto it = window->children.rbegin(); it != window->children.rend(); ++it)
        {
            Window* child = Find(state, *it);
            if (child != nullptr && (child->style & WS_VISIBLE) != 0)
            {
                RECT rect = child->rect;
                children.emplace_back(*it, rect);
            }
        }
    }
    for (const auto& child : children)
    {
        int saved = SaveDC(hdc);
        OffsetViewportOrgEx(hdc, child.second.left, child.second.top, nullptr);
        IntersectClipRect(hdc, 0, 0, child.second.right - child.second.left,
                          child.second.bottom - child.second.top);
        // Visibility was checked when the list was built, so the flag is taken out here. With it,
        // a child whose parent is hidden would print nothing, even though the parent itself was
        // asked to print.
        SendMessageA(child.first, WM_PRINT, reinterpret_cast<WPARAM>(hdc), flags & ~PRF_CHECKVISIBLE);
        RestoreDC(hdc, saved);
    }
}

} // namespace

// The default answer to each message, one handler a message.
namespace
{
namespace defaults
{

// Answers TRUE because in Windows a FALSE from WM_NCCREATE stops the creation of the window.
// Without a name in the creation data the text stays as it is.
LRESULT OnNcCreate(HWND hwnd, LPARAM lParam)
{
    // Windows sets the window text from the creation data here.
    State& state = GetState();
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    if (window != nullptr && create != nullptr && create->lpszName != nullptr)
    {
        window->text = create->lpszName;
    }
    return TRUE;
}

/** Where a screen point outside the client area lies in the frame. */
LRESULT FramePart(const Window* window, const RECT& client, POINT point)
{
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a
    // window with just a border has no caption. The strip lies directly above the client area and
    // is as wide as it.
    bool inCaption = (window->style & WS_CAPTION) == WS_CAPTION && point.y < client.top &&
                     point.y >= client.top - kCaptionHeight && point.x >= client.left &&
                     point.x < client.right;
    if (inCaption)
    {
        return HTCAPTION;
    }
    // The bar begins at client.right itself, as that edge is already outside the client area. With
    // client.right at 200, x = 200 is the first column of the bar.
    bool inVScroll = (FrameStyle(window) & WS_VSCROLL) != 0 && point.x >= client.right &&
                     point.x < client.right + kScrollBarThickness && point.y >= client.top &&
                     point.y < client.bottom;
    if (inVScroll)
    {
        return HTVSCROLL;
    }
    bool inHScroll = (FrameStyle(window) & WS_HSCROLL) != 0 && point.y >= client.bottom &&
                     point.y < client.bottom + kScrollBarThickness && point.x >= client.left &&
                     point.x < client.right;
    // The corner where two scroll bars meet is past both client.right and client.bottom, so it
    // fails both tests and counts as border.
    return inHScroll ? HTHSCROLL : HTBORDER;
}

// Works in screen coordinates throughout: first the whole window, then the client rectangle moved
// to its screen origin, and whatever is left belongs to the frame.
LRESULT OnNcHitTest(HWND hwnd, LPARAM lParam)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    if (window == nullptr)
    {
        return HTNOWHERE;
    }
    RECT screen = ScreenRect(state, window);
    // These macros sign-extend the two halves, so points with negative coordinates, as on a
    // display left of the main one, come out right.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!PtInRect(&screen, point))
    {
        return HTNOWHERE;
    }
    POINT origin = ClientOrigin(state, window);
    RECT client = ClientRect(window);
    OffsetRect(&client, origin.x, origin.y);
    if (PtInRect(&client, point))
    {
        return HTCLIENT;
    }
    return FramePart(window, client, point);
}

// A null text is stored as an empty string. Nothing is repainted here, so a control that shows its
// text must see to that itself.
LRESULT OnSetText(HWND hwnd, LPARAM lParam)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    if (window == nullptr)
    {
        return FALSE;
    }
    const char* text = reinterpret_cast<const char*>(lParam);
    window->text = text != nullptr ? text : "";
    return TRUE;
}

// wParam is the buffer size including the terminator, and the result counts bytes without it. With
// a size of 10, at most 9 bytes of text are copied.
LRESULT OnGetText(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    char* buffer = reinterpret_cast<char*>(lParam);
    if (wParam == 0 || buffer == nullptr)
    {
        return 0;
    }
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    if (window == nullptr)
    {
        buffer[0] = '\0';
        return 0;
    }
    // A text cut to the buffer ends between two characters, never inside a UTF-8 sequence.
    size_t count = FitCharacters(window->text.data(), window->text.size(), static_cast<size_t>(wParam) - 1);
    std::memcpy(buffer, window->text.data(), count);
    buffer[count] = '\0';
    return static_cast<LRESULT>(count);
}

// Counts bytes, not characters, and leaves out the terminator, so a caller adds 1 to size a buffer
// for WM_GETTEXT.
LRESULT OnGetTextLength(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    return window != nullptr ? static_cast<LRESULT>(window->text.size()) : 0;
}

LRESULT OnPositionChanged(HWND hwnd, LPARAM lParam)
{
    // Windows derives WM_MOVE and WM_SIZE from the position change.
    const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (position == nullptr)
    {
        return 0;
    }
    // The rectangle is measured once, under the lock, and serves both messages. A handler of
    // WM_MOVE that moves the window again therefore does not change the WM_SIZE sent after it.
    RECT rect{};
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr)
        {
            return 0;
        }
        POINT clientPosition = ClientPositionInParent(window);
        RECT client = ClientRect(window);
        rect = RECT{clientPosition.x, clientPosition.y, clientPosition.x + client.right,
                    clientPosition.y + client.bottom};
    }
    if ((position->flags & SWP_NOCLIENTMOVE) == 0)
    {
        // The casts keep the low 16 bits, so a position of -5 travels as 0xFFFB and is read back
        // as -5 by sign extension.
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
    }
    if ((position->flags & SWP_NOCLIENTSIZE) == 0)
    {
        // A client area of 300 by 200 at (10, 20) gives the rectangle 10, 20, 310, 220. WM_MOVE
        // carries 10 and 20, and the subtraction here restores 300 and 200.
        SendMessageA(
            hwnd, WM_SIZE, SIZE_RESTORED,
            MAKELPARAM(static_cast<WORD>(rect.right - rect.left), static_cast<WORD>(rect.bottom - rect.top)));
    }
    return 0;
}

// Paints no content, but the begin and end pair must stay: in Windows it is what marks the update
// region as painted, and without it WM_PAINT keeps coming back.
LRESULT OnPaint(HWND hwnd)
{
    PAINTSTRUCT paint;
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    return 0;
}

// Returns 0 when the class has no background brush, which tells the sender that nothing was
// erased, and 1 after filling the client area.
LRESULT OnEraseBackground(HWND hwnd, WPARAM wParam)
{
    HBRUSH background = nullptr;
    RECT client{};
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr || window->windowClass->background == nullptr)
        {
            return 0;
        }
        background = window->windowClass->background;
        client = ClientRect(window);
    }
    FillRect(reinterpret_cast<HDC>(wParam), &client, background);
    return 1;
}

LRESULT OnPrint(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    Print(hwnd, reinterpret_cast<HDC>(wParam), lParam);
    return 0;
}

// Draws the same frame as WM_PRINT with PRF_NONCLIENT, but into a device context that covers the
// whole window and must be released afterwards.
LRESULT OnNcPaint(HWND hwnd)
{
    HDC hdc = GetWholeWindowDC(hwnd);
    if (hdc != nullptr)
    {
        DrawFrame(hwnd, hdc);
        ReleaseDC(hwnd, hdc);
    }
    return 0;
}

LRESULT OnEnable(HWND hwnd)
{
    // Scroll bars and client edges show the window's state.
    InvalidateFrame(hwnd);
    return 0;
}

// The point is in screen coordinates, as RouteMouse packs it for a press outside the client area.
// Presses on other frame parts, the caption included, do nothing here.
LRESULT OnNcButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
    {
        BeginScrollBarTracking(hwnd, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                               POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    }
    return 0;
}

LRESULT OnSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // The parent of a child window decides first, then the class cursor shows in the client area.
    HWND parent = ParentOfChild(hwnd);
    // A parent that passes the message on asks its own parent first, so the question climbs to the
    // top-level window before a class cursor is set. TRUE from an ancestor ends it and keeps the
    // cursor that ancestor chose.
    if (parent != nullptr && SendMessageA(parent, WM_SETCURSOR, wParam, lParam) != FALSE)
    {
        return TRUE;
    }
    if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT)
    {
        HCURSOR cursor = nullptr;
        {
            State& state = GetState();
            Lock lock(state.mutex);
            Window* window = Find(state, hwnd);
            cursor = window != nullptr ? window->windowClass->cursor : nullptr;
        }
        if (cursor != nullptr)
        {
            SetCursor(cursor);
        }
    }
    // FALSE is returned even after a cursor was set. A parent that got here sets its own class
    // cursor first, and the FALSE lets the child then replace it with the child's.
    return FALSE;
}

// A wheel message that a child does not handle climbs from parent to parent until a window
// procedure answers it, or ends with 0 at the top-level window.
LRESULT OnMouseWheel(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    HWND parent = ParentOfChild(hwnd);
    return parent != nullptr ? SendMessageA(parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
}

// Activate records the new active window before it sends WM_ACTIVATE, so SetFocus finds this
// window already active and does not activate it a second time.
LRESULT OnActivate(HWND hwnd, WPARAM wParam)
{
    if (LOWORD(wParam) != WA_INACTIVE)
    {
        SetFocus(hwnd);
    }
    return 0;
}

// Releases the capture only if this window holds it, so one window's cancel does not interrupt
// another's drag.
LRESULT OnCancelMode(HWND hwnd)
{
    if (GetCapture() == hwnd)
    {
        ReleaseCapture();
    }
    return 0;
}

// Closing destroys the window by default. A window procedure that wants to ask first, or to stay
// open, handles WM_CLOSE and does not pass it on.
LRESULT OnClose(HWND hwnd)
{
    DestroyWindow(hwnd);
    return 0;
}

} // namespace defaults
} // namespace

// Messages without a case return 0 and have no effect. That includes WM_PRINTCLIENT, so a window
// shows its content in a print only if its own procedure draws it. The handlers lock the state
// themselves, and none keeps the lock while sending a message.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_NCCREATE:
        return defaults::OnNcCreate(hwnd, lParam);
    case WM_NCHITTEST:
        return defaults::OnNcHitTest(hwnd, lParam);
    case WM_SETTEXT:
        return defaults::OnSetText(hwnd, lParam);
    case WM_GETTEXT:
        return defaults::OnGetText(hwnd, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return defaults::OnGetTextLength(hwnd);
    case WM_WINDOWPOSCHANGED:
        return defaults::OnPositionChanged(hwnd, lParam);
    case WM_PAINT:
        return defaults::OnPaint(hwnd);
    case WM_ERASEBKGND:
        return defaults::OnEraseBackground(hwnd, wParam);
    case WM_PRINT:
        return defaults::OnPrint(hwnd, wParam, lParam);
    case WM_NCPAINT:
        return defaults::OnNcPaint(hwnd);
    case WM_ENABLE:
        return defaults::OnEnable(hwnd);
    case WM_NCLBUTTONDOWN:
        return defaults::OnNcButtonDown(hwnd, wParam, lParam);
    case WM_SETCURSOR:
        return defaults::OnSetCursor(hwnd, wParam, lParam);
    case WM_MOUSEWHEEL:
        return defaults::OnMouseWheel(hwnd, wParam, lParam);
    case WM_ACTIVATE:
        return defaults::OnActivate(hwnd, wParam);
    case WM_CANCELMODE:
        return defaults::OnCancelMode(hwnd);
    case WM_CLOSE:
        return defaults::OnClose(hwnd);
    default:
        return 0;
    }
}
