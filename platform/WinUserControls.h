#pragma once

// The standard controls of the Win32-shaped layer (user32): the "Edit",
// "Button" and "ComboBox" window classes, which exist from the start as
// global classes, and the standard scroll bars of windows with WS_VSCROLL or
// WS_HSCROLL. Each control keeps its own state, draws itself through the
// layer's GDI in one plain look (system colours, 1-pixel lines, a dotted
// focus rectangle, grey text when disabled), answers WM_SETFONT and
// WM_GETFONT (null until a font is set: it then draws with SYSTEM_FONT),
// paints into the DC of WM_PRINTCLIENT, and tells its parent what the user
// did through WM_COMMAND (wParam MAKEWPARAM(control id, notification code),
// lParam the control). Texts are UTF-8; text positions count bytes and
// always fall between two characters.
//
// Non-client parts that are drawn: the client edge of WS_EX_CLIENTEDGE (2
// pixels: a grey line, COLOR_HIGHLIGHT while the window has the focus, and
// a line of the control's background) and the scroll bars (17 pixels: two
// arrow buttons, the track and a thumb sized by the page). DefWindowProcA
// draws them on WM_NCPAINT, which BeginPaint sends first when they need it,
// and into the DC of WM_PRINT with PRF_NONCLIENT.

#include "platform/WinUser.h"

constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
/** A top-level window that a click does not activate (drop-down lists, tooltips). */
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// "Edit": a single-line edit control. Characters (WM_CHAR; Backspace is the
// character 8) and the keys Left, Right, Up, Down, Home, End and Delete
// (WM_KEYDOWN, Shift extending the selection) edit the text; a click places
// the caret, a drag selects, a double click selects a word. It answers
// WM_GETDLGCODE with DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS.
// Without ES_AUTOHSCROLL it refuses text wider than its client area.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;

/** Sent after the user changed the text, and after WM_SETTEXT. */
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;

// "Button": push buttons, default push buttons and auto check boxes (shown
// as a push button with BS_PUSHLIKE, pushed in while checked). A click, the
// space bar (pressed and released) or BM_CLICK sends BN_CLICKED; an auto
// check box toggles first, so it is already checked when BN_CLICKED arrives.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_PUSHLIKE = 0x1000;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;

constexpr WPARAM BST_UNCHECKED = 0x0000;
constexpr WPARAM BST_CHECKED = 0x0001;

constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;

// "ComboBox": a drop-down list (every combo box is one). A click on it, F4
// or Alt+Down drops its list, a top-level window of the class "ComboLBox"
// below it; the window's height when created or sized is the height of the
// dropped list (at least enough for 30 items, or all of them), while the
// field itself takes its height from its font. Every selection the user
// makes (a click in the list, Enter or F4 in the dropped list, the arrow,
// Home, End, PageUp and PageDown keys, a typed first letter or the wheel on
// the closed field) sends CBN_SELCHANGE then CBN_SELENDOK, after CBN_CLOSEUP
// when the list was dropped; Escape or a click outside the list sends
// CBN_SELENDCANCEL and keeps the selection. CB_SETCURSEL sends nothing.
// WS_VSCROLL and WS_HSCROLL stay in the style but draw no bar on the field;
// the dropped list shows a vertical scroll bar whenever it holds more items
// than it has rows.
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
constexpr UINT CB_INITSTORAGE = 0x0161;

constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;

constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

// Standard scroll bars. Pressing an arrow or the track sends WM_VSCROLL or
// WM_HSCROLL (wParam MAKEWPARAM(request, position), lParam 0) with
// SB_LINEUP, SB_LINEDOWN, SB_PAGEUP or SB_PAGEDOWN, repeated while the
// button is held (after 400 ms, then every 50 ms); dragging the thumb sends
// SB_THUMBTRACK with the track position (also in nTrackPos) whenever it
// changes, and the release SB_THUMBPOSITION; every press ends with
// SB_ENDSCROLL. The window moves nPos itself. A bar stays shown as long as
// its style bit is set; when the range is no larger than the page it is
// drawn disabled.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO
{
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

/**
 * Reads the fields of fMask (cbSize must be sizeof(SCROLLINFO)); nTrackPos
 * is the thumb's position while it is dragged, else nPos. False for a
 * window that has neither the bar's style nor a scroll info set before.
 */
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
/**
 * Sets the fields of fMask: the page is limited to the range's size and the
 * position to nMin .. nMax - max(nPage, 1) + 1. Returns the new position;
 * with `redraw` the bar is repainted. The bar's visibility follows the
 * window's style alone.
 */
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
/**
 * Scrolls the client area by (dx, dy): without `rect` the child windows move
 * by that much, as on Windows; what is scrolled (the client area, or `rect`
 * within `clip`) is invalidated and repaints.
 */
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip);
