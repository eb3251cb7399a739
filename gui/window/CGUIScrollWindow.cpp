/*
 * Keeps the native scroll bars as the one record of the scroll position and moves the child
 * windows to match. Bar messages, keys and the wheel all end in ScrollTo, which sets the bar,
 * reads back what Windows accepted and shifts the content by the difference. SetBars derives range
 * and page from the content and client sizes, so it runs again when either changes. The two nested
 * handlers take the scrolling input and pass the rest to the base class's handlers.
 */
#include "gui/window/CGUIScrollWindow.h"

#include "gui/window/CGUIEvents.h"
#include "platform/WinUserControls.h"

// The base class's handlers are fetched by qualified call: the overrides return m_mouse and
// m_keys, which would then forward to themselves.
CGUIScrollWindow::CGUIScrollWindow()
    : m_mouse(*this, CGUIMessageWindow::GetMouseHandler()),
      m_keys(*this, CGUIMessageWindow::GetKeyboardHandler())
{
    m_background.SetColor(SRGBColor::FromCOLORREF(::GetSysColor(COLOR_WINDOW)));
}

CGUIScrollWindow::~CGUIScrollWindow() = default;

bool CGUIScrollWindow::Create(IGUIWindow* parent)
{
    return parent != nullptr && CreateChildWindow(parent->GetHandle(), true, false);
}

bool CGUIScrollWindow::HasStyle(DWORD bits)
{
    return GetHandle() != nullptr &&
           (static_cast<DWORD>(::GetWindowLongA(GetHandle(), GWL_STYLE)) & bits) != 0;
}

// With content 500 high and a client height of 200, nMax is 499 and nPage 200, and Windows limits
// the position to 499 - 200 + 1 = 300, where the last content pixel meets the bottom edge.
void CGUIScrollWindow::SetBars(const SGUISize& clientSize)
{
    if (GetHandle() == nullptr)
    {
        return;
    }
    // A bar's maximum is its last position: a content of n pixels spans positions 0 .. n - 1.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    info.nMax = m_contentSize.height > 0 ? m_contentSize.height - 1 : 0;
    info.nPage = static_cast<UINT>(clientSize.height > 0 ? clientSize.height : 0);
    ::SetScrollInfo(GetHandle(), SB_VERT, &info, TRUE);
    info.nMax = m_contentSize.width > 0 ? m_contentSize.width - 1 : 0;
    info.nPage = static_cast<UINT>(clientSize.width > 0 ? clientSize.width : 0);
    ::SetScrollInfo(GetHandle(), SB_HORZ, &info, TRUE);
}

void CGUIScrollWindow::SetContentSize(const SGUISize& size)
{
    if (size == m_contentSize)
    {
        return;
    }
    m_contentSize = size;
    SetBars(GetClientSize());
}

void CGUIScrollWindow::SetLineSteps(int32_t horizontal, int32_t vertical)
{
    m_horizontalStep = horizontal;
    m_verticalStep = vertical;
}

int32_t CGUIScrollWindow::GetPage(int bar)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 0, 0, 0};
    if (GetHandle() == nullptr || !::GetScrollInfo(GetHandle(), bar, &info))
    {
        return 0;
    }
    return static_cast<int32_t>(info.nPage);
}

// The bar is read back because Windows clamps the position. From 280 with a limit of 300, a
// request for 340 ends at 300: moved is 280 - 300 = -20, so the content shifts up by 20, not by
// the 60 asked for.
void CGUIScrollWindow::ScrollTo(int bar, int32_t position)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    if (GetHandle() == nullptr || !::GetScrollInfo(GetHandle(), bar, &info))
    {
        return;
    }
    const int32_t previous = info.nPos;
    info.nPos = position;
    ::SetScrollInfo(GetHandle(), bar, &info, TRUE);
    ::GetScrollInfo(GetHandle(), bar, &info);
    // Already at the end, or a request for the same position: there is nothing to shift.
    if (info.nPos == previous)
    {
        return;
    }
    const int32_t moved = previous - info.nPos;
    ::ScrollWindow(GetHandle(), bar == SB_HORZ ? moved : 0, bar == SB_VERT ? moved : 0, nullptr, nullptr);
    ::UpdateWindow(GetHandle());
}

void CGUIScrollWindow::ScrollBy(int bar, int32_t pixels)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    if (pixels == 0 || GetHandle() == nullptr || !::GetScrollInfo(GetHandle(), bar, &info))
    {
        return;
    }
    ScrollTo(bar, info.nPos + pixels);
}

void CGUIScrollWindow::ScrollHorizontally(int32_t lines)
{
    ScrollBy(SB_HORZ, lines * m_horizontalStep);
}

void CGUIScrollWindow::ScrollVertically(int32_t lines)
{
    ScrollBy(SB_VERT, lines * m_verticalStep);
}

LRESULT CGUIScrollWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SIZE:
        // The base class handles the new size first; the bars then take their pages from the
        // client size in lParam.
        CGUIMessageWindow::OnMessage(message, wParam, lParam);
        SetBars(SGUISize{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
    {
        const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        if (GetHandle() == nullptr || !::GetScrollInfo(GetHandle(), bar, &info))
        {
            return 0;
        }
        const int32_t step = bar == SB_VERT ? m_verticalStep : m_horizontalStep;
        int32_t position = info.nPos;
        // The horizontal codes have the same values as the vertical ones (SB_LINELEFT is
        // SB_LINEUP), so one switch serves both bars.
        switch (LOWORD(wParam))
        {
        case SB_LINEUP:
            position -= step;
            break;
        case SB_LINEDOWN:
            position += step;
            break;
        case SB_PAGEUP:
            position -= static_cast<int32_t>(info.nPage);
            break;
        case SB_PAGEDOWN:
            position += static_cast<int32_t>(info.nPage);
            break;
        case SB_THUMBTRACK:
            // nTrackPos holds the full 32-bit position, while the one in wParam has just 16 bits.
            position = info.nTrackPos;
            break;
        case SB_TOP:
            position = bar == SB_VERT ? info.nMin : position;
            break;
        case SB_BOTTOM:
            // nMax lies beyond the last reachable position; ScrollTo's clamping brings it back to
            // the last full page.
            position = bar == SB_VERT ? info.nMax : position;
            break;
        // Other codes, such as SB_ENDSCROLL, keep the current position, and ScrollTo then moves
        // nothing.
        default:
            break;
        }
        ScrollTo(bar, position);
        return 0;
    }
    default:
        return CGUIMessageWindow::OnMessage(message, wParam, lParam);
    }
}

void CGUIScrollWindow::CMouseHandler::OnMouseWheel(CGUIWheelEvent& event)
{
    if (m_window.HasStyle(WS_VSCROLL))
    {
        // Negated because a positive delta scrolls back towards the start, while positive lines
        // move towards the end.
        m_window.ScrollVertically(-event.GetDelta());
        return;
    }
    CGUIMouseHandlerForwarder::OnMouseWheel(event);
}

bool CGUIScrollWindow::CKeyboardHandler::WantsKey(CGUIKeyEvent& event)
{
    // Character events are left to the delegate, since key codes overlap with characters: VK_DOWN
    // is 0x28, which is also '('.
    if (!event.IsCharacter())
    {
        switch (event.GetKey())
        {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN:
            if (m_window.HasStyle(WS_VSCROLL))
            {
                return true;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
            if (m_window.HasStyle(WS_HSCROLL))
            {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return m_delegate != nullptr && m_delegate->WantsKey(event);
}

void CGUIScrollWindow::CKeyboardHandler::OnKeyDown(CGUIKeyEvent& event)
{
    if (event.IsCharacter())
    {
        m_delegate->OnKeyDown(event);
        return;
    }
    // The arrow keys multiply their step by the repeat count; the page keys move one page per
    // event whatever the count.
    const int32_t count = static_cast<int32_t>(event.GetRepeatCount());
    switch (event.GetKey())
    {
    case VK_PRIOR:
        // One page, as a click in the bar's track moves.
        m_window.ScrollBy(SB_VERT, -m_window.GetPage(SB_VERT));
        break;
    case VK_NEXT:
        m_window.ScrollBy(SB_VERT, m_window.GetPage(SB_VERT));
        break;
    case VK_UP:
        m_window.ScrollVertically(-count);
        break;
    case VK_DOWN:
        m_window.ScrollVertically(count);
        break;
    case VK_LEFT:
        m_window.ScrollHorizontally(-count);
        break;
    case VK_RIGHT:
        m_window.ScrollHorizontally(count);
        break;
    default:
        m_delegate->OnKeyDown(event);
        break;
    }
}
