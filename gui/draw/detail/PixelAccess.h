/*
 * Offers two ways to reach single pixels behind one interface: through GDI calls on a device
 * context, or by computing the address in a DIB section's memory. The direct variant needs Refresh
 * before its first use, and again whenever the section or the origin changes, because it works on
 * copies of both.
 */
#pragma once

#include "gui/draw/IGUIDrawContext.h"
#include "gui/draw/detail/PixelFormats.h"

namespace gui_detail
{

/** The slow path: GetPixel / SetPixel of the HDC at logical points. */
class GdiPixelAccess : public IGUIPixelAccess
{
public:
    explicit GdiPixelAccess(HDC hdc) : m_hdc(hdc) {}
    SRGBColor GetPixel(const SGUIPoint& point) const override
    {
        // GDI answers CLR_INVALID for a point outside the clip region, which comes out here as
        // white.
        return SRGBColor::FromCOLORREF(::GetPixel(m_hdc, point.x, point.y));
    }
    void SetPixel(const SGUIPoint& point, const SRGBColor& colour) override
    {
        ::SetPixel(m_hdc, point.x, point.y, colour.ToCOLORREF());
    }
    void SetHDC(HDC hdc) { m_hdc = hdc; }

private:
    HDC m_hdc;
};

/** Direct access to a bottom-up DIB section, with the origin captured when handed out. */
template <class Format> class DibPixelAccess : public IGUIPixelAccess
{
public:
    void Refresh(void* bits, int32_t width, int32_t height, const POINT& origin)
    {
        m_target.bits = static_cast<uint8_t*>(bits);
        m_target.width = width;
        m_target.height = height;
        // Rows are padded to four bytes: five 24-bit pixels take 16 bytes, not 15.
        m_target.stride = Format::Stride(width);
        m_origin = origin;
    }
    SRGBColor GetPixel(const SGUIPoint& point) const override
    {
        // Adding the origin turns the logical point into a section pixel.
        const int32_t x = point.x + m_origin.x;
        const int32_t y = point.y + m_origin.y;
        SRGBColor colour;
        Format::ToRGB(Format::Read(m_target.Row(y), x), colour.red, colour.green, colour.blue);
        return colour;
    }
    void SetPixel(const SGUIPoint& point, const SRGBColor& colour) override
    {
        const int32_t x = point.x + m_origin.x;
        const int32_t y = point.y + m_origin.y;
        Format::Write(m_target.Row(y), x, Format::FromRGB(colour.red, colour.green, colour.blue));
    }

private:
    DibTarget m_target;
    POINT m_origin{0, 0};
};

} // namespace gui_detail
