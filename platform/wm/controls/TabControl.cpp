// "SysTabControl32": one row of tabs over a panel. The current tab joins the
// panel; the owner shows the page that belongs to it when it hears
// TCN_SELCHANGE.

#include "platform/wm/detail/Controls.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace wm::detail;

namespace
{

/** Where the row of tabs starts, from the left and the top. */
constexpr int kRowLeft = 2;
constexpr int kRowTop = 2;
/** Text padding inside a tab, each side. */
constexpr int kTabPadding = 6;
/** How far the current tab stands out at each side. */
constexpr int kRaise = 2;
/** Space between the panel's edge and the area its pages take (TCM_ADJUSTRECT). */
constexpr int kPanelMargin = 4;
/** Space between a tab's image and its label. */
constexpr int kImageGap = 3;

struct TabItem
{
    std::string text;
    int image = -1;
    LPARAM param = 0;
};

struct TabData : ControlData
{
    std::vector<TabItem> items;
    int selection = -1;
    /** The caller's list; never destroyed here. */
    HIMAGELIST images = nullptr;
};

/** The size of the images drawn for tabs; {0, 0} without an image list. */
SIZE ImageSize(const TabData& data)
{
    int width = 0;
    int height = 0;
    if (data.images == nullptr || !ImageList_GetIconSize(data.images, &width, &height))
    {
        return SIZE{0, 0};
    }
    return SIZE{width, height};
}

/** Whether the tab shows an image: its index names one of the list's. */
bool HasImage(const TabData& data, const TabItem& item)
{
    return data.images != nullptr && item.image >= 0 && item.image < ImageList_GetImageCount(data.images);
}

int Count(const TabData& data)
{
    return static_cast<int>(data.items.size());
}

/** The top of the panel, in client coordinates: the tabs stand on it. */
int PanelTop(const TabData& data)
{
    // Room for a line of text, or for an image under the tab's top line.
    return kRowTop + std::max<int>(LineHeight(data.font) + 4, ImageSize(data).cy + 2);
}

RECT ItemRect(const TabData& data, int index)
{
    int left = kRowLeft;
    for (int i = 0;; ++i)
    {
        const TabItem& item = data.items[static_cast<size_t>(i)];
        int width = TextWidth(data.font, item.text.data(), item.text.size()) + 2 * kTabPadding;
        if (HasImage(data, item))
        {
            width += ImageSize(data).cx + kImageGap;
        }
        if (i == index)
        {
            return RECT{left, kRowTop, left + width, PanelTop(data)};
        }
        left += width;
    }
}

int HitTab(const TabData& data, POINT point)
{
    for (int i = 0; i < Count(data); ++i)
    {
        RECT rect = ItemRect(data, i);
        if (i == data.selection)
        {
            rect = RECT{rect.left - kRaise, 0, rect.right + kRaise, rect.bottom};
        }
        if (PtInRect(&rect, point))
        {
            return i;
        }
    }
    return -1;
}

void InvalidateRow(HWND hwnd, const TabData& data)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    RECT row{0, 0, client.right, PanelTop(data) + 1};
    InvalidateRect(hwnd, &row, TRUE);
}

/** A change the user asks for: the owner may refuse it on TCN_SELCHANGING. */
void ChangeSelection(HWND hwnd, TabData& data, int index)
{
    if (index < 0 || index >= Count(data) || index == data.selection)
    {
        return;
    }
    if (SendNotify(hwnd, TCN_SELCHANGING) != 0 || !IsWindow(hwnd) || index >= Count(data))
    {
        return;
    }
    data.selection = index;
    InvalidateRow(hwnd, data);
    SendNotify(hwnd, TCN_SELCHANGE);
}

void Paint(HWND hwnd, HDC hdc, const TabData& data)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const int panelTop = PanelTop(data);
    PaintParentBackground(hwnd, hdc, RECT{0, 0, client.right, std::min<LONG>(panelTop, client.bottom)});
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF border = Mix(GetSysColor(COLOR_BTNSHADOW), face, 32);
    const COLORREF text = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    RECT panel{0, panelTop, client.right, client.bottom};
    FillColour(hdc, panel, GetSysColor(COLOR_WINDOW));
    FrameColour(hdc, panel, border);
    const SIZE imageSize = ImageSize(data);
    auto drawTab = [&](int index, RECT rect, COLORREF fill)
    {
        FillColour(hdc, rect, fill);
        FillColour(hdc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, border);
        FillColour(hdc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, border);
        FillColour(hdc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, border);
        const TabItem& item = data.items[static_cast<size_t>(index)];
        if (!HasImage(data, item))
        {
            DrawLabel(hdc, data.font, item.text.c_str(), rect, DT_CENTER, text);
            return;
        }
        // The image and the label keep their places when the current tab stands out.
        const RECT place = ItemRect(data, index);
        const int imageLeft = place.left + kTabPadding;
        const int imageTop = place.top + 1 + (place.bottom - place.top - 1 - imageSize.cy) / 2;
        ImageList_Draw(data.images, item.image, hdc, imageLeft, imageTop, ILD_TRANSPARENT);
        RECT label{imageLeft + imageSize.cx + kImageGap, rect.top, place.right - kTabPadding, rect.bottom};
        DrawLabel(hdc, data.font, item.text.c_str(), label, DT_LEFT, text);
    };
    for (int i = 0; i < Count(data); ++i)
    {
        if (i != data.selection)
        {
            RECT rect = ItemRect(data, i);
            rect.bottom = panelTop;
            drawTab(i, rect, face);
        }
    }
    if (data.selection >= 0 && data.selection < Count(data))
    {
        // The current tab stands out and covers the panel's top line beneath it.
        RECT item = ItemRect(data, data.selection);
        RECT rect{item.left - kRaise, 0, item.right + kRaise, panelTop + 1};
        drawTab(data.selection, rect, GetSysColor(COLOR_WINDOW));
        if (GetFocus() == hwnd)
        {
            DrawFocusFrame(hdc, RECT{rect.left + 3, rect.top + 2, rect.right - 3, rect.bottom - 2});
        }
    }
}

} // namespace

// The control's message handlers.
namespace
{
namespace tab
{

/** The item index a message carries in its WPARAM: the low 32 bits, signed. */
int IndexOf(WPARAM wParam)
{
    return static_cast<int>(static_cast<DWORD>(wParam));
}

LRESULT OnInsertItem(HWND hwnd, TabData& data, WPARAM wParam, LPARAM lParam)
{
    const int index = IndexOf(wParam);
    const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
    if (item == nullptr || index < 0)
    {
        return -1;
    }
    const int at = std::min(index, Count(data));
    TabItem tab;
    if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr)
    {
        tab.text = item->pszText;
    }
    tab.image = (item->mask & TCIF_IMAGE) != 0 ? item->iImage : -1;
    tab.param = (item->mask & TCIF_PARAM) != 0 ? item->lParam : 0;
    data.items.insert(data.items.begin() + at, tab);
    if (data.selection < 0)
    {
        data.selection = 0;
    }
    else if (at <= data.selection)
    {
        ++data.selection;
    }
    InvalidateRow(hwnd, data);
    return at;
}

LRESULT OnDeleteAll(HWND hwnd, TabData& data)
{
    data.items.clear();
    data.selection = -1;
    InvalidateRow(hwnd, data);
    return TRUE;
}

LRESULT OnSetImageList(HWND hwnd, TabData& data, LPARAM lParam)
{
    HIMAGELIST previous = data.images;
    data.images = reinterpret_cast<HIMAGELIST>(lParam);
    // Widths and the row's height may change: the panel's top line moves with them.
    InvalidateRect(hwnd, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT OnSetSelection(HWND hwnd, TabData& data, WPARAM wParam)
{
    const int index = IndexOf(wParam);
    if (index < 0 || index >= Count(data))
    {
        return -1;
    }
    const int previous = data.selection;
    data.selection = index;
    InvalidateRow(hwnd, data);
    return previous;
}

LRESULT OnGetItemRect(const TabData& data, WPARAM wParam, LPARAM lParam)
{
    const int index = IndexOf(wParam);
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (rect == nullptr || index < 0 || index >= Count(data))
    {
        return FALSE;
    }
    *rect = ItemRect(data, index);
    return TRUE;
}

LRESULT OnAdjustRect(const TabData& data, WPARAM wParam, LPARAM lParam)
{
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (rect == nullptr)
    {
        return 0;
    }
    const int sign = wParam != FALSE ? -1 : 1;
    rect->left += sign * kPanelMargin;
    rect->top += sign * (PanelTop(data) + kPanelMargin);
    rect->right -= sign * kPanelMargin;
    rect->bottom -= sign * kPanelMargin;
    return 0;
}

LRESULT OnButtonDown(HWND hwnd, TabData& data, LPARAM lParam)
{
    const int hit = HitTab(data, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (hit < 0)
    {
        return 0;
    }
    if (GetFocus() != hwnd)
    {
        SetFocus(hwnd);
    }
    ChangeSelection(hwnd, data, hit);
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, TabData& data, WPARAM wParam)
{
    if (wParam == VK_LEFT)
    {
        ChangeSelection(hwnd, data, data.selection - 1);
    }
    else if (wParam == VK_RIGHT)
    {
        ChangeSelection(hwnd, data, data.selection + 1);
    }
    return 0;
}

} // namespace tab
} // namespace

LRESULT CALLBACK wm::detail::TabControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<TabData> data;
    LRESULT result = 0;
    if (HandleControlLifetime(hwnd, message, wParam, lParam, &data, &result))
    {
        return result;
    }
    if (HandleFontMessage(hwnd, *data, message, wParam, lParam, &result))
    {
        return result;
    }
    switch (message)
    {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TCM_INSERTITEMA:
        return tab::OnInsertItem(hwnd, *data, wParam, lParam);
    case TCM_DELETEALLITEMS:
        return tab::OnDeleteAll(hwnd, *data);
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(data->images);
    case TCM_SETIMAGELIST:
        return tab::OnSetImageList(hwnd, *data, lParam);
    case TCM_GETITEMCOUNT:
        return Count(*data);
    case TCM_GETCURSEL:
        return data->selection;
    case TCM_SETCURSEL:
        return tab::OnSetSelection(hwnd, *data, wParam);
    case TCM_GETITEMRECT:
        return tab::OnGetItemRect(*data, wParam, lParam);
    case TCM_ADJUSTRECT:
        return tab::OnAdjustRect(*data, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return tab::OnButtonDown(hwnd, *data, lParam);
    case WM_KEYDOWN:
        return tab::OnKeyDown(hwnd, *data, wParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRow(hwnd, *data);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, wParam, [&](HDC hdc) { Paint(hwnd, hdc, *data); });
    case WM_PRINTCLIENT:
        Paint(hwnd, reinterpret_cast<HDC>(wParam), *data);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
