/*
 * Decodes bitmap and cursor files once and hands out further shares on request. Each lookup
 * searches a map by key under the lock, returns a clone on a hit, and on a miss loads the file,
 * keeps one clone and gives the loaded object to the caller. Masked pictures build on the plain
 * ones, so image and mask files are cached under their own paths too. Purge compares share counts
 * with the cache's own holdings to find what nobody else uses.
 */
#include "gui/draw/CGUIResources.h"

#include "gui/draw/CGDIHandle.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/GUIBitmapFunctions.h"

#include "platform/WinUser.h"

#include <iterator>
#include <memory>

namespace
{
bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

// Windows file names cannot contain < or >, so a pair's key cannot equal the path of a real file.
const char* const kMaskSeparator = "<+>";
} // namespace

CGUIResources& CGUIResources::GetInstance()
{
    // A local static is constructed once even if several threads arrive together, and its
    // destructor empties the cache at exit.
    static CGUIResources instance;
    return instance;
}

CGUIResources::~CGUIResources()
{
    Purge(true);
}

IGUIBitmap* CGUIResources::GetBitmap(const char* path, bool asDIBSection)
{
    if (IsEmpty(path))
    {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return GetBitmapLocked(path, asDIBSection);
}

// The caller must hold m_lock. The key is the path alone, so asDIBSection matters only for the
// call that loads the file; later calls get a share of that same bitmap.
IGUIBitmap* CGUIResources::GetBitmapLocked(const char* path, bool asDIBSection)
{
    auto found = m_entries.find(path);
    if (found != m_entries.end())
    {
        return found->second->Clone();
    }
    CGUIBitmap* loaded = LoadBitmapFile(path, asDIBSection);
    if (loaded == nullptr)
    {
        return nullptr;
    }
    // The cache keeps a share of its own, so the caller may delete the returned one at any time.
    m_entries[path] = loaded->Clone();
    return loaded;
}

IGUIBitmap* CGUIResources::GetMaskedBitmap(const char* path, const char* maskPath)
{
    if (IsEmpty(path))
    {
        return nullptr;
    }
    std::string key(path);
    key += kMaskSeparator;
    if (maskPath != nullptr)
    {
        // A null and an empty mask path give the same key: "a.bmp" without a mask is stored as
        // "a.bmp<+>".
        key += maskPath;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_entries.find(key);
    if (found != m_entries.end())
    {
        return found->second->Clone();
    }
    std::unique_ptr<IGUIBitmap> image(GetBitmapLocked(path, false));
    if (image == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<IGUIBitmap> mask(IsEmpty(maskPath) ? nullptr : GetBitmapLocked(maskPath, false));
    // Without a mask, release passes the image's share on to the caller; with one, the shares of
    // image and mask end with this call and only the combined bitmap goes out.
    IGUIBitmap* result = mask != nullptr ? CreateAlphaMaskedBitmap(*image, *mask, nullptr) : image.release();
    m_entries[key] = result->Clone();
    return result;
}

CGDIHandle* CGUIResources::GetCursor(const char* path)
{
    if (IsEmpty(path))
    {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_cursors.find(path);
    if (found != m_cursors.end())
    {
        return found->second->Clone();
    }
    CGDIHandle* loaded = LoadCursorFile(path);
    if (loaded != nullptr)
    {
        m_cursors[path] = loaded->Clone();
    }
    return loaded;
}

void CGUIResources::Purge(bool force)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (auto it = m_cursors.begin(); it != m_cursors.end();)
    {
        // A cursor sits under one key only, so a count of 1 means that the cache is its last
        // holder.
        if (force || it->second->GetShareCount() <= 1)
        {
            delete it->second;
            it = m_cursors.erase(it);
        }
        else
        {
            ++it;
        }
    }
    // An image without a mask sits under its path and under the pair's key, one share each: it is unused
    // when every share of it is the cache's own. A masked entry holds no share of its image or mask, so one
    // pass frees everything unused.
    std::map<const void*, int32_t> cacheShares;
    for (const auto& entry : m_entries)
    {
        if (const auto* shared = dynamic_cast<const IShared*>(entry.second))
        {
            ++cacheShares[shared->GetSharedData()];
        }
    }
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        const auto* shared = dynamic_cast<const IShared*>(it->second);
        int32_t* ours = shared != nullptr ? &cacheShares[shared->GetSharedData()] : nullptr;
        // Example: an unmasked image under two keys that one caller still holds has count 3
        // against 2 cache shares and stays. Once the caller lets go it is 2 against 2, then 1
        // against 1 after the first deletion, so both entries go in the same pass. An entry that
        // is not IShared has no count to compare and is always dropped.
        if (force || ours == nullptr || shared->GetShareCount() <= *ours)
        {
            if (ours != nullptr)
            {
                --*ours;
            }
            delete it->second;
            it = m_entries.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// Counts keys, not files: one image with its mask makes three entries, namely image, mask and
// pair.
int32_t CGUIResources::GetEntryCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return static_cast<int32_t>(m_entries.size() + m_cursors.size());
}

bool CGUIResources::HasEntry(const char* key)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Null is tested first because a std::string key cannot be built from it. Pair keys are
    // accepted as well as paths.
    return key != nullptr && (m_entries.count(key) != 0 || m_cursors.count(key) != 0);
}

CGUIBitmap* CGUIResources::LoadBitmapFile(const char* path, bool asDIBSection)
{
    if (IsEmpty(path))
    {
        return nullptr;
    }
    UINT flags = LR_LOADFROMFILE | LR_DEFAULTSIZE;
    if (asDIBSection)
    {
        // A DIB section keeps the file's own pixel format instead of being converted to the
        // display's.
        flags |= LR_CREATEDIBSECTION;
    }
    HANDLE handle = LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, flags);
    if (handle == nullptr)
    {
        return nullptr;
    }
    return new CGUIBitmap(static_cast<HBITMAP>(handle));
}

CGDIHandle* CGUIResources::LoadCursorFile(const char* path)
{
    if (path == nullptr)
    {
        return nullptr;
    }
    // With a size of 0 and LR_DEFAULTSIZE the cursor comes in the system's cursor size, not the
    // file's.
    HANDLE handle = LoadImageA(nullptr, path, IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
    return handle != nullptr ? new CGDIHandle(handle) : nullptr;
}

CGDIHandle* CGUIResources::LoadSystemCursor(int32_t index)
{
    // The position in this table is the index that callers pass, so the order must stay as it is:
    // 0 gives 32512 and 12 gives 32513.
    static const WORD identifiers[] = {32512, 32649, 32515, 32514, 32516, 32646, 32644,
                                       32645, 32642, 32643, 32648, 32650, 32513};
    if (index < 0 || index >= static_cast<int32_t>(std::size(identifiers)))
    {
        return nullptr;
    }
    HCURSOR cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(identifiers[index]));
    return cursor != nullptr ? new CGDIHandle(cursor) : nullptr;
}
