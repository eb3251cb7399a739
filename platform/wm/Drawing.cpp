// GDI primitives: rectangle fills, single pixels and pen lines. Every
// primitive writes alpha 0 into 32-bit pixels, as Windows does.

#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/GdiState.h"

#include <algorithm>

using namespace wm::detail;

namespace wm
{
namespace detail
{

// Fills target, given in surface coordinates, with an already converted pixel value. It intersects
// target with each clip rectangle in turn and writes just those parts, so a target larger than the
// surface or fully clipped needs no special treatment by the caller.
void FillSurface(DeviceContext& dc, const RECT& target, uint32_t pixel)
{
    Bitmap* surface = dc.Surface();
    if (surface == nullptr)
    {
        return;
    }
    for (const RECT& clip : dc.SurfaceClip())
    {
        RECT part = Intersect(clip, target);
        if (IsEmpty(part))
        {
            continue;
        }
        Touch(dc, part);
        for (LONG y = part.top; y < part.bottom; ++y)
        {
            if (surface->bitsPerPixel == 32)
            {
                // At 32 bits a row is an array of whole pixels and can be filled in one go. Other
                // depths go through Write pixel by pixel.
                std::fill_n(reinterpret_cast<uint32_t*>(surface->Row(y)) + part.left, part.right - part.left,
                            pixel);
                continue;
            }
            for (LONG x = part.left; x < part.right; ++x)
            {
                surface->Write(x, y, pixel);
            }
        }
    }
}

} // namespace detail
} // namespace wm

namespace
{

/** Dash patterns of cosmetic pens in pixels, alternating on and off. */
struct Pattern
{
    // The first count entries are used and must add up to period, as in 9 + 6 + 3 + 6 = 24. Even
    // indexes are drawn, odd ones are gaps.
    int lengths[6];
    int count;
    int period;
};

// Returns null for solid and other styles, which the caller takes as an unbroken line. The tables
// are static, so the pointer stays valid.
const Pattern* PatternOf(UINT style)
{
    static const Pattern dash{{18, 6}, 2, 24};
    static const Pattern dot{{3, 3}, 2, 6};
    static const Pattern dashDot{{9, 6, 3, 6}, 4, 24};
    static const Pattern dashDotDot{{9, 3, 3, 3, 3, 3}, 6, 24};
    switch (style)
    {
    case PS_DASH:
        return &dash;
    case PS_DOT:
        return &dot;
    case PS_DASHDOT:
        return &dashDot;
    case PS_DASHDOTDOT:
        return &dashDotDot;
    default:
        return nullptr;
    }
}

// Reduces the position to one period and walks through the runs. For dash-dot, position 40 becomes
// 16; taking off 9 and 6 leaves 1, which falls in the third run of 3, so the pixel is drawn. The
// position must not be negative.
bool PatternOn(const Pattern& pattern, int64_t position)
{
    int64_t at = position % pattern.period;
    for (int k = 0; k < pattern.count; ++k)
    {
        if (at < pattern.lengths[k])
        {
            return k % 2 == 0;
        }
        at -= pattern.lengths[k];
    }
    return false;
}

/** A filled disc of the pen's width around a surface point (round caps and joins). */
void Stamp(DeviceContext& dc, Bitmap& surface, const std::vector<RECT>& clip, int64_t x, int64_t y, int width,
           uint32_t pixel)
{
    // The offsets from low to high span exactly width pixels. Width 3 gives -1 to 1; width 4 gives
    // -1 to 2, since the division rounds toward zero, and the extra pixel lies to the right and
    // below.
    const int low = -(width - 1) / 2;
    const int high = width / 2;
    // Is 1 for even widths, whose centre falls between two pixels. Distances are doubled to stay
    // in integers: width 4 yields -3, -1, 1 and 3, so its corners (9 + 9 > 16) are left out.
    const int centre = (width + 1) % 2;
    for (int oy = low; oy <= high; ++oy)
    {
        for (int ox = low; ox <= high; ++ox)
        {
            int64_t ex = 2 * ox - centre;
            int64_t ey = 2 * oy - centre;
            // The disc can reach beyond the clip even when its centre is inside, and the other way
            // round, so each pixel is tested.
            if (ex * ex + ey * ey > int64_t{width} * width || !InClip(clip, x + ox, y + oy))
            {
                continue;
            }
            surface.Write(static_cast<int>(x + ox), static_cast<int>(y + oy), pixel);
            Touch(dc, RECT{static_cast<LONG>(x + ox), static_cast<LONG>(y + oy),
                           static_cast<LONG>(x + ox + 1), static_cast<LONG>(y + oy + 1)});
        }
    }
}

/**
 * Draws the pen line between two surface points, leaving out the end pixel
 * (wide pens draw round caps at both ends). Pixel i of n steps lies on the
 * major axis at i and on the minor axis at the nearest whole step, ties
 * toward the start: (2 i a + b - 1) / (2 b). Because that is a closed form,
 * the loop runs only over the steps inside the clip box, whatever the
 * coordinates. Returns the step count, by which the dash pattern moves on.
 */
int64_t DrawSegment(DeviceContext& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t phase)
{
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const int64_t steps = std::max(adx, ady);
    const LOGPEN& pen = dc.attributes.pen->description;
    Bitmap* surface = dc.Surface();
    // A null pen or a missing surface draws nothing but still returns the step count, so the dash
    // phase advances as if the line had been drawn.
    if (steps == 0 || pen.lopnStyle == PS_NULL || surface == nullptr)
    {
        return steps;
    }
    const std::vector<RECT>& clip = dc.SurfaceClip();
    if (clip.empty())
    {
        return steps;
    }
    const int width = pen.lopnWidth.x;
    // Widths 0 and 1 both take the one-pixel path.
    const bool wide = width > 1;
    // Wide pens ignore the dash style, as on Windows.
    const Pattern* pattern = wide ? nullptr : PatternOf(pen.lopnStyle);
    const uint32_t penPixel = PixelOf(pen.lopnColor);
    const uint32_t gapPixel = PixelOf(dc.attributes.backgroundColour);
    const bool opaqueGaps = dc.attributes.backgroundMode == OPAQUE;

    // At exactly 45 degrees x counts as the major axis. From here on the code works in major and
    // minor coordinates, and they are swapped back just before writing.
    const bool xMajor = adx >= ady;
    const int64_t major0 = xMajor ? x0 : y0;
    const int64_t minor0 = xMajor ? y0 : x0;
    const int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t a = xMajor ? ady : adx;
    const int64_t b = steps;
    // With a = 30 and b = 40, step 2 gives (120 + 39) / 80 = 1, so the tie at 1.5 goes toward the
    // start, and step 3 gives 219 / 80 = 2. The products use Wide because two spans of nearly 32
    // bits each, doubled, do not fit into 64 bits.
    auto minorAt = [&](int64_t i)
    { return minor0 + minorSign * static_cast<int64_t>((Wide(2) * i * a + b - 1) / (Wide(2) * b)); };

    // The centre of a wide pen may lie outside the box while its disc still reaches in, so the box
    // is widened by the pen's width.
    const int64_t margin = wide ? width : 0;
    const RECT box = BoundsOf(clip);
    const int64_t majorLow = (xMajor ? box.left : box.top) - margin;
    const int64_t majorHigh = (xMajor ? box.right : box.bottom) - 1 + margin;
    const int64_t minorLow = (xMajor ? box.top : box.left) - margin;
    const int64_t minorHigh = (xMajor ? box.bottom : box.right) - 1 + margin;

    int64_t first = 0;
    // A thin line stops one step short, which leaves the end pixel to the next segment. A wide one
    // includes the end for its round cap.
    int64_t last = wide ? steps : steps - 1;
    if (majorSign > 0)
    {
        // Turns the box limits into step numbers. A line starting at x = -5 with the box at 0
        // begins at step 5.
        first = std::max(first, majorLow - major0);
        last = std::min(last, majorHigh - major0);
    }
    else
    {
        // Here the coordinate is major0 - i, so the upper limit bounds the first step and the
        // lower limit the last.
        first = std::max(first, major0 - majorHigh);
        last = std::min(last, major0 - majorLow);
    }
    if (first > last)
    {
        return steps;
    }
    // The minor coordinate moves monotonically: find where it enters and leaves the box.
    auto inside = [&](int64_t i)
    {
        int64_t m = minorAt(i);
        return m >= minorLow && m <= minorHigh;
    };
    auto before = [&](int64_t i) { return minorSign > 0 ? minorAt(i) < minorLow : minorAt(i) > minorHigh; };
    int64_t low = first;
    int64_t high = last + 1;
    // Binary search for the first step that has reached the box on the minor axis. The result is
    // last + 1 if no step does, which leaves the drawing loop empty.
    while (low < high)
    {
        int64_t mid = low + (high - low) / 2;
        if (before(mid))
        {
            low = mid + 1;
        }
        else
        {
            high = mid;
        }
    }
    first = low;
    low = first;
    high = last + 1;
    // Second search, for the first step beyond the box. It needs the new first, since steps before
    // it are outside as well and would break the ordering the search depends on.
    while (low < high)
    {
        int64_t mid = low + (high - low) / 2;
        if (inside(mid))
        {
            low = mid + 1;
        }
        else
        {
            high = mid;
        }
    }
    last = low - 1;

    for (int64_t i = first; i <= last; ++i)
    {
        int64_t major = major0 + majorSign * i;
        int64_t minor = minorAt(i);
        int64_t x = xMajor ? major : minor;
        int64_t y = xMajor ? minor : major;
        uint32_t pixel = penPixel;
        // Uses the step number counted from the segment's true start, so skipping clipped steps
        // does not shift the dashes.
        if (pattern != nullptr && !PatternOn(*pattern, phase + i))
        {
            if (!opaqueGaps)
            {
                continue;
            }
            pixel = gapPixel;
        }
        if (wide)
        {
            Stamp(dc, *surface, clip, x, y, width, pixel);
        }
        else if (InClip(clip, x, y))
        {
            surface->Write(static_cast<int>(x), static_cast<int>(y), pixel);
            Touch(dc, RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + 1),
                           static_cast<LONG>(y + 1)});
        }
    }
    return steps;
}

} // namespace

// Returns 1 on success and 0 for an unknown DC or a null rectangle. The right and bottom edges are
// excluded, following the loops in FillSurface.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    COLORREF colour = 0;
    if (dc == nullptr || rect == nullptr)
    {
        return 0;
    }
    if (!BrushColour(brush, &colour))
    {
        // A null brush paints nothing; an unknown handle is an error.
        return FindTyped<Brush>(brush, OBJ_BRUSH) != nullptr ? 1 : 0;
    }
    int64_t left = rect->left;
    int64_t top = rect->top;
    int64_t right = rect->right;
    int64_t bottom = rect->bottom;
    // Corners are converted in 64 bits, so adding an origin cannot overflow, and ClampedRect
    // brings the result back into the range of RECT.
    ToSurface(*dc, &left, &top);
    ToSurface(*dc, &right, &bottom);
    FillSurface(*dc, ClampedRect(left, top, right, bottom), PixelOf(colour));
    return 1;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || dc->Surface() == nullptr)
    {
        return CLR_INVALID;
    }
    int64_t sx = x;
    int64_t sy = y;
    ToSurface(*dc, &sx, &sy);
    // Tested before the casts to int below: a position inside the clip fits, while one far outside
    // could wrap into the surface.
    if (!InClip(dc->SurfaceClip(), sx, sy))
    {
        return CLR_INVALID;
    }
    return ColourOf(dc->Surface()->Read(static_cast<int>(sx), static_cast<int>(sy)));
}

// Shares GetPixel's checks: without a surface or outside the clip it writes nothing and returns
// CLR_INVALID.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || dc->Surface() == nullptr)
    {
        return CLR_INVALID;
    }
    int64_t sx = x;
    int64_t sy = y;
    ToSurface(*dc, &sx, &sy);
    if (!InClip(dc->SurfaceClip(), sx, sy))
    {
        return CLR_INVALID;
    }
    Bitmap* surface = dc->Surface();
    surface->Write(static_cast<int>(sx), static_cast<int>(sy), PixelOf(colour));
    Touch(*dc, RECT{static_cast<LONG>(sx), static_cast<LONG>(sy), static_cast<LONG>(sx + 1),
                    static_cast<LONG>(sy + 1)});
    // The colour actually stored, which a 16-bit surface rounds.
    return ColourOf(surface->Read(static_cast<int>(sx), static_cast<int>(sy)));
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return FALSE;
    }
    if (previous != nullptr)
    {
        *previous = dc->attributes.position;
    }
    dc->attributes.position = POINT{x, y};
    // A move starts a new figure, so its dashes begin again with the first run.
    dc->attributes.stylePhase = 0;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return FALSE;
    }
    int64_t x0 = dc->attributes.position.x;
    int64_t y0 = dc->attributes.position.y;
    int64_t x1 = x;
    int64_t y1 = y;
    ToSurface(*dc, &x0, &y0);
    ToSurface(*dc, &x1, &y1);
    // The phase carries over to the next LineTo, so dashes run on around corners. After 10 steps
    // of a dash-dot pen, the next line starts at position 10, inside the gap that covers 9 to 14.
    dc->attributes.stylePhase += DrawSegment(*dc, x0, y0, x1, y1, dc->attributes.stylePhase);
    // Stored in logical coordinates, as passed in, and converted anew for each line. It moves on
    // even when nothing was visible.
    dc->attributes.position = POINT{x, y};
    return TRUE;
}

// Draws the points as connected segments with a phase of its own, starting at 0. The DC's current
// position and dash phase are neither used nor changed. Fewer than two points make no line and
// return FALSE.
BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || points == nullptr || count < 2)
    {
        return FALSE;
    }
    int64_t phase = 0;
    for (int k = 0; k + 1 < count; ++k)
    {
        int64_t x0 = points[k].x;
        int64_t y0 = points[k].y;
        int64_t x1 = points[k + 1].x;
        int64_t y1 = points[k + 1].y;
        ToSurface(*dc, &x0, &y0);
        ToSurface(*dc, &x1, &y1);
        // Each thin segment leaves out its end pixel and the next one draws it as its first, so
        // inner corners are not drawn twice and the final point stays blank.
        phase += DrawSegment(*dc, x0, y0, x1, y1, phase);
    }
    return TRUE;
}
