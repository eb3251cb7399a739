/*
 * Wraps a native menu whose items carry their command pointer as item data. The Add methods fill a
 * MENUITEMINFOA and leave position and identifier to Append; Show turns the identifier Windows
 * returns back into the command and runs it. Check marks and grey states go by position instead
 * and share one read-and-write helper.
 */
#include "gui/window/CGUIPopupMenu.h"

#include "core/ICommand.h"
#include "gui/draw/IGUIBitmap.h"
#include "gui/window/IGUIWindow.h"

#include <cstring>

namespace
{

MENUITEMINFOA EmptyItem(UINT mask)
{
    MENUITEMINFOA item{};
    item.cbSize = sizeof(MENUITEMINFOA);
    item.fMask = mask;
    return item;
}

HBITMAP HandleOf(IGUIBitmap* bitmap)
{
    return bitmap != nullptr ? bitmap->GetHandle() : nullptr;
}

} // namespace

CGUIPopupMenu::CGUIPopupMenu() : m_menu(CreatePopupMenu()) {}

CGUIPopupMenu::~CGUIPopupMenu()
{
    if (m_menu != nullptr)
    {
        DestroyMenu(m_menu);
        m_menu = nullptr;
    }
}

bool CGUIPopupMenu::Append(MENUITEMINFOA& item)
{
    int count = GetMenuItemCount(m_menu);
    if (count < 0)
    {
        return false;
    }
    // With 3 items present, the new one goes to position 3 with identifier 4. Counting from 1
    // keeps 0 free, which TrackPopupMenu returns when nothing was chosen.
    item.fMask |= MIIM_ID;
    item.wID = static_cast<UINT>(count) + 1;
    return InsertMenuItemA(m_menu, static_cast<UINT>(count), TRUE, &item) != FALSE;
}

bool CGUIPopupMenu::Show(IGUIWindow* owner, int32_t x, int32_t y)
{
    HWND handle = owner != nullptr ? owner->GetHandle() : nullptr;
    if (handle == nullptr)
    {
        return false;
    }
    // From here on `owner` may be destroyed by what runs while the menu is up: only the handle is used.
    UINT chosen = static_cast<UINT>(
        TrackPopupMenu(m_menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, 0, handle, nullptr));
    MENUITEMINFOA item = EmptyItem(MIIM_DATA);
    // Item data is 0 for an item added with a null command, so choosing it counts as nothing run.
    if (chosen == 0 || !GetMenuItemInfoA(m_menu, chosen, FALSE, &item) || item.dwItemData == 0)
    {
        return false;
    }
    reinterpret_cast<ICommand*>(item.dwItemData)->Run();
    return true;
}

bool CGUIPopupMenu::AddItem(ICommand* command, const char* text, IGUIBitmap* bitmap)
{
    const char* shown = text != nullptr ? text : "";
    MENUITEMINFOA item = EmptyItem(MIIM_FTYPE | MIIM_BITMAP | MIIM_STRING | MIIM_DATA);
    item.fType = MFT_STRING;
    item.dwTypeData = const_cast<char*>(shown);
    item.cch = static_cast<UINT>(std::strlen(shown));
    item.dwItemData = reinterpret_cast<ULONG_PTR>(command);
    item.hbmpItem = HandleOf(bitmap);
    return Append(item);
}

bool CGUIPopupMenu::AddSeparator()
{
    MENUITEMINFOA item = EmptyItem(MIIM_FTYPE);
    item.fType = MFT_SEPARATOR;
    return Append(item);
}

bool CGUIPopupMenu::AddSubmenu(const char* text, CGUIPopupMenu* submenu, IGUIBitmap* bitmap)
{
    const char* shown = text != nullptr ? text : "";
    MENUITEMINFOA item = EmptyItem(MIIM_FTYPE | MIIM_BITMAP | MIIM_STRING | MIIM_SUBMENU);
    item.fType = MFT_STRING;
    item.dwTypeData = const_cast<char*>(shown);
    item.cch = static_cast<UINT>(std::strlen(shown));
    item.hSubMenu = submenu != nullptr ? submenu->m_menu : nullptr;
    item.hbmpItem = HandleOf(bitmap);
    return Append(item);
}

bool CGUIPopupMenu::SetStateBits(int32_t position, UINT bits, bool set)
{
    // Cast to UINT, a negative position would become a huge one.
    if (position < 0)
    {
        return false;
    }
    MENUITEMINFOA item = EmptyItem(MIIM_STATE);
    if (!GetMenuItemInfoA(m_menu, static_cast<UINT>(position), TRUE, &item))
    {
        return false;
    }
    // The current state is read first so that the other bits survive: greying a checked item gives
    // 8 | 3 = 11, and enabling it again gives 11 & ~3 = 8, still checked.
    item.fState = set ? (item.fState | bits) : (item.fState & ~bits);
    return SetMenuItemInfoA(m_menu, static_cast<UINT>(position), TRUE, &item) != FALSE;
}

bool CGUIPopupMenu::CheckItem(int32_t position, bool check)
{
    return SetStateBits(position, MFS_CHECKED, check);
}

bool CGUIPopupMenu::EnableItem(int32_t position, bool enabled)
{
    return SetStateBits(position, MFS_GRAYED, !enabled);
}
