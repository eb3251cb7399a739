// The global atom table and the hot keys that use its atoms as identifiers.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/Immortal.h"
#include "platform/wm/detail/HotKeys.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// Atom numbers are handed out from here up to 0xFFFF, which leaves room for 16384 names at once.
constexpr ATOM kFirstAtom = 0xC000;
constexpr size_t kMaxAtomName = 255;

// A name with its count of adds. An entry in the table has a count of at least 1, because
// GlobalDeleteAtom erases it when the count reaches 0.
struct AtomEntry
{
    std::string name;
    int references = 0;
};

struct AtomTable
{
    std::mutex mutex;
    std::map<ATOM, AtomEntry> atoms;
};

AtomTable& Atoms()
{
    static AtomTable* table = wm::Immortal(new AtomTable);
    return *table;
}

// Compares without regard to case, so "Abc" and "aBC" share one atom. The casts to unsigned char
// are needed because std::tolower is undefined for negative values, which bytes above 0x7F become
// where char is signed.
bool SameName(const std::string& a, const char* b)
{
    size_t length = std::strlen(b);
    if (a.size() != length)
    {
        return false;
    }
    for (size_t i = 0; i < length; ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        {
            return false;
        }
    }
    return true;
}

// A window and id name the entry for removal, while modifiers and key are what a key press is
// matched against. Registration keeps both pairs unique in the table.
struct HotKey
{
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT key;
};

struct HotKeyTable
{
    std::mutex mutex;
    std::vector<HotKey> keys;
};

HotKeyTable& HotKeys()
{
    static HotKeyTable* table = wm::Immortal(new HotKeyTable);
    return *table;
}

// Modifier bits outside this mask are dropped both on registration and on lookup, so they have no
// part in matching.
constexpr UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

} // namespace

// Adding a name already in the table returns its existing atom and raises the count, so each
// successful add needs its own GlobalDeleteAtom.
ATOM GlobalAddAtomA(LPCSTR name)
{
    if (name == nullptr || *name == '\0' || std::strlen(name) > kMaxAtomName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    AtomTable& table = Atoms();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (auto& entry : table.atoms)
    {
        if (SameName(entry.second.name, name))
        {
            ++entry.second.references;
            return entry.first;
        }
    }
    // The lowest free number is taken, so a deleted atom's number is soon used again. The counter
    // is wider than ATOM on purpose: a 16-bit one would wrap from 0xFFFF to 0 and the loop would
    // not end.
    for (uint32_t atom = kFirstAtom; atom <= 0xFFFF; ++atom)
    {
        if (table.atoms.find(static_cast<ATOM>(atom)) == table.atoms.end())
        {
            table.atoms[static_cast<ATOM>(atom)] = AtomEntry{name, 1};
            return static_cast<ATOM>(atom);
        }
    }
    return 0;
}

// Returns 0 on success and the atom itself on failure. A name added twice survives the first
// delete and goes with the second.
ATOM GlobalDeleteAtom(ATOM atom)
{
    AtomTable& table = Atoms();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.atoms.find(atom);
    if (found == table.atoms.end())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return atom;
    }
    if (--found->second.references == 0)
    {
        table.atoms.erase(found);
    }
    return 0;
}

ATOM GlobalFindAtomA(LPCSTR name)
{
    if (name == nullptr)
    {
        return 0;
    }
    AtomTable& table = Atoms();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const auto& entry : table.atoms)
    {
        if (SameName(entry.second.name, name))
        {
            return entry.first;
        }
    }
    return 0;
}

// Copies at most size - 1 bytes and ends them with a null. With size 4, "Hello" becomes "Hel" and
// the result is 3.
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
    {
        return 0;
    }
    AtomTable& table = Atoms();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.atoms.find(atom);
    if (found == table.atoms.end())
    {
        buffer[0] = '\0';
        return 0;
    }
    size_t length = std::min(found->second.name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, found->second.name.data(), length);
    buffer[length] = '\0';
    return static_cast<UINT>(length);
}

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey)
{
    if (hwnd == nullptr || !IsWindow(hwnd) || virtualKey == 0 || virtualKey > 0xFF)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT mods = modifiers & kModifierMask;
    HotKeyTable& table = HotKeys();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const HotKey& key : table.keys)
    {
        // Two clashes are refused: a key combination that is taken, by whichever window, and an id
        // this window already uses. To change a hot key, unregister it first.
        if ((key.modifiers == mods && key.key == virtualKey) || (key.hwnd == hwnd && key.id == id))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    table.keys.push_back(HotKey{hwnd, id, mods, virtualKey});
    return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id)
{
    HotKeyTable& table = HotKeys();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = std::find_if(table.keys.begin(), table.keys.end(),
                              [&](const HotKey& key) { return key.hwnd == hwnd && key.id == id; });
    if (found == table.keys.end())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    table.keys.erase(found);
    return TRUE;
}

// Zero means the message was not translated, so a message loop goes on to translate and dispatch
// it.
int TranslateAcceleratorA(HWND, HACCEL, MSG*)
{
    return 0;
}

namespace wm
{
namespace detail
{

// Writes the outputs only on a match. RouteKey calls this with the window state locked, so code
// holding the hot key table's lock must not wait for the state lock, or the two could deadlock.
bool FindHotKey(UINT virtualKey, UINT modifiers, HWND* hwnd, int* id)
{
    HotKeyTable& table = HotKeys();
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const HotKey& key : table.keys)
    {
        if (key.key == virtualKey && key.modifiers == (modifiers & kModifierMask))
        {
            *hwnd = key.hwnd;
            *id = key.id;
            return true;
        }
    }
    return false;
}

void ResetHotKeys()
{
    HotKeyTable& table = HotKeys();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.keys.clear();
}

} // namespace detail
} // namespace wm
