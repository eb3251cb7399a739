#pragma once

#include "platform/WinUserModal.h"

#include <cstdint>

class ICommand;
class IGUIBitmap;
class IGUIWindow;

/**
 * A popup menu built for one showing: the caller adds its items, sets check
 * marks and grey states by position, shows it and destroys it. A text item
 * carries a command that runs, before Show returns, when the user chooses
 * it. The native menu lives from construction to destruction. Item
 * identifiers count per menu: the number of items before the insertion plus
 * one, so a separator takes one too. GUI thread only.
 */
class CGUIPopupMenu
{
public:
    CGUIPopupMenu();
    CGUIPopupMenu(const CGUIPopupMenu&) = delete;
    CGUIPopupMenu& operator=(const CGUIPopupMenu&) = delete;
    virtual ~CGUIPopupMenu();

    /**
     * Shows the menu at the screen point (x, y), owned by `owner`, and runs the
     * chosen item's command, once, before returning; nothing runs when the
     * menu is dismissed or the owner is destroyed while the menu is up (the
     * owner is not touched after that). True when a command ran; false
     * without an owner. The commands must outlive the call.
     */
    virtual bool Show(IGUIWindow* owner, int32_t x, int32_t y);
    /** Appends a text item (null text: empty) running `command` (not owned), with an optional bitmap. */
    virtual bool AddItem(ICommand* command, const char* text, IGUIBitmap* bitmap = nullptr);
    virtual bool AddSeparator();
    /** Appends a text item that opens `submenu`; the submenu stays owned by its caller. */
    virtual bool AddSubmenu(const char* text, CGUIPopupMenu* submenu, IGUIBitmap* bitmap = nullptr);
    /** Sets or clears the check mark of the item at the zero-based position; the grey state stays. */
    virtual bool CheckItem(int32_t position, bool check);
    /** Greys and disables the item at the zero-based position, or enables it; the check mark stays. */
    virtual bool EnableItem(int32_t position, bool enabled);

private:
    /** Inserts the item at the end with the identifier it gets there (count + 1). */
    bool Append(MENUITEMINFOA& item);
    bool SetStateBits(int32_t position, UINT bits, bool set);

    HMENU m_menu = nullptr;
};
