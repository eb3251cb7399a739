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
    std::vector<std::pair<HWND, RECT>> children;
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr)
        {
            return;
        }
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
        SendMessageA(child.first, WM_PRINT, reinterpret_cast<WPARAM>(hdc), flags & ~PRF_CHECKVISIBLE);
        RestoreDC(hdc, saved);
    }
}

} // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& state = GetState();
    switch (message)
    {
    case WM_NCCREATE:
    {
        // Windows sets the window text from the creation data here.
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window != nullptr && create != nullptr && create->lpszName != nullptr)
        {
            window->text = create->lpszName;
        }
        return TRUE;
    }
    case WM_NCHITTEST:
    {
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr)
        {
            return HTNOWHERE;
        }
        RECT screen = ScreenRect(state, window);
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
        RECT insets = NonClientInsets(FrameStyle(window), window->exStyle);
        bool inCaption = (window->style & WS_CAPTION) == WS_CAPTION && point.y < client.top &&
                         point.y >= client.top - kCaptionHeight && point.x >= client.left &&
                         point.x < client.right;
        if (inCaption)
        {
            return HTCAPTION;
        }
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
        (void)insets;
        return inHScroll ? HTHSCROLL : HTBORDER;
    }
    case WM_SETTEXT:
    {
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
    case WM_GETTEXT:
    {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (wParam == 0 || buffer == nullptr)
        {
            return 0;
        }
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr)
        {
            buffer[0] = '\0';
            return 0;
        }
        // A text cut to the buffer ends between two characters, never inside a UTF-8 sequence.
        size_t count =
            FitCharacters(window->text.data(), window->text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, window->text.data(), count);
        buffer[count] = '\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
    {
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        return window != nullptr ? static_cast<LRESULT>(window->text.size()) : 0;
    }
    case WM_WINDOWPOSCHANGED:
    {
        // Windows derives WM_MOVE and WM_SIZE from the position change.
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position == nullptr)
        {
            return 0;
        }
        RECT rect{};
        {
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
            SendMessageA(hwnd, WM_MOVE, 0,
                         MAKELPARAM(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
        }
        if ((position->flags & SWP_NOCLIENTSIZE) == 0)
        {
            SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(static_cast<WORD>(rect.right - rect.left),
                                    static_cast<WORD>(rect.bottom - rect.top)));
        }
        return 0;
    }
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
    {
        HBRUSH background = nullptr;
        RECT client{};
        {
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
    case WM_PRINT:
        Print(hwnd, reinterpret_cast<HDC>(wParam), lParam);
        return 0;
    case WM_NCPAINT:
    {
        HDC hdc = GetWholeWindowDC(hwnd);
        if (hdc != nullptr)
        {
            DrawFrame(hwnd, hdc);
            ReleaseDC(hwnd, hdc);
        }
        return 0;
    }
    case WM_ENABLE:
        // Scroll bars and client edges show the window's state.
        InvalidateFrame(hwnd);
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
        {
            BeginScrollBarTracking(hwnd, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                                   POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        }
        return 0;
    case WM_SETCURSOR:
    {
        // The parent of a child window decides first, then the class cursor shows in the client area.
        HWND parent = ParentOfChild(hwnd);
        if (parent != nullptr && SendMessageA(parent, WM_SETCURSOR, wParam, lParam) != FALSE)
        {
            return TRUE;
        }
        if (LOWORD(static_cast<DWORD_PTR>(lParam)) == HTCLIENT)
        {
            HCURSOR cursor = nullptr;
            {
                Lock lock(state.mutex);
                Window* window = Find(state, hwnd);
                cursor = window != nullptr ? window->windowClass->cursor : nullptr;
            }
            if (cursor != nullptr)
            {
                SetCursor(cursor);
            }
        }
        return FALSE;
    }
    case WM_MOUSEWHEEL:
    {
        HWND parent = ParentOfChild(hwnd);
        return parent != nullptr ? SendMessageA(parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
        {
            SetFocus(hwnd);
        }
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
        {
            ReleaseCapture();
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    default:
        return 0;
    }
}
