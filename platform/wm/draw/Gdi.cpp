// GDI objects and device contexts: stock objects, creation, selection,
// deletion, saved states, viewport origins and clip regions.

#include "platform/WinBase.h"
#include "platform/WinGdi.h"
#include "platform/wm/Immortal.h"
#include "platform/wm/detail/GdiState.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace wm::detail;

namespace
{

// Builds a pen marked stock but gives it no handle; GetStockObject gets that from AddObject.
std::shared_ptr<GdiObject> MakeStockPen(UINT style, COLORREF colour)
{
    auto pen = std::make_shared<Pen>();
    pen->description = LOGPEN{style, POINT{0, 0}, colour};
    pen->stock = true;
    return pen;
}

std::shared_ptr<GdiObject> MakeStockBrush(UINT style, COLORREF colour)
{
    auto brush = std::make_shared<Brush>();
    brush->description = LOGBRUSH{style, colour, 0};
    brush->stock = true;
    return brush;
}

// By the Windows convention a positive height measures the character cell and a negative one the
// characters alone, so the two stock fonts, 16 and -11, are not sized on the same scale.
std::shared_ptr<GdiObject> MakeStockFont(const char* face, LONG height)
{
    auto font = std::make_shared<Font>();
    font->description.lfHeight = height;
    font->description.lfWeight = FW_NORMAL;
    font->description.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied, so the last byte of the face name is never
    // written here; a name that fills the field relies on that byte already being zero.
    std::strncpy(font->description.lfFaceName, face, LF_FACESIZE - 1);
    font->stock = true;
    return font;
}

/** The handle of the object now selected, for SelectObject's answer. */
template <typename T> HGDIOBJ Swap(std::shared_ptr<T>& slot, std::shared_ptr<GdiObject> object)
{
    // The handle is read before the slot is overwritten, because the assignment may drop the last
    // reference to an object whose handle was already deleted. The cast is unchecked, so the
    // caller must have matched the object's type to the slot first.
    HGDIOBJ previous = slot != nullptr ? slot->handle : nullptr;
    slot = std::static_pointer_cast<T>(std::move(object));
    return previous;
}

} // namespace

HGDIOBJ GetStockObject(int index)
{
    // The table is built once, on the first call, and each later call returns the same handles.
    // The braces zero the array, so an index within range that is not filled below answers null.
    static HGDIOBJ* stock = []
    {
        auto* handles = new HGDIOBJ[DEFAULT_GUI_FONT + 1]{};
        handles[WHITE_BRUSH] = AddObject(MakeStockBrush(BS_SOLID, RGB(255, 255, 255)));
        handles[LTGRAY_BRUSH] = AddObject(MakeStockBrush(BS_SOLID, RGB(192, 192, 192)));
        handles[GRAY_BRUSH] = AddObject(MakeStockBrush(BS_SOLID, RGB(128, 128, 128)));
        handles[DKGRAY_BRUSH] = AddObject(MakeStockBrush(BS_SOLID, RGB(64, 64, 64)));
        handles[BLACK_BRUSH] = AddObject(MakeStockBrush(BS_SOLID, RGB(0, 0, 0)));
        handles[NULL_BRUSH] = AddObject(MakeStockBrush(BS_NULL, 0));
        handles[WHITE_PEN] = AddObject(MakeStockPen(PS_SOLID, RGB(255, 255, 255)));
        handles[BLACK_PEN] = AddObject(MakeStockPen(PS_SOLID, RGB(0, 0, 0)));
        handles[NULL_PEN] = AddObject(MakeStockPen(PS_NULL, 0));
        handles[SYSTEM_FONT] = AddObject(MakeStockFont("System", 16));
        // The dialog font of Windows: 8 points at 96 dots per inch.
        handles[DEFAULT_GUI_FONT] = AddObject(MakeStockFont("MS Shell Dlg", -11));
        return wm::Immortal(handles);
    }();
    if (index < 0 || index > DEFAULT_GUI_FONT)
    {
        return nullptr;
    }
    return stock[index];
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiLock lock(GdiMutex());
    std::shared_ptr<GdiObject> found = FindObject(object);
    // Device contexts are refused because they need the extra steps in DeleteDC, which unmarks the
    // selected bitmap or hands a window DC to ReleaseDC.
    if (found == nullptr || found->type == OBJ_DC)
    {
        return FALSE;
    }
    // A DC that still has the object selected keeps it alive; the handle dies now.
    return RemoveObject(object) ? TRUE : FALSE;
}

// Puts the object in the slot that matches its type and answers with the handle that was there, so
// a caller can select the old object back later. Regions are the exception: their answer is a
// region type cast to a handle, not something to select again.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    std::shared_ptr<GdiObject> found = FindObject(object);
    if (dc == nullptr || found == nullptr)
    {
        return nullptr;
    }
    DCAttributes& attributes = dc->attributes;
    switch (found->type)
    {
    case OBJ_PEN:
        return Swap(attributes.pen, found);
    case OBJ_BRUSH:
        return Swap(attributes.brush, found);
    case OBJ_FONT:
        return Swap(attributes.font, found);
    case OBJ_BITMAP:
    {
        // Only a memory DC takes a bitmap, and a bitmap sits in one DC at a time.
        if (!dc->memory)
        {
            return nullptr;
        }
        auto bitmap = std::static_pointer_cast<Bitmap>(found);
        // A stock bitmap is exempt from the one-DC rule and never gets selectedIn set, so many
        // memory DCs can hold it at once. Selecting a bitmap again into the DC that already has it
        // is allowed.
        if (!bitmap->stock && bitmap->selectedIn != nullptr && bitmap->selectedIn != hdc)
        {
            return nullptr;
        }
        // The outgoing bitmap is unmarked before the new one is marked. When both are the same
        // bitmap, the reverse order would leave it selected but unmarked, and another DC could
        // then take it. Both steps must come before Swap, which replaces attributes.bitmap.
        attributes.bitmap->selectedIn = nullptr;
        if (!bitmap->stock)
        {
            bitmap->selectedIn = hdc;
        }
        // DeviceArea measures a memory DC by its surface, so a new bitmap can change the drawable
        // area even though the clip region itself stays as it was.
        dc->ClipChanged();
        return Swap(attributes.bitmap, found);
    }
    case OBJ_REGION:
    {
        // Selecting a region sets the clip region and answers with its type.
        auto region = std::static_pointer_cast<Region>(found);
        // The rectangles are copied, so deleting the region afterwards does not change the clip.
        // The type returned describes the region alone, whereas SelectClipRgn describes what is
        // left after intersecting it with the device area.
        attributes.hasClip = true;
        attributes.clip = region->rects;
        dc->ClipChanged();
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(
            attributes.clip.empty() ? NULLREGION
                                    : (attributes.clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION)));
    }
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return nullptr;
    }
    // The slots are read without a null test, so this relies on a DC always having a pen, brush,
    // font and bitmap selected.
    switch (type)
    {
    case OBJ_PEN:
        return dc->attributes.pen->handle;
    case OBJ_BRUSH:
        return dc->attributes.brush->handle;
    case OBJ_FONT:
        return dc->attributes.font->handle;
    case OBJ_BITMAP:
        return dc->attributes.bitmap->handle;
    default:
        return nullptr;
    }
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    GdiLock lock(GdiMutex());
    std::shared_ptr<GdiObject> found = FindObject(object);
    if (found == nullptr)
    {
        return 0;
    }
    // A null buffer asks for the size needed. A buffer even one byte too small gets 0 and is left
    // untouched, since nothing is copied in part.
    auto copy = [&](const void* data, int needed)
    {
        if (buffer == nullptr)
        {
            return needed;
        }
        if (size < needed)
        {
            return 0;
        }
        std::memcpy(buffer, data, static_cast<size_t>(needed));
        return needed;
    };
    switch (found->type)
    {
    case OBJ_PEN:
        return copy(&static_cast<Pen*>(found.get())->description, sizeof(LOGPEN));
    case OBJ_BRUSH:
        return copy(&static_cast<Brush*>(found.get())->description, sizeof(LOGBRUSH));
    case OBJ_FONT:
        return copy(&static_cast<Font*>(found.get())->description, sizeof(LOGFONTA));
    case OBJ_BITMAP:
    {
        const auto* bitmap = static_cast<Bitmap*>(found.get());
        BITMAP description{};
        description.bmWidth = bitmap->width;
        description.bmHeight = bitmap->height;
        description.bmWidthBytes = bitmap->stride;
        description.bmPlanes = 1;
        description.bmBitsPixel = static_cast<WORD>(bitmap->bitsPerPixel);
        // Only a DIB section shows its pixel memory, as on Windows.
        description.bmBits = bitmap->dibSection ? bitmap->bits : nullptr;
        return copy(&description, sizeof(BITMAP));
    }
    default:
        return 0;
    }
}

HPEN CreatePenIndirect(const LOGPEN* description)
{
    // The style is unsigned, so this one comparison accepts exactly the range from PS_SOLID (0) to
    // PS_NULL (5).
    if (description == nullptr || description->lopnStyle > PS_NULL)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto pen = std::make_shared<Pen>();
    pen->description = *description;
    // The stored copy is normalised, so GetObjectA may report other values than the caller passed:
    // a width of -3 becomes 0, the unused y is cleared, and a colour of 0x02FF8000 becomes
    // 0x00FF8000.
    pen->description.lopnWidth.x = std::max<LONG>(pen->description.lopnWidth.x, 0);
    pen->description.lopnWidth.y = 0;
    pen->description.lopnColor &= 0x00FFFFFF;
    return static_cast<HPEN>(AddObject(std::move(pen)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* description)
{
    if (description == nullptr || (description->lbStyle != BS_SOLID && description->lbStyle != BS_NULL))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto brush = std::make_shared<Brush>();
    brush->description = *description;
    brush->description.lbColor &= 0x00FFFFFF;
    return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto region = std::make_shared<Region>();
    // Corners may come in either order: (10, 20, 5, 8) becomes the rectangle 5, 8, 10, 20.
    RECT rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    // An empty rectangle still gives a valid region handle, but with no entries in the list.
    // RegionType relies on this, since it tells NULLREGION by an empty list and not by looking at
    // the rectangles.
    if (!IsEmpty(rect))
    {
        region->rects.push_back(rect);
    }
    return static_cast<HRGN>(AddObject(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (rect == nullptr)
    {
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    GdiLock lock(GdiMutex());
    if (hdc != nullptr && FindDC(hdc) == nullptr)
    {
        return nullptr;
    }
    // The DC is only checked, not consulted for a format: the bitmap has 32 bits per pixel
    // whichever DC is passed, and a null DC is accepted too.
    std::shared_ptr<Bitmap> bitmap = MakeBitmap(width, height, 32, true, false);
    if (bitmap == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    // The caller's pointer is cleared before any check, so every failure below leaves it null and
    // not stale.
    if (bits != nullptr)
    {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // INT32_MIN is refused because the height is negated below for top-down bitmaps, and that
    // value has no positive counterpart in 32 bits.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB ||
        header.biHeight == INT32_MIN)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The sign of the height gives the row order and its magnitude the number of rows: -200 means
    // 200 rows stored from the top down, 200 the same number from the bottom up.
    bool topDown = header.biHeight < 0;
    std::shared_ptr<Bitmap> bitmap = MakeBitmap(header.biWidth, topDown ? -header.biHeight : header.biHeight,
                                                header.biBitCount, topDown, true);
    if (bitmap == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The pixel address must be taken before the bitmap is moved into AddObject, which leaves this
    // pointer empty.
    if (bits != nullptr)
    {
        *bits = bitmap->bits;
    }
    return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

HDC CreateCompatibleDC(HDC hdc)
{
    GdiLock lock(GdiMutex());
    if (hdc != nullptr && FindDC(hdc) == nullptr)
    {
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>();
    // This flag is what lets SelectObject accept bitmaps for the DC and makes DeviceArea use the
    // surface's size instead of the visible list.
    dc->memory = true;
    return CreateDC(std::move(dc));
}

BOOL DeleteDC(HDC hdc)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return FALSE;
    }
    // A window DC is given back with ReleaseDC or EndPaint, which present what was drawn.
    if (dc->window != nullptr)
    {
        return ReleaseDC(dc->window, hdc) != 0 ? TRUE : FALSE;
    }
    // The bitmap can outlive the DC, so its mark is cleared to let another DC select it. This has
    // to happen before RemoveObject, after which the raw dc pointer may no longer be valid.
    dc->attributes.bitmap->selectedIn = nullptr;
    return RemoveObject(hdc) ? TRUE : FALSE;
}

int SaveDC(HDC hdc)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return 0;
    }
    // The whole attribute set is copied, and its shared pointers keep the selected objects alive
    // while saved, even if their handles are deleted. The level returned counts from 1, so the
    // first save answers 1.
    dc->saved.push_back(dc->attributes);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedLevel)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return FALSE;
    }
    int count = static_cast<int>(dc->saved.size());
    // A negative level counts back from the newest save. With three saved states, -1 gives 3 + 1 -
    // 1 = 3, the latest, and -3 gives 1, the oldest; -4 gives 0 and is refused.
    int level = savedLevel < 0 ? count + 1 + savedLevel : savedLevel;
    if (savedLevel == 0 || level < 1 || level > count)
    {
        return FALSE;
    }
    // This is a copy because the resize below destroys the saved entry. Level 1 sits at index 0.
    DCAttributes restored = dc->saved[static_cast<size_t>(level - 1)];
    // A bitmap selected elsewhere since the save cannot come back.
    if (restored.bitmap->selectedIn != nullptr && restored.bitmap->selectedIn != hdc)
    {
        restored.bitmap = dc->attributes.bitmap;
    }
    // As in SelectObject, the current bitmap is unmarked first and the restored one marked after,
    // so the mark survives when both are the same bitmap.
    dc->attributes.bitmap->selectedIn = nullptr;
    if (!restored.bitmap->stock)
    {
        restored.bitmap->selectedIn = hdc;
    }
    dc->attributes = std::move(restored);
    // The restored state and all newer ones are dropped: going back to level 2 of 3 leaves one
    // saved state, and level 3 can no longer be restored.
    dc->saved.resize(static_cast<size_t>(level - 1));
    dc->ClipChanged();
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return FALSE;
    }
    if (previous != nullptr)
    {
        *previous = dc->attributes.origin;
    }
    // ClipChanged is not called because the clip region is held in device coordinates, which
    // moving the origin does not affect.
    dc->attributes.origin = POINT{x, y};
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return FALSE;
    }
    if (previous != nullptr)
    {
        *previous = dc->attributes.origin;
    }
    // The sums are made in 64 bits, so adding 1 to an origin of 2147483647 does not overflow
    // before ClampedRect brings it back to a RECT. Only the left and top corner is used; the two
    // zeros are fillers.
    RECT moved =
        ClampedRect(int64_t{dc->attributes.origin.x} + dx, int64_t{dc->attributes.origin.y} + dy, 0, 0);
    dc->attributes.origin = POINT{moved.left, moved.top};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || origin == nullptr)
    {
        return FALSE;
    }
    *origin = dc->attributes.origin;
    return TRUE;
}

namespace
{

int RegionType(const std::vector<RECT>& rects)
{
    return rects.empty() ? NULLREGION : (rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

/** What a DC may draw, device coordinates, before its clip region. */
std::vector<RECT> DeviceArea(DeviceContext& dc)
{
    Bitmap* surface = dc.Surface();
    if (dc.memory)
    {
        // A memory DC without a surface has nothing to draw on, so its area is an empty list and
        // the clip functions report NULLREGION for it.
        return surface != nullptr ? std::vector<RECT>{RECT{0, 0, surface->width, surface->height}}
                                  : std::vector<RECT>{};
    }
    return dc.visible;
}

} // namespace

int SelectClipRgn(HDC hdc, HRGN region)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return RGN_ERROR;
    }
    // A null region removes the clip altogether, which differs from selecting an empty region,
    // where hasClip stays true and nothing can be drawn.
    if (region == nullptr)
    {
        dc->attributes.hasClip = false;
        dc->attributes.clip.clear();
        dc->ClipChanged();
        return SIMPLEREGION;
    }
    std::shared_ptr<Region> found = FindTyped<Region>(region, OBJ_REGION);
    if (found == nullptr)
    {
        return RGN_ERROR;
    }
    dc->attributes.hasClip = true;
    // The new region replaces the old clip and is taken as device coordinates, without adding the
    // viewport origin. It is stored whole; only the returned type takes the device area into
    // account.
    dc->attributes.clip = found->rects;
    dc->ClipChanged();
    return RegionType(IntersectLists(DeviceArea(*dc), dc->attributes.clip));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return RGN_ERROR;
    }
    const POINT origin = dc->attributes.origin;
    // The rectangle arrives in logical coordinates and is shifted by the origin: with an origin of
    // (10, 5), the rectangle 0, 0, 20, 20 becomes 10, 5, 30, 25.
    RECT device = ClampedRect(int64_t{left} + origin.x, int64_t{top} + origin.y, int64_t{right} + origin.x,
                              int64_t{bottom} + origin.y);
    if (!dc->attributes.hasClip)
    {
        // Without a clip region the whole device is the starting point.
        dc->attributes.hasClip = true;
        dc->attributes.clip = DeviceArea(*dc);
        // A window DC with no surface starts from the requested rectangle itself, so the
        // intersection below keeps that rectangle whatever the visible list holds.
        if (dc->Surface() == nullptr && !dc->memory)
        {
            dc->attributes.clip = {device};
        }
    }
    dc->attributes.clip = IntersectList(dc->attributes.clip, device);
    dc->ClipChanged();
    return RegionType(IntersectLists(DeviceArea(*dc), dc->attributes.clip));
}

int GetClipBox(HDC hdc, LPRECT rect)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || rect == nullptr)
    {
        return RGN_ERROR;
    }
    std::vector<RECT> area = DeviceArea(*dc);
    if (dc->attributes.hasClip)
    {
        area = IntersectLists(area, dc->attributes.clip);
    }
    RECT box = BoundsOf(area);
    // The box is turned back into logical coordinates, the reverse of the shift in
    // IntersectClipRect: with an origin of (10, 5), device 10, 5, 30, 25 is reported as 0, 0, 20,
    // 20.
    OffsetRect(&box, -dc->attributes.origin.x, -dc->attributes.origin.y);
    *rect = box;
    // The type describes the area and not the box, so two separate rectangles answer COMPLEXREGION
    // although a single bounding rectangle was written.
    return RegionType(area);
}

COLORREF SetTextColor(HDC hdc, COLORREF colour)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return CLR_INVALID;
    }
    // Clearing the high byte means that a colour stored here can never equal CLR_INVALID, so a
    // later call's answer is not mistaken for a failure.
    return std::exchange(dc->attributes.textColour, colour & 0x00FFFFFF);
}

COLORREF SetBkColor(HDC hdc, COLORREF colour)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return CLR_INVALID;
    }
    return std::exchange(dc->attributes.backgroundColour, colour & 0x00FFFFFF);
}

int SetBkMode(HDC hdc, int mode)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    // A refused mode leaves the DC unchanged, and the 0 returned is distinct from both TRANSPARENT
    // (1) and OPAQUE (2).
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
    {
        return 0;
    }
    return std::exchange(dc->attributes.backgroundMode, mode);
}

int SetStretchBltMode(HDC hdc, int mode)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    // The accepted modes run without gaps from BLACKONWHITE (1) to HALFTONE (4), so a range check
    // is enough and 0 stays free to signal failure.
    if (dc == nullptr || mode < BLACKONWHITE || mode > HALFTONE)
    {
        return 0;
    }
    return std::exchange(dc->attributes.stretchMode, mode);
}
