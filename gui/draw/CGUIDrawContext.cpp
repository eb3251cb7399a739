/*
 * Draws on a GDI device context, either through GDI calls or by writing straight into the selected
 * bitmap's memory. GetBitmap wraps whatever bitmap the DC currently holds in a reusable view;
 * DirectDepth judges that view, and the answer decides which pens and which pixel accessor are
 * handed out. Font and origin are likewise read back from the DC, so selections made outside this
 * class are seen. The memory variant creates its own DC, selects a bitmap for its lifetime and
 * restores the previous one before the DC is deleted.
 */
#include "gui/draw/CGUIDrawContext.h"

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIPen.h"
#include "gui/draw/detail/PixelAccess.h"

#include "platform/WinUser.h"

#include <cmath>
#include <cstring>

using namespace gui_detail;

namespace
{
int TextLength(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

/** The pixel format of a bitmap the direct paths can write: 32, 24, 16, or 0 for GDI only. */
int32_t DirectDepth(const IGUIBitmap* bitmap)
{
    // Without a bits pointer there is no memory to write to, and depths such as 8 are left to GDI
    // as well.
    if (bitmap == nullptr || bitmap->GetBits() == nullptr)
    {
        return 0;
    }
    const int32_t depth = bitmap->GetBitsPerPixel();
    return depth == 32 || depth == 24 || depth == 16 ? depth : 0;
}
} // namespace

// The window decides how the DC is given back: ReleaseDC when there is one, DeleteDC when it is
// null. The accessors are made once here and pointed at the current bitmap on each request.
CGUIDrawContext::CGUIDrawContext(HDC hdc, HWND window)
    : m_hdc(hdc), m_window(window), m_gdiAccess(new GdiPixelAccess(hdc)),
      m_access32(new DibPixelAccess<Format32>()), m_access24(new DibPixelAccess<Format24>()),
      m_access16(new DibPixelAccess<Format16>())
{
}

CGUIDrawContext::~CGUIDrawContext()
{
    ReleaseResources();
}

// Each pointer is nulled after its release, so the call may be repeated: the memory context's
// destructor runs it first and this class's destructor runs it again.
void CGUIDrawContext::ReleaseResources()
{
    if (m_view != nullptr)
    {
        // The view does not own its bitmap; without this step deleting it would delete the bitmap
        // selected in the DC.
        m_view->Detach();
        delete m_view;
        m_view = nullptr;
    }
    if (m_hdc != nullptr)
    {
        if (m_window != nullptr)
        {
            ReleaseDC(m_window, m_hdc);
        }
        else
        {
            DeleteDC(m_hdc);
        }
        m_hdc = nullptr;
    }
}

// Afterwards the caller must release the DC, since ReleaseResources skips a null one. The GDI
// accessor is cleared too, so that a pointer handed out earlier no longer refers to it.
HDC CGUIDrawContext::DetachHDC()
{
    HDC hdc = m_hdc;
    m_hdc = nullptr;
    m_gdiAccess->SetHDC(nullptr);
    return hdc;
}

HDC CGUIDrawContext::GetHDC() const
{
    return m_hdc;
}

void CGUIDrawContext::FillRect(const SGUIRect& rect, const SRGBColor& colour)
{
    LOGBRUSH description{BS_SOLID, colour.ToCOLORREF(), 0};
    HBRUSH brush = CreateBrushIndirect(&description);
    const RECT area = rect.ToRECT();
    ::FillRect(m_hdc, &area, brush);
    // The brush lives for this call only; keeping it would leak one GDI object per fill.
    DeleteObject(brush);
}

IGUIPen* CGUIDrawContext::CreatePen(const SRGBColor& colour, int32_t style, const SGUIPoint& width)
{
    const IGUIBitmap* bitmap = GetBitmap();
    // Direct pens are one pixel wide unless the mode is AsRequested, while the GDI pen in the
    // default branch receives the requested width in either case. A non-zero depth implies a
    // bitmap, so the dereferences below are valid. The caller owns the pen.
    const SGUIPoint penWidth = m_integerPens == EIntegerPens::AsRequested ? width : SGUIPoint{1, 1};
    switch (DirectDepth(bitmap))
    {
    case 32:
        return new CGUIAntiAliasedPen32(colour, penWidth, style, m_hdc, *bitmap);
    case 24:
        return new CGUIAntiAliasedPen24(colour, penWidth, style, m_hdc, *bitmap);
    case 16:
        return new CGUIAntiAliasedPen16(colour, penWidth, style, m_hdc, *bitmap);
    default:
        return new CGUIPen(colour, width, m_hdc, style);
    }
}

IGUIFloatPen* CGUIDrawContext::CreateFloatPen(const SRGBColor& colour, int32_t style)
{
    // Chosen as in CreatePen, but no width is passed to the direct pens and the integer pen mode
    // plays no part.
    const IGUIBitmap* bitmap = GetBitmap();
    switch (DirectDepth(bitmap))
    {
    case 32:
        return new CGUIAntiAliasedPen32(colour, m_hdc, *bitmap, style);
    case 24:
        return new CGUIAntiAliasedPen24(colour, m_hdc, *bitmap, style);
    case 16:
        return new CGUIAntiAliasedPen16(colour, m_hdc, *bitmap, style);
    default:
        return new CGUIPen(colour, SGUIPoint{1, 1}, m_hdc, 0, style);
    }
}

// Looks up the bitmap again on each call, because another one may have been selected or the origin
// moved since the last. The accessor belongs to the context and describes the state at this call,
// so callers should ask again after such a change.
IGUIPixelAccess* CGUIDrawContext::ChoosePixelAccess() const
{
    const IGUIBitmap* bitmap = GetBitmap();
    const int32_t depth = DirectDepth(bitmap);
    if (depth == 0)
    {
        m_gdiAccess->SetHDC(m_hdc);
        return m_gdiAccess.get();
    }
    POINT origin{0, 0};
    // Writing to raw memory bypasses GDI's coordinate mapping, so the accessor is given the
    // viewport origin itself.
    GetViewportOrgEx(m_hdc, &origin);
    const SGUISize size = bitmap->GetSize();
    switch (depth)
    {
    case 32:
        m_access32->Refresh(bitmap->GetBits(), size.width, size.height, origin);
        return m_access32.get();
    case 24:
        m_access24->Refresh(bitmap->GetBits(), size.width, size.height, origin);
        return m_access24.get();
    // Only 16 can arrive here, as 0 returned earlier and DirectDepth yields no other depth.
    default:
        m_access16->Refresh(bitmap->GetBits(), size.width, size.height, origin);
        return m_access16.get();
    }
}

IGUIPixelAccess* CGUIDrawContext::GetPixelAccess()
{
    return ChoosePixelAccess();
}

const IGUIPixelAccess* CGUIDrawContext::GetPixelAccess() const
{
    return ChoosePixelAccess();
}

BOOL CGUIDrawContext::BlitFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                               const SGUIPoint& destination, const SGUISize& size)
{
    if (m_hdc == nullptr)
    {
        return FALSE;
    }
    return BitBlt(m_hdc, destination.x, destination.y, size.width, size.height, source.GetHDC(),
                  sourcePoint.x, sourcePoint.y, SRCCOPY);
}

BOOL CGUIDrawContext::TransparentBlitFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                                          const SGUIPoint& destination, const SGUISize& size,
                                          const SRGBColor& key)
{
    if (m_hdc == nullptr)
    {
        return FALSE;
    }
    // Source and destination have the same size, so nothing is scaled; source pixels of the key
    // colour are left out.
    return TransparentBlt(m_hdc, destination.x, destination.y, size.width, size.height, source.GetHDC(),
                          sourcePoint.x, sourcePoint.y, size.width, size.height, key.ToCOLORREF());
}

BOOL CGUIDrawContext::AlphaBlendFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                                     const SGUIPoint& destination, const SGUISize& size, uint8_t alpha)
{
    if (m_hdc == nullptr)
    {
        return FALSE;
    }
    // AC_SRC_ALPHA uses the source's own alpha channel, whose colours GDI expects premultiplied,
    // and scales it by `alpha`; 255 leaves the per-pixel alpha alone in effect.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    return AlphaBlend(m_hdc, destination.x, destination.y, size.width, size.height, source.GetHDC(),
                      sourcePoint.x, sourcePoint.y, size.width, size.height, blend);
}

BOOL CGUIDrawContext::FadeFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                               const SGUIPoint& destination, const SGUISize& size, uint8_t alpha)
{
    if (m_hdc == nullptr)
    {
        return FALSE;
    }
    // Without AC_SRC_ALPHA only the constant alpha counts.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
    return AlphaBlend(m_hdc, destination.x, destination.y, size.width, size.height, source.GetHDC(),
                      sourcePoint.x, sourcePoint.y, size.width, size.height, blend);
}

BOOL CGUIDrawContext::StretchBlitFrom(const IGUIDrawContext& source, const SGUIRect& sourceRect,
                                      const SGUIRect& destinationRect)
{
    if (m_hdc == nullptr)
    {
        return FALSE;
    }
    // HALFTONE averages source pixels when shrinking instead of dropping rows and columns. The
    // mode remains set on the DC afterwards.
    SetStretchBltMode(m_hdc, HALFTONE);
    return StretchBlt(m_hdc, destinationRect.x, destinationRect.y, destinationRect.width,
                      destinationRect.height, source.GetHDC(), sourceRect.x, sourceRect.y, sourceRect.width,
                      sourceRect.height, SRCCOPY);
}

void CGUIDrawContext::DrawText(const char* text, const SGUIPoint& point)
{
    if (text != nullptr)
    {
        TextOutA(m_hdc, point.x, point.y, text, TextLength(text));
    }
}

void CGUIDrawContext::DrawTextInRect(const char* text, const SGUIRect& rect, const STextFormat& format)
{
    if (text == nullptr)
    {
        return;
    }
    const float escapement = GetFont().GetEscapement();
    if (escapement == 0.0f)
    {
        RECT area = rect.ToRECT();
        DrawTextA(m_hdc, text, TextLength(text), &area, format.ToDrawTextFlags());
        return;
    }
    // Rotated text ignores the format: it starts where its rotated box fits the rectangle's corner.
    const SGUISize extent = GetTextExtent(text);
    // The factor is pi / 180, from degrees to radians.
    const double angle = static_cast<double>(escapement) * 0.017453292519943295;
    const float s = static_cast<float>(std::sin(angle));
    const float c = static_cast<float>(std::cos(angle));
    const float cx = static_cast<float>(extent.width);
    const float cy = static_cast<float>(extent.height);
    int32_t x = rect.x;
    int32_t y = rect.y;
    if (s > 0.0f)
    {
        // Positive angles run upwards from the start point, so the start moves down by the rise:
        // 100 pixels of text at 30 degrees move it by 50.
        y += static_cast<int32_t>(cx * s + 0.5f);
    }
    if (s < 0.0f)
    {
        if (c > 0.0f)
        {
            // Text sloping down to the right has its lower left corner left of the start. At -30
            // degrees a height of 20 moves the start right by 10.
            x += static_cast<int32_t>(std::fabs(s) * cy + 0.5f);
        }
        else if (c < 0.0f)
        {
            // Here the text also runs leftwards, so its width counts too. At -135 degrees, 100 x
            // 20 text moves the start by 85 to the right and 14 down.
            x += static_cast<int32_t>(std::fabs(s) * cy + std::fabs(c) * cx + 0.5f);
            y += static_cast<int32_t>(std::fabs(c) * cy + 0.5f);
        }
    }
    TextOutA(m_hdc, x, y, text, TextLength(text));
}

// Returns the object selected before, which the caller can select again later. A font without a
// handle leaves the DC untouched and gives null. The DC does not take ownership, so the font must
// outlive its selection.
HGDIOBJ CGUIDrawContext::SelectFont(const IFont& font)
{
    HFONT handle = font.GetHandle();
    if (handle == nullptr)
    {
        return nullptr;
    }
    return SelectObject(m_hdc, handle);
}

COLORREF CGUIDrawContext::SetTextColor(const SRGBColor& colour)
{
    return ::SetTextColor(m_hdc, colour.ToCOLORREF());
}

COLORREF CGUIDrawContext::SetBackgroundColor(const SRGBColor& colour)
{
    return SetBkColor(m_hdc, colour.ToCOLORREF());
}

void CGUIDrawContext::SetTransparentBackground(bool on)
{
    SetBkMode(m_hdc, on ? TRANSPARENT : OPAQUE);
}

SGUISize CGUIDrawContext::GetTextExtent(const char* text) const
{
    SIZE size{0, 0};
    if (text != nullptr && !GetTextExtentPoint32A(m_hdc, text, TextLength(text), &size))
    {
        size = SIZE{0, 0};
    }
    return SGUISize{size.cx, size.cy};
}

// Gives the box around the rotated text: its sides are the projections of width and height on the
// axes, rounded to whole pixels. At 90 degrees, 100 x 20 becomes 20 x 100.
SGUISize CGUIDrawContext::GetTextSize(const char* text)
{
    if (text == nullptr)
    {
        return SGUISize{};
    }
    const SGUISize extent = GetTextExtent(text);
    const float escapement = GetFont().GetEscapement();
    if (escapement == 0.0f)
    {
        return extent;
    }
    const float angle = escapement * 0.0055555557f * 3.14159265358979f;
    const float c = std::fabs(std::cos(angle));
    const float s = std::fabs(std::sin(angle));
    const float cx = static_cast<float>(extent.width);
    const float cy = static_cast<float>(extent.height);
    return SGUISize{static_cast<int32_t>(c * cx + s * cy + 0.5f),
                    static_cast<int32_t>(c * cy + s * cx + 0.5f)};
}

SGUISize CGUIDrawContext::GetTextSizeInWidth(const char* text, const STextFormat& format, int32_t width)
{
    if (text != nullptr && !(format.flags & STextFormat::SINGLE_LINE) && GetFont().GetEscapement() == 0.0f)
    {
        RECT area{0, 0, width, 0};
        // DT_CALCRECT only measures: the text is broken within `width` as the format says and the
        // rectangle is adjusted, without drawing. Single-line and rotated text skip this and
        // ignore the width.
        DrawTextA(m_hdc, text, TextLength(text), &area, DT_CALCRECT | format.ToDrawTextFlags());
        return SGUISize{area.right, area.bottom};
    }
    return GetTextSize(text);
}

void CGUIDrawContext::SetOrigin(const SGUIPoint& point)
{
    SetViewportOrgEx(m_hdc, point.x, point.y, nullptr);
}

// Adds to the current origin where SetOrigin replaces it: (10, 10) offset by (5, 0) gives (15,
// 10).
void CGUIDrawContext::OffsetOrigin(const SGUIPoint& delta)
{
    OffsetViewportOrgEx(m_hdc, delta.x, delta.y, nullptr);
}

SGUIPoint CGUIDrawContext::GetOrigin() const
{
    POINT origin{0, 0};
    GetViewportOrgEx(m_hdc, &origin);
    return SGUIPoint{origin.x, origin.y};
}

void CGUIDrawContext::ResetOrigin()
{
    SetViewportOrgEx(m_hdc, 0, 0, nullptr);
}

void CGUIDrawContext::SetClipRect(const SGUIRect& rect)
{
    const SGUIPoint origin = GetOrigin();
    // A clip region is in device coordinates, so the origin is added by hand: x 5 with origin 10
    // starts at 15. SelectClipRgn copies the region, which is why it can be deleted right after.
    HRGN region = CreateRectRgn(rect.x + origin.x, rect.y + origin.y, rect.x + origin.x + rect.width,
                                rect.y + origin.y + rect.height);
    SelectClipRgn(m_hdc, region);
    DeleteObject(region);
}

SGUIRect CGUIDrawContext::GetClipRect() const
{
    RECT box{0, 0, 0, 0};
    GetClipBox(m_hdc, &box);
    return SGUIRect{box.left, box.top, box.right - box.left, box.bottom - box.top};
}

// Narrows the current clip, whereas SetClipRect replaces it. GDI takes logical coordinates here,
// so the origin must not be added.
void CGUIDrawContext::IntersectClipRect(const SGUIRect& rect)
{
    ::IntersectClipRect(m_hdc, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

void CGUIDrawContext::SaveState(int32_t& id)
{
    id = SaveDC(m_hdc);
}

// Restoring an id from SaveState also discards the states saved after it.
void CGUIDrawContext::RestoreState(int32_t id)
{
    RestoreDC(m_hdc, id);
}

IGUIBitmap* CGUIDrawContext::GetBitmap()
{
    // The cast to const selects the other overload; without it this function would call itself.
    // The qualified name also rules out virtual dispatch.
    return const_cast<IGUIBitmap*>(static_cast<const CGUIDrawContext*>(this)->CGUIDrawContext::GetBitmap());
}

const IGUIBitmap* CGUIDrawContext::GetBitmap() const
{
    HBITMAP handle = static_cast<HBITMAP>(GetCurrentObject(m_hdc, OBJ_BITMAP));
    if (handle == nullptr)
    {
        return nullptr;
    }
    if (m_view == nullptr)
    {
        m_view = new CGUIBitmapView(handle);
    }
    else if (m_view->GetHandle() != handle)
    {
        // Attach releases the old record, so the handle must be taken out first or the previously
        // selected bitmap would be deleted with it.
        m_view->Detach();
        m_view->Attach(handle);
    }
    return m_view;
}

const CFont& CGUIDrawContext::GetFont() const
{
    HGDIOBJ handle = GetCurrentObject(m_hdc, OBJ_FONT);
    LOGFONTA logFont = CFont::DefaultLogFont();
    if (handle != nullptr)
    {
        GetObjectA(handle, sizeof(LOGFONTA), &logFont);
    }
    // The same m_font is refilled on each call, so a reference kept from an earlier call shows the
    // newest record. The default record stands in when the DC has no font or the read fails.
    m_font.SetLogFont(logFont);
    return m_font;
}

// Without a reference the new DC is compatible with the screen. No window is passed to the base,
// so the DC is later deleted rather than released.
CGUIMemoryDrawContext::CGUIMemoryDrawContext(const IGUIDrawContext* reference, IGUIBitmap* bitmap)
    : CGUIDrawContext(CreateCompatibleDC(reference != nullptr ? reference->GetHDC() : nullptr)),
      m_bitmap(bitmap)
{
    if (const auto* own = dynamic_cast<const CGUIDrawContext*>(reference))
    {
        // Carries the pen mode over, so that drawing through an off-screen bitmap treats integer
        // pens as the reference does.
        SetIntegerPens(own->GetIntegerPens());
    }
    if (bitmap != nullptr && bitmap->GetHandle() != nullptr)
    {
        m_previous = SelectObject(GetHDC(), bitmap->GetHandle());
    }
}

CGUIMemoryDrawContext::~CGUIMemoryDrawContext()
{
    if (m_previous != nullptr && GetHDC() != nullptr)
    {
        // The caller's bitmap has to leave the DC first, because GDI cannot delete a bitmap that
        // is still selected. After DetachHDC there is no DC here and the step is skipped.
        SelectObject(GetHDC(), m_previous);
    }
    ReleaseResources();
}
