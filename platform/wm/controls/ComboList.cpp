// The "ComboLBox" pop-up of a dropped combo box: its scroll bar, its rows,
// the mouse that it holds while open.

#include "platform/wm/controls/detail/ComboBox.h"

#include <algorithm>

using namespace wm::detail;

namespace wm::detail::combo
{

namespace
{

// Draws and drives the open list. PaintList and ListMouse both work from two records, the list's
// own and the combo's, which is found through the list's. The item count is read from the combo
// each time, while the list's record holds what changes in use: the first row shown, the
// highlighted row and the thumb drag. SetTop and SetHot clamp changes to those rows, store them
// and invalidate the window, so drawing happens only in WM_PAINT. The list ends through Close,
// either as a commit with an item index or as a cancel with -1.
RECT ListBarRect(HWND list)
{
    RECT client{};
    GetClientRect(list, &client);
    return RECT{client.right - 1 - kScrollBarThickness, 1, client.right - 1, client.bottom - 1};
}

// A list whose items all fit has no bar: with 8 visible rows, 8 items give none and 9 give one.
// Painting, hit testing and presses all ask here, so they agree on the width left to the rows.
bool HasListBar(const ComboData& combo, const ListData& list)
{
    return Count(combo) > list.visible;
}

// The range counts items, not pixels, and max is the last index: 30 items with 8 visible rows give
// max 29 and page 8, while SetTop lets the first row go no further than 22.
ScrollBarState ListBarState(const ComboData& combo, const ListData& list)
{
    ScrollBarState bar;
    bar.max = std::max(0, Count(combo) - 1);
    bar.page = static_cast<UINT>(list.visible);
    bar.pos = list.top;
    return bar;
}

// Computed afresh for each use instead of being stored, so it follows the item count and the
// window size by itself.
ScrollBarLayout ListBarLayout(HWND hwnd, const ComboData& combo, const ListData& list)
{
    ScrollBarState bar = ListBarState(combo, list);
    return LayoutScrollBar(ListBarRect(hwnd), true, bar, true, list.top);
}
// Gives -1 on the border, on the bar, outside the window and below the last item. The 1 taken from
// y is the border: with rows 16 high and top 5, y = 33 gives row 2, hence item 7, which PaintList
// draws from y = 33 down.
int ItemAt(HWND hwnd, const ComboData& combo, const ListData& list, POINT point)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    RECT items{1, 1, client.right - 1 - (HasListBar(combo, list) ? kScrollBarThickness : 0),
               client.bottom - 1};
    // Must come before the division: the captured mouse also reports points above the window, and
    // a slightly negative y would round to row 0.
    if (!PtInRect(&items, point))
    {
        return -1;
    }
    int index = list.top + (point.y - 1) / list.itemHeight;
    return index < Count(combo) ? index : -1;
}

void PaintList(HWND hwnd, HDC hdc, const ComboData& combo, const ListData& list)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    FillColour(hdc, client, GetSysColor(COLOR_WINDOW));
    FrameColour(hdc, client, GetSysColor(COLOR_WINDOWFRAME));
    const bool bar = HasListBar(combo, list);
    const int right = client.right - 1 - (bar ? kScrollBarThickness : 0);
    int saved = SaveDC(hdc);
    // Keeps the rows off the border and the bar. The bar lies outside this clip, so it can be
    // painted only after RestoreDC.
    IntersectClipRect(hdc, 1, 1, right, client.bottom - 1);
    for (int row = 0; row < list.visible && list.top + row < Count(combo); ++row)
    {
        const int index = list.top + row;
        RECT item{1, 1 + row * list.itemHeight, right, 1 + (row + 1) * list.itemHeight};
        COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
        if (index == list.hot)
        {
            FillColour(hdc, item, GetSysColor(COLOR_HIGHLIGHT));
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        RECT label{item.left + kTextPadding, item.top, item.right - kTextPadding, item.bottom};
        DrawLabel(hdc, combo.font, combo.items[static_cast<size_t>(index)].text.c_str(), label,
                  DT_LEFT | DT_NOPREFIX, text);
    }
    RestoreDC(hdc, saved);
    if (bar)
    {
        PaintScrollBar(hdc, ListBarLayout(hwnd, combo, list),
                       list.dragging ? ScrollPart::Thumb : ScrollPart::None);
    }
}

// The field.

LRESULT ListMouse(HWND hwnd, UINT message, LPARAM lParam)
{
    // The local shared pointers keep both records alive until the return, even if Close drops the
    // other references meanwhile.
    std::shared_ptr<ListData> list = ControlDataOf<ListData>(hwnd);
    std::shared_ptr<ComboData> combo = list != nullptr ? ControlDataOf<ComboData>(list->combo) : nullptr;
    if (combo == nullptr || combo->list != hwnd)
    {
        return 0;
    }
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool bar = HasListBar(*combo, *list);
    switch (message)
    {
    case WM_MOUSEMOVE:
        // While the thumb is held, moves scroll the list and leave the highlight alone, even over
        // the rows.
        if (list->dragging)
        {
            ScrollBarLayout layout = ListBarLayout(hwnd, *combo, *list);
            SetTop(
                hwnd, *combo, *list,
                ScrollPositionAt(layout, ListBarState(*combo, *list), point.y - layout.bar.top - list->grab));
        }
        else
        {
            const int index = ItemAt(hwnd, *combo, *list, point);
            if (index >= 0)
            {
                SetHot(hwnd, *combo, *list, index);
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
    {
        if (!PtInRect(&client, point))
        {
            Close(list->combo, CloseMode::Cancel, -1);
            return 0;
        }
        ScrollBarLayout layout = ListBarLayout(hwnd, *combo, *list);
        const ScrollPart part = bar ? HitScrollBar(layout, point) : ScrollPart::None;
        // A page keeps one row of the previous view: with 8 visible rows, top 10 goes to 17. The
        // minimum of 1 lets a one-row list move too.
        const int page = std::max(1, list->visible - 1);
        switch (part)
        {
        case ScrollPart::LineUp:
            SetTop(hwnd, *combo, *list, list->top - 1);
            break;
        case ScrollPart::LineDown:
            SetTop(hwnd, *combo, *list, list->top + 1);
            break;
        case ScrollPart::PageUp:
            SetTop(hwnd, *combo, *list, list->top - page);
            break;
        case ScrollPart::PageDown:
            SetTop(hwnd, *combo, *list, list->top + page);
            break;
        case ScrollPart::Thumb:
            list->dragging = true;
            // Where in the thumb it was gripped, so that it doesn't jump. With the bar at y = 1
            // and the thumb starting at 40, a press at 48 stores 7; a move to 60 then asks for a
            // thumb start of 60 - 1 - 7 = 52.
            list->grab = point.y - layout.bar.top - layout.thumbStart;
            InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case ScrollPart::None:
        {
            const int index = ItemAt(hwnd, *combo, *list, point);
            if (index >= 0)
            {
                SetHot(hwnd, *combo, *list, index);
            }
            break;
        }
        }
        return 0;
    }
    case WM_LBUTTONUP:
    {
        // Must return before the item test, or letting go of the thumb over a row would also
        // choose that item.
        if (list->dragging)
        {
            list->dragging = false;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        // A release outside the items (the one of the press that dropped the list) keeps it open.
        const int index = ItemAt(hwnd, *combo, *list, point);
        if (index >= 0)
        {
            Close(list->combo, CloseMode::Commit, index);
        }
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace

// Keeps the last page full: 30 items with 8 visible rows stop at 22. With fewer items than rows
// the limit is negative and the outer max makes it 0. Callers can thus pass unchecked values such
// as top - 1.
void SetTop(HWND hwnd, const ComboData& combo, ListData& list, int top)
{
    top = std::max(0, std::min(top, Count(combo) - list.visible));
    if (top != list.top)
    {
        list.top = top;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// Clamps to an existing item, then scrolls just enough to show it. With 8 visible rows from top 0,
// item 9 gives top 9 - 8 + 1 = 2, so it becomes the last row.
void SetHot(HWND hwnd, const ComboData& combo, ListData& list, int hot)
{
    // Without items the clamp below would yield 0, an index that doesn't exist.
    if (Count(combo) == 0)
    {
        return;
    }
    hot = std::max(0, std::min(hot, Count(combo) - 1));
    if (hot != list.hot)
    {
        list.hot = hot;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // Checked even when the highlight is unchanged, since the list may have been scrolled away
    // from it.
    if (hot < list.top)
    {
        SetTop(hwnd, combo, list, hot);
    }
    else if (hot >= list.top + list.visible)
    {
        SetTop(hwnd, combo, list, hot - list.visible + 1);
    }
}

/** The item under a point of the list's client area, -1 for none. */
} // namespace wm::detail::combo

LRESULT CALLBACK wm::detail::ComboListProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace combo;
    switch (message)
    {
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message a window gets, so the record is detached here and not
        // earlier.
        SetControlData(hwnd, nullptr);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        // The second press of a quick pair arrives as a double click; taken as a plain press, it
        // lets fast clicks on the bar's arrows each scroll.
        return ListMouse(hwnd, message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : message, lParam);
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    {
        // Any press outside the list closes it.
        RECT client{};
        GetClientRect(hwnd, &client);
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        std::shared_ptr<ListData> list = ControlDataOf<ListData>(hwnd);
        if (list != nullptr && !PtInRect(&client, point))
        {
            Close(list->combo, CloseMode::Cancel, -1);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
    {
        // Another window took the mouse: the list closes as if cancelled.
        std::shared_ptr<ListData> list = ControlDataOf<ListData>(hwnd);
        std::shared_ptr<ComboData> combo = list != nullptr ? ControlDataOf<ComboData>(list->combo) : nullptr;
        // If the combo no longer names this window as its list, losing the mouse must not cancel
        // anything.
        if (combo != nullptr && combo->list == hwnd)
        {
            Close(list->combo, CloseMode::Cancel, -1);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // PaintList fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_PAINT:
    {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even when no combo is found: they validate the window, and
        // without them WM_PAINT would keep coming.
        HDC hdc = BeginPaint(hwnd, &paint);
        std::shared_ptr<ListData> list = ControlDataOf<ListData>(hwnd);
        std::shared_ptr<ComboData> combo = list != nullptr ? ControlDataOf<ComboData>(list->combo) : nullptr;
        if (combo != nullptr)
        {
            PaintList(hwnd, hdc, *combo, *list);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
