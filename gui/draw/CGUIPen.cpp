/*
 * Draws integer lines through GDI and float lines as anti-aliased Wu lines, the latter on one of
 * two paths: the plain pen blends through GDI pixel calls, the per-format pens write into DIB
 * memory. Both paths shift the points by the viewport origin into device coordinates, take the
 * clip box in the same space and hand DrawWuLine a plotter. The plotter's Blend sets one weighted
 * pixel, while Segment lets GDI draw a run with the selected pen, so the pen has to be selected
 * before a float line starts.
 */
#include "gui/draw/CGUIPen.h"

#include "gui/draw/IGUIBitmap.h"
#include "gui/draw/detail/PixelFormats.h"
#include "gui/draw/detail/WuLine.h"

#include <cmath>

using namespace gui_detail;

namespace
{

/** Selects a pen for the lifetime of the guard. */
class SelectedPen
{
public:
    // SelectObject returns the object it replaced, or null on failure, in which case the
    // destructor has nothing to put back.
    SelectedPen(HDC hdc, HPEN pen) : m_hdc(hdc), m_previous(SelectObject(hdc, pen)) {}
    // Putting the old pen back matters for CGUIPen's destructor too: GDI does not delete a pen
    // that is still selected in a DC.
    ~SelectedPen()
    {
        if (m_previous != nullptr)
        {
            SelectObject(m_hdc, m_previous);
        }
    }
    SelectedPen(const SelectedPen&) = delete;
    SelectedPen& operator=(const SelectedPen&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_previous;
};

/**
 * Blends through GetPixel / SetPixel. The line is computed in device
 * coordinates, as on the direct path, and each pixel converted back to
 * logical ones: both paths then round the same floats and give the same
 * pixels whatever the origin.
 */
class GdiPlotter
{
public:
    GdiPlotter(HDC hdc, COLORREF colour, const POINT& origin) : m_hdc(hdc), m_colour(colour), m_origin(origin)
    {
    }
    void Blend(int32_t x, int32_t y, uint32_t w)
    {
        // GetPixel and SetPixel take logical coordinates: with the origin at (10, 5), device pixel
        // (12, 9) is logical (2, 4).
        const int32_t lx = x - m_origin.x;
        const int32_t ly = y - m_origin.y;
        const COLORREF pixel = GetPixel(m_hdc, lx, ly);
        // GetPixel gives CLR_INVALID outside the clipping region; blending with it would treat an
        // error code as a colour.
        if (pixel == CLR_INVALID)
        {
            return;
        }
        SetPixel(m_hdc, lx, ly, BlendPacked(pixel, m_colour, w, 8, 0xFF));
    }
    // Colour and style come from the pen selected in the HDC, not from m_colour. LineTo leaves out
    // the end pixel.
    void Segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        MoveToEx(m_hdc, x0 - m_origin.x, y0 - m_origin.y, nullptr);
        LineTo(m_hdc, x1 - m_origin.x, y1 - m_origin.y);
    }

private:
    HDC m_hdc;
    COLORREF m_colour;
    POINT m_origin;
};

/** Blends into DIB memory at device coordinates; near-axis runs go back to GDI in logical coordinates. */
template <class Format> class DibPlotter
{
public:
    DibPlotter(const DibTarget& target, uint32_t colour, HDC hdc, const POINT& origin)
        : m_target(target), m_colour(colour), m_hdc(hdc), m_origin(origin)
    {
    }
    void Blend(int32_t x, int32_t y, uint32_t w)
    {
        // The clip box already keeps lines inside the bitmap; the check keeps a
        // box that reaches past the bitmap from writing outside its memory.
        if (!m_target.Contains(x, y))
        {
            return;
        }
        uint8_t* row = m_target.Row(y);
        Format::Write(row, x, Format::Blend(Format::Read(row, x), m_colour, w));
    }
    void Segment(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        MoveToEx(m_hdc, x0 - m_origin.x, y0 - m_origin.y, nullptr);
        LineTo(m_hdc, x1 - m_origin.x, y1 - m_origin.y);
    }

private:
    DibTarget m_target;
    uint32_t m_colour;
    HDC m_hdc;
    POINT m_origin;
};

// Turns GDI's logical clip rectangle into a device box whose edges are inclusive, hence the 1
// taken from right and bottom. A clip of 0 to 100 with origin 10 gives 10 to 109. An empty clip
// gives a maximum below its minimum, so no point lies inside.
ClipBox DeviceClipBox(HDC hdc, const POINT& origin)
{
    RECT clip{0, 0, 0, 0};
    GetClipBox(hdc, &clip);
    ClipBox box;
    box.xmin = static_cast<float>(clip.left + origin.x);
    box.xmax = static_cast<float>(clip.right - 1 + origin.x);
    box.ymin = static_cast<float>(clip.top + origin.y);
    box.ymax = static_cast<float>(clip.bottom - 1 + origin.y);
    return box;
}

// Fewer than two points make no line, and without pixel memory nothing is drawn, not even the GDI
// runs.
template <class Format>
void DrawDibPolyline(HDC hdc, HPEN pen, void* bits, int32_t width, int32_t height, const SRGBColor& colour,
                     int32_t style, const SGUIFloatPoint* points, int32_t count)
{
    if (bits == nullptr || points == nullptr || count < 2)
    {
        return;
    }
    SelectedPen selected(hdc, pen);
    POINT origin{0, 0};
    GetViewportOrgEx(hdc, &origin);
    const ClipBox box = DeviceClipBox(hdc, origin);
    DibTarget target;
    target.bits = static_cast<uint8_t*>(bits);
    target.width = width;
    target.height = height;
    // The row length follows from the width alone, so the bitmap memory must have the row padding
    // that Format assumes.
    target.stride = Format::Stride(width);
    DibPlotter<Format> plotter(target, Format::FromRGB(colour.red, colour.green, colour.blue), hdc, origin);
    const float ox = static_cast<float>(origin.x);
    const float oy = static_cast<float>(origin.y);
    // One dash state serves all the segments; created inside the loop, it would restart the
    // pattern at every vertex.
    DashState dash{DashPatternOf(style), 0};
    for (int32_t i = 1; i < count; ++i)
    {
        DrawWuLine(plotter, points[i - 1].x + ox, points[i - 1].y + oy, points[i].x + ox, points[i].y + oy,
                   box, &dash);
    }
}

// Writes one pixel in the full colour, without blending and without needing a pen in the HDC.
template <class Format>
void DrawDibPoint(HDC hdc, void* bits, int32_t width, int32_t height, const SRGBColor& colour,
                  const SGUIFloatPoint& point)
{
    if (bits == nullptr)
    {
        return;
    }
    POINT origin{0, 0};
    GetViewportOrgEx(hdc, &origin);
    const ClipBox box = DeviceClipBox(hdc, origin);
    const float x = point.x + static_cast<float>(origin.x);
    const float y = point.y + static_cast<float>(origin.y);
    // The test is written as a negated "inside" so that NaN, which fails every comparison, is
    // rejected as well. It must come before the integer casts, which are undefined for NaN or
    // values out of range.
    if (!(box.xmin < x && x < box.xmax && box.ymin < y && y < box.ymax))
    {
        return;
    }
    DibTarget target;
    target.bits = static_cast<uint8_t*>(bits);
    target.width = width;
    target.height = height;
    target.stride = Format::Stride(width);
    // The cast drops the fraction: x = 12.7 lands in column 12.
    const int32_t px = static_cast<int32_t>(x);
    const int32_t py = static_cast<int32_t>(y);
    if (target.Contains(px, py))
    {
        Format::Write(target.Row(py), px, Format::FromRGB(colour.red, colour.green, colour.blue));
    }
}

// Any other number falls back to a solid pen, including 5, which GDI would take as the invisible
// PS_NULL.
UINT PenStyle(int32_t style)
{
    return style >= 0 && style <= 4 ? static_cast<UINT>(style) : PS_SOLID;
}

} // namespace

CGUIPen::CGUIPen(const SRGBColor& colour, const SGUIPoint& width, HDC hdc, int32_t style, int32_t floatStyle)
    : m_hdc(hdc), m_colour(colour), m_floatStyle(floatStyle)
{
    LOGPEN description;
    description.lopnStyle = PenStyle(style);
    // GDI uses only x as the pen width and ignores y.
    description.lopnWidth = POINT{width.x, width.y};
    description.lopnColor = colour.ToCOLORREF();
    m_pen = CreatePenIndirect(&description);
}

// Each drawing method deselects the pen before it returns, so it is free to be deleted here.
CGUIPen::~CGUIPen()
{
    if (m_pen != nullptr)
    {
        DeleteObject(m_pen);
    }
}

// The end pixel is not painted: with a one-pixel solid pen, (0, 0) to (5, 0) covers columns 0 to
// 4.
void CGUIPen::DrawLine(const SGUIPoint& from, const SGUIPoint& to)
{
    SelectedPen selected(m_hdc, m_pen);
    MoveToEx(m_hdc, from.x, from.y, nullptr);
    LineTo(m_hdc, to.x, to.y);
}

void CGUIPen::DrawPolyline(const SGUIPoint* points, int32_t count)
{
    if (points == nullptr || count < 1)
    {
        return;
    }
    // The assert compares sizes only; the cast below also relies on SGUIPoint holding x before y,
    // as POINT does.
    static_assert(sizeof(SGUIPoint) == sizeof(POINT), "points are passed to GDI as they are");
    SelectedPen selected(m_hdc, m_pen);
    Polyline(m_hdc, reinterpret_cast<const POINT*>(points), count);
}

// As LineTo omits its end, a line to the next row paints just this pixel with a one-pixel pen,
// where a line to the point itself would paint none.
void CGUIPen::DrawPoint(const SGUIPoint& point)
{
    SelectedPen selected(m_hdc, m_pen);
    MoveToEx(m_hdc, point.x, point.y, nullptr);
    LineTo(m_hdc, point.x, point.y + 1);
}

// Goes through the polyline, so every call starts the dash pattern afresh.
void CGUIPen::DrawLine(const SGUIFloatPoint& from, const SGUIFloatPoint& to)
{
    const SGUIFloatPoint points[2] = {from, to};
    DrawPolyline(points, 2);
}

void CGUIPen::DrawPolyline(const SGUIFloatPoint* points, int32_t count)
{
    if (points == nullptr || count < 2)
    {
        return;
    }
    SelectedPen selected(m_hdc, m_pen);
    POINT origin{0, 0};
    GetViewportOrgEx(m_hdc, &origin);
    const ClipBox box = DeviceClipBox(m_hdc, origin);
    // The colour is passed as a COLORREF because GetPixel returns that layout, which keeps the
    // channels aligned in the blend.
    GdiPlotter plotter(m_hdc, m_colour.ToCOLORREF(), origin);
    const float ox = static_cast<float>(origin.x);
    const float oy = static_cast<float>(origin.y);
    DashState dash{DashPatternOf(m_floatStyle), 0};
    for (int32_t i = 1; i < count; ++i)
    {
        DrawWuLine(plotter, points[i - 1].x + ox, points[i - 1].y + oy, points[i].x + ox, points[i].y + oy,
                   box, &dash);
    }
}

void CGUIPen::DrawPoint(const SGUIFloatPoint& point)
{
    // Bounds both coordinates so that the casts below, including the one of y + 1, stay within
    // int32_t; converting a larger float or NaN is undefined.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::fabs(point.x) > 1.0e9f ||
        std::fabs(point.y) > 1.0e9f)
    {
        return;
    }
    SelectedPen selected(m_hdc, m_pen);
    const int32_t x = static_cast<int32_t>(point.x);
    // Fractions are dropped, so (3.7, 8.2) becomes a line from (3, 8) to (3, 9), which is one
    // pixel with a one-pixel pen.
    MoveToEx(m_hdc, x, static_cast<int32_t>(point.y), nullptr);
    LineTo(m_hdc, x, static_cast<int32_t>(point.y + 1.0f));
}

CGUIAntiAliasedPenBase::CGUIAntiAliasedPenBase(const SRGBColor& colour, HDC hdc, const IGUIBitmap& bitmap,
                                               int32_t floatStyle)
    : CGUIAntiAliasedPenBase(colour, SGUIPoint{1, 1}, 0, hdc, bitmap)
{
    // Set in the body because a delegating constructor can't initialise members itself, and the
    // constructor it calls leaves the float style at 0.
    m_floatStyle = floatStyle;
}

// The style reaches only the GDI pen; float lines keep CGUIPen's default of 0. The cached bits may
// be null, and the float methods then draw nothing.
CGUIAntiAliasedPenBase::CGUIAntiAliasedPenBase(const SRGBColor& colour, const SGUIPoint& width, int32_t style,
                                               HDC hdc, const IGUIBitmap& bitmap)
    : CGUIPen(colour, width, hdc, style), m_bitmap(bitmap), m_bits(bitmap.GetBits()),
      m_width(bitmap.GetSize().width), m_height(bitmap.GetSize().height)
{
}

// Generates the three float overrides of a pen class, which differ only in the pixel format fixed
// at compile time. The class chosen must match the bitmap's pixel layout, since the memory is read
// and written as Format.
#define DEFINE_ANTI_ALIASED_PEN(Pen, Format)                                                                 \
    void Pen::DrawLine(const SGUIFloatPoint& from, const SGUIFloatPoint& to)                                 \
    {                                                                                                        \
        const SGUIFloatPoint points[2] = {from, to};                                                         \
        DrawDibPolyline<Format>(m_hdc, m_pen, m_bits, m_width, m_height, m_colour, m_floatStyle, points, 2); \
    }                                                                                                        \
    void Pen::DrawPolyline(const SGUIFloatPoint* points, int32_t count)                                      \
    {                                                                                                        \
        DrawDibPolyline<Format>(m_hdc, m_pen, m_bits, m_width, m_height, m_colour, m_floatStyle, points,     \
                                count);                                                                      \
    }                                                                                                        \
    void Pen::DrawPoint(const SGUIFloatPoint& point)                                                         \
    {                                                                                                        \
        DrawDibPoint<Format>(m_hdc, m_bits, m_width, m_height, m_colour, point);                             \
    }

// The drawing templates are local to this source, so a further pixel format needs its own line
// here besides a class in the header.
DEFINE_ANTI_ALIASED_PEN(CGUIAntiAliasedPen32, Format32)
DEFINE_ANTI_ALIASED_PEN(CGUIAntiAliasedPen24, Format24)
DEFINE_ANTI_ALIASED_PEN(CGUIAntiAliasedPen16, Format16)
