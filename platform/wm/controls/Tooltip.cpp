// "tooltips_class32": a pop-up that shows the text of the tool under the
// pointer. The owner relays the tool window's mouse messages; the control
// waits for the pointer to rest (the initial delay, or the reshow delay
// right after another tool's tip), shows the tip below the pointer and
// hides it after the auto-pop delay. Its delays are window timers, so they
// run on the window manager's clock.

#include "platform/WinGdi.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/detail/Controls.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using namespace wm::detail;

namespace
{

// The two timers drive a tip's life. kShowTimer runs while the pointer rests and ends in Show;
// kPopTimer runs while a tip is up and ends in Hide. TimerProcedure tells them apart by these ids.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
/** Where a tip appears below the pointer's hot spot: under the arrow. */
constexpr int kCursorHeight = 20;
// Balloon measures. The window starts 16 pixels below the pointer, its top 10 rows hold the stem,
// and the stem stands 16 pixels from the left edge. Show subtracts the same inset from the
// pointer's x, so the stem points at the pointer unless the screen edge shifts the window.
constexpr int kBalloonOffset = 16;
constexpr int kStemHeight = 10;
constexpr int kStemInset = 16;
/** The size of the first version of TOOLINFOA, which ends after lpszText. */
constexpr UINT kToolInfoFirstSize = offsetof(TOOLINFOA, lParam);

// Names a tool by window and id. For a tool with TTF_IDISHWND the id is itself a window handle,
// the one ToolAt compares. A null window with id 0 stands for "no tool", so a real tool needs at
// least one of the two to be non-zero.
struct ToolKey
{
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    bool operator==(const ToolKey& other) const { return hwnd == other.hwnd && id == other.id; }
    bool Empty() const { return hwnd == nullptr && id == 0; }
};

struct Tool
{
    ToolKey key;
    UINT flags = 0;
    RECT rect{};
    std::string text;
};

// The pointer's state is held in three keys: current (waiting or shown), shown (tip visible) and
// popped (timed out). They are keys and not pointers into the tool list, because adding or
// deleting tools can move its elements.
struct TooltipData : ControlData
{
    // In the order they were added; where tools overlap, ToolAt picks the earliest.
    std::vector<Tool> tools;
    bool active = true;
    // Delays in milliseconds; -1 means derived from the double-click time when the delay is
    // needed.
    int initial = -1;
    int reshow = -1;
    int autopop = -1;
    // -1 keeps the text on one line; zero or more wraps it at that many pixels.
    int maxWidth = -1;
    // Both colours are read once, when the control is created; later they change only through the
    // TTM_SETTIP... messages.
    COLORREF background = GetSysColor(COLOR_INFOBK);
    COLORREF foreground = GetSysColor(COLOR_INFOTEXT);
    /** The control's own font, answered by WM_GETFONT until WM_SETFONT replaces it; deleted with it. */
    HFONT ownFont = nullptr;
    /** The tool the pointer was last relayed over, and where it rested. */
    ToolKey current;
    POINT rest{};
    /** The tool whose tip shows. */
    ToolKey shown;
    /** The tool whose tip timed out: it shows again only once the pointer left it. */
    ToolKey popped;
    /** The next tip follows a shown one: it waits for the reshow delay. */
    bool quick = false;
    /** While a tip is placed and shown by the control itself. */
    bool showing = false;
    /** For balloons: what lay under the tip when it showed (its corners and the stem's sides). */
    std::vector<uint32_t> under;
};

// Declared ahead because Show starts a timer with it, while its body calls ShowTimer, which leads
// back to Show.
void CALLBACK TimerProcedure(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

int InitialDelay(const TooltipData& data)
{
    return data.initial >= 0 ? data.initial : static_cast<int>(GetDoubleClickTime());
}

// The defaults keep the ratio TTDT_AUTOMATIC uses: with a double-click time of 500 ms the initial
// delay is 500, the reshow delay 100 and the auto-pop delay 5000.
int ReshowDelay(const TooltipData& data)
{
    return data.reshow >= 0 ? data.reshow : static_cast<int>(GetDoubleClickTime()) / 5;
}

int AutopopDelay(const TooltipData& data)
{
    return data.autopop >= 0 ? data.autopop : static_cast<int>(GetDoubleClickTime()) * 10;
}

bool IsBalloon(HWND hwnd)
{
    return (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & TTS_BALLOON) != 0;
}

// The pointer returned is good only until the tool list changes; null when no tool has the key.
Tool* FindTool(TooltipData& data, const ToolKey& key)
{
    for (Tool& tool : data.tools)
    {
        if (tool.key == key)
        {
            return &tool;
        }
    }
    return nullptr;
}

/** The tool under the pointer among those of a window. */
ToolKey ToolAt(TooltipData& data, HWND window)
{
    // The pointer's present position counts, not the one in a relayed message, so ShowTimer can
    // ask the same question later without a message.
    POINT pointer{};
    GetCursorPos(&pointer);
    RECT screen{};
    if (!IsWindowVisible(window) || !GetWindowRect(window, &screen) || !PtInRect(&screen, pointer))
    {
        return ToolKey{};
    }
    POINT client = pointer;
    ScreenToClient(window, &client);
    for (const Tool& tool : data.tools)
    {
        const bool whole = (tool.flags & TTF_IDISHWND) != 0;
        // A whole-window tool matches by the handle in its id and ignores its rectangle; any other
        // must belong to the window and have the pointer inside its rectangle, which is in client
        // coordinates.
        if (whole ? reinterpret_cast<HWND>(tool.key.id) == window
                  : tool.key.hwnd == window && PtInRect(&tool.rect, client))
        {
            return tool.key;
        }
    }
    return ToolKey{};
}

/** The tip's text as shown: without TTS_NOPREFIX, "&" prefixes dropped and the text cut at a tab. */
std::string ShownText(HWND hwnd, const std::string& text)
{
    if ((static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & TTS_NOPREFIX) != 0)
    {
        return text;
    }
    std::string shown;
    // "&Save\tCtrl+S" becomes "Save", and "A&&B" becomes "A&B". A single "&" at the end is dropped
    // too.
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i)
    {
        if (text[i] == '&')
        {
            if (i + 1 < text.size() && text[i + 1] == '&')
            {
                shown += '&';
                ++i;
            }
            continue;
        }
        shown += text[i];
    }
    return shown;
}

// Used for both measuring and drawing, so lines break alike in the two. DT_NOPREFIX is needed
// because ShownText has already dealt with the prefixes: DrawTextA would otherwise swallow the "&"
// left over from "&&".
UINT TextFormat(const TooltipData& data)
{
    return DT_NOPREFIX | (data.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

/** Padding around the text: horizontal, vertical. */
POINT Padding(HWND hwnd)
{
    return IsBalloon(hwnd) ? POINT{8, 6} : POINT{4, 2};
}

SIZE TextSize(HWND hwnd, const TooltipData& data, const std::string& text)
{
    HDC dc = GetDC(nullptr);
    // Without a maximum width the limit is set far beyond any real line. A maximum of 0 is raised
    // to 1 so that the rectangle isn't empty. DT_CALCRECT then replaces the right and bottom with
    // the measured ones.
    RECT rect{0, 0, data.maxWidth >= 0 ? std::max(1, data.maxWidth) : 0x3FFFFFFF, 0};
    {
        CSelection selected(dc, FontOrDefault(data.font));
        DrawTextA(dc, ShownText(hwnd, text).c_str(), -1, &rect, TextFormat(data) | DT_CALCRECT);
    }
    ReleaseDC(nullptr, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void Hide(HWND hwnd, TooltipData& data)
{
    KillTimer(hwnd, kPopTimer);
    // The key is cleared before ShowWindow, so a message handled during that call already finds no
    // tip shown. Without a tip the window is left alone.
    if (!data.shown.Empty())
    {
        data.shown = ToolKey{};
        ShowWindow(hwnd, SW_HIDE);
    }
}

/** Forgets the pointer's tool and any waiting: the next relayed move starts over. */
void Reset(HWND hwnd, TooltipData& data)
{
    KillTimer(hwnd, kShowTimer);
    Hide(hwnd, data);
    data.current = ToolKey{};
    data.popped = ToolKey{};
    data.quick = false;
}

/** The pixels of the window below the tip's rectangle (screen coordinates), for a balloon's outside. */
std::vector<uint32_t> PixelsUnder(HWND tool, const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Starts as plain window colour; pixels that the root window doesn't cover, or all of them if
    // reading fails, keep it.
    std::vector<uint32_t> under(static_cast<size_t>(width) * static_cast<size_t>(height),
                                0x00FFFFFF & GetSysColor(COLOR_WINDOW));
    // Climbs from a child to its top-level window, since a tip often reaches beyond the control it
    // belongs to.
    HWND root = tool;
    while ((GetWindowLongA(root, GWL_STYLE) & WS_CHILD) != 0 && GetParent(root) != nullptr)
    {
        root = GetParent(root);
    }
    int rootWidth = 0;
    int rootHeight = 0;
    std::vector<uint32_t> pixels;
    POINT origin{0, 0};
    if (!wm::ReadWindowPixels(root, &rootWidth, &rootHeight, &pixels) || !ClientToScreen(root, &origin))
    {
        return under;
    }
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // From screen to the root's client coordinates: with the tip's left at 110 and the
            // root's origin at 100, the first column is read from column 10. The two buffers have
            // different row lengths, hence the two index formulas below.
            const int sx = rect.left + x - origin.x;
            const int sy = rect.top + y - origin.y;
            if (sx >= 0 && sy >= 0 && sx < rootWidth && sy < rootHeight)
            {
                under[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    pixels[static_cast<size_t>(sy) * static_cast<size_t>(rootWidth) +
                           static_cast<size_t>(sx)];
            }
        }
    }
    return under;
}

void Show(HWND hwnd, TooltipData& data, const Tool& tool)
{
    // A tool without visible text never gets a window, so no pop timer starts and shown stays as
    // it was.
    if (ShownText(hwnd, tool.text).empty())
    {
        return;
    }
    const bool balloon = IsBalloon(hwnd);
    const SIZE text = TextSize(hwnd, data, tool.text);
    const POINT padding = Padding(hwnd);
    // The added 2 is the one-pixel border on both sides. Text of 50 by 13 gives a plain tip of 60
    // by 19 and a balloon of 68 by 37, stem included. Paint takes the same amounts off again, and
    // Refit repeats the sum: change all three together.
    const int width = text.cx + 2 * padding.x + 2;
    const int height = text.cy + 2 * padding.y + 2 + (balloon ? kStemHeight : 0);
    POINT pointer{};
    GetCursorPos(&pointer);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = balloon ? pointer.x - kStemInset : pointer.x;
    int y = pointer.y + (balloon ? kBalloonOffset : kCursorHeight);
    // No room below, so the tip goes above the pointer: at y 590 on a screen 600 high, a tip of
    // height 19 would end at 629 and moves to 590 - 19 - 2 = 569.
    if (y + height > screenHeight)
    {
        y = std::max(0, static_cast<int>(pointer.y) - height - 2);
    }
    // The left edge wins over the right: a tip wider than the screen starts at 0.
    x = std::max(0, std::min(x, screenWidth - width));
    if (balloon)
    {
        data.under = PixelsUnder(tool.key.hwnd, RECT{x, y, x + width, y + height});
    }
    // Both must be set before SetWindowPos. OnPositionChanging strips SWP_SHOWWINDOW unless
    // showing is true, and Paint finds the text through shown.
    data.shown = tool.key;
    data.showing = true;
    SetWindowPos(hwnd, HWND_TOPMOST, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    data.showing = false;
    InvalidateRect(hwnd, nullptr, TRUE);
    SetTimer(hwnd, kPopTimer, static_cast<UINT>(AutopopDelay(data)), &TimerProcedure);
}

/** Shows the tip of the tool the pointer rests on, if it still does. */
void ShowTimer(HWND hwnd, TooltipData& data)
{
    // Window timers repeat, so this one is stopped by hand to fire once per rest.
    KillTimer(hwnd, kShowTimer);
    Tool* tool = FindTool(data, data.current);
    if (!data.active || tool == nullptr)
    {
        return;
    }
    HWND window = (tool->flags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(tool->key.id) : tool->key.hwnd;
    // The pointer may have left the tool, or its window may have been hidden, without a relayed
    // message, so the place is checked again.
    if (!(ToolAt(data, window) == data.current))
    {
        return;
    }
    if ((static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & TTS_ALWAYSTIP) == 0)
    {
        // Only the active window's tools show tips.
        HWND root = window;
        // GetActiveWindow names a top-level window, so a child has to be traced up to its own
        // before the two can be compared.
        while ((GetWindowLongA(root, GWL_STYLE) & WS_CHILD) != 0 && GetParent(root) != nullptr)
        {
            root = GetParent(root);
        }
        if (GetActiveWindow() != root)
        {
            return;
        }
    }
    Show(hwnd, data, *tool);
}

void PopTimer(HWND hwnd, TooltipData& data)
{
    // Must come before Hide, which clears shown. With quick off, the next tool waits for the full
    // initial delay.
    data.popped = data.shown;
    data.quick = false;
    Hide(hwnd, data);
}

void Relay(HWND hwnd, TooltipData& data, const MSG* msg)
{
    if (msg == nullptr || !data.active)
    {
        return;
    }
    switch (msg->message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        // A press hides the tip; the next move waits afresh.
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, data);
        data.current = ToolKey{};
        data.quick = false;
        return;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        break;
    default:
        return;
    }
    const ToolKey tool = ToolAt(data, msg->hwnd);
    POINT pointer{};
    GetCursorPos(&pointer);
    // Off all tools everything is forgotten, including popped and quick: a tool whose tip timed
    // out may show again, and the next tip waits for the initial delay.
    if (tool.Empty())
    {
        Reset(hwnd, data);
        return;
    }
    // Moves within the tool whose tip timed out start nothing; reaching another tool clears the
    // mark below.
    if (tool == data.popped)
    {
        return;
    }
    data.popped = ToolKey{};
    if (!data.shown.Empty())
    {
        // Moving within the shown tool neither moves its tip nor extends the auto-pop delay.
        if (tool == data.shown)
        {
            return;
        }
        Hide(hwnd, data);
        // Going straight from one tool with a visible tip to another shortens the wait, for
        // instance from 500 to 100 ms. It stays short until a press, a timeout or a Reset.
        data.quick = true;
    }
    // Repeated move messages at the same spot must not restart the delay, or the tip might never
    // show. After a real move, SetTimer with the same id replaces the running timer and counts
    // from zero.
    const bool moved = !(tool == data.current) || pointer.x != data.rest.x || pointer.y != data.rest.y;
    data.current = tool;
    data.rest = pointer;
    if (moved)
    {
        // The pointer must rest for the whole delay.
        SetTimer(hwnd, kShowTimer, static_cast<UINT>(data.quick ? ReshowDelay(data) : InitialDelay(data)),
                 &TimerProcedure);
    }
}

void Paint(HWND hwnd, HDC hdc, const TooltipData& data)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const Tool* tool = nullptr;
    for (const Tool& candidate : data.tools)
    {
        if (candidate.key == data.shown)
        {
            tool = &candidate;
        }
    }
    const COLORREF border = GetSysColor(COLOR_3DDKSHADOW);
    const POINT padding = Padding(hwnd);
    RECT body = client;
    if (IsBalloon(hwnd))
    {
        // What lay below shows around the outline, as if the balloon had no corners or stem sides.
        const int width = client.right;
        const int height = client.bottom;
        // The saved pixels fit only the size they were taken for; with any other size the rows
        // would be skewed, so the plain window colour is used instead.
        if (data.under.size() == static_cast<size_t>(width) * static_cast<size_t>(height) && width > 0)
        {
            BITMAPINFO info{};
            // The negative height makes the bitmap top-down, matching the row order of the saved
            // pixels.
            info.bmiHeader =
                BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            HBITMAP bitmap = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (bitmap != nullptr)
            {
                std::memcpy(bits, data.under.data(), data.under.size() * sizeof(uint32_t));
                HDC memory = CreateCompatibleDC(hdc);
                HGDIOBJ previous = SelectObject(memory, bitmap);
                BitBlt(hdc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
                // The bitmap must leave the DC before it can be deleted.
                SelectObject(memory, previous);
                DeleteDC(memory);
                DeleteObject(bitmap);
            }
        }
        else
        {
            FillColour(hdc, client, GetSysColor(COLOR_WINDOW));
        }
        body.top += kStemHeight;
        // The body with its corners cut by one pixel.
        FillColour(hdc, RECT{body.left + 1, body.top + 1, body.right - 1, body.bottom - 1}, data.background);
        FillColour(hdc, RECT{body.left + 2, body.top, body.right - 2, body.top + 1}, border);
        FillColour(hdc, RECT{body.left + 2, body.bottom - 1, body.right - 2, body.bottom}, border);
        FillColour(hdc, RECT{body.left, body.top + 2, body.left + 1, body.bottom - 2}, border);
        FillColour(hdc, RECT{body.right - 1, body.top + 2, body.right, body.bottom - 2}, border);
        SetPixel(hdc, body.left + 1, body.top + 1, border);
        SetPixel(hdc, body.right - 2, body.top + 1, border);
        SetPixel(hdc, body.left + 1, body.bottom - 2, border);
        SetPixel(hdc, body.right - 2, body.bottom - 2, border);
        // The stem: a right triangle from the pointer down to the body, its upright side on the left.
        const int stem = std::min<int>(kStemInset, std::max<int>(2, body.right - kStemHeight - 3));
        // Row r is r + 1 pixels wide. The last row, 10, lies on the body's top border and joins
        // the two outlines.
        for (int row = 0; row <= kStemHeight; ++row)
        {
            const int y = row;
            FillColour(hdc, RECT{stem, y, stem + row + 1, y + 1}, data.background);
            SetPixel(hdc, stem, y, border);
            SetPixel(hdc, stem + row, y, border);
        }
        // Opens the border between the stem's sides, leaving their two end pixels, so that stem
        // and body look like one shape.
        FillColour(hdc, RECT{stem + 1, body.top, stem + kStemHeight, body.top + 1}, data.background);
    }
    else
    {
        FillColour(hdc, client, data.background);
        FrameColour(hdc, client, border);
    }
    if (tool != nullptr)
    {
        // One pixel of border plus the padding on each side, which leaves just the text size Show
        // measured.
        RECT text{body.left + 1 + padding.x, body.top + 1 + padding.y, body.right - 1 - padding.x,
                  body.bottom - 1 - padding.y};
        CSelection selected(hdc, FontOrDefault(data.font));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, data.foreground);
        DrawTextA(hdc, ShownText(hwnd, tool->text).c_str(), -1, &text, TextFormat(data));
    }
}

std::string ToolText(const TOOLINFOA& info)
{
    // Resource strings and text callbacks are not offered: such a tool shows nothing.
    const auto value = reinterpret_cast<ULONG_PTR>(info.lpszText);
    // None of these values can be read as a string. The tool is still added and counted, but with
    // empty text Show returns early.
    if (info.lpszText == nullptr || info.lpszText == reinterpret_cast<LPSTR>(-1) || IS_INTRESOURCE(value))
    {
        return std::string();
    }
    return info.lpszText;
}

// Accepts sizes from the first version of the structure up to the present one, and returns null
// for others or for a null pointer. The handlers read no field after lpszText, so the shortest
// form is enough.
const TOOLINFOA* ValidToolInfo(LPARAM lParam)
{
    const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
    return info != nullptr && info->cbSize >= kToolInfoFirstSize && info->cbSize <= sizeof(TOOLINFOA)
               ? info
               : nullptr;
}

void CALLBACK TimerProcedure(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    // Null once OnNcDestroy has detached the data. The shared pointer keeps the data alive while
    // the handler runs.
    std::shared_ptr<TooltipData> data = ControlDataOf<TooltipData>(hwnd);
    if (data == nullptr)
    {
        return;
    }
    if (id == kShowTimer)
    {
        ShowTimer(hwnd, *data);
    }
    else if (id == kPopTimer)
    {
        PopTimer(hwnd, *data);
    }
}

} // namespace

// The control's message handlers.
namespace
{
namespace tip
{

LRESULT OnNcCreate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto data = std::make_shared<TooltipData>();
    LOGFONTA font{};
    // A negative height asks for a character height of 12 pixels, without the internal leading.
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(font.lfFaceName, "Segoe UI");
    data->ownFont = CreateFontIndirectA(&font);
    data->font = data->ownFont;
    // Attached before DefWindowProcA, so that messages sent from there on find the control's data.
    SetControlData(hwnd, data);
    SetWindowLongA(hwnd, GWL_EXSTYLE,
                   static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)) |
                                     WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE));
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT OnNcDestroy(HWND hwnd, TooltipData& data, UINT message, WPARAM wParam, LPARAM lParam)
{
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kPopTimer);
    // Only the control's own font is deleted, even if WM_SETFONT has put another in use; that one
    // is not deleted here. The caller's shared pointer keeps data valid after it is detached.
    DeleteObject(data.ownFont);
    SetControlData(hwnd, nullptr);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT OnPositionChanging(const TooltipData& data, LPARAM lParam)
{
    // The tip never takes the activation, and only the control itself shows it.
    auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
    if (position != nullptr)
    {
        position->flags |= SWP_NOACTIVATE;
        if (!data.showing)
        {
            position->flags &= ~SWP_SHOWWINDOW;
        }
    }
    return 0;
}

LRESULT OnHitTest(TooltipData& data)
{
    // With no tip shown, or for a tool with TTF_TRANSPARENT, the mouse goes through to the window
    // below; otherwise the tip takes the clicks itself, which is what brings them to OnButtonDown.
    const Tool* tool = FindTool(data, data.shown);
    return tool == nullptr || (tool->flags & TTF_TRANSPARENT) != 0 ? HTTRANSPARENT : HTCLIENT;
}

LRESULT OnButtonDown(HWND hwnd, TooltipData& data)
{
    // A click on a tip that is not transparent puts it away.
    Hide(hwnd, data);
    return 0;
}

LRESULT OnActivate(HWND hwnd, TooltipData& data, WPARAM wParam)
{
    // Relay and ShowTimer both check this flag. Switching it on shows nothing by itself; the next
    // relayed move starts the wait.
    data.active = wParam != FALSE;
    if (!data.active)
    {
        Reset(hwnd, data);
    }
    return 0;
}

LRESULT OnPop(HWND hwnd, TooltipData& data)
{
    // Unlike Reset, this keeps popped: a tool whose tip has timed out stays quiet until the
    // pointer leaves it.
    KillTimer(hwnd, kShowTimer);
    Hide(hwnd, data);
    data.current = ToolKey{};
    return 0;
}

LRESULT OnSetDelayTime(TooltipData& data, WPARAM wParam, LPARAM lParam)
{
    // The low word counts, as a signed number: -1 restores the default.
    const int ms = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
    const int value = ms < 0 ? -1 : ms;
    switch (wParam)
    {
    case TTDT_AUTOMATIC:
        data.initial = value;
        data.reshow = value < 0 ? -1 : value / 5;
        data.autopop = value < 0 ? -1 : value * 10;
        break;
    case TTDT_INITIAL:
        data.initial = value;
        break;
    case TTDT_RESHOW:
        data.reshow = value;
        break;
    case TTDT_AUTOPOP:
        data.autopop = value;
        break;
    default:
        break;
    }
    return 0;
}

LRESULT OnAddTool(TooltipData& data, LPARAM lParam)
{
    const TOOLINFOA* info = ValidToolInfo(lParam);
    if (info == nullptr)
    {
        return FALSE;
    }
    Tool tool;
    tool.key = ToolKey{info->hwnd, info->uId};
    tool.flags = info->uFlags;
    tool.rect = info->rect;
    // The text is copied into the tool, so the caller's buffer need not outlive the call.
    tool.text = ToolText(*info);
    data.tools.push_back(tool);
    return TRUE;
}

LRESULT OnDeleteTool(HWND hwnd, TooltipData& data, LPARAM lParam)
{
    const TOOLINFOA* info = ValidToolInfo(lParam);
    if (info == nullptr)
    {
        return 0;
    }
    const ToolKey key{info->hwnd, info->uId};
    // Done before the erase, so that neither a visible tip nor a waiting timer is left for a tool
    // that is gone.
    if (key == data.shown || key == data.current)
    {
        Reset(hwnd, data);
    }
    data.tools.erase(std::remove_if(data.tools.begin(), data.tools.end(),
                                    [&key](const Tool& tool) { return tool.key == key; }),
                     data.tools.end());
    return 0;
}

/** A shown tip takes its new text at once, keeping its place. */
void Refit(HWND hwnd, TooltipData& data, const Tool& tool)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    if (ShownText(hwnd, tool.text).empty())
    {
        Hide(hwnd, data);
        return;
    }
    const SIZE text = TextSize(hwnd, data, tool.text);
    const POINT padding = Padding(hwnd);
    const int height = text.cy + 2 * padding.y + 2 + (IsBalloon(hwnd) ? kStemHeight : 0);
    if (IsBalloon(hwnd))
    {
        // A new size needs new pixels, or Paint would find a mismatch and fall back to plain
        // colour.
        data.under =
            PixelsUnder(tool.key.hwnd, RECT{rect.left, rect.top, rect.left + text.cx + 2 * padding.x + 2,
                                            rect.top + height});
    }
    SetWindowPos(hwnd, nullptr, 0, 0, text.cx + 2 * padding.x + 2, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT OnUpdateText(HWND hwnd, TooltipData& data, LPARAM lParam)
{
    const TOOLINFOA* info = ValidToolInfo(lParam);
    Tool* tool = info != nullptr ? FindTool(data, ToolKey{info->hwnd, info->uId}) : nullptr;
    if (tool == nullptr)
    {
        return 0;
    }
    // Stored even when the tip is hidden; the next Show then uses it.
    tool->text = ToolText(*info);
    if (tool->key == data.shown)
    {
        Refit(hwnd, data, *tool);
    }
    return 0;
}

LRESULT OnRelayEvent(HWND hwnd, TooltipData& data, LPARAM lParam)
{
    Relay(hwnd, data, reinterpret_cast<const MSG*>(lParam));
    return 0;
}

LRESULT OnSetMaxWidth(TooltipData& data, LPARAM lParam)
{
    const int previous = data.maxWidth;
    data.maxWidth = static_cast<int>(lParam);
    return previous;
}

// Serves both colour messages: the caller passes the field to change by reference.
LRESULT OnSetColour(HWND hwnd, COLORREF& colour, WPARAM wParam)
{
    colour = static_cast<COLORREF>(wParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnPaint(HWND hwnd, const TooltipData& data)
{
    // BeginPaint marks the area as painted; without it WM_PAINT would keep coming.
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    Paint(hwnd, hdc, data);
    EndPaint(hwnd, &paint);
    return 0;
}

LRESULT OnPrintClient(HWND hwnd, const TooltipData& data, WPARAM wParam)
{
    Paint(hwnd, reinterpret_cast<HDC>(wParam), data);
    return 0;
}

} // namespace tip
} // namespace

LRESULT CALLBACK wm::detail::TooltipProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled first because it creates the data that everything below relies on. Messages that
    // arrive before it, or after WM_NCDESTROY, find none and get the default treatment.
    if (message == WM_NCCREATE)
    {
        return tip::OnNcCreate(hwnd, message, wParam, lParam);
    }
    // Held for the whole call, so the data outlives a handler in which the window is destroyed.
    std::shared_ptr<TooltipData> data = ControlDataOf<TooltipData>(hwnd);
    if (data == nullptr)
    {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (HandleFontMessage(hwnd, *data, message, wParam, lParam, &result))
    {
        return result;
    }
    switch (message)
    {
    case WM_NCDESTROY:
        return tip::OnNcDestroy(hwnd, *data, message, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
        return tip::OnPositionChanging(*data, lParam);
    case WM_NCHITTEST:
        return tip::OnHitTest(*data);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return tip::OnButtonDown(hwnd, *data);
    case TTM_ACTIVATE:
        return tip::OnActivate(hwnd, *data, wParam);
    case TTM_POP:
        return tip::OnPop(hwnd, *data);
    case TTM_SETDELAYTIME:
        return tip::OnSetDelayTime(*data, wParam, lParam);
    case TTM_ADDTOOLA:
        return tip::OnAddTool(*data, lParam);
    case TTM_DELTOOLA:
        return tip::OnDeleteTool(hwnd, *data, lParam);
    case TTM_UPDATETIPTEXTA:
        return tip::OnUpdateText(hwnd, *data, lParam);
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(data->tools.size());
    case TTM_RELAYEVENT:
        return tip::OnRelayEvent(hwnd, *data, lParam);
    case TTM_SETMAXTIPWIDTH:
        return tip::OnSetMaxWidth(*data, lParam);
    case TTM_SETTIPBKCOLOR:
        return tip::OnSetColour(hwnd, data->background, wParam);
    case TTM_SETTIPTEXTCOLOR:
        return tip::OnSetColour(hwnd, data->foreground, wParam);
    case WM_ERASEBKGND:
        // Says the background is done: Paint fills the client area itself, and erasing first would
        // only flicker.
        return 1;
    case WM_PAINT:
        return tip::OnPaint(hwnd, *data);
    case WM_PRINTCLIENT:
        return tip::OnPrintClient(hwnd, *data, wParam);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
