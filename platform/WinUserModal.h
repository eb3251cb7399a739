#pragma once

// The modal services of user32 that the framework calls: popup menus (built
// with CreatePopupMenu and InsertMenuItemA, shown with TrackPopupMenu) and
// message boxes. While one is up, its modal loop runs the GUI thread's
// messages (sent and posted messages, input, paints, timers) and the backend
// shows it; the call returns once the user answered. When the owner window is
// destroyed meanwhile, the call returns at once and touches it no more.
//
// Threads: GUI thread only. Texts are UTF-8.

#include "platform/WinTypes.h"

// Errors of these calls (GetLastError).
constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
constexpr DWORD ERROR_INVALID_MSGBOX_STYLE = 1438;
constexpr DWORD ERROR_POPUP_ALREADY_ACTIVE = 1446;
constexpr DWORD ERROR_MENU_ITEM_NOT_FOUND = 1456;

// MENUITEMINFOA masks: which members a call reads or writes.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
/** The older form of MIIM_FTYPE with MIIM_STRING: fType, and the text when the type is a text item. */
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

// Menu item types.
constexpr UINT MFT_STRING = 0x00000000;
constexpr UINT MFT_BITMAP = 0x00000004;
constexpr UINT MFT_MENUBARBREAK = 0x00000020;
constexpr UINT MFT_MENUBREAK = 0x00000040;
constexpr UINT MFT_OWNERDRAW = 0x00000100;
constexpr UINT MFT_RADIOCHECK = 0x00000200;
constexpr UINT MFT_SEPARATOR = 0x00000800;
constexpr UINT MFT_RIGHTORDER = 0x00002000;
constexpr UINT MFT_RIGHTJUSTIFY = 0x00004000;

// Menu item states. MFS_GRAYED and MFS_DISABLED are the same two bits: an
// item with either bit set is shown grey and cannot be chosen.
constexpr UINT MFS_ENABLED = 0x00000000;
constexpr UINT MFS_UNCHECKED = 0x00000000;
constexpr UINT MFS_UNHILITE = 0x00000000;
constexpr UINT MFS_GRAYED = 0x00000003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = 0x00000008;
constexpr UINT MFS_HILITE = 0x00000080;
constexpr UINT MFS_DEFAULT = 0x00001000;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

struct MENUITEMINFOA
{
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};
typedef MENUITEMINFOA* LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;

/** An empty popup menu; its handle is never reused after DestroyMenu. */
HMENU CreatePopupMenu();
/** Destroys the menu and, as on Windows, the submenus its items open. */
BOOL DestroyMenu(HMENU menu);
/** The number of items, -1 for an invalid menu. */
int GetMenuItemCount(HMENU menu);
/**
 * Inserts an item described by the members that `fMask` names (cbSize must
 * be sizeof(MENUITEMINFOA)). By position, before the item at `item`, or at
 * the end when `item` is at or past the count; by command, before the item
 * with the identifier `item`, searched through the submenus too. A submenu
 * that holds the menu itself is refused (ERROR_INVALID_PARAMETER).
 */
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
/**
 * Reads the members that `fMask` names. By command, the first item with that
 * identifier in the menu or, depth first, its submenus. A text is copied into
 * dwTypeData (at most cch - 1 characters and a terminator) and cch receives
 * the characters copied; with a null dwTypeData or a cch of 0, cch receives
 * the text's length and nothing is copied.
 */
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info);
/** Changes the members that `fMask` names, found as GetMenuItemInfoA finds them. */
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
/**
 * Shows the menu at the screen point (x, y), owned by `hwnd`, and runs the
 * modal loop until the user chose an item or dismissed the menu. Only an
 * enabled text item without a submenu can be chosen. With TPM_RETURNCMD it
 * returns the chosen identifier (0 when dismissed); without it, it posts
 * WM_COMMAND (wParam the identifier) to `hwnd` for a choice and returns
 * nonzero. No menu notification (WM_INITMENUPOPUP, WM_MENUSELECT) is sent.
 * 0 when the owner is destroyed while the menu is up, and with
 * ERROR_POPUP_ALREADY_ACTIVE while another menu is up. `reserved` and
 * `rect` are ignored.
 */
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND hwnd, const RECT* rect);

// Message box buttons.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
// Message box icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// The button that has the focus first.
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
// Modality: every message box disables its owner's top-level window while it is up.
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFMASK = 0x00000F00;

// Message box results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

/**
 * Shows `text` under the caption (null: "Error") with the buttons and icon
 * of `type` (MB_OK, MB_OKCANCEL, MB_YESNOCANCEL or MB_YESNO, an MB_ICON
 * value), owned by `hwnd` (or none), whose top-level window is disabled
 * while the box is up. Returns the button's ID value; closing the box gives
 * IDCANCEL when it has a Cancel button and IDOK for MB_OK. 0 when the owner
 * is invalid or destroyed while the box is up, and with
 * ERROR_INVALID_MSGBOX_STYLE for another set of buttons.
 */
int MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type);
