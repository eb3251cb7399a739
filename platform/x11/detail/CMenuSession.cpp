/*
 * Runs a popup menu as a stack of borderless windows, m_levels, the first for the menu and one
 * more for each open submenu. The first window takes both capture and focus, so mouse and key
 * messages arrive there whichever level they concern: HitTest finds the level under the pointer,
 * while OnKey works on the deepest one. SetHot moves the highlight and opens or closes submenus,
 * and Choose turns an item into an answer passed to Finish. A dismissal passes Finish an empty
 * answer. Items and their rectangles run in parallel, so one index serves both.
 */
#include "platform/x11/detail/CMenuSession.h"

#include "platform/WinUserModal.h"

#include <algorithm>

namespace x11
{
namespace detail
{

namespace
{

// Item rectangles start inside this border, so a point on it belongs to a level but to no item.
constexpr int kBorder = 2;
constexpr int kItemPadding = 4;
constexpr int kSeparatorHeight = 7;
/** Room left of the text for a check mark, right of it for a submenu's arrow. */
constexpr int kCheckRoom = 20;
constexpr int kArrowRoom = 20;

bool IsSeparator(const wm::MenuItem& item)
{
    return (item.type & MFT_SEPARATOR) != 0;
}

bool IsGrey(const wm::MenuItem& item)
{
    return (item.state & MFS_GRAYED) != 0;
}

// Mouse coordinates are signed: with the capture held, a point left of or above the window is
// negative, and LOWORD 0xFFF6 must read as -10, not 65526. They are relative to the capturing
// window even when the pointer is over a submenu, so hit testing needs them in screen coordinates.
POINT ToScreen(HWND hwnd, LPARAM lParam)
{
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &point);
    return point;
}

} // namespace

CMenuSession::~CMenuSession()
{
    // Set before the release below, because ReleaseCapture sends WM_CAPTURECHANGED to the first
    // window, and OnMessage would otherwise take that as a dismissal and call Finish.
    m_closing = true;
    if (GetCapture() != nullptr && !m_levels.empty() && GetCapture() == m_levels.front().hwnd)
    {
        ReleaseCapture();
    }
    Close();
    // The window that had the focus may have been destroyed while the menu was open.
    if (m_previousFocus != nullptr && IsWindow(m_previousFocus))
    {
        SetFocus(m_previousFocus);
    }
}

bool CMenuSession::Open(const wm::MenuRequest& request)
{
    m_owner = TopLevelOf(request.owner);
    // Must be read before SetFocus below moves the focus to the menu.
    m_previousFocus = GetFocus();
    // On failure no level was added, so the destructor finds m_levels empty and leaves the capture
    // alone.
    if (!OpenLevel(request.items, request.point, request.flags, nullptr))
    {
        return false;
    }
    HWND first = m_levels.front().hwnd;
    SetCapture(first);
    SetFocus(first);
    return true;
}

// Lays the items out, places the window and adds it as the deepest level. With `beside` null the
// menu is placed at `at` by the TPM_ flags; otherwise `beside` is the parent item in screen
// coordinates, and `at` and `flags` have no effect.
bool CMenuSession::OpenLevel(const std::vector<wm::MenuItem>& items, POINT at, UINT flags, const RECT* beside)
{
    Level level;
    level.items = items;
    int width = 0;
    int y = kBorder;
    const int textHeight = Measure("Ag").cy;
    for (const wm::MenuItem& item : items)
    {
        const int height = IsSeparator(item) ? kSeparatorHeight : textHeight + 2 * kItemPadding;
        // The right edge stays 0 until the widest text is known. With a text height of 13, an item
        // takes 21 pixels: an item, a separator and an item lie at 2 to 23, 23 to 30 and 30 to 51,
        // and the window is 53 high.
        level.rects.push_back(RECT{kBorder, y, 0, y + height});
        y += height;
        if (!IsSeparator(item))
        {
            width = std::max<int>(width, Measure(item.text).cx);
        }
    }
    // A widest text of 60 gives 4 + 20 + 60 + 20 = 104, and the item rectangles then end at 102.
    const int fullWidth = 2 * kBorder + kCheckRoom + width + kArrowRoom;
    const int fullHeight = y + kBorder;
    for (RECT& rect : level.rects)
    {
        rect.right = fullWidth - kBorder;
    }
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int left = at.x;
    int top = at.y;
    if (beside != nullptr)
    {
        // A submenu opens right of its item, or left of its menu where the screen ends.
        left = beside->right;
        // Raised by the border so that the submenu's first item lines up with the item it opens
        // from.
        top = beside->top - kBorder;
        if (left + fullWidth > screenWidth)
        {
            left = beside->left - fullWidth;
        }
    }
    else
    {
        // TPM_LEFTALIGN and TPM_TOPALIGN are zero and cannot be tested for; they are the cases
        // where neither branch shifts the menu.
        if ((flags & TPM_CENTERALIGN) != 0)
        {
            left -= fullWidth / 2;
        }
        else if ((flags & TPM_RIGHTALIGN) != 0)
        {
            left -= fullWidth;
        }
        if ((flags & TPM_VCENTERALIGN) != 0)
        {
            top -= fullHeight / 2;
        }
        else if ((flags & TPM_BOTTOMALIGN) != 0)
        {
            top -= fullHeight;
        }
        // Past the right edge the menu flips to the other side of the point: 104 wide at x 1900 on
        // a screen of 1920, it starts at 1796. The bottom edge works the same way.
        if (left + fullWidth > screenWidth)
        {
            left = at.x - fullWidth;
        }
        if (top + fullHeight > screenHeight)
        {
            top = at.y - fullHeight;
        }
    }
    // The outer max wins, so a menu larger than the screen starts at 0 and runs off the far edge
    // instead of hiding its beginning.
    left = std::max(0, std::min(left, screenWidth - fullWidth));
    top = std::max(0, std::min(top, screenHeight - fullHeight));
    level.hwnd = CreateSessionWindow(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP,
                                     RECT{left, top, left + fullWidth, top + fullHeight}, m_owner, "");
    if (level.hwnd == nullptr)
    {
        return false;
    }
    // Added before it is shown, since Paint looks the level up by its window and draws nothing for
    // one it cannot find. A failed creation returns earlier, so each level in the list has a
    // window.
    m_levels.push_back(std::move(level));
    // Shown without activation, so the focus stays with the first level, which receives the keys
    // for all of them.
    ShowWindow(m_levels.back().hwnd, SW_SHOWNA);
    return true;
}

// Keeps levels 0 to `level` and destroys the deeper ones, deepest first: with three open, 0 leaves
// only the menu itself.
void CMenuSession::CloseLevelsAfter(size_t level)
{
    while (m_levels.size() > level + 1)
    {
        HWND hwnd = m_levels.back().hwnd;
        // The window leaves both lists and loses its user data before it is destroyed, so messages
        // sent during the destruction find no level for it.
        m_levels.pop_back();
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), hwnd), m_windows.end());
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
}

bool CMenuSession::HitTest(POINT screen, size_t* level, int* item) const
{
    // Goes from the deepest level up, because a submenu pushed back by the screen edge can cover
    // its parent and must win where they overlap.
    for (size_t index = m_levels.size(); index-- > 0;)
    {
        const Level& candidate = m_levels[index];
        RECT window{};
        GetWindowRect(candidate.hwnd, &window);
        if (!PtInRect(&window, screen))
        {
            continue;
        }
        *level = index;
        *item = -1;
        // The windows have no frame, so an offset from the window's corner is also a client
        // coordinate.
        const POINT client{screen.x - window.left, screen.y - window.top};
        for (size_t i = 0; i < candidate.rects.size(); ++i)
        {
            // PtInRect leaves out the right and bottom edges, so neighbouring items that share an
            // edge never both match.
            if (PtInRect(&candidate.rects[i], client))
            {
                *item = static_cast<int>(i);
            }
        }
        return true;
    }
    return false;
}

// Highlights an item, closes whatever was open below its level, and opens the item's own submenu
// unless it is grey. An item of -1 clears the highlight.
void CMenuSession::SetHot(size_t level, int item)
{
    Level& target = m_levels[level];
    if (target.hot != item)
    {
        target.hot = item;
        InvalidateRect(target.hwnd, nullptr, FALSE);
    }
    CloseLevelsAfter(level);
    if (item >= 0 && target.items[static_cast<size_t>(item)].hasSubmenu &&
        !IsGrey(target.items[static_cast<size_t>(item)]))
    {
        RECT window{};
        GetWindowRect(target.hwnd, &window);
        RECT beside = target.rects[static_cast<size_t>(item)];
        OffsetRect(&beside, window.left, window.top);
        // Widened from the item to the whole menu window, so the submenu opens at the menu's outer
        // edge on either side.
        beside.left = window.left;
        beside.right = window.right;
        // Copied because OpenLevel appends to m_levels, which may move the levels in memory;
        // `target` must not be used after that call.
        const std::vector<wm::MenuItem> submenu = target.items[static_cast<size_t>(item)].submenu;
        OpenLevel(submenu, POINT{beside.right, beside.top}, 0, &beside);
    }
}

// Ends the menu with the item's id, or opens its submenu. No item (-1), a separator or a grey item
// does nothing and leaves the menu open.
void CMenuSession::Choose(size_t level, int item)
{
    if (item < 0)
    {
        return;
    }
    const wm::MenuItem& chosen = m_levels[level].items[static_cast<size_t>(item)];
    if (IsSeparator(chosen) || IsGrey(chosen))
    {
        return;
    }
    if (chosen.hasSubmenu)
    {
        SetHot(level, item);
        // Checked because the submenu's window may have failed to open; only an open one gets its
        // first item highlighted.
        if (m_levels.size() > level + 1)
        {
            SetHot(level + 1, 0);
        }
        return;
    }
    wm::ModalAnswer answer;
    answer.command = chosen.id;
    Finish(answer);
}

void CMenuSession::OnKey(UINT key)
{
    Level& level = m_levels.back();
    const int count = static_cast<int>(level.items.size());
    // Moves the highlight past separators, wrapping at the ends, but stops on grey items. It sets
    // `hot` directly rather than through SetHot, so arrowing over an item does not open its
    // submenu.
    auto step = [&](int direction)
    {
        int item = level.hot;
        // At most one full round, so a menu of separators only, or an empty one, ends the loop
        // with the highlight unchanged.
        for (int tries = 0; tries < count; ++tries)
        {
            // With nothing highlighted, Down starts at the first item and Up at the last. Adding
            // count keeps the remainder positive: from item 0 of 5, Up gives (0 - 1 + 5) % 5 = 4.
            item = item < 0 ? (direction > 0 ? 0 : count - 1) : (item + direction + count) % count;
            if (!IsSeparator(level.items[static_cast<size_t>(item)]))
            {
                level.hot = item;
                InvalidateRect(level.hwnd, nullptr, FALSE);
                return;
            }
        }
    };
    switch (key)
    {
    case VK_DOWN:
        step(1);
        break;
    case VK_UP:
        step(-1);
        break;
    case VK_RIGHT:
        // Limited to items with a submenu, since Choose would end the menu on an ordinary one.
        if (level.hot >= 0 && level.items[static_cast<size_t>(level.hot)].hasSubmenu)
        {
            Choose(m_levels.size() - 1, level.hot);
        }
        break;
    case VK_LEFT:
        if (m_levels.size() > 1)
        {
            CloseLevelsAfter(m_levels.size() - 2);
        }
        break;
    case VK_RETURN:
        Choose(m_levels.size() - 1, level.hot);
        break;
    case VK_ESCAPE:
        // Escape goes back one level at a time, and only dismisses the menu from the first.
        if (m_levels.size() > 1)
        {
            CloseLevelsAfter(m_levels.size() - 2);
        }
        else
        {
            Finish(wm::ModalAnswer{});
        }
        break;
    default:
        break;
    }
}

void CMenuSession::Paint(HWND hwnd)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    const auto found = std::find_if(m_levels.begin(), m_levels.end(),
                                    [hwnd](const Level& level) { return level.hwnd == hwnd; });
    if (found != m_levels.end())
    {
        RECT client{};
        GetClientRect(hwnd, &client);
        Fill(dc, client, GetSysColor(COLOR_MENU));
        Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ previousFont = SelectObject(dc, Font());
        SetBkMode(dc, TRANSPARENT);
        for (size_t i = 0; i < found->items.size(); ++i)
        {
            const wm::MenuItem& item = found->items[i];
            const RECT& rect = found->rects[i];
            if (IsSeparator(item))
            {
                const int middle = (rect.top + rect.bottom) / 2;
                Fill(dc, RECT{rect.left + 2, middle, rect.right - 2, middle + 1},
                     GetSysColor(COLOR_BTNSHADOW));
                continue;
            }
            const bool hot = static_cast<int>(i) == found->hot;
            if (hot)
            {
                Fill(dc, rect, GetSysColor(COLOR_HIGHLIGHT));
            }
            // Grey is tested first, so a grey item keeps its grey text even on the highlight.
            const COLORREF ink = IsGrey(item) ? GetSysColor(COLOR_GRAYTEXT)
                                 : hot        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                              : GetSysColor(COLOR_MENUTEXT);
            SetTextColor(dc, ink);
            RECT text{rect.left + kCheckRoom, rect.top, rect.right - kArrowRoom, rect.bottom};
            DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            const int middle = (rect.top + rect.bottom) / 2;
            if ((item.state & MFS_CHECKED) != 0)
            {
                // A tick.
                for (int i2 = 0; i2 < 3; ++i2)
                {
                    Fill(dc, RECT{rect.left + 5 + i2, middle - 1 + i2, rect.left + 6 + i2, middle + 1 + i2},
                         ink);
                }
                for (int i2 = 0; i2 < 6; ++i2)
                {
                    Fill(dc, RECT{rect.left + 8 + i2, middle + 1 - i2, rect.left + 9 + i2, middle + 3 - i2},
                         ink);
                }
            }
            if (item.hasSubmenu)
            {
                // A small triangle pointing right.
                for (int i2 = 0; i2 < 4; ++i2)
                {
                    // Four columns one pixel wide and 7, 5, 3 and 1 high, centred on the middle of
                    // the item.
                    Fill(dc,
                         RECT{rect.right - 12 + i2, middle - 3 + i2, rect.right - 11 + i2, middle + 4 - i2},
                         ink);
                }
            }
        }
        SelectObject(dc, previousFont);
    }
    EndPaint(hwnd, &paint);
}

LRESULT CMenuSession::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only cause flicker.
        return 1;
    case WM_MOUSEMOVE:
    {
        size_t level = 0;
        int item = -1;
        // Over a separator, a border or outside the menu the highlight and open submenus stay as
        // they are, so the pointer can cross such places without closing anything.
        if (HitTest(ToScreen(hwnd, lParam), &level, &item) && item >= 0 &&
            !IsSeparator(m_levels[level].items[static_cast<size_t>(item)]))
        {
            SetHot(level, item);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    {
        size_t level = 0;
        int item = -1;
        if (!HitTest(ToScreen(hwnd, lParam), &level, &item))
        {
            // A click beside the menu dismisses it.
            Finish(wm::ModalAnswer{});
        }
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    {
        size_t level = 0;
        int item = -1;
        // A press inside the menu does nothing; the choice is made here, on release. A release
        // outside every level is ignored.
        if (HitTest(ToScreen(hwnd, lParam), &level, &item))
        {
            Choose(level, item);
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Whoever takes the pointer away ends the menu, as on Windows.
        if (!m_closing && !m_levels.empty() && hwnd == m_levels.front().hwnd)
        {
            Finish(wm::ModalAnswer{});
        }
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return TRUE;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace detail
} // namespace x11
