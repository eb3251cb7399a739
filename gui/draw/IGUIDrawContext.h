#pragma once

#include "gui/types/GUITypes.h"

class IFont;
class IGUIBitmap;

/** Reads and writes single pixels in logical coordinates; no bounds checks. */
class IGUIPixelAccess
{
public:
    virtual SRGBColor GetPixel(const SGUIPoint& point) const = 0;
    virtual void SetPixel(const SGUIPoint& point, const SRGBColor& colour) = 0;
    virtual ~IGUIPixelAccess() = default;
};

/** A GDI pen on integer points. Owned by the caller; must not outlive its context. */
class IGUIPen
{
public:
    /** The end pixel is left out, as GDI does. */
    virtual void DrawLine(const SGUIPoint& from, const SGUIPoint& to) = 0;
    virtual void DrawPolyline(const SGUIPoint* points, int32_t count) = 0;
    virtual void DrawPoint(const SGUIPoint& point) = 0;
    virtual ~IGUIPen() = default;
};

/** An anti-aliased one-pixel pen on float points. Owned by the caller; must not outlive its context. */
class IGUIFloatPen
{
public:
    virtual void DrawLine(const SGUIFloatPoint& from, const SGUIFloatPoint& to) = 0;
    /** count − 1 segments; nothing for fewer than two points. */
    virtual void DrawPolyline(const SGUIFloatPoint* points, int32_t count) = 0;
    virtual void DrawPoint(const SGUIFloatPoint& point) = 0;
    virtual ~IGUIFloatPen() = default;
};

/**
 * A thin, stateful wrapper over one device context. State changed through it
 * (origin, clip, font, colours, background mode) stays in the device context;
 * bracket temporary changes with SaveState / RestoreState. GUI thread only.
 */
class IGUIDrawContext
{
public:
    virtual HDC GetHDC() const = 0;
    virtual void FillRect(const SGUIRect& rect, const SRGBColor& colour) = 0;
    /** Style 0..4 as PS_SOLID..PS_DASHDOTDOT; width.x is the pen width. On 32/24/16-bit DIBs the
     * anti-aliasing pen is returned, whose lines keep the style (and the width where the context's integer
     * pens rule says so). */
    virtual IGUIPen* CreatePen(const SRGBColor& colour, int32_t style, const SGUIPoint& width) = 0;
    /** One pixel wide, anti-aliased, in style 0..4 as CreatePen takes it (dashes along the line's length). */
    virtual IGUIFloatPen* CreateFloatPen(const SRGBColor& colour, int32_t style) = 0;
    /** Valid until the next GetPixelAccess on this context or its destruction. */
    virtual IGUIPixelAccess* GetPixelAccess() = 0;
    virtual const IGUIPixelAccess* GetPixelAccess() const = 0;
    virtual BOOL BlitFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                          const SGUIPoint& destination, const SGUISize& size) = 0;
    virtual BOOL TransparentBlitFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                                     const SGUIPoint& destination, const SGUISize& size,
                                     const SRGBColor& key) = 0;
    /** The source always counts as premultiplied per-pixel alpha, scaled further by `alpha`. */
    virtual BOOL AlphaBlendFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                                const SGUIPoint& destination, const SGUISize& size, uint8_t alpha) = 0;
    /**
     * The source as an opaque picture faded in at `alpha`, whatever its alpha bytes: each pixel becomes
     * source × alpha + destination × (1 − alpha).
     */
    virtual BOOL FadeFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                          const SGUIPoint& destination, const SGUISize& size, uint8_t alpha) = 0;
    virtual BOOL StretchBlitFrom(const IGUIDrawContext& source, const SGUIRect& sourceRect,
                                 const SGUIRect& destinationRect) = 0;
    virtual void DrawText(const char* text, const SGUIPoint& point) = 0;
    virtual void DrawTextInRect(const char* text, const SGUIRect& rect, const STextFormat& format) = 0;
    virtual HGDIOBJ SelectFont(const IFont& font) = 0;
    virtual COLORREF SetTextColor(const SRGBColor& colour) = 0;
    virtual COLORREF SetBackgroundColor(const SRGBColor& colour) = 0;
    virtual void SetTransparentBackground(bool on) = 0;
    virtual SGUISize GetTextSize(const char* text) = 0;
    virtual SGUISize GetTextSizeInWidth(const char* text, const STextFormat& format, int32_t width) = 0;
    virtual void SetOrigin(const SGUIPoint& point) = 0;
    virtual void OffsetOrigin(const SGUIPoint& delta) = 0;
    virtual SGUIPoint GetOrigin() const = 0;
    virtual void ResetOrigin() = 0;
    /** Logical rectangle; replaces any previous clip region. */
    virtual void SetClipRect(const SGUIRect& rect) = 0;
    virtual SGUIRect GetClipRect() const = 0;
    virtual void IntersectClipRect(const SGUIRect& rect) = 0;
    virtual void SaveState(int32_t& id) = 0;
    virtual void RestoreState(int32_t id) = 0;
    /** The bitmap selected in the device context (a view owned by the context), or null. */
    virtual IGUIBitmap* GetBitmap() = 0;
    virtual const IGUIBitmap* GetBitmap() const = 0;
    virtual ~IGUIDrawContext() = default;
};
