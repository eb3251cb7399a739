/*
 * Gives controls access to their window's record, reports their events to the parent and supplies
 * the drawing they share. Control data and text are kept in the window record and read or replaced
 * under the state lock, without sending messages. Events go to the parent synchronously as
 * WM_COMMAND or WM_NOTIFY, tagged with the control's id. The drawing helpers build on a solid
 * rectangle fill and on a font choice that falls back to the system font. Frame repaints are only
 * marked here, and the queue is woken.
 */
#include "platform/wm/detail/Controls.h"

#include <algorithm>

namespace wm
{
namespace detail
{

void SetControlData(HWND hwnd, std::shared_ptr<ControlData> data)
{
    State& state = GetState();
    Lock lock(state.mutex);
    if (Window* window = Find(state, hwnd))
    {
        window->control = std::move(data);
    }
}

// Returns a shared reference, so a caller that holds it keeps the data alive even if a message it
// sends destroys the window. Null means no window or no data.
std::shared_ptr<ControlData> GetControlData(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    return window != nullptr ? window->control : nullptr;
}

std::string RecordText(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    return window != nullptr ? window->text : std::string();
}

// Writes the text into the record only: no WM_SETTEXT is sent and no repaint is requested.
void SetRecordText(HWND hwnd, const std::string& text)
{
    State& state = GetState();
    Lock lock(state.mutex);
    if (Window* window = Find(state, hwnd))
    {
        window->text = text;
    }
}

void SendCommand(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent == nullptr)
    {
        return;
    }
    // WM_COMMAND has just 16 bits for the id, so 0x12345 arrives as 0x2345. WM_NOTIFY below
    // carries the full value.
    const auto id = static_cast<WORD>(GetWindowLongPtrA(control, GWLP_ID));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT SendNotify(HWND control, UINT code)
{
    HWND parent = GetParent(control);
    if (parent == nullptr)
    {
        return 0;
    }
    // The header lives on this stack frame, which works because the send returns only after the
    // parent has handled it; the parent must not keep the pointer.
    NMHDR header{control, static_cast<UINT_PTR>(GetWindowLongPtrA(control, GWLP_ID)), code};
    return SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// Returns true if the message was one of the two font messages; otherwise `result` is left
// untouched and the control goes on handling it.
bool HandleFontMessage(HWND hwnd, ControlData& data, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result)
{
    if (message == WM_GETFONT)
    {
        *result = reinterpret_cast<LRESULT>(data.font);
        return true;
    }
    if (message != WM_SETFONT)
    {
        return false;
    }
    // Only the handle is stored, and the previous font is not deleted, so fonts stay the property
    // of whoever set them.
    data.font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0)
    {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    *result = 0;
    return true;
}

HFONT FontOrDefault(HFONT font)
{
    return font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int LineHeight(HFONT font)
{
    HDC dc = GetDC(nullptr);
    // The inner block ends the font selection before the DC is released.
    SIZE size{};
    {
        CSelection selected(dc, FontOrDefault(font));
        GetTextExtentPoint32A(dc, "Ay", 2, &size);
    }
    ReleaseDC(nullptr, dc);
    return size.cy;
}

int TextWidth(HFONT font, const char* text, size_t length)
{
    HDC dc = GetDC(nullptr);
    SIZE size{};
    {
        CSelection selected(dc, FontOrDefault(font));
        GetTextExtentPoint32A(dc, text, static_cast<int>(length), &size);
    }
    ReleaseDC(nullptr, dc);
    return size.cx;
}

// Blends per channel: amount 0 gives a, 256 gives b. Adding 128 rounds to nearest, so 0 and 255 at
// amount 128 give (32640 + 128) / 256 = 128. Amounts outside 0 to 256 would overflow the byte.
COLORREF Mix(COLORREF a, COLORREF b, int amount)
{
    auto channel = [amount](BYTE x, BYTE y)
    { return static_cast<BYTE>((x * (256 - amount) + y * amount + 128) / 256); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

void FillColour(HDC hdc, const RECT& rect, COLORREF colour)
{
    LOGBRUSH description{BS_SOLID, colour, 0};
    HBRUSH brush = CreateBrushIndirect(&description);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

void FrameColour(HDC hdc, const RECT& rect, COLORREF colour)
{
    // An empty rectangle has no border, and without this test the bottom and right lines would be
    // drawn outside it.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
    {
        return;
    }
    FillColour(hdc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, colour);
    FillColour(hdc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
    FillColour(hdc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
    FillColour(hdc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

void DrawFocusFrame(HDC hdc, const RECT& rect)
{
    const COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    // Every second pixel is set, so left 0 and right 5 give dots at 0, 2 and 4. Right and bottom
    // are exclusive, hence the -1 for the far edges.
    for (int x = rect.left; x < rect.right; x += 2)
    {
        SetPixel(hdc, x, rect.top, colour);
        SetPixel(hdc, x, rect.bottom - 1, colour);
    }
    for (int y = rect.top; y < rect.bottom; y += 2)
    {
        SetPixel(hdc, rect.left, y, colour);
        SetPixel(hdc, rect.right - 1, y, colour);
    }
}

void DrawArrow(HDC hdc, const RECT& box, ArrowDirection direction, COLORREF colour)
{
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // A triangle `size` pixels deep and 2 * size - 1 wide.
    const int size = std::max(2, std::min(width, height) / 4);
    // In a 16 by 16 box at the origin, size is 4 and the centre is (7, 7). Up then fills rows 5 to
    // 8 with widths 1, 3, 5 and 7; step i is always 2 * i + 1 wide, starting at the tip.
    const int centreX = box.left + (width - 1) / 2;
    const int centreY = box.top + (height - 1) / 2;
    for (int i = 0; i < size; ++i)
    {
        switch (direction)
        {
        case ArrowDirection::Up:
        {
            int y = centreY - size / 2 + i;
            FillColour(hdc, RECT{centreX - i, y, centreX + i + 1, y + 1}, colour);
            break;
        }
        case ArrowDirection::Down:
        {
            // The tip is the lowest row and the steps go upwards, mirroring the Up case.
            int y = centreY + size / 2 - i;
            FillColour(hdc, RECT{centreX - i, y, centreX + i + 1, y + 1}, colour);
            break;
        }
        case ArrowDirection::Left:
        {
            int x = centreX - size / 2 + i;
            FillColour(hdc, RECT{x, centreY - i, x + 1, centreY + i + 1}, colour);
            break;
        }
        case ArrowDirection::Right:
        {
            int x = centreX + size / 2 - i;
            FillColour(hdc, RECT{x, centreY - i, x + 1, centreY + i + 1}, colour);
            break;
        }
        }
    }
}

void PaintParentBackground(HWND hwnd, HDC hdc, const RECT& rect)
{
    // This fill is what remains if there is no parent or the parent paints nothing.
    FillColour(hdc, rect, GetSysColor(COLOR_BTNFACE));
    HWND parent = (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(hwnd) : nullptr;
    if (parent == nullptr)
    {
        return;
    }
    // The parent draws its background into our DC, moved so that its client area lies under ours.
    POINT origin{0, 0};
    // Turns our client origin into the parent's coordinates. For a child at (30, 40) the viewport
    // moves by (-30, -40), which puts the parent's point (30, 40) on our (0, 0).
    ClientToScreen(hwnd, &origin);
    ScreenToClient(parent, &origin);
    int saved = SaveDC(hdc);
    // The clip must be set before the origin moves, as `rect` is in our own coordinates. It keeps
    // the parent from painting outside it, and RestoreDC undoes both changes.
    IntersectClipRect(hdc, rect.left, rect.top, rect.right, rect.bottom);
    OffsetViewportOrgEx(hdc, -origin.x, -origin.y, nullptr);
    SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    SendMessageA(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), PRF_CLIENT);
    RestoreDC(hdc, saved);
}

void DrawLabel(HDC hdc, HFONT font, const char* text, RECT rect, UINT format, COLORREF colour)
{
    CSelection selected(hdc, FontOrDefault(font));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, colour);
    // DT_VCENTER takes effect only together with DT_SINGLELINE. The length -1 means the text must
    // end in a null character.
    DrawTextA(hdc, text, -1, &rect, format | DT_SINGLELINE | DT_VCENTER);
}

void InvalidateFrame(HWND hwnd)
{
    State& state = GetState();
    Lock lock(state.mutex);
    Window* window = Find(state, hwnd);
    // Windows that are hidden or have no drawn frame are skipped, so they do not wake the queue
    // for nothing.
    if (window != nullptr && HasDrawnFrame(window) && IsShownChain(state, window))
    {
        window->frameDirty = true;
        MarkPaintable(state);
        WakeQueue(state);
    }
}

} // namespace detail
} // namespace wm
