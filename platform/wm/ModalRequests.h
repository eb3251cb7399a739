#pragma once

// What the layer asks a backend to show for its modal services (popup
// menus, file dialogs, message boxes) and what the backend answers. A
// request is complete: a backend draws the service from it alone, without
// calling back into the layer. The layer checks the answer against the
// request (an item that cannot be chosen, a button the box lacks) and does
// what follows from it (WM_COMMAND, the file checks and confirmations).

#include "platform/WinTypes.h"

#include <string>
#include <vector>

namespace wm
{

enum class ModalKind
{
    Menu,
    FileDialog,
    MessageBox,
};

/** One item of a popup menu, as it was when the menu was shown. */
struct MenuItem
{
    /** MFT_ flags: MFT_STRING (0) for a text item, MFT_SEPARATOR for a separator. */
    UINT type = 0;
    /** MFS_ flags: MFS_CHECKED, MFS_DEFAULT, and MFS_GRAYED bits (either one greys the item). */
    UINT state = 0;
    UINT id = 0;
    /** UTF-8; empty for a separator. */
    std::string text;
    HBITMAP bitmap = nullptr;
    HBITMAP checkedBitmap = nullptr;
    HBITMAP uncheckedBitmap = nullptr;
    ULONG_PTR data = 0;
    /** The item opens a submenu of these items (a submenu destroyed meanwhile opens none). */
    bool hasSubmenu = false;
    std::vector<MenuItem> submenu;
};

struct MenuRequest
{
    HWND owner = nullptr;
    /** Screen coordinates. */
    POINT point{};
    /** TPM_ flags (alignment, mouse button). */
    UINT flags = 0;
    std::vector<MenuItem> items;
};

enum class FileDialogKind
{
    Open,
    Save,
};

struct FileFilter
{
    std::string name;
    /** One or more patterns separated by ';', such as "*.xml". */
    std::string pattern;
};

struct FileDialogRequest
{
    FileDialogKind kind = FileDialogKind::Open;
    /** Null for a dialog without an owner. */
    HWND owner = nullptr;
    /** The caption: the caller's title, or "Open" or "Save As". */
    std::string title;
    std::vector<FileFilter> filters;
    /** The caller's filter list as read: every byte up to and including the zero that ends it. */
    std::string filterBytes;
    /** One-based index of the filter shown first (0: the first). */
    DWORD filterIndex = 0;
    std::string initialFile;
    std::string initialFolder;
    /** Without the dot; empty for none. */
    std::string defaultExtension;
    /** OFN_ flags as the caller gave them. */
    DWORD flags = 0;
    /** The longest path the caller can take, terminator included. */
    DWORD maxFile = 0;
};

struct MessageBoxRequest
{
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    /** MB_ flags as the caller gave them (buttons, icon, default button, modality). */
    UINT type = 0;
    /** The buttons' ID values, left to right (IDOK, IDCANCEL, IDYES, IDNO). */
    std::vector<int> buttons;
    /** The ID value of the button that has the focus first. */
    int defaultButton = 0;
    /**
     * The box's client area as the layer lays it out to fit the screen
     * (MessageBoxA): its size, the rectangle that shows the text, wrapped
     * in the default GUI font (long words broken), and the height of all of
     * it, taller than the rectangle when the text scrolls inside the box.
     * The buttons lie in a row along the bottom, always inside the box.
     */
    SIZE size{};
    RECT textArea{};
    int textHeight = 0;
};

struct ModalAnswer
{
    /** Menu: the chosen item's identifier; 0 when the menu was dismissed. */
    UINT command = 0;
    /** File dialog: the path the user chose or typed; empty when the dialog was cancelled. */
    std::string path;
    /** Message box: the ID value of the button pressed; another value (0) closes the box. */
    int button = 0;
};

} // namespace wm
