#pragma once

// The software GDI's objects and their handle table. One mutex guards the
// table and every drawing call; objects are shared, so a device context keeps
// what is selected into it alive even after the handle was deleted.

#include "platform/WinGdi.h"
#include "platform/WinUser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace wm
{
namespace detail
{

/** Wide enough for products of two 64-bit coordinates: mappings of huge rectangles never overflow. */
__extension__ typedef __int128 Wide;

struct GdiObject
{
    explicit GdiObject(DWORD type) : type(type) {}
    virtual ~GdiObject() = default;
    DWORD type;
    bool stock = false;
    HGDIOBJ handle = nullptr;
};

struct Pen : GdiObject
{
    Pen() : GdiObject(OBJ_PEN) {}
    LOGPEN description{};
};

struct Brush : GdiObject
{
    Brush() : GdiObject(OBJ_BRUSH) {}
    LOGBRUSH description{};
};

struct Region : GdiObject
{
    Region() : GdiObject(OBJ_REGION) {}
    /** Disjoint rectangles, device coordinates. */
    std::vector<RECT> rects;
};

struct Font : GdiObject
{
    Font() : GdiObject(OBJ_FONT) {}
    LOGFONTA description{};
};

/**
 * Zeroed pixel memory that copies deeply. Taken with calloc: a large block
 * comes zeroed from the system, and its pages cost nothing until they are
 * drawn on, where clearing a vector touched every page first.
 */
class PixelStorage
{
public:
    PixelStorage() = default;
    PixelStorage(const PixelStorage& other) { CopyFrom(other); }
    PixelStorage& operator=(const PixelStorage& other)
    {
        if (this != &other)
        {
            CopyFrom(other);
        }
        return *this;
    }
    PixelStorage(PixelStorage&&) = default;
    PixelStorage& operator=(PixelStorage&&) = default;

    /** `size` zero bytes in place of what was held; throws std::bad_alloc as a vector would. */
    void AssignZeroed(size_t size)
    {
        m_data.reset(static_cast<uint8_t*>(std::calloc(size > 0 ? size : 1, 1)));
        m_size = m_data != nullptr ? size : 0;
        if (m_data == nullptr)
        {
            throw std::bad_alloc();
        }
    }
    uint8_t* data() const { return m_data.get(); }
    size_t size() const { return m_size; }

private:
    struct FreeMemory
    {
        void operator()(uint8_t* memory) const { std::free(memory); }
    };
    void CopyFrom(const PixelStorage& other)
    {
        if (other.m_data == nullptr)
        {
            m_data.reset();
            m_size = 0;
            return;
        }
        m_data.reset(static_cast<uint8_t*>(std::malloc(other.m_size > 0 ? other.m_size : 1)));
        if (m_data == nullptr)
        {
            m_size = 0;
            throw std::bad_alloc();
        }
        std::memcpy(m_data.get(), other.m_data.get(), other.m_size);
        m_size = other.m_size;
    }

    std::unique_ptr<uint8_t, FreeMemory> m_data;
    size_t m_size = 0;
};

/** Pixel memory of 16 (5-5-5), 24 or 32 bits per pixel; a 1-bit bitmap without memory stands for the stock
 * one. */
struct Bitmap : GdiObject
{
    Bitmap() : GdiObject(OBJ_BITMAP) {}
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    /** Bytes per row, padded to 4. */
    int stride = 0;
    bool topDown = false;
    bool dibSection = false;
    PixelStorage storage;
    uint8_t* bits = nullptr;
    /** The memory DC the bitmap is selected into: one at a time, as on Windows. */
    HDC selectedIn = nullptr;

    bool HasPixels() const { return bits != nullptr; }
    uint8_t* Row(int y) const { return bits + static_cast<size_t>(topDown ? y : height - 1 - y) * stride; }
    /** The pixel as 0xAARRGGBB; 16- and 24-bit pixels read with alpha 0. */
    uint32_t Read(int x, int y) const
    {
        const uint8_t* row = Row(y);
        switch (bitsPerPixel)
        {
        case 32:
            return reinterpret_cast<const uint32_t*>(row)[x];
        case 24:
            return static_cast<uint32_t>(row[x * 3]) | (static_cast<uint32_t>(row[x * 3 + 1]) << 8) |
                   (static_cast<uint32_t>(row[x * 3 + 2]) << 16);
        case 16:
        {
            uint32_t v = reinterpret_cast<const uint16_t*>(row)[x];
            return (((v >> 10) & 31) << 19) | (((v >> 5) & 31) << 11) | ((v & 31) << 3);
        }
        default:
            return 0;
        }
    }
    /** Writes 0xAARRGGBB; 16- and 24-bit pixels keep only the colour. */
    void Write(int x, int y, uint32_t pixel)
    {
        uint8_t* row = Row(y);
        switch (bitsPerPixel)
        {
        case 32:
            reinterpret_cast<uint32_t*>(row)[x] = pixel;
            break;
        case 24:
            row[x * 3] = static_cast<uint8_t>(pixel);
            row[x * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(pixel >> 16);
            break;
        case 16:
            reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(
                (((pixel >> 19) & 31) << 10) | (((pixel >> 11) & 31) << 5) | ((pixel >> 3) & 31));
            break;
        default:
            break;
        }
    }
};

/** The object type of cursors, which are GDI objects here (released with DeleteObject). */
constexpr DWORD kCursorType = 0x100;

struct Cursor : GdiObject
{
    Cursor() : GdiObject(kCursorType) {}
    /** The IDC_ number of a system cursor, 0 for one loaded from a file. */
    int systemId = 0;
    POINT hotSpot{};
    /** The cursor's picture (32 bits, premultiplied alpha), empty for system cursors. */
    std::shared_ptr<Bitmap> image;
};

/** The selectable state of a DC, saved and restored as a whole by SaveDC and RestoreDC. */
struct DCAttributes
{
    POINT origin{0, 0};
    bool hasClip = false;
    /** The application's clip region, device coordinates. */
    std::vector<RECT> clip;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backgroundColour = RGB(255, 255, 255);
    int backgroundMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    POINT position{0, 0};
    /** Where the pen's dash pattern continues. */
    int64_t stylePhase = 0;
};

struct DeviceContext : GdiObject
{
    DeviceContext() : GdiObject(OBJ_DC) {}
    bool memory = false;
    /** The window of a window DC; null for memory and screen DCs. */
    HWND window = nullptr;
    /** The root window whose buffer a window DC draws into. */
    HWND root = nullptr;
    /** A window DC draws into its root's buffer. */
    std::shared_ptr<Bitmap> windowSurface;
    /** Surface position of device point (0, 0). */
    POINT surfaceOffset{0, 0};
    /** What the window manager lets a window DC draw, device coordinates. */
    std::vector<RECT> visible;
    /** The part of the root that was drawn, for presenting: root client coordinates. */
    RECT touched{};
    DCAttributes attributes;
    std::vector<DCAttributes> saved;

    /** The surface drawing lands on, or null (the stock bitmap, a screen DC). */
    Bitmap* Surface() const;
    /** The drawable area in surface coordinates: visible part, clip region and surface bounds. */
    const std::vector<RECT>& SurfaceClip();
    void ClipChanged() { m_clipValid = false; }

private:
    std::vector<RECT> m_surfaceClip;
    bool m_clipValid = false;
};

using GdiLock = std::lock_guard<std::recursive_mutex>;

/** The mutex of every GDI call. */
std::recursive_mutex& GdiMutex();
/** Adds an object to the handle table and returns its new handle (never reused). */
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
/** The live object of a handle, null for none or a deleted one. */
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
/** Removes a handle (stock handles stay); false when it names nothing. */
bool RemoveObject(HGDIOBJ handle);
DeviceContext* FindDC(HDC hdc);
template <typename T> std::shared_ptr<T> FindTyped(HGDIOBJ handle, DWORD type)
{
    std::shared_ptr<GdiObject> object = FindObject(handle);
    return object != nullptr && object->type == type ? std::static_pointer_cast<T>(object) : nullptr;
}
std::shared_ptr<Bitmap> StockBitmap();
std::shared_ptr<Font> DefaultFont();
/** A new device context of the given kind with the default selection. */
HDC CreateDC(std::shared_ptr<DeviceContext> dc);
/** A 32-bit bitmap object with zeroed pixels, or null when the size is unreasonable. */
std::shared_ptr<Bitmap> MakeBitmap(int width, int height, int bitsPerPixel, bool topDown, bool dibSection);
/** Converts a COLORREF to a pixel with alpha 0. */
inline uint32_t PixelOf(COLORREF colour)
{
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}
inline COLORREF ColourOf(uint32_t pixel)
{
    return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
}
/** The colour a brush paints with, false for a null brush; accepts (COLOR_x + 1) values. */
bool BrushColour(HBRUSH brush, COLORREF* colour);

// Rectangle lists.
bool IsEmpty(const RECT& rect);
RECT Intersect(const RECT& a, const RECT& b);
std::vector<RECT> IntersectList(const std::vector<RECT>& list, const RECT& rect);
std::vector<RECT> IntersectLists(const std::vector<RECT>& a, const std::vector<RECT>& b);
std::vector<RECT> SubtractRect(const std::vector<RECT>& list, const RECT& cut);
RECT BoundsOf(const std::vector<RECT>& list);
void OffsetList(std::vector<RECT>& list, int dx, int dy);
/** A rectangle from 64-bit edges, clamped into the 32-bit range. */
RECT ClampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom);
/** Fills a surface rectangle (surface coordinates) inside the DC's clip with one pixel value. */
void FillSurface(DeviceContext& dc, const RECT& target, uint32_t pixel);
/** The surface point of a logical point. */
inline void ToSurface(const DeviceContext& dc, int64_t* x, int64_t* y)
{
    *x += int64_t{dc.attributes.origin.x} + dc.surfaceOffset.x;
    *y += int64_t{dc.attributes.origin.y} + dc.surfaceOffset.y;
}
inline bool InClip(const std::vector<RECT>& clip, int64_t x, int64_t y)
{
    for (const RECT& rect : clip)
    {
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
        {
            return true;
        }
    }
    return false;
}
/** Marks a surface area (surface coordinates) as drawn, for presenting. */
void Touch(DeviceContext& dc, const RECT& surfaceRect);

} // namespace detail
} // namespace wm
