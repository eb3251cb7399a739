/*
 * Creates and tears down the windows of a modal session, and holds the first answer it gets.
 * CreateSessionWindow ties each window to its session through GWLP_USERDATA, and Procedure reads
 * that pointer back to pass messages to the derived class's OnMessage. A result comes in through
 * Finish, while Close cuts the tie before it destroys the windows. The static helpers measure
 * text, paint in system colours and place rectangles without touching session state.
 */
#include "platform/x11/detail/CModalSession.h"

#include <algorithm>

namespace x11
{
namespace detail
{

namespace
{

constexpr const char* kSessionClass = "X11ModalSession";

} // namespace

CModalSession::~CModalSession()
{
    Close();
}

void CModalSession::Close()
{
    std::vector<HWND> windows;
    // The member list is emptied before the first DestroyWindow, so a nested or repeated Close
    // finds nothing left to do.
    windows.swap(m_windows);
    // Last made first: submenus before their menus.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    {
        // A window may be gone already, for instance destroyed along with its owner.
        if (IsWindow(*it))
        {
            // With the pointer cleared, messages sent by DestroyWindow get default handling. That
            // matters in the destructor, where the derived part is gone and OnMessage is pure
            // virtual again.
            SetWindowLongPtrA(*it, GWLP_USERDATA, 0);
            DestroyWindow(*it);
        }
    }
}

HWND CModalSession::CreateSessionWindow(DWORD exStyle, DWORD style, const RECT& rect, HWND owner,
                                        const char* title)
{
    // Registration runs once per process and its result is kept, so after a failure every call
    // returns null.
    static const bool registered = []
    {
        WNDCLASSA wndClass{};
        wndClass.style = CS_DBLCLKS;
        wndClass.lpfnWndProc = &CModalSession::Procedure;
        wndClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wndClass.lpszClassName = kSessionClass;
        return RegisterClassA(&wndClass) != 0;
    }();
    if (!registered)
    {
        return nullptr;
    }
    HWND hwnd =
        CreateWindowExA(exStyle, kSessionClass, title, style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, owner, nullptr, nullptr, nullptr);
    if (hwnd != nullptr)
    {
        // Messages sent inside CreateWindowExA, such as WM_CREATE, come before this line and so
        // never reach OnMessage.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_windows.push_back(hwnd);
    }
    return hwnd;
}

LRESULT CALLBACK CModalSession::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* session = reinterpret_cast<CModalSession*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (session == nullptr)
    {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return session->OnMessage(hwnd, message, wParam, lParam);
}

void CModalSession::Finish(const wm::ModalAnswer& answer)
{
    // The first answer stands; later calls change nothing.
    if (!m_answered)
    {
        m_answered = true;
        m_answer = answer;
    }
}

HFONT CModalSession::Font()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

SIZE CModalSession::Measure(const std::string& text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, Font());
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT only grows the rectangle to fit the text and draws nothing.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void CModalSession::Fill(HDC dc, const RECT& rect, COLORREF colour)
{
    LOGBRUSH description{BS_SOLID, colour, 0};
    HBRUSH brush = CreateBrushIndirect(&description);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void CModalSession::Frame(HDC dc, const RECT& rect, COLORREF colour)
{
    Fill(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, colour);
    // Right and bottom are exclusive: for a rectangle from 0,0 to 10,5 the last row is y 4, hence
    // the minus one.
    Fill(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
    Fill(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
    Fill(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

void CModalSession::DrawButton(HDC dc, const RECT& rect, const std::string& label, bool pressed, bool focused)
{
    Fill(dc, rect, pressed ? GetSysColor(COLOR_3DLIGHT) : GetSysColor(COLOR_BTNFACE));
    Frame(dc, rect, GetSysColor(COLOR_BTNSHADOW));
    if (focused)
    {
        Frame(dc, RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1},
              GetSysColor(COLOR_HIGHLIGHT));
    }
    RECT text = rect;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ previous = SelectObject(dc, Font());
    DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, previous);
}

HWND CModalSession::TopLevelOf(HWND hwnd)
{
    while (hwnd != nullptr && (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & WS_CHILD) != 0)
    {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

RECT CModalSession::Centred(HWND over, SIZE size)
{
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT screen = area;
    if (over != nullptr)
    {
        GetWindowRect(TopLevelOf(over), &area);
    }
    LONG left = (area.left + area.right - size.cx) / 2;
    LONG top = (area.top + area.bottom - size.cy) / 2;
    // Taking the maximum last means a size larger than the screen starts at the screen's left
    // edge. On a 1920 wide screen, a 200 wide window over an area from 1800 to 1900 gets left
    // 1750, pulled back to 1720.
    left = std::max<LONG>(screen.left, std::min<LONG>(left, screen.right - size.cx));
    top = std::max<LONG>(screen.top, std::min<LONG>(top, screen.bottom - size.cy));
    return RECT{left, top, left + size.cx, top + size.cy};
}

} // namespace detail
} // namespace x11
