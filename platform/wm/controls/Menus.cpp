// Popup menus: the menu records behind HMENU handles, their items as
// MENUITEMINFOA describes them, and TrackPopupMenu over the backend's menu.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/WinUserModal.h"
#include "platform/wm/Immortal.h"
#include "platform/wm/detail/ModalLoop.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace wm::detail;

namespace
{

// Keeps popup menus as records in one process-wide table keyed by handle and shows them through
// the backend. Submenus are linked by handle, not by pointer, so a walk down a tree looks each
// handle up again and passes over one whose menu has been destroyed. The functions that take a
// menu handle check their arguments, take the table's mutex, resolve the handle and then read or
// change the record. Showing a menu copies its whole tree into a request under the lock and lets
// the lock go before the modal loop runs, so menu functions can still be called while the menu is
// up.
struct MenuItemRecord
{
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    std::string text;
    HMENU submenu = nullptr;
    HBITMAP bitmap = nullptr;
    HBITMAP checkedBitmap = nullptr;
    HBITMAP uncheckedBitmap = nullptr;
    ULONG_PTR data = 0;
};

struct MenuRecord
{
    // An item's position is its index here. An insert can move the items in memory, so a pointer
    // from FindItem must not be used after one.
    std::vector<MenuItemRecord> items;
};

/** Every menu of the process. Menus belong to the GUI thread; the lock only keeps the table whole. */
struct MenuTable
{
    std::mutex mutex;
    // A std::map keeps its records in place while others come and go, so a MenuRecord pointer
    // holds under the lock until that very menu is erased.
    std::map<HMENU, MenuRecord> menus;
    /** Handles are never reused, so a stale handle stays invalid. */
    uintptr_t nextHandle = 0x30000;
    /** A menu is up (TrackPopupMenu is in its modal loop). */
    bool tracking = false;
};

MenuTable& Menus()
{
    // Deliberately leaked, like the window manager.
    static MenuTable* table = wm::Immortal(new MenuTable);
    return *table;
}

using MenuLock = std::lock_guard<std::mutex>;

// The caller must hold the lock. Handles start at 0x30000, so a null handle is simply not found;
// Describe relies on that for items without a submenu.
MenuRecord* FindMenu(MenuTable& table, HMENU menu)
{
    auto found = table.menus.find(menu);
    return found != table.menus.end() ? &found->second : nullptr;
}

// For the handle a caller passed in. The walks use FindMenu instead, so a dead submenu further
// down leaves the last error alone.
MenuRecord* FindMenuOrFail(MenuTable& table, HMENU menu)
{
    MenuRecord* record = FindMenu(table, menu);
    if (record == nullptr)
    {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    }
    return record;
}

bool IsSeparator(UINT type)
{
    return (type & MFT_SEPARATOR) != 0;
}

// MFT_STRING is zero and cannot be tested for, so a text item is one that has none of the other
// kinds' bits.
bool HasText(UINT type)
{
    return (type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) == 0;
}

/** Whether `target` is `menu` or lies in the tree of submenus below it. */
bool Reaches(MenuTable& table, HMENU menu, HMENU target, int depth = 0)
{
    // Compared before the lookup, so a menu reaches itself; that is how Apply refuses a menu as
    // its own submenu.
    if (menu == target)
    {
        return true;
    }
    MenuRecord* record = FindMenu(table, menu);
    if (record == nullptr || depth > 64)
    {
        return false;
    }
    for (const MenuItemRecord& item : record->items)
    {
        if (item.submenu != nullptr && Reaches(table, item.submenu, target, depth + 1))
        {
            return true;
        }
    }
    return false;
}

/**
 * The item found by position in `menu`, or by identifier through the menu
 * and its submenus, depth first; `container` receives the menu that holds it
 * and `index` its position there.
 */
MenuItemRecord* FindItem(MenuTable& table, HMENU menu, UINT item, bool byPosition, HMENU* container,
                         size_t* index, int depth = 0)
{
    MenuRecord* record = FindMenu(table, menu);
    // The starting menu is depth 0, so levels 0 to 64 are searched and anything deeper counts as
    // not found. The limit bounds the recursion.
    if (record == nullptr || depth > 64)
    {
        return nullptr;
    }
    for (size_t i = 0; i < record->items.size(); ++i)
    {
        // A position past the end matches no index and finds nothing. With duplicate identifiers
        // the first in depth-first order wins: if item 10 opens a submenu holding an item 20 and a
        // second item 20 follows item 10, looking for 20 gives the one in the submenu.
        if (byPosition ? i == item : record->items[i].id == item)
        {
            *container = menu;
            *index = i;
            return &record->items[i];
        }
        if (!byPosition && record->items[i].submenu != nullptr)
        {
            if (MenuItemRecord* found =
                    FindItem(table, record->items[i].submenu, item, false, container, index, depth + 1))
            {
                return found;
            }
        }
    }
    return nullptr;
}

bool IsValidInfo(const MENUITEMINFOA* info)
{
    if (info == nullptr || info->cbSize != sizeof(MENUITEMINFOA))
    {
        return false;
    }
    // The older MIIM_TYPE does not mix with the members that replaced it.
    return (info->fMask & MIIM_TYPE) == 0 || (info->fMask & (MIIM_FTYPE | MIIM_STRING | MIIM_BITMAP)) == 0;
}

/** Writes the members that the mask names into `item`; false (ERROR_INVALID_PARAMETER) for a bad submenu. */
bool Apply(MenuTable& table, HMENU menu, MenuItemRecord& item, const MENUITEMINFOA& info)
{
    // Checked before the first write, so a refusal leaves the item untouched. The walk from the
    // new submenu keeps the tree free of loops: with B already below A, putting A below B is
    // refused because A reaches B. A null submenu passes and detaches the present one.
    if ((info.fMask & MIIM_SUBMENU) != 0 && info.hSubMenu != nullptr &&
        (FindMenu(table, info.hSubMenu) == nullptr || Reaches(table, info.hSubMenu, menu)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if ((info.fMask & (MIIM_TYPE | MIIM_FTYPE)) != 0)
    {
        item.type = info.fType;
    }
    if ((info.fMask & MIIM_TYPE) != 0)
    {
        // For a bitmap or owner-drawn type dwTypeData need not point to a string, so it is read
        // only when the type has text; otherwise the old text is cleared.
        item.text = HasText(info.fType) && info.dwTypeData != nullptr ? info.dwTypeData : "";
    }
    if ((info.fMask & MIIM_STRING) != 0)
    {
        item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
    }
    if ((info.fMask & MIIM_STATE) != 0)
    {
        item.state = info.fState;
    }
    if ((info.fMask & MIIM_ID) != 0)
    {
        item.id = info.wID;
    }
    if ((info.fMask & MIIM_SUBMENU) != 0)
    {
        // The submenu that was here is only unlinked. Its record stays in the table until its own
        // handle is destroyed.
        item.submenu = info.hSubMenu;
    }
    if ((info.fMask & MIIM_CHECKMARKS) != 0)
    {
        item.checkedBitmap = info.hbmpChecked;
        item.uncheckedBitmap = info.hbmpUnchecked;
    }
    if ((info.fMask & MIIM_DATA) != 0)
    {
        item.data = info.dwItemData;
    }
    if ((info.fMask & MIIM_BITMAP) != 0)
    {
        item.bitmap = info.hbmpItem;
    }
    return true;
}

// On entry cch is the buffer size with the terminator, on return the length without it. "Open"
// with cch 3 gives "Op" and cch 2. Without a buffer the full length, 4, comes back, and the caller
// must add one for the terminator.
void CopyText(const MenuItemRecord& item, MENUITEMINFOA& info)
{
    const std::string& text = item.text;
    if (info.dwTypeData == nullptr || info.cch == 0)
    {
        info.cch = static_cast<UINT>(text.size());
        return;
    }
    // The zero check above keeps this unsigned subtraction from wrapping round.
    size_t count = std::min<size_t>(text.size(), info.cch - 1);
    text.copy(info.dwTypeData, count);
    info.dwTypeData[count] = '\0';
    info.cch = static_cast<UINT>(count);
}

// Copies the tree by value while the caller holds the lock, so the request stays whole even if the
// menu is changed or destroyed while it is shown.
void Describe(MenuTable& table, HMENU menu, std::vector<wm::MenuItem>& items, int depth = 0)
{
    MenuRecord* record = FindMenu(table, menu);
    if (record == nullptr || depth > 64)
    {
        return;
    }
    for (const MenuItemRecord& item : record->items)
    {
        wm::MenuItem description;
        description.type = item.type;
        description.state = item.state;
        description.id = item.id;
        description.text = IsSeparator(item.type) ? std::string() : item.text;
        description.bitmap = item.bitmap;
        description.checkedBitmap = item.checkedBitmap;
        description.uncheckedBitmap = item.uncheckedBitmap;
        description.data = item.data;
        // Kept apart from the submenu's list, which is also empty when the submenu has no items or
        // is gone; such an item must still not count as a plain command.
        description.hasSubmenu = item.submenu != nullptr;
        Describe(table, item.submenu, description.submenu, depth + 1);
        items.push_back(std::move(description));
    }
}

/** Whether the shown menu had an item with this identifier that a user can choose. */
bool IsChoosable(const std::vector<wm::MenuItem>& items, UINT id)
{
    for (const wm::MenuItem& item : items)
    {
        // An item that opens a submenu is not a choice itself, whatever its identifier; only the
        // items below it are.
        if (item.hasSubmenu)
        {
            if (IsChoosable(item.submenu, id))
            {
                return true;
            }
        }
        else if (item.id == id && !IsSeparator(item.type) && (item.state & MFS_GRAYED) == 0)
        {
            return true;
        }
    }
    return false;
}

void DestroyTree(MenuTable& table, HMENU menu, int depth = 0)
{
    auto found = table.menus.find(menu);
    if (found == table.menus.end() || depth > 64)
    {
        return;
    }
    // The items are moved out because erasing the record destroys it. Erasing before the descent
    // means a submenu shared by two items is destroyed at the first and simply not found at the
    // second.
    std::vector<MenuItemRecord> items = std::move(found->second.items);
    table.menus.erase(found);
    for (const MenuItemRecord& item : items)
    {
        if (item.submenu != nullptr)
        {
            DestroyTree(table, item.submenu, depth + 1);
        }
    }
}

// Holds the tracking flag for one scope, so each return from TrackPopupMenu clears it. Both ends
// take the table's mutex, which is not recursive, so neither may run while the caller holds it.
class CTrackingFlag
{
public:
    CTrackingFlag() { Set(true); }
    CTrackingFlag(const CTrackingFlag&) = delete;
    CTrackingFlag& operator=(const CTrackingFlag&) = delete;
    ~CTrackingFlag() { Set(false); }

private:
    static void Set(bool tracking)
    {
        MenuTable& table = Menus();
        MenuLock lock(table.mutex);
        table.tracking = tracking;
    }
};

} // namespace

HMENU CreatePopupMenu()
{
    MenuTable& table = Menus();
    MenuLock lock(table.mutex);
    HMENU menu = reinterpret_cast<HMENU>(table.nextHandle);
    // The first menu gets 0x30000, the next 0x30004.
    table.nextHandle += 4;
    table.menus[menu] = MenuRecord{};
    return menu;
}

BOOL DestroyMenu(HMENU menu)
{
    MenuTable& table = Menus();
    MenuLock lock(table.mutex);
    // Only the handle passed in is reported as invalid. Its submenus are destroyed along with it,
    // so their handles are dead afterwards too.
    if (FindMenuOrFail(table, menu) == nullptr)
    {
        return FALSE;
    }
    DestroyTree(table, menu);
    return TRUE;
}

int GetMenuItemCount(HMENU menu)
{
    MenuTable& table = Menus();
    MenuLock lock(table.mutex);
    MenuRecord* record = FindMenuOrFail(table, menu);
    // Failure is -1 because 0 is the count of an empty menu.
    return record != nullptr ? static_cast<int>(record->items.size()) : -1;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    if (!IsValidInfo(info))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuTable& table = Menus();
    MenuLock lock(table.mutex);
    MenuRecord* record = FindMenuOrFail(table, menu);
    if (record == nullptr)
    {
        return FALSE;
    }
    HMENU target = menu;
    // A position past the end appends: with three items, 0xFFFFFFFF becomes 3.
    size_t index = std::min<size_t>(item, record->items.size());
    if (!byPosition)
    {
        // The identifier may lie in a submenu. Then target and index name that submenu and the
        // place of the item found, and the new item goes in before it.
        if (FindItem(table, menu, item, false, &target, &index) == nullptr)
        {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
        record = FindMenu(table, target);
    }
    // Filled in apart from the menu, so a refused submenu inserts nothing. Apply gets the menu
    // that will really hold the item, which the loop check needs.
    MenuItemRecord inserted;
    if (!Apply(table, target, inserted, *info))
    {
        return FALSE;
    }
    record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(inserted));
    return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info)
{
    if (!IsValidInfo(info))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuTable& table = Menus();
    MenuLock lock(table.mutex);
    if (FindMenuOrFail(table, menu) == nullptr)
    {
        return FALSE;
    }
    HMENU container = nullptr;
    size_t index = 0;
    MenuItemRecord* found = FindItem(table, menu, item, byPosition != FALSE, &container, &index);
    if (found == nullptr)
    {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    if ((info->fMask & (MIIM_TYPE | MIIM_FTYPE)) != 0)
    {
        info->fType = found->type;
    }
    // MIIM_STRING asks for the text whatever the type is; MIIM_TYPE gives it only for a text item
    // and otherwise leaves the buffer and cch as they were.
    if ((info->fMask & MIIM_STRING) != 0 || ((info->fMask & MIIM_TYPE) != 0 && HasText(found->type)))
    {
        CopyText(*found, *info);
    }
    if ((info->fMask & MIIM_STATE) != 0)
    {
        info->fState = found->state;
    }
    if ((info->fMask & MIIM_ID) != 0)
    {
        info->wID = found->id;
    }
    if ((info->fMask & MIIM_SUBMENU) != 0)
    {
        info->hSubMenu = found->submenu;
    }
    if ((info->fMask & MIIM_CHECKMARKS) != 0)
    {
        info->hbmpChecked = found->checkedBitmap;
        info->hbmpUnchecked = found->uncheckedBitmap;
    }
    if ((info->fMask & MIIM_DATA) != 0)
    {
        info->dwItemData = found->data;
    }
    if ((info->fMask & MIIM_BITMAP) != 0)
    {
        info->hbmpItem = found->bitmap;
    }
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info)
{
    if (!IsValidInfo(info))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuTable& table = Menus();
    MenuLock lock(table.mutex);
    if (FindMenuOrFail(table, menu) == nullptr)
    {
        return FALSE;
    }
    HMENU container = nullptr;
    size_t index = 0;
    MenuItemRecord* found = FindItem(table, menu, item, byPosition != FALSE, &container, &index);
    if (found == nullptr)
    {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // Changed as a copy and put back only on success, so the stored item never holds half a
    // change.
    MenuItemRecord changed = *found;
    if (!Apply(table, container, changed, *info))
    {
        return FALSE;
    }
    *found = std::move(changed);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*)
{
    if (!IsModalThread())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (hwnd == nullptr || !IsLiveOwner(hwnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Lives past the locked block because the answer is later checked against the items as they
    // were shown, not as the menu stands by then.
    wm::MenuRequest request;
    {
        MenuTable& table = Menus();
        MenuLock lock(table.mutex);
        if (FindMenuOrFail(table, menu) == nullptr)
        {
            return FALSE;
        }
        if (table.tracking)
        {
            SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
            return FALSE;
        }
        request.owner = hwnd;
        request.point = POINT{x, y};
        request.flags = flags;
        Describe(table, menu, request.items);
    }
    // Must come after the block above has released the mutex, since the constructor locks it
    // again.
    CTrackingFlag tracking;
    uint64_t id = Backend().OpenMenu(request);
    if (id == 0)
    {
        return FALSE;
    }
    wm::ModalAnswer answer;
    if (RunModal(id, hwnd, &answer) != ModalEnd::Answered)
    {
        return FALSE;
    }
    // A grey item, a separator or an identifier the menu lacks chooses nothing, like a click beside the menu.
    UINT command = IsChoosable(request.items, answer.command) ? answer.command : 0;
    // The caller takes the identifier as the result and no WM_COMMAND is posted; 0 means nothing
    // was chosen.
    if ((flags & TPM_RETURNCMD) != 0)
    {
        return static_cast<BOOL>(command);
    }
    if (command != 0)
    {
        // Posted rather than sent, so the window handles the command from its queue and not inside
        // this call. A zero high word marks it as coming from a menu.
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    }
    return TRUE;
}
