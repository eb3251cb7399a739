// "ComboBox" as a drop-down list: a field that shows the selected item and,
// while dropped, a "ComboLBox" pop-up below it that holds the mouse capture
// and closes on a choice, Escape, a click outside it or the loss of the
// field's focus. Every choice the user makes reaches the parent as
// CBN_SELCHANGE then CBN_SELENDOK, so that what opens on the first always
// closes on the second.

#include "platform/wm/controls/detail/ComboBox.h"
#include "platform/wm/detail/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

using namespace wm::detail;

namespace wm::detail::combo
{

namespace
{

/** Items a dropped list shows at least, when it has them. */
constexpr int kMinimumVisible = 30;
/** What CB_INITSTORAGE reserves at most. */
constexpr WPARAM kStorageLimit = 1 << 20;
// The widest the arrow button gets; PaintField limits it to half of a narrow field.
constexpr int kButtonWidth = 16;
// Rows a dropped list scrolls for one wheel notch. A closed field moves its selection by one item
// a notch instead.
constexpr int kWheelItems = 3;

// The field's nominal height. With a line height of 16 it is 24, and OnPositionChanging corrects
// it for the window's frame.
int FieldHeight(HFONT font)
{
    return LineHeight(font) + 8;
}

int ItemHeight(HFONT font)
{
    return LineHeight(font) + 2;
}

/** The first character of a text, lower case for ASCII letters. */
char32_t FirstCharacter(const std::string& text)
{
    if (text.empty())
    {
        return 0;
    }
    size_t used = 0;
    char32_t character = DecodeCharacter(text.data(), text.size(), &used);
    return character < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(character))) : character;
}

// Draws from the back forward: background, arrow button, highlight, then the selected text. The
// highlight is left out while the list is dropped. A selection of -1, or one past the items,
// leaves the field blank.
void PaintField(HWND hwnd, HDC hdc, const ComboData& data)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool focused = GetFocus() == hwnd;
    const bool dropped = data.list != nullptr;
    FillColour(hdc, client, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    // A client 20 wide gets a button of 10 pixels rather than 16, which leaves room for the text
    // area.
    const int buttonWidth = std::min<int>(kButtonWidth, client.right / 2);
    RECT button{client.right - buttonWidth, client.top, client.right, client.bottom};
    FillColour(hdc, button, GetSysColor(dropped ? COLOR_SCROLLBAR : COLOR_BTNFACE));
    DrawArrow(hdc, button, ArrowDirection::Down, GetSysColor(enabled ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
    RECT area{client.left + 1, client.top + 1, button.left - 1, client.bottom - 1};
    COLORREF text = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (focused && enabled && !dropped)
    {
        FillColour(hdc, area, GetSysColor(COLOR_HIGHLIGHT));
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    if (data.selection >= 0 && data.selection < Count(data))
    {
        // DT_NOPREFIX keeps an ampersand in an item's text visible instead of turning it into an
        // underline.
        RECT label{area.left + kTextPadding - 1, area.top, area.right - 1, area.bottom};
        DrawLabel(hdc, data.font, data.items[static_cast<size_t>(data.selection)].text.c_str(), label,
                  DT_LEFT | DT_NOPREFIX, text);
    }
}

/** A selection the user made: CBN_SELCHANGE, then CBN_SELENDOK. */
void Choose(HWND hwnd, int index)
{
    // Looks the state up again and holds a share of it, because the notifications below can
    // destroy the field. The index is checked here, so callers may pass one that has gone stale.
    // Choosing the item already selected still notifies the parent; Step filters that case out for
    // the closed field.
    std::shared_ptr<ComboData> data = ControlDataOf<ComboData>(hwnd);
    if (data == nullptr || index < 0 || index >= Count(*data))
    {
        return;
    }
    // Stored before the notifications, so that a parent asking CB_GETCURSEL in its handler sees
    // the new choice.
    data->selection = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    SendCommand(hwnd, CBN_SELCHANGE);
    // The parent may have destroyed the field while handling CBN_SELCHANGE.
    if (IsWindow(hwnd))
    {
        SendCommand(hwnd, CBN_SELENDOK);
    }
}

/** Moves the closed field's selection, as a choice of the user. */
void Step(HWND hwnd, const ComboData& data, int index)
{
    if (Count(data) == 0)
    {
        return;
    }
    // Callers may overshoot either end: with 10 items, 12 becomes 9 and -3 becomes 0. At an end
    // the result equals the selection, so the key press sends no notification.
    index = std::max(0, std::min(index, Count(data) - 1));
    if (index != data.selection)
    {
        Choose(hwnd, index);
    }
}

// Rows the list shows, from droppedHeight, which covers field and list together. With a line
// height of 16, a droppedHeight of 600 gives (600 - 24 - 2) / 18 = 31 rows, while 200 gives 9 and
// is raised to kMinimumVisible. The item count caps the result, so 12 items get 12 rows, and an
// empty list still gets one.
int VisibleRows(const ComboData& data)
{
    const int rows = (data.droppedHeight - FieldHeight(data.font) - 2) / ItemHeight(data.font);
    return std::max(1, std::min(Count(data), std::max(rows, kMinimumVisible)));
}

// Opens the list, unless it is open already or the field is disabled. CBN_DROPDOWN goes out before
// anything is measured, so a parent can fill the items in its handler and the size below counts
// them.
void Drop(HWND hwnd)
{
    std::shared_ptr<ComboData> data = ControlDataOf<ComboData>(hwnd);
    if (data == nullptr || data->list != nullptr || !IsWindowEnabled(hwnd))
    {
        return;
    }
    SendCommand(hwnd, CBN_DROPDOWN);
    // The handler may have destroyed the field or dropped the list itself; going on would then
    // work on a dead window or make a second list.
    if (!IsWindow(hwnd) || data->list != nullptr)
    {
        return;
    }
    RECT field{};
    GetWindowRect(hwnd, &field);
    const int visible = VisibleRows(*data);
    const int itemHeight = ItemHeight(data->font);
    const int width = std::max<int>(field.right - field.left, data->droppedWidth);
    const int height = visible * itemHeight + 2;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Slides the list left to fit the screen: on a screen 1920 wide, a list 300 wide for a field
    // at 1800 starts at 1620. A list wider than the screen starts at 0.
    int x = std::max(0, std::min<int>(field.left, screenWidth - width));
    int y = field.bottom;
    // Goes above the field when the list would pass the bottom of the screen, but only if it fits
    // there whole; otherwise it stays below.
    if (y + height > screenHeight && field.top - height >= 0)
    {
        y = field.top - height;
    }
    auto list = std::make_shared<ListData>();
    list->combo = hwnd;
    list->visible = visible;
    list->itemHeight = itemHeight;
    list->hot = data->selection;
    // Puts the selection in the first row unless that would leave empty rows at the end: with 50
    // items, 30 visible and selection 40, top is 20. A selection of -1 gives 0.
    list->top = std::max(0, std::min(data->selection, Count(*data) - visible));
    // Activating the list would take the focus from the field, and losing the focus closes the
    // list; hence WS_EX_NOACTIVATE here and SW_SHOWNA below.
    HWND listWindow = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kComboListClass,
                                      "", WS_POPUP, x, y, width, height, hwnd, nullptr, nullptr, nullptr);
    if (listWindow == nullptr)
    {
        return;
    }
    // The list's state is attached, and data->list set, before the window is shown and takes the
    // capture, so messages sent by those calls find both in place.
    SetControlData(listWindow, list);
    data->list = listWindow;
    ShowWindow(listWindow, SW_SHOWNA);
    SetCapture(listWindow);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The keys work in two ways. With the list dropped they move its hot item, and the selection stays
// as it is until Return or F4 commits. With the list closed each move goes through Step and is a
// finished choice with its notifications.
LRESULT KeyDown(HWND hwnd, ComboData& data, UINT key)
{
    if (data.list != nullptr)
    {
        std::shared_ptr<ListData> list = ControlDataOf<ListData>(data.list);
        if (list == nullptr)
        {
            return 0;
        }
        // One row less than a full page, so that a row of the old page stays in sight: 30 visible
        // rows move by 29. A list of one row still moves by 1.
        const int page = std::max(1, list->visible - 1);
        switch (key)
        {
        case VK_UP:
        case VK_LEFT:
            SetHot(data.list, data, *list, list->hot < 0 ? 0 : list->hot - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            SetHot(data.list, data, *list, list->hot + 1);
            break;
        case VK_HOME:
            SetHot(data.list, data, *list, 0);
            break;
        case VK_END:
            SetHot(data.list, data, *list, Count(data) - 1);
            break;
        case VK_PRIOR:
            SetHot(data.list, data, *list, list->hot - page);
            break;
        case VK_NEXT:
            SetHot(data.list, data, *list, list->hot + page);
            break;
        case VK_RETURN:
        case VK_F4:
            // With no hot item this passes -1, which Close treats as a cancel.
            Close(hwnd, CloseMode::Commit, list->hot);
            break;
        case VK_ESCAPE:
            Close(hwnd, CloseMode::Cancel, -1);
            break;
        default:
            break;
        }
        return 0;
    }
    // The closed field pages by the rows its list would show if dropped.
    const int page = std::max(1, VisibleRows(data) - 1);
    const int current = data.selection;
    switch (key)
    {
    case VK_UP:
    case VK_LEFT:
        Step(hwnd, data, current < 0 ? 0 : current - 1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        Step(hwnd, data, current + 1);
        break;
    case VK_HOME:
        Step(hwnd, data, 0);
        break;
    case VK_END:
        Step(hwnd, data, Count(data) - 1);
        break;
    case VK_PRIOR:
        Step(hwnd, data, current - page);
        break;
    case VK_NEXT:
        // With nothing selected, Page Down goes to the first item; adding the page to -1 would
        // skip most of a page.
        Step(hwnd, data, current < 0 ? 0 : current + page);
        break;
    case VK_F4:
        Drop(hwnd);
        break;
    default:
        break;
    }
    return 0;
}

/** A typed character moves to the next item that starts with it. */
void TypeCharacter(HWND hwnd, ComboData& data, WPARAM character)
{
    // Control characters such as Return, Escape and Tab also arrive as WM_CHAR and must not
    // search. This also keeps empty items from matching, since FirstCharacter gives 0 for them.
    if (character < 0x20 || Count(data) == 0)
    {
        return;
    }
    const char32_t wanted = character < 0x80
                                ? static_cast<char32_t>(std::tolower(static_cast<int>(character)))
                                : static_cast<char32_t>(character);
    std::shared_ptr<ListData> list = data.list != nullptr ? ControlDataOf<ListData>(data.list) : nullptr;
    const int from = list != nullptr ? list->hot : data.selection;
    for (int step = 1; step <= Count(data); ++step)
    {
        // Starts after the current item and wraps round, trying each item once and the current one
        // last: with 5 items and from = 3 the order is 4, 0, 1, 2, 3. With no current item it
        // begins at 0. Typing the same letter again thus walks through the items that share it.
        const int index = ((from < 0 ? -1 : from) + step) % Count(data);
        if (FirstCharacter(data.items[static_cast<size_t>(index)].text) == wanted)
        {
            if (list != nullptr)
            {
                SetHot(data.list, data, *list, index);
            }
            else
            {
                Step(hwnd, data, index);
            }
            return;
        }
    }
}

LRESULT Wheel(HWND hwnd, ComboData& data, WPARAM wParam)
{
    // A notch is 120 units and the division drops the rest, so 240 gives 2 and 60 gives 0. Turning
    // away from the user is positive and moves towards the first item, hence the subtractions
    // below: selection 5 with 2 notches goes to 3.
    const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    if (notches == 0)
    {
        return 0;
    }
    if (data.list != nullptr)
    {
        if (std::shared_ptr<ListData> list = ControlDataOf<ListData>(data.list))
        {
            SetTop(data.list, data, *list, list->top - notches * kWheelItems);
        }
        return 0;
    }
    Step(hwnd, data, data.selection < 0 ? 0 : data.selection - notches);
    return 0;
}

} // namespace

// Signed, so that it compares directly with a selection or hot index of -1.
int Count(const ComboData& data)
{
    return static_cast<int>(data.items.size());
}

// The way the field closes its list; it does nothing when none is open. Silent sends no
// notification, Quiet sends CBN_CLOSEUP alone, and Cancel adds CBN_SELENDCANCEL. Commit goes on
// from CBN_CLOSEUP to Choose, or to CBN_SELENDCANCEL when the choice is no valid index.
void Close(HWND hwnd, CloseMode mode, int choice)
{
    std::shared_ptr<ComboData> data = ControlDataOf<ComboData>(hwnd);
    if (data == nullptr || data->list == nullptr)
    {
        return;
    }
    HWND list = data->list;
    // Cleared before DestroyWindow: messages sent during the destruction can lead back to Close,
    // which then finds no list and returns.
    data->list = nullptr;
    DestroyWindow(list);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (mode == CloseMode::Silent)
    {
        return;
    }
    SendCommand(hwnd, CBN_CLOSEUP);
    if (!IsWindow(hwnd) || mode == CloseMode::Quiet)
    {
        return;
    }
    // The count is read after CBN_CLOSEUP, whose handler may have changed the items.
    if (mode == CloseMode::Commit && choice >= 0 && choice < Count(*data))
    {
        Choose(hwnd, choice);
    }
    else
    {
        SendCommand(hwnd, CBN_SELENDCANCEL);
    }
}

// The field's message handlers.
namespace
{
namespace field
{

/** The item index a message carries in its WPARAM: the low 32 bits, signed. */
int IndexOf(WPARAM wParam)
{
    // Cutting to 32 bits makes both a 64-bit -1 and 0xFFFFFFFF come out as -1.
    return static_cast<int>(static_cast<DWORD>(wParam));
}

LRESULT ItemCount(const ComboData& data)
{
    return static_cast<LRESULT>(data.items.size());
}

// Creates the state, which the later messages depend on. The height given at creation is taken as
// that of field and list together.
LRESULT OnNcCreate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto data = std::make_shared<ComboData>();
    if (const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam))
    {
        data->droppedHeight = create->cy;
    }
    SetControlData(hwnd, data);
    {
        // The scroll bar styles are the dropped list's: they stay in the style, the field has no bars.
        State& state = GetState();
        // The lock ends with this block, so DefWindowProcA runs without the mutex held.
        Lock lock(state.mutex);
        if (Window* window = Find(state, hwnd))
        {
            window->scrollStylesForPopup = true;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT OnCreate(HWND hwnd, ComboData& data, LPARAM lParam)
{
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // Asks for the full dropped height on purpose: the call sends WM_WINDOWPOSCHANGING, where
    // OnPositionChanging keeps that height for the list and shrinks the window to the field.
    SetWindowPos(hwnd, nullptr, 0, 0, create != nullptr ? create->cx : 0, data.droppedHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// Any height asked for is taken as the dropped height, then replaced by the field's own. Code that
// resizes the field must therefore pass droppedHeight: passing the field's height would overwrite
// it. A plain move, with SWP_NOSIZE, changes neither.
LRESULT OnPositionChanging(HWND hwnd, ComboData& data, LPARAM lParam)
{
    auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
    if (position != nullptr && (position->flags & SWP_NOSIZE) == 0)
    {
        data.droppedHeight = position->cy;
        // The field is as high as its font asks, with or without a client edge around it.
        RECT insets{0, 0, 0, 0};
        AdjustWindowRectEx(&insets,
                           static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & ~(WS_VSCROLL | WS_HSCROLL),
                           FALSE, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
        // The frame's height is added and two client edges taken off, so the client area is
        // FieldHeight - 2 * kClientEdgeThickness high whatever the frame.
        position->cy = FieldHeight(data.font) + (insets.bottom - insets.top) - 2 * kClientEdgeThickness;
    }
    return 0;
}

LRESULT OnNcDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Has to come before the state is detached, since Close finds the list through it. After
    // WM_DESTROY has closed the list this does nothing.
    Close(hwnd, CloseMode::Silent, -1);
    SetControlData(hwnd, nullptr);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT OnGetText(const ComboData& data, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The field's text is that of the selected item, or empty when there is none.
    const std::string text = data.selection >= 0 && data.selection < ItemCount(data)
                                 ? data.items[static_cast<size_t>(data.selection)].text
                                 : std::string();
    if (message == WM_GETTEXTLENGTH)
    {
        return static_cast<LRESULT>(text.size());
    }
    char* buffer = reinterpret_cast<char*>(lParam);
    if (wParam == 0 || buffer == nullptr)
    {
        return 0;
    }
    // wParam counts the terminator, so a buffer of 8 bytes takes at most 7 bytes of text. The
    // result leaves the terminator out.
    const size_t copied = FitCharacters(text.data(), text.size(), static_cast<size_t>(wParam) - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<LRESULT>(copied);
}

LRESULT OnInsertString(HWND hwnd, ComboData& data, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT count = ItemCount(data);
    const int index = IndexOf(wParam);
    const char* text = reinterpret_cast<const char*>(lParam);
    // CB_ADDSTRING ignores wParam and appends, as CB_INSERTSTRING does for -1. An index equal to
    // the count is valid and appends too.
    int at = message == CB_ADDSTRING || index == -1 ? static_cast<int>(count) : index;
    if (at < 0 || at > count)
    {
        return CB_ERR;
    }
    data.items.insert(data.items.begin() + at, ComboItem{text != nullptr ? text : "", 0});
    // Keeps the same item selected: with selection 2, an insertion at 1 makes it 3 and one at 3
    // leaves it alone. A selection of -1 stays, because at is not negative here.
    if (data.selection >= at)
    {
        ++data.selection;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    if (data.list != nullptr)
    {
        InvalidateRect(data.list, nullptr, TRUE);
    }
    return at;
}

LRESULT OnResetContent(HWND hwnd, ComboData& data)
{
    // Closes the list while its items still exist. Quiet tells the parent that the list closed but
    // reports neither a choice nor a cancel.
    Close(hwnd, CloseMode::Quiet, -1);
    data.items.clear();
    data.selection = -1;
    InvalidateRect(hwnd, nullptr, TRUE);
    return CB_OKAY;
}

LRESULT OnInitStorage(ComboData& data, WPARAM wParam)
{
    if (wParam > kStorageLimit)
    {
        return CB_ERRSPACE;
    }
    // wParam counts items to come, so those already held are added. The limit above keeps a huge
    // request from reaching the allocator.
    data.items.reserve(data.items.size() + wParam);
    return static_cast<LRESULT>(data.items.capacity());
}

// An index outside the items, -1 included, clears the selection and returns CB_ERR. The parent
// gets no notification, as this is not a choice of the user.
LRESULT OnSetSelection(HWND hwnd, ComboData& data, WPARAM wParam)
{
    const int index = IndexOf(wParam);
    data.selection = index >= 0 && index < ItemCount(data) ? index : -1;
    InvalidateRect(hwnd, nullptr, TRUE);
    return data.selection == -1 ? CB_ERR : data.selection;
}

LRESULT OnGetItemText(const ComboData& data, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = IndexOf(wParam);
    if (index < 0 || index >= ItemCount(data) || (message == CB_GETLBTEXT && lParam == 0))
    {
        return CB_ERR;
    }
    const std::string& text = data.items[static_cast<size_t>(index)].text;
    if (message == CB_GETLBTEXT)
    {
        // As on Windows the buffer must hold the whole text (CB_GETLBTEXTLEN + 1 bytes).
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
    }
    return static_cast<LRESULT>(text.size());
}

LRESULT OnSetItemData(ComboData& data, WPARAM wParam, LPARAM lParam)
{
    const int index = IndexOf(wParam);
    if (index < 0 || index >= ItemCount(data))
    {
        return CB_ERR;
    }
    data.items[static_cast<size_t>(index)].data = lParam;
    return TRUE;
}

LRESULT OnGetItemData(const ComboData& data, WPARAM wParam)
{
    const int index = IndexOf(wParam);
    return index >= 0 && index < ItemCount(data) ? data.items[static_cast<size_t>(index)].data : CB_ERR;
}

// The width takes effect at the next drop. The reply is the width the list would get: for a field
// 200 wide, 300 gives 300 and 100 gives 200.
LRESULT OnSetDroppedWidth(HWND hwnd, ComboData& data, WPARAM wParam)
{
    const int index = IndexOf(wParam);
    data.droppedWidth = index;
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return std::max<LRESULT>(index, rect.right - rect.left);
}

LRESULT OnShowDropDown(HWND hwnd, WPARAM wParam)
{
    if (wParam != FALSE)
    {
        Drop(hwnd);
    }
    else
    {
        Close(hwnd, CloseMode::Quiet, -1);
    }
    return TRUE;
}

LRESULT OnButtonDown(HWND hwnd, const ComboData& data)
{
    if (GetFocus() != hwnd)
    {
        SetFocus(hwnd);
    }
    // SetFocus runs other windows' handlers, which may move the focus on. The list drops only if
    // the field really has the focus, because its loss is what closes the list.
    if (data.list == nullptr && GetFocus() == hwnd)
    {
        Drop(hwnd);
    }
    return 0;
}

LRESULT OnSystemKeyDown(HWND hwnd, ComboData& data, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Alt+Down and Alt+Up drop the list and close it with the item shown.
    if (wParam == VK_DOWN || wParam == VK_UP)
    {
        if (data.list == nullptr)
        {
            Drop(hwnd);
        }
        else
        {
            // Uses the F4 path, which commits the hot item.
            KeyDown(hwnd, data, VK_F4);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

/** Focus and enabling change the field's look; losing either closes the list. */
LRESULT OnFocusOrEnable(HWND hwnd, UINT message, WPARAM wParam)
{
    if (message == WM_KILLFOCUS || (message == WM_ENABLE && wParam == FALSE))
    {
        Close(hwnd, CloseMode::Cancel, -1);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    InvalidateFrame(hwnd);
    return 0;
}

LRESULT OnShowWindow(HWND hwnd, WPARAM wParam)
{
    // The list is a window of its own, so hiding the field has to close it.
    if (wParam == FALSE)
    {
        Close(hwnd, CloseMode::Cancel, -1);
    }
    return 0;
}

LRESULT OnPrintClient(HWND hwnd, const ComboData& data, WPARAM wParam)
{
    PaintField(hwnd, reinterpret_cast<HDC>(wParam), data);
    return 0;
}

/** A font message, with the field's height following a new font. */
bool HandleFont(HWND hwnd, ComboData& data, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!HandleFontMessage(hwnd, data, message, wParam, lParam, result))
    {
        return false;
    }
    if (message == WM_SETFONT)
    {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        // By now the new font is in place. Passing droppedHeight rather than the current height
        // lets OnPositionChanging work out the field's height from that font and keep the list's
        // size.
        SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, data.droppedHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

} // namespace field
} // namespace
} // namespace wm::detail::combo

LRESULT CALLBACK wm::detail::ComboBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace combo;
    // Handled before the lookup, since this message is what creates the state.
    if (message == WM_NCCREATE)
    {
        return field::OnNcCreate(hwnd, message, wParam, lParam);
    }
    std::shared_ptr<ComboData> data = ControlDataOf<ComboData>(hwnd);
    // Messages can arrive before WM_NCCREATE or after WM_NCDESTROY, when there is no state; they
    // get the default treatment.
    if (data == nullptr)
    {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (field::HandleFont(hwnd, *data, message, wParam, lParam, &result))
    {
        return result;
    }
    switch (message)
    {
    case WM_CREATE:
        return field::OnCreate(hwnd, *data, lParam);
    case WM_WINDOWPOSCHANGING:
        return field::OnPositionChanging(hwnd, *data, lParam);
    case WM_DESTROY:
        Close(hwnd, CloseMode::Silent, -1);
        return 0;
    case WM_NCDESTROY:
        return field::OnNcDestroy(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE:
        // While the list is dropped the field asks for all keys, so that a dialog does not take
        // Return and Escape for its own buttons.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (data->list != nullptr ? DLGC_WANTALLKEYS : 0);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        return field::OnGetText(*data, message, wParam, lParam);
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
        return field::OnInsertString(hwnd, *data, message, wParam, lParam);
    case CB_RESETCONTENT:
        return field::OnResetContent(hwnd, *data);
    case CB_INITSTORAGE:
        return field::OnInitStorage(*data, wParam);
    case CB_GETCOUNT:
        return field::ItemCount(*data);
    case CB_SETCURSEL:
        return field::OnSetSelection(hwnd, *data, wParam);
    case CB_GETCURSEL:
        // With nothing selected this is -1, the value of CB_ERR.
        return data->selection;
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
        return field::OnGetItemText(*data, message, wParam, lParam);
    case CB_SETITEMDATA:
        return field::OnSetItemData(*data, wParam, lParam);
    case CB_GETITEMDATA:
        return field::OnGetItemData(*data, wParam);
    case CB_SETDROPPEDWIDTH:
        return field::OnSetDroppedWidth(hwnd, *data, wParam);
    case CB_SHOWDROPDOWN:
        return field::OnShowDropDown(hwnd, wParam);
    case CB_GETDROPPEDSTATE:
        return data->list != nullptr ? TRUE : FALSE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return field::OnButtonDown(hwnd, *data);
    case WM_KEYDOWN:
        return KeyDown(hwnd, *data, static_cast<UINT>(wParam));
    case WM_SYSKEYDOWN:
        return field::OnSystemKeyDown(hwnd, *data, message, wParam, lParam);
    case WM_CHAR:
        TypeCharacter(hwnd, *data, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        return Wheel(hwnd, *data, wParam);
    case WM_KILLFOCUS:
    case WM_SETFOCUS:
    case WM_ENABLE:
        return field::OnFocusOrEnable(hwnd, message, wParam);
    case WM_SHOWWINDOW:
        return field::OnShowWindow(hwnd, wParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, wParam, [&](HDC hdc) { PaintField(hwnd, hdc, *data); });
    case WM_PRINTCLIENT:
        return field::OnPrintClient(hwnd, *data, wParam);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
