#pragma once

// What the layer's controls share: their data in the window record, the
// window procedures of their classes, notifications to the parent, fonts,
// the plain look's drawing helpers, the drawn non-client parts and the
// scroll bars' geometry and mouse tracking. Everything here runs on the GUI
// thread, with the manager's mutex released.

#include "platform/CommCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinUserControls.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <memory>
#include <string>

namespace wm
{
namespace detail
{

/** The state a control keeps about itself; each class derives its own. */
struct ControlData
{
    virtual ~ControlData() = default;
    /** Set by WM_SETFONT; null draws with SYSTEM_FONT. */
    HFONT font = nullptr;
};

void SetControlData(HWND hwnd, std::shared_ptr<ControlData> data);
std::shared_ptr<ControlData> GetControlData(HWND hwnd);
/** The window's data as the class's own type; null for another class or a destroyed window. */
template <typename T> std::shared_ptr<T> ControlDataOf(HWND hwnd)
{
    return std::dynamic_pointer_cast<T>(GetControlData(hwnd));
}

/**
 * What every control's procedure does first: it makes the class's data at WM_NCCREATE and drops it at
 * WM_NCDESTROY, and hands a window without the class's data to DefWindowProc. True when that took the
 * message (its answer in `*result`); otherwise `*data` holds the window's data, kept alive for the
 * class's own handling even if that destroys the window.
 */
template <typename T>
bool HandleControlLifetime(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::shared_ptr<T>* data,
                           LRESULT* result)
{
    if (message == WM_NCCREATE)
    {
        SetControlData(hwnd, std::make_shared<T>());
        *result = DefWindowProcA(hwnd, message, wParam, lParam);
        return true;
    }
    *data = ControlDataOf<T>(hwnd);
    if (*data == nullptr || message == WM_NCDESTROY)
    {
        if (*data != nullptr)
        {
            SetControlData(hwnd, nullptr);
        }
        *result = DefWindowProcA(hwnd, message, wParam, lParam);
        return true;
    }
    return false;
}

/** The text of the window record, read and written without messages. */
std::string RecordText(HWND hwnd);
void SetRecordText(HWND hwnd, const std::string& text);

// The classes. The standard ones exist from the first window on; the common
// ones once InitCommonControls(Ex) registered them.
void RegisterSystemClasses();
LRESULT CALLBACK EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboListProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TabControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TooltipProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
constexpr const char* kComboListClass = "ComboLBox";

// Notifications to the parent of a child control.
void SendCommand(HWND control, WORD code);
LRESULT SendNotify(HWND control, UINT code);

/** WM_SETFONT (redrawing when lParam says so) and WM_GETFONT; false for other messages. */
bool HandleFontMessage(HWND hwnd, ControlData& data, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result);
/** WM_PAINT of a control: into the DC that WPARAM hands in, else between BeginPaint and EndPaint. */
template <typename PaintFunction> LRESULT PaintControl(HWND hwnd, WPARAM wParam, PaintFunction paint)
{
    if (wParam != 0)
    {
        paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    paint(hdc);
    EndPaint(hwnd, &ps);
    return 0;
}

/** The font a control draws with. */
HFONT FontOrDefault(HFONT font);
/** The height of a line of text in the font. */
int LineHeight(HFONT font);
/** The width of a text in the font (UTF-8 bytes). */
int TextWidth(HFONT font, const char* text, size_t length);

/** Selects an object into a DC for a scope. */
class CSelection
{
public:
    CSelection(HDC hdc, HGDIOBJ object) : m_hdc(hdc), m_previous(SelectObject(hdc, object)) {}
    ~CSelection() { SelectObject(m_hdc, m_previous); }
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_previous;
};

// The plain look.
/** `b` mixed into `a` by `amount` of 256. */
COLORREF Mix(COLORREF a, COLORREF b, int amount);
void FillColour(HDC hdc, const RECT& rect, COLORREF colour);
/** A 1-pixel frame just inside the rectangle. */
void FrameColour(HDC hdc, const RECT& rect, COLORREF colour);
/** The dotted focus rectangle just inside the rectangle. */
void DrawFocusFrame(HDC hdc, const RECT& rect);
enum class ArrowDirection
{
    Up,
    Down,
    Left,
    Right,
};
/** A small filled triangle centred in the box. */
void DrawArrow(HDC hdc, const RECT& box, ArrowDirection direction, COLORREF colour);
/** Draws what the parent shows behind the child's client area (`rect`, child coordinates). */
void PaintParentBackground(HWND hwnd, HDC hdc, const RECT& rect);
/** Single-line text, vertically centred, in a colour, with the DT_ alignment flags given. */
void DrawLabel(HDC hdc, HFONT font, const char* text, RECT rect, UINT format, COLORREF colour);

// The drawn non-client parts.
/** A DC of the whole window, origin at its top-left corner (Paint.cpp). Release it with ReleaseDC. */
HDC GetWholeWindowDC(HWND hwnd);
/** Asks for a WM_NCPAINT of a window whose frame is drawn. */
void InvalidateFrame(HWND hwnd);
/** Draws the client edge and the scroll bars into a DC whose origin is the window's top-left corner. */
void DrawFrame(HWND hwnd, HDC hdc);

// Scroll bars.
enum class ScrollPart
{
    None,
    LineUp,
    PageUp,
    Thumb,
    PageDown,
    LineDown,
};

/** Where the parts of a scroll bar lie along its axis. */
struct ScrollBarLayout
{
    RECT bar{};
    bool vertical = true;
    bool enabled = false;
    int arrow = 0;
    /** Along the axis, from the bar's start. */
    int trackStart = 0;
    int trackEnd = 0;
    int thumbStart = 0;
    int thumbEnd = 0;
    bool hasThumb = false;
};

/** The greatest position: max - max(page, 1) + 1, never below min. */
int MaxScrollPosition(const ScrollBarState& bar);
/** The layout of a bar in `rect` showing the thumb at `position`. */
ScrollBarLayout LayoutScrollBar(const RECT& rect, bool vertical, const ScrollBarState& bar, bool enabled,
                                int position);
ScrollPart HitScrollBar(const ScrollBarLayout& layout, POINT point);
/** The position that puts the thumb's start at `thumbStart` (along the axis, from the bar's start). */
int ScrollPositionAt(const ScrollBarLayout& layout, const ScrollBarState& bar, int thumbStart);
void PaintScrollBar(HDC hdc, const ScrollBarLayout& layout, ScrollPart pressed);
/** The part of the window's bar pressed by a tracking in progress, None otherwise. */
ScrollPart TrackedPart(HWND hwnd, int bar);
/** WM_NCLBUTTONDOWN on a standard bar: starts tracking it (screen point). */
void BeginScrollBarTracking(HWND hwnd, int bar, POINT point);
/** While a bar is tracked, the mouse goes to it: true when the event was taken. */
bool RouteScrollBarTracking(const InputEvent& event);

} // namespace detail
} // namespace wm
