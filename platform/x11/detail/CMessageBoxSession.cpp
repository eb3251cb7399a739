/*
 * Shows a message box as one window that draws its own text, scroll bar and buttons, with no child
 * controls. Open copies the request, places the buttons and creates the window; OnMessage then
 * turns mouse and keys into changes of focus, pressed button or scroll, each followed by a
 * repaint. Press ends the box through Finish with a button's id, while closing the frame gives an
 * empty answer. m_buttons holds the rectangles in the order of m_request.buttons, so focus and
 * press are plain indexes into both.
 */
#include "platform/x11/detail/CMessageBoxSession.h"

#include "platform/WinUserModal.h"

#include <algorithm>

namespace x11
{
namespace detail
{

namespace
{

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kScrollBar = 12;

// An id outside these four still gets a button that answers with it, but is labelled "?".
std::string LabelOf(int button)
{
    switch (button)
    {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDYES:
        return "&Yes";
    case IDNO:
        return "&No";
    default:
        return "?";
    }
}

} // namespace

CMessageBoxSession::~CMessageBoxSession()
{
    Close();
    // The earlier focus window may have been destroyed while the box was open.
    if (m_previousFocus != nullptr && IsWindow(m_previousFocus))
    {
        SetFocus(m_previousFocus);
    }
}

bool CMessageBoxSession::Open(const wm::MessageBoxRequest& request)
{
    m_request = request;
    const auto found = std::find(request.buttons.begin(), request.buttons.end(), request.defaultButton);
    // A default button that is not among the buttons leaves the focus on the first.
    m_focused = found != request.buttons.end() ? static_cast<int>(found - request.buttons.begin()) : 0;

    // The layer laid the box out to fit the screen; the buttons go in a row along its bottom.
    const int width = static_cast<int>(request.size.cx);
    const int height = static_cast<int>(request.size.cy);
    m_text = request.textArea;
    const int buttonCount = static_cast<int>(request.buttons.size());
    const int buttonsWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kButtonGap;
    // Right-aligned: three buttons take 3 * 75 + 2 * 6 = 237, so in a box 300 wide they start at
    // 51 and end at 288, one margin from the edge. In a box too narrow for that they start at the
    // left margin.
    int left = std::max(width - kMargin - buttonsWidth, kMargin);
    const int top = height - kMargin - kButtonHeight;
    for (int i = 0; i < buttonCount; ++i)
    {
        m_buttons.push_back(RECT{left, top, left + kButtonWidth, top + kButtonHeight});
        left += kButtonWidth + kButtonGap;
    }

    // The window manager frames the box, so its client area is the whole window.
    m_previousFocus = GetFocus();
    m_box = CreateSessionWindow(
        0, WS_POPUP | WS_CAPTION | WS_SYSMENU, Centred(request.owner, SIZE{width, height}),
        request.owner != nullptr ? TopLevelOf(request.owner) : nullptr, request.caption.c_str());
    if (m_box == nullptr)
    {
        return false;
    }
    ShowWindow(m_box, SW_SHOW);
    SetFocus(m_box);
    return true;
}

int CMessageBoxSession::LineHeight()
{
    // At least 1, so that a step of one line always asks for some movement.
    return std::max<int>(1, static_cast<int>(Measure("Ag").cy));
}

int CMessageBoxSession::MaxScroll() const
{
    // A text 500 high in an area of 300 scrolls by up to 200. A text that fits gives 0, which also
    // turns off the scroll bar and makes ScrollBy do nothing.
    return std::max(0, m_request.textHeight - static_cast<int>(m_text.bottom - m_text.top));
}

// Clamps to 0 and MaxScroll, so callers may overshoot freely: from 180, a step of 39 stops at a
// maximum of 200. It repaints only when the position changes.
void CMessageBoxSession::ScrollBy(int pixels)
{
    const int scroll = std::min(std::max(m_scroll + pixels, 0), MaxScroll());
    if (scroll != m_scroll)
    {
        m_scroll = scroll;
        InvalidateRect(m_box, nullptr, FALSE);
    }
}

void CMessageBoxSession::Paint(HWND hwnd)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    Fill(dc, client, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ previous = SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // The whole text, moved up by the scroll and seen only through its rectangle.
    const int saved = SaveDC(dc);
    // Without the clip, scrolled text would draw over the margin above it and the buttons below.
    IntersectClipRect(dc, m_text.left, m_text.top, m_text.right, m_text.bottom);
    RECT text{m_text.left, m_text.top - m_scroll, m_text.right, m_text.top - m_scroll + m_request.textHeight};
    // DT_NOPREFIX keeps an ampersand in the message as a character instead of underlining the next
    // one.
    DrawTextA(dc, m_request.text.c_str(), static_cast<int>(m_request.text.size()), &text,
              DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
    // Lifts the clip, which would otherwise hide the scroll bar and buttons. The state was saved
    // with the box's font already selected, so the previous font still has to be put back
    // afterwards.
    RestoreDC(dc, saved);
    SelectObject(dc, previous);
    if (MaxScroll() > 0)
    {
        // A plain scroll bar: the track beside the text and a thumb as long as the part shown.
        const int length = static_cast<int>(m_text.bottom - m_text.top);
        const RECT track{m_text.right + 2, m_text.top, m_text.right + kScrollBar - 2, m_text.bottom};
        Frame(dc, track, GetSysColor(COLOR_BTNSHADOW));
        // With 300 of 500 pixels in view the thumb is 300 * 300 / 500 = 180 long; a very long text
        // still leaves it 8.
        const int thumb = std::max(length * length / std::max(m_request.textHeight, 1), 8);
        // Maps the scroll range to the room the thumb has left: at 100 of 200 it sits at 60 of
        // 120, and at 200 its end meets the end of the track. The product is taken in 64 bits so
        // that a tall text does not overflow it, and the test above keeps the divisor from being
        // 0.
        const int at = static_cast<int>(static_cast<int64_t>(length - thumb) * m_scroll / MaxScroll());
        Fill(dc, RECT{track.left + 1, track.top + at, track.right - 1, track.top + at + thumb},
             GetSysColor(COLOR_BTNSHADOW));
    }
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        DrawButton(dc, m_buttons[i], LabelOf(m_request.buttons[i]), static_cast<int>(i) == m_pressed,
                   static_cast<int>(i) == m_focused);
    }
    EndPaint(hwnd, &paint);
}

int CMessageBoxSession::ButtonAt(LPARAM lParam) const
{
    // Signed, because while the box holds the capture the pointer can be left of or above it.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        if (PtInRect(&m_buttons[i], point))
        {
            return static_cast<int>(i);
        }
    }
    // The gaps between buttons count as no button.
    return -1;
}

void CMessageBoxSession::Press(int index)
{
    // Ignores an index without a button, so callers can pass the focus index unchecked.
    if (index >= 0 && index < static_cast<int>(m_request.buttons.size()))
    {
        wm::ModalAnswer answer;
        answer.button = m_request.buttons[static_cast<size_t>(index)];
        Finish(answer);
    }
}

LRESULT CMessageBoxSession::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = static_cast<int>(m_buttons.size());
    switch (message)
    {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    // Paint covers the whole client area, so the background is not erased first.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A press outside the buttons stores -1, so the release that follows does nothing.
        m_pressed = ButtonAt(lParam);
        if (m_pressed >= 0)
        {
            m_focused = m_pressed;
            // The capture brings the release here even when the pointer has left the box; without
            // it the button would stay drawn as pressed.
            SetCapture(hwnd);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP:
    {
        // Taken and cleared first, so the repaint shows the button up whether or not the press
        // counts.
        const int pressed = m_pressed;
        m_pressed = -1;
        if (GetCapture() == hwnd)
        {
            ReleaseCapture();
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        // Only a release over the button that was pressed answers; sliding off it before letting
        // go cancels the click, though the focus stays there.
        if (pressed >= 0 && ButtonAt(lParam) == pressed)
        {
            Press(pressed);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // A notch away from the user is +120 and scrolls up, hence the minus: with lines of 13
        // pixels it gives -1 * 3 * 13 = -39.
        ScrollBy(-static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA * 3 * LineHeight());
        return 0;
    case WM_KEYDOWN:
        switch (wParam)
        {
        case VK_UP:
        case VK_DOWN:
            ScrollBy((wParam == VK_UP ? -1 : 1) * LineHeight());
            break;
        case VK_PRIOR:
        case VK_NEXT:
            ScrollBy((wParam == VK_PRIOR ? -1 : 1) * static_cast<int>(m_text.bottom - m_text.top));
            break;
        case VK_HOME:
        case VK_END:
            // The text's full height is more than the scroll range, and ScrollBy cuts it down to
            // the first or last position.
            ScrollBy(wParam == VK_HOME ? -m_request.textHeight : m_request.textHeight);
            break;
        case VK_TAB:
        case VK_RIGHT:
            // Going back is written as count - 1 steps forward, so the index never turns negative:
            // Shift+Tab from 0 of 3 gives 2. Shift matters only for Tab, not for Right.
            m_focused =
                (m_focused + ((GetKeyState(VK_SHIFT) < 0 && wParam == VK_TAB) ? count - 1 : 1)) % count;
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case VK_LEFT:
            m_focused = (m_focused + count - 1) % count;
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case VK_RETURN:
        case VK_SPACE:
            Press(m_focused);
            break;
        case VK_ESCAPE:
        {
            const auto cancel = std::find(m_request.buttons.begin(), m_request.buttons.end(), IDCANCEL);
            if (cancel != m_request.buttons.end())
            {
                Press(static_cast<int>(cancel - m_request.buttons.begin()));
            }
            else if (count == 1)
            {
                // With a single button there is only one possible answer, so Escape gives it. A
                // box with several buttons and no Cancel ignores Escape.
                Press(0);
            }
            break;
        }
        case 'Y':
        case 'N':
        {
            // Key codes for letters are their capitals, so the keys work with or without Shift. A
            // box without the wanted button ignores them.
            const int wanted = wParam == 'Y' ? IDYES : IDNO;
            const auto button = std::find(m_request.buttons.begin(), m_request.buttons.end(), wanted);
            if (button != m_request.buttons.end())
            {
                Press(static_cast<int>(button - m_request.buttons.begin()));
            }
            break;
        }
        default:
            break;
        }
        return 0;
    // DefWindowProcA would destroy the window here; the box ends through Finish instead, as it
    // does for a button.
    case WM_CLOSE:
        // Closed by its frame: the layer answers what closing a box answers.
        Finish(wm::ModalAnswer{});
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace detail
} // namespace x11
