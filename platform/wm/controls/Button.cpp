// "Button": push buttons, default push buttons and auto check boxes, with
// BS_PUSHLIKE a check box that looks like a push button. A press (mouse or
// space bar) shows the button pushed; the release over it, or BM_CLICK,
// clicks it: an auto check box toggles, then the parent hears BN_CLICKED.

#include "platform/wm/detail/Controls.h"

#include <algorithm>
#include <string>

using namespace wm::detail;

namespace
{

/** The side of a check box's square. */
constexpr int kCheckSize = 13;
/** Space between a check box's square and its text. */
constexpr int kCheckGap = 4;

// What the button remembers between messages. mouseDown and spaceDown record which input holds it,
// and pushed is the look that follows from them; they are kept apart so that letting go of one
// input can fall back on the other.
struct ButtonData : ControlData
{
    bool checked = false;
    /** Shown pushed: the mouse button is held over it, or the space bar is down. */
    bool pushed = false;
    bool mouseDown = false;
    bool spaceDown = false;
};

DWORD Style(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
}

bool IsCheckBox(HWND hwnd)
{
    return (Style(hwnd) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
}

// Repaints on a real change only, since mouse moves during a press and repeated key-down messages
// call this again with the same value.
void SetPushed(HWND hwnd, ButtonData& data, bool pushed)
{
    if (data.pushed != pushed)
    {
        data.pushed = pushed;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

// Shared by the mouse, the space bar and BM_CLICK. The toggle comes before the notification, so a
// parent that sends BM_GETCHECK while handling BN_CLICKED gets the new state. SendCommand stays
// last because the parent may destroy the button in its handler.
void Click(HWND hwnd, ButtonData& data)
{
    if (IsCheckBox(hwnd))
    {
        data.checked = !data.checked;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    SendCommand(hwnd, BN_CLICKED);
}

// Takes client coordinates packed in lParam and reads them as signed values, because under capture
// the pointer can be left of or above the client area. PtInRect leaves out the right and bottom
// edges: in a client 80 wide, x = 79 is inside and x = 80 is not.
bool Inside(HWND hwnd, LPARAM lParam)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, point) != FALSE;
}

void PaintPushButton(HWND hwnd, HDC hdc, const ButtonData& data, const RECT& client, bool enabled,
                     bool focused, const char* text)
{
    const DWORD style = Style(hwnd);
    // A push-like check box stays darkened while checked, even when nothing holds it down; the
    // label below moves for data.pushed alone.
    const bool pushedIn = data.pushed || (IsCheckBox(hwnd) && data.checked);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    FillColour(hdc, client, pushedIn ? Mix(face, shadow, 112) : face);
    COLORREF border = enabled ? Mix(shadow, GetSysColor(COLOR_3DDKSHADOW), 128) : Mix(shadow, face, 96);
    if (enabled && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    {
        border = GetSysColor(COLOR_HIGHLIGHT);
    }
    FrameColour(hdc, client, border);
    RECT label = client;
    if (data.pushed)
    {
        OffsetRect(&label, 1, 1);
    }
    DrawLabel(hdc, data.font, text, label, DT_CENTER, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (focused)
    {
        DrawFocusFrame(hdc, RECT{client.left + 3, client.top + 3, client.right - 3, client.bottom - 3});
    }
}

void PaintCheckBox(HWND hwnd, HDC hdc, const ButtonData& data, const RECT& client, bool enabled, bool focused,
                   const char* text)
{
    PaintParentBackground(hwnd, hdc, client);
    // Centres the square vertically: a client 21 high gives (21 - 13) / 2 = 4 pixels above it and
    // 4 below.
    const int top = client.top + (client.bottom - client.top - kCheckSize) / 2;
    const RECT box{client.left, top, client.left + kCheckSize, top + kCheckSize};
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF fill = GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    if (data.pushed)
    {
        fill = GetSysColor(COLOR_3DLIGHT);
    }
    FillColour(hdc, box, fill);
    FrameColour(hdc, box,
                enabled ? GetSysColor(COLOR_3DDKSHADOW) : Mix(shadow, GetSysColor(COLOR_BTNFACE), 64));
    if (data.checked)
    {
        // A tick two pixels thick: down from the left to the low point, then up to the right.
        const COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        // With the box at 0,0 the start is x = 3, y = 6. The first loop fills columns 3 to 5,
        // going down from rows 6-7 to rows 8-9; the second fills columns 6 to 10, going up from
        // rows 7-8 to rows 3-4.
        const int x = box.left + 3;
        const int y = box.top + 6;
        for (int i = 0; i < 3; ++i)
        {
            FillColour(hdc, RECT{x + i, y + i, x + i + 1, y + i + 2}, mark);
        }
        for (int i = 0; i < 5; ++i)
        {
            FillColour(hdc, RECT{x + 3 + i, y + 1 - i, x + 4 + i, y + 3 - i}, mark);
        }
    }
    RECT label{box.right + kCheckGap, client.top, client.right, client.bottom};
    if (text[0] != '\0')
    {
        DrawLabel(hdc, data.font, text, label, DT_LEFT,
                  GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    if (focused)
    {
        RECT measured = label;
        if (text[0] != '\0')
        {
            const int width = TextWidth(data.font, text, std::char_traits<char>::length(text));
            const int height = LineHeight(data.font);
            const int textTop = client.top + (client.bottom - client.top - height) / 2;
            measured = RECT{label.left - 1, textTop - 1, std::min<LONG>(label.left + width + 1, client.right),
                            textTop + height + 1};
        }
        else
        {
            // Without text the frame goes round the square. The square starts at the client's left
            // edge, so the frame would reach one pixel outside and is cut back to the client.
            measured = RECT{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
            IntersectRect(&measured, &measured, &client);
        }
        DrawFocusFrame(hdc, measured);
    }
}

void Paint(HWND hwnd, HDC hdc, const ButtonData& data)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool focused = GetFocus() == hwnd;
    const std::string text = RecordText(hwnd);
    if (IsCheckBox(hwnd) && (Style(hwnd) & BS_PUSHLIKE) == 0)
    {
        PaintCheckBox(hwnd, hdc, data, client, enabled, focused, text.c_str());
    }
    else
    {
        PaintPushButton(hwnd, hdc, data, client, enabled, focused, text.c_str());
    }
}

} // namespace

// The control's message handlers.
namespace
{
namespace button
{

// Tells a dialog which kind of push button this is, so that it can move the default style between
// buttons; check boxes, push-like ones too, report plain DLGC_BUTTON.
LRESULT OnGetDialogCode(HWND hwnd)
{
    if (IsCheckBox(hwnd))
    {
        return DLGC_BUTTON;
    }
    return DLGC_BUTTON |
           ((Style(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// Any value but BST_UNCHECKED checks the box, so BST_INDETERMINATE counts as checked. No
// BN_CLICKED goes out, and a push button ignores the message.
LRESULT OnSetCheck(HWND hwnd, ButtonData& data, WPARAM wParam)
{
    if (IsCheckBox(hwnd) && data.checked != (wParam != BST_UNCHECKED))
    {
        data.checked = wParam != BST_UNCHECKED;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 0;
}

LRESULT OnClick(HWND hwnd, ButtonData& data)
{
    if (IsWindowEnabled(hwnd))
    {
        Click(hwnd, data);
    }
    return 0;
}

LRESULT OnButtonDown(HWND hwnd, ButtonData& data)
{
    // A double click is a second click, as on Windows.
    if (GetFocus() != hwnd)
    {
        SetFocus(hwnd);
    }
    data.mouseDown = true;
    // Capture brings the moves and the release here even when the pointer has left the button.
    SetCapture(hwnd);
    SetPushed(hwnd, data, true);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, ButtonData& data, LPARAM lParam)
{
    if (data.mouseDown)
    {
        SetPushed(hwnd, data, Inside(hwnd, lParam));
    }
    return 0;
}

LRESULT OnButtonUp(HWND hwnd, ButtonData& data, LPARAM lParam)
{
    // Decided before mouseDown is cleared. mouseDown in turn has to be false before
    // ReleaseCapture, which sends WM_CAPTURECHANGED back here, so that OnCaptureChanged finds
    // nothing to undo. Click waits until the state is settled.
    const bool click = data.mouseDown && Inside(hwnd, lParam);
    data.mouseDown = false;
    SetPushed(hwnd, data, data.spaceDown);
    if (GetCapture() == hwnd)
    {
        ReleaseCapture();
    }
    if (click)
    {
        Click(hwnd, data);
    }
    return 0;
}

LRESULT OnCaptureChanged(HWND hwnd, ButtonData& data)
{
    // The capture went away in mid-press, so the press ends without a click. After a normal
    // release mouseDown is already false and this does nothing.
    if (data.mouseDown)
    {
        data.mouseDown = false;
        SetPushed(hwnd, data, data.spaceDown);
    }
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, ButtonData& data, WPARAM wParam)
{
    if (wParam == VK_SPACE)
    {
        data.spaceDown = true;
        SetPushed(hwnd, data, true);
    }
    return 0;
}

LRESULT OnKeyUp(HWND hwnd, ButtonData& data, WPARAM wParam)
{
    // A space bar pressed elsewhere and let go here does not click, because spaceDown is set by
    // this button's own key-down.
    if (wParam == VK_SPACE && data.spaceDown)
    {
        data.spaceDown = false;
        SetPushed(hwnd, data, data.mouseDown);
        Click(hwnd, data);
    }
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, ButtonData& data)
{
    // Forgetting the space bar here cancels its press: the key's later release finds spaceDown
    // false. A mouse press goes on.
    data.spaceDown = false;
    SetPushed(hwnd, data, data.mouseDown);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnSetText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DefWindowProcA(hwnd, message, wParam, lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

} // namespace button
} // namespace

LRESULT CALLBACK wm::detail::ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Held for the whole call, so the state outlives a handler whose notification makes the parent
    // destroy the button.
    std::shared_ptr<ButtonData> data;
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
        return button::OnGetDialogCode(hwnd);
    case BM_GETCHECK:
        return data->checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        return button::OnSetCheck(hwnd, *data, wParam);
    case BM_CLICK:
        return button::OnClick(hwnd, *data);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return button::OnButtonDown(hwnd, *data);
    case WM_MOUSEMOVE:
        return button::OnMouseMove(hwnd, *data, lParam);
    case WM_LBUTTONUP:
        return button::OnButtonUp(hwnd, *data, lParam);
    case WM_CAPTURECHANGED:
        return button::OnCaptureChanged(hwnd, *data);
    case WM_KEYDOWN:
        return button::OnKeyDown(hwnd, *data, wParam);
    case WM_KEYUP:
        return button::OnKeyUp(hwnd, *data, wParam);
    case WM_KILLFOCUS:
        return button::OnKillFocus(hwnd, *data);
    case WM_SETFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETTEXT:
        return button::OnSetText(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Paint covers the whole client area, so erasing it first would just add flicker.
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
