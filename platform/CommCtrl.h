#pragma once

// The common controls of the Win32-shaped layer (comctl32): the tab control
// "SysTabControl32", the tooltip control "tooltips_class32" and image lists.
// The two window classes exist once InitCommonControls or
// InitCommonControlsEx (with ICC_TAB_CLASSES or ICC_BAR_CLASSES) has run.
// They draw themselves in the plain look of the standard controls
// (WinUserControls.h) and answer WM_SETFONT and WM_GETFONT.

#include "platform/WinUserControls.h"

struct INITCOMMONCONTROLSEX
{
    DWORD dwSize;
    DWORD dwICC;
};

constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;

/** Registers every common control class the layer has. */
void InitCommonControls();
/** Registers the classes of dwICC; false unless dwSize is sizeof(INITCOMMONCONTROLSEX). */
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// Image lists: images of one size, added from bitmaps cut into cx-wide
// pieces (the pixels are copied; the bitmap stays the caller's). The lists
// keep no mask: ImageList_Draw copies an image opaque, with either style.
DECLARE_HANDLE(HIMAGELIST);

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLORDDB = 0x00FE;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

/** Null for a size that is not positive. */
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
/** The index of the first image added, -1 for an invalid list or bitmap. The mask is ignored. */
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_GetImageCount(HIMAGELIST list);
/** The size of the list's images; false for an invalid list. */
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
/** Draws image `index` with its top-left corner at (x, y); false for an invalid list or index. */
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
BOOL ImageList_Destroy(HIMAGELIST list);

// "SysTabControl32": one row of tabs above a panel. A click on another tab,
// or Left and Right while it has the focus, sends WM_NOTIFY (wParam the
// control id, lParam an NMHDR) to the parent: TCN_SELCHANGING (a nonzero
// answer keeps the current tab), then, after the change, TCN_SELCHANGE.
// TCM_SETCURSEL sends nothing. The first tab inserted becomes the current
// one. With an image list (TCM_SETIMAGELIST; the control never destroys it)
// a tab whose TCIF_IMAGE index names an image of the list shows that image
// before its label.
#define WC_TABCONTROLA "SysTabControl32"

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
/** lParam the list (null for none); answers the previous one. */
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

struct TCITEMA
{
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// "tooltips_class32": a top-level pop-up (owned by the top-level window of
// the parent given at creation) that shows the text of the tool the mouse
// rests on. Its owner relays the tool window's mouse messages with
// TTM_RELAYEVENT; the tip shows once the pointer has rested on a tool for
// the initial delay (the reshow delay when moving from one shown tip to
// another tool), below the pointer, and hides after the auto-pop delay, on a
// relayed button press, on TTM_POP and on TTM_ACTIVATE(FALSE). After the
// auto-pop delay the same tool shows again only once the pointer has left
// it. Delays run on the window manager's clock (virtual in tests): by
// default 500 ms initial, 100 ms reshow and 5000 ms auto-pop. Without
// TTS_ALWAYSTIP a tip shows only while the tool's top-level window is
// active. Without TTS_NOPREFIX "&" characters are dropped and the text ends
// at the first tab. Lines break at "\n" (and at words past the maximum
// width) once TTM_SETMAXTIPWIDTH has set a width; before that the text is
// one line. TTS_BALLOON draws a balloon with a stem pointing at the pointer.
// WM_GETFONT answers the control's own font (a status-bar font) until
// WM_SETFONT replaces it.
#define TOOLTIPS_CLASSA "tooltips_class32"

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_BALLOON = 0x40;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_TRANSPARENT = 0x0100;

constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_UPDATETIPTEXTA = WM_USER + 12;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_POP = WM_USER + 28;

/**
 * A tool: with TTF_IDISHWND the window `uId` itself, else the rectangle
 * `rect` (client coordinates of `hwnd`) of tool `uId`. cbSize may be that of
 * the first version, which ends after lpszText, or sizeof(TOOLINFOA).
 */
struct TOOLINFOA
{
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
};
