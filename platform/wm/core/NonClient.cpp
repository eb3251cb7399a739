// The non-client area: its arithmetic as the framework sees it, and the
// drawing of its client edge and scroll bars.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/Controls.h"
#include "platform/wm/detail/WindowManagerState.h"

using namespace wm::detail;

// Pushes each side of the wanted client rectangle out by its inset, which gives the window
// rectangle. The insets come from NonClientInsets, the same function DrawFrame places its parts
// by. A null rectangle or a menu is refused before anything is written.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (rect == nullptr || menu)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT insets = NonClientInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

namespace wm
{
namespace detail
{

// Copies what it needs from the window record under the lock, then paints from the copies once the
// lock is released. A handle that no longer resolves draws nothing.
void DrawFrame(HWND hwnd, HDC hdc)
{
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT whole{};
    RECT client{};
    bool enabled = true;
    bool focused = false;
    ScrollBarState bars[2];
    {
        State& state = GetState();
        Lock lock(state.mutex);
        Window* window = Find(state, hwnd);
        if (window == nullptr)
        {
            return;
        }
        style = FrameStyle(window);
        exStyle = window->exStyle;
        whole = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
        RECT insets = NonClientInsets(style, exStyle);
        client = ClientRect(window);
        // Shifts the client area into window coordinates, where (0, 0) is the window's own corner.
        OffsetRect(&client, insets.left, insets.top);
        enabled = !IsDisabledChain(state, window);
        focused = state.focus == hwnd;
        bars[SB_HORZ] = window->scrollBars[SB_HORZ];
        bars[SB_VERT] = window->scrollBars[SB_VERT];
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
    {
        // Inside the frame and caption, which are not drawn: a line, then a line of the control's
        // background.
        RECT outer = NonClientInsets(style & ~(WS_VSCROLL | WS_HSCROLL), 0);
        // With the scroll bar styles and the extended style left out, the insets cover the frame
        // and caption alone, so the edge runs round the outside of the bars.
        RECT edge{outer.left, outer.top, whole.right - outer.right, whole.bottom - outer.bottom};
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        COLORREF line = enabled ? Mix(shadow, GetSysColor(COLOR_3DDKSHADOW), 128)
                                : Mix(shadow, GetSysColor(COLOR_BTNFACE), 96);
        // A disabled window keeps its own line colour even while it holds the focus.
        if (focused && enabled)
        {
            line = GetSysColor(COLOR_HIGHLIGHT);
        }
        FrameColour(hdc, edge, line);
        RECT inner{edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1};
        FrameColour(hdc, inner, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    for (int bar : {SB_VERT, SB_HORZ})
    {
        if ((style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) == 0)
        {
            continue;
        }
        RECT rect = bar == SB_VERT
                        ? RECT{client.right, client.top, client.right + kScrollBarThickness, client.bottom}
                        : RECT{client.left, client.bottom, client.right, client.bottom + kScrollBarThickness};
        const ScrollBarState& values = bars[bar];
        // While tracking is set the thumb is laid out at trackPos, and at the stored pos
        // otherwise.
        ScrollBarLayout layout = LayoutScrollBar(rect, bar == SB_VERT, values, enabled,
                                                 values.tracking ? values.trackPos : values.pos);
        PaintScrollBar(hdc, layout, TrackedPart(hwnd, bar));
    }
    // Each bar stops at the edge of the client area, so with both present neither covers the
    // square between their ends.
    if ((style & WS_VSCROLL) != 0 && (style & WS_HSCROLL) != 0)
    {
        FillColour(hdc,
                   RECT{client.right, client.bottom, client.right + kScrollBarThickness,
                        client.bottom + kScrollBarThickness},
                   GetSysColor(COLOR_BTNFACE));
    }
}

} // namespace detail
} // namespace wm
