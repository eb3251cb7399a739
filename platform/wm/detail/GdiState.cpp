/*
 * Maps handles to shared GDI objects in one process-wide table and builds device contexts, bitmaps
 * and clip lists on top of it. An object enters through AddObject, is looked up by FindObject or
 * FindDC, and leaves through RemoveObject, each under the one GDI mutex. A device context turns
 * its visible part and clip region into a cached list of surface rectangles, using the list
 * helpers further down. Touch then gathers what was drawn on a window's buffer into one bounding
 * rectangle.
 */
#include "platform/wm/detail/GdiState.h"
#include "platform/wm/Immortal.h"

#include <algorithm>
#include <unordered_map>

namespace wm
{
namespace detail
{

namespace
{

struct Table
{
    std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
    /** Handles are never reused, so a stale handle stays invalid. */
    uintptr_t next = 0x01000000;
};

Table& GetTable()
{
    // Deliberately leaked: static destructors of the framework may still delete objects.
    static Table* table = wm::Immortal(new Table);
    return *table;
}

} // namespace

// Recursive because a thread that already holds it can reach FindObject or AddObject, which lock
// it again.
std::recursive_mutex& GdiMutex()
{
    static std::recursive_mutex* mutex = wm::Immortal(new std::recursive_mutex);
    return *mutex;
}

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object)
{
    GdiLock lock(GdiMutex());
    Table& table = GetTable();
    // The first handle is 0x01000004, far above the small system colour numbers that BrushColour
    // accepts in place of a brush handle.
    table.next += 4;
    HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(table.next);
    // Must come before the move below, which leaves `object` empty.
    object->handle = handle;
    table.objects[table.next] = std::move(object);
    return handle;
}

// The returned pointer shares ownership, so the object outlives the lock and even a later
// RemoveObject.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle)
{
    GdiLock lock(GdiMutex());
    Table& table = GetTable();
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

bool RemoveObject(HGDIOBJ handle)
{
    GdiLock lock(GdiMutex());
    Table& table = GetTable();
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.objects.end())
    {
        return false;
    }
    // A stock object stays in the table, yet the caller still gets true. For others only the
    // table's reference goes: a pen still selected into a DC lives until that DC lets go of it.
    if (!found->second->stock)
    {
        table.objects.erase(found);
    }
    return true;
}

DeviceContext* FindDC(HDC hdc)
{
    GdiLock lock(GdiMutex());
    Table& table = GetTable();
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(hdc));
    if (found == table.objects.end() || found->second->type != OBJ_DC)
    {
        return nullptr;
    }
    // The table keeps it alive until DeleteDC or ReleaseDC, which the GUI thread alone calls.
    return static_cast<DeviceContext*>(found->second.get());
}

std::shared_ptr<Bitmap> MakeBitmap(int width, int height, int bitsPerPixel, bool topDown, bool dibSection)
{
    // 16384 × 16384 pixels at most: far above any window, far below overflow.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
    {
        return nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPerPixel = bitsPerPixel;
    // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes.
    bitmap->stride = ((width * bitsPerPixel + 31) / 32) * 4;
    bitmap->topDown = topDown;
    bitmap->dibSection = dibSection;
    bitmap->storage.AssignZeroed(static_cast<size_t>(bitmap->stride) * static_cast<size_t>(height));
    bitmap->bits = bitmap->storage.data();
    return bitmap;
}

// `bits` stays null here, so Surface() returns null for a memory DC that has this bitmap selected,
// and its clip list is empty.
std::shared_ptr<Bitmap> StockBitmap()
{
    static std::shared_ptr<Bitmap>* stock = []
    {
        auto bitmap = std::make_shared<Bitmap>();
        bitmap->width = 1;
        bitmap->height = 1;
        bitmap->bitsPerPixel = 1;
        bitmap->stride = 2;
        bitmap->stock = true;
        AddObject(bitmap);
        return wm::Immortal(new std::shared_ptr<Bitmap>(bitmap));
    }();
    return *stock;
}

std::shared_ptr<Font> DefaultFont()
{
    return FindTyped<Font>(GetStockObject(DEFAULT_GUI_FONT), OBJ_FONT);
}

HDC CreateDC(std::shared_ptr<DeviceContext> dc)
{
    dc->attributes.pen = FindTyped<Pen>(GetStockObject(BLACK_PEN), OBJ_PEN);
    dc->attributes.brush = FindTyped<Brush>(GetStockObject(WHITE_BRUSH), OBJ_BRUSH);
    dc->attributes.font = FindTyped<Font>(GetStockObject(SYSTEM_FONT), OBJ_FONT);
    dc->attributes.bitmap = StockBitmap();
    return static_cast<HDC>(AddObject(std::move(dc)));
}

Bitmap* DeviceContext::Surface() const
{
    Bitmap* surface = memory ? attributes.bitmap.get() : windowSurface.get();
    return surface != nullptr && surface->HasPixels() ? surface : nullptr;
}

// The list is rebuilt only after ClipChanged(), so whoever changes the clip, the visible part, the
// offset or the selected bitmap must call that, or the old area is returned. The reference points
// at the member and changes with the next rebuild.
const std::vector<RECT>& DeviceContext::SurfaceClip()
{
    if (m_clipValid)
    {
        return m_surfaceClip;
    }
    m_clipValid = true;
    m_surfaceClip.clear();
    Bitmap* surface = Surface();
    if (surface == nullptr)
    {
        return m_surfaceClip;
    }
    std::vector<RECT> area =
        memory ? std::vector<RECT>{RECT{0, 0, surface->width, surface->height}} : visible;
    if (attributes.hasClip)
    {
        area = IntersectLists(area, attributes.clip);
    }
    // Visible part and clip are in device coordinates, so they are intersected before the shift.
    // With an offset of 100, a span of 0 to 20 becomes 100 to 120, and the last step trims it to
    // the buffer.
    OffsetList(area, surfaceOffset.x, surfaceOffset.y);
    m_surfaceClip = IntersectList(area, RECT{0, 0, surface->width, surface->height});
    return m_surfaceClip;
}

bool BrushColour(HBRUSH brush, COLORREF* colour)
{
    auto value = reinterpret_cast<uintptr_t>(brush);
    // System colours come as index + 1, since 0 would be a null handle: the value 6 asks for
    // colour index 5.
    if (value >= 1 && value <= COLOR_MENUBAR + 1)
    {
        *colour = GetSysColor(static_cast<int>(value) - 1);
        return true;
    }
    std::shared_ptr<Brush> object = FindTyped<Brush>(brush, OBJ_BRUSH);
    // Without a solid brush the result is false and `*colour` keeps its old value.
    if (object == nullptr || object->description.lbStyle != BS_SOLID)
    {
        return false;
    }
    *colour = object->description.lbColor;
    return true;
}

bool IsEmpty(const RECT& rect)
{
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// Rectangles that don't meet give an inverted result, such as left 20 and right 10 for spans 0 to
// 10 and 20 to 30, so test it with IsEmpty before use.
RECT Intersect(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

std::vector<RECT> IntersectList(const std::vector<RECT>& list, const RECT& rect)
{
    std::vector<RECT> result;
    for (const RECT& part : list)
    {
        RECT overlap = Intersect(part, rect);
        if (!IsEmpty(overlap))
        {
            result.push_back(overlap);
        }
    }
    return result;
}

std::vector<RECT> IntersectLists(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    std::vector<RECT> result;
    for (const RECT& part : b)
    {
        std::vector<RECT> pieces = IntersectList(a, part);
        result.insert(result.end(), pieces.begin(), pieces.end());
    }
    return result;
}

std::vector<RECT> SubtractRect(const std::vector<RECT>& list, const RECT& cut)
{
    std::vector<RECT> result;
    for (const RECT& from : list)
    {
        RECT overlap = Intersect(from, cut);
        if (IsEmpty(overlap))
        {
            result.push_back(from);
            continue;
        }
        // The strips above and below take the full width, those at the sides only the height of
        // the overlap, so the pieces never overlap. Cutting (2, 3, 6, 7) from (0, 0, 10, 10)
        // leaves (0, 0, 10, 3), (0, 7, 10, 10), (0, 3, 2, 7) and (6, 3, 10, 7).
        if (from.top < overlap.top)
        {
            result.push_back(RECT{from.left, from.top, from.right, overlap.top});
        }
        if (overlap.bottom < from.bottom)
        {
            result.push_back(RECT{from.left, overlap.bottom, from.right, from.bottom});
        }
        if (from.left < overlap.left)
        {
            result.push_back(RECT{from.left, overlap.top, overlap.left, overlap.bottom});
        }
        if (overlap.right < from.right)
        {
            result.push_back(RECT{overlap.right, overlap.top, from.right, overlap.bottom});
        }
    }
    return result;
}

RECT BoundsOf(const std::vector<RECT>& list)
{
    if (list.empty())
    {
        return RECT{0, 0, 0, 0};
    }
    RECT bounds = list.front();
    for (const RECT& rect : list)
    {
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    return bounds;
}

void OffsetList(std::vector<RECT>& list, int dx, int dy)
{
    for (RECT& rect : list)
    {
        rect = ClampedRect(int64_t{rect.left} + dx, int64_t{rect.top} + dy, int64_t{rect.right} + dx,
                           int64_t{rect.bottom} + dy);
    }
}

RECT ClampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    // Each edge is clamped on its own, so a rectangle wholly beyond the range collapses to an
    // empty one instead of wrapping round.
    auto clamp = [](int64_t v)
    { return static_cast<LONG>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX)); };
    return RECT{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

void Touch(DeviceContext& dc, const RECT& surfaceRect)
{
    if (dc.window == nullptr || IsEmpty(surfaceRect))
    {
        return;
    }
    // An empty `touched` is replaced, not merged: merging its initial zeros with a span of 50 to
    // 60 would give 0 to 60.
    if (IsEmpty(dc.touched))
    {
        dc.touched = surfaceRect;
        return;
    }
    dc.touched.left = std::min(dc.touched.left, surfaceRect.left);
    dc.touched.top = std::min(dc.touched.top, surfaceRect.top);
    dc.touched.right = std::max(dc.touched.right, surfaceRect.right);
    dc.touched.bottom = std::max(dc.touched.bottom, surfaceRect.bottom);
}

} // namespace detail
} // namespace wm
