// Image lists: copies of equally sized images cut from bitmaps. Lists may
// be made and used on any thread; one mutex guards the table.

#include "platform/CommCtrl.h"
#include "platform/WinBase.h"
#include "platform/wm/Immortal.h"
#include "platform/wm/detail/GdiState.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

using namespace wm::detail;

namespace
{

// Keeps sets of equally sized 32-bit images in one shared table, keyed by opaque handles, fills
// them from bitmaps and draws them through ordinary GDI calls. The table's mutex and the GDI mutex
// are taken one after the other, not nested. Adding reads the list's size, cuts up the bitmap,
// then looks the handle up again to append. Drawing copies the pixels out first and blits after
// the table is unlocked, so a list may be destroyed meanwhile without harm.
struct ImageList
{
    int width = 0;
    int height = 0;
    UINT flags = 0;
    /** Each image's pixels, 0xAARRGGBB, top row first. */
    std::vector<std::vector<uint32_t>> images;
};

// The mutex guards both the map and the handle counter. The map owns the lists, and a handle is
// only a key, never dereferenced, so a stale or foreign one is simply not found.
struct Table
{
    std::mutex mutex;
    std::map<HIMAGELIST, std::unique_ptr<ImageList>> lists;
    // Counts up by 4 for each list (0x1000, 0x1004, 0x1008). Destroying a list does not give its
    // value back, so an old handle does not come to mean a newer list.
    uintptr_t next = 0x1000;
};

// The static is initialized once even when several threads arrive together, so the first call may
// come from any thread.
Table& GetTable()
{
    static Table* table = wm::Immortal(new Table);
    return *table;
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int)
{
    // The upper bound keeps one image to at most 4096 × 4096 × 4 bytes, 64 MiB.
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto list = std::make_unique<ImageList>();
    list->width = cx;
    list->height = cy;
    list->flags = flags;
    // Only a hint for the reservation: -5 reserves nothing and 1000 reserves 256, while the list
    // can still grow past either. The clamp at 0 keeps a negative count from turning into a huge
    // size_t.
    list->images.reserve(static_cast<size_t>(std::max(0, std::min(initial, 256))));
    Table& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto handle = reinterpret_cast<HIMAGELIST>(table.next);
    table.next += 4;
    table.lists[handle] = std::move(list);
    return handle;
}

// Returns the index of the first image added, or -1 if the list or a usable bitmap is not found.
int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP)
{
    std::vector<std::vector<uint32_t>> added;
    int width = 0;
    int height = 0;
    {
        Table& table = GetTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto found = table.lists.find(handle);
        if (found == table.lists.end())
        {
            return -1;
        }
        width = found->second->width;
        height = found->second->height;
    }
    {
        GdiLock lock(GdiMutex());
        std::shared_ptr<Bitmap> bitmap = FindTyped<Bitmap>(image, OBJ_BITMAP);
        if (bitmap == nullptr || !bitmap->HasPixels() || bitmap->width < width)
        {
            return -1;
        }
        // The bitmap holds as many images side by side as fit; rows below it are left transparent.
        for (int left = 0; left + width <= bitmap->width; left += width)
        {
            // With 16-pixel images, a bitmap 50 wide yields images at 0, 16 and 32; the last two
            // columns are dropped.
            std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
            for (int y = 0; y < std::min(height, bitmap->height); ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                        bitmap->Read(left + x, y);
                }
            }
            added.push_back(std::move(pixels));
        }
    }
    Table& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // The list may have been destroyed while the bitmap was being read, so the earlier lookup
    // cannot be reused.
    auto found = table.lists.find(handle);
    if (found == table.lists.end())
    {
        return -1;
    }
    // Taken before appending: two images added to a list of three get indexes 3 and 4, and 3 is
    // returned.
    const int first = static_cast<int>(found->second->images.size());
    for (auto& pixels : added)
    {
        found->second->images.push_back(std::move(pixels));
    }
    return first;
}

// An unknown handle gives 0, the same as an empty list.
int ImageList_GetImageCount(HIMAGELIST handle)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.lists.find(handle);
    return found != table.lists.end() ? static_cast<int>(found->second->images.size()) : 0;
}

// Either pointer may be null when that size is not wanted; on failure neither is written.
BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.lists.find(handle);
    if (found == table.lists.end())
    {
        return FALSE;
    }
    if (cx != nullptr)
    {
        *cx = found->second->width;
    }
    if (cy != nullptr)
    {
        *cy = found->second->height;
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC hdc, int x, int y, UINT)
{
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    {
        Table& table = GetTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto found = table.lists.find(handle);
        if (found == table.lists.end() || index < 0 ||
            index >= static_cast<int>(found->second->images.size()))
        {
            return FALSE;
        }
        width = found->second->width;
        height = found->second->height;
        pixels = found->second->images[static_cast<size_t>(index)];
    }
    // The copy goes through a DIB section so that the DC's clipping and transform apply as for any blit.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, matching the stored row order, so the pixels can
    // be copied straight through.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr)
    {
        return FALSE;
    }
    auto* out = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        // Sets full alpha: 0x00123456 becomes 0xFF123456.
        out[i] = pixels[i] | 0xFF000000u;
    }
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const BOOL drawn = BitBlt(hdc, x, y, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before it is deleted, since GDI does not delete a
    // selected bitmap.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return drawn;
}

// A second call with the same handle returns FALSE.
BOOL ImageList_Destroy(HIMAGELIST handle)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.lists.erase(handle) != 0 ? TRUE : FALSE;
}
