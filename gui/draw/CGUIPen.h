#pragma once

#include "gui/draw/IGUIDrawContext.h"

/**
 * A GDI pen for integer lines that also draws anti-aliased float lines by
 * reading and writing pixels through GDI. The pen belongs to the caller and
 * must not outlive its context's HDC.
 */
class CGUIPen : public IGUIPen, public IGUIFloatPen
{
public:
    /**
     * `style` 0..4 maps to PS_SOLID..PS_DASHDOTDOT for the integer lines; width.x is the pen width.
     * `floatStyle`, in the same numbers, dashes the float lines along their length as GDI's cosmetic pens
     * dash theirs (the GDI pen the float lines use for their near-axis runs stays as `style` makes it).
     */
    CGUIPen(const SRGBColor& colour, const SGUIPoint& width, HDC hdc, int32_t style, int32_t floatStyle = 0);
    CGUIPen(const CGUIPen&) = delete;
    CGUIPen& operator=(const CGUIPen&) = delete;
    ~CGUIPen() override;

    void DrawLine(const SGUIPoint& from, const SGUIPoint& to) override;
    void DrawPolyline(const SGUIPoint* points, int32_t count) override;
    void DrawPoint(const SGUIPoint& point) override;

    void DrawLine(const SGUIFloatPoint& from, const SGUIFloatPoint& to) override;
    void DrawPolyline(const SGUIFloatPoint* points, int32_t count) override;
    void DrawPoint(const SGUIFloatPoint& point) override;

protected:
    HPEN m_pen;
    HDC m_hdc;
    SRGBColor m_colour;
    int32_t m_floatStyle;
};

class IGUIBitmap;

/**
 * The anti-aliasing pens of contexts whose bitmap is a DIB section: float
 * lines blend straight into the pixel memory, solid or dashed. The integer side stays GDI
 * (solid and one pixel wide, unless made with a width and style). The bitmap is the context's and outlives
 * the pen; its pixel memory and size are cached at construction.
 */
class CGUIAntiAliasedPenBase : public CGUIPen
{
public:
    /** The integer side is a solid pen one pixel wide; the float lines draw in `floatStyle` (see CGUIPen). */
    CGUIAntiAliasedPenBase(const SRGBColor& colour, HDC hdc, const IGUIBitmap& bitmap,
                           int32_t floatStyle = 0);
    /** The integer side is a GDI pen of the given width and style (see CGUIPen). */
    CGUIAntiAliasedPenBase(const SRGBColor& colour, const SGUIPoint& width, int32_t style, HDC hdc,
                           const IGUIBitmap& bitmap);
    using CGUIPen::DrawLine;
    using CGUIPen::DrawPoint;
    using CGUIPen::DrawPolyline;

protected:
    const IGUIBitmap& m_bitmap;
    void* m_bits;
    int32_t m_width;
    int32_t m_height;
};

class CGUIAntiAliasedPen32 : public CGUIAntiAliasedPenBase
{
public:
    using CGUIAntiAliasedPenBase::CGUIAntiAliasedPenBase;
    using CGUIPen::DrawLine;
    using CGUIPen::DrawPoint;
    using CGUIPen::DrawPolyline;
    void DrawLine(const SGUIFloatPoint& from, const SGUIFloatPoint& to) override;
    void DrawPolyline(const SGUIFloatPoint* points, int32_t count) override;
    void DrawPoint(const SGUIFloatPoint& point) override;
};

class CGUIAntiAliasedPen24 : public CGUIAntiAliasedPenBase
{
public:
    using CGUIAntiAliasedPenBase::CGUIAntiAliasedPenBase;
    using CGUIPen::DrawLine;
    using CGUIPen::DrawPoint;
    using CGUIPen::DrawPolyline;
    void DrawLine(const SGUIFloatPoint& from, const SGUIFloatPoint& to) override;
    void DrawPolyline(const SGUIFloatPoint* points, int32_t count) override;
    void DrawPoint(const SGUIFloatPoint& point) override;
};

class CGUIAntiAliasedPen16 : public CGUIAntiAliasedPenBase
{
public:
    using CGUIAntiAliasedPenBase::CGUIAntiAliasedPenBase;
    using CGUIPen::DrawLine;
    using CGUIPen::DrawPoint;
    using CGUIPen::DrawPolyline;
    void DrawLine(const SGUIFloatPoint& from, const SGUIFloatPoint& to) override;
    void DrawPolyline(const SGUIFloatPoint* points, int32_t count) override;
    void DrawPoint(const SGUIFloatPoint& point) override;
};
