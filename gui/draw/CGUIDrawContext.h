#pragma once

#include "gui/draw/CFont.h"
#include "gui/draw/IGUIDrawContext.h"

#include <memory>

class CGUIBitmapView;

namespace gui_detail
{
class GdiPixelAccess;
template <class Format> class DibPixelAccess;
struct Format32;
struct Format24;
struct Format16;
} // namespace gui_detail

/** What the integer pens of a context on a bitmap with pixel memory draw with. */
enum class EIntegerPens : int32_t
{
    /** A GDI pen one pixel wide in the style asked for, whatever width was asked for. */
    OnePixel,
    /** A GDI pen of the width and style asked for (a styled pen wider than a pixel draws solid). */
    AsRequested,
};

/**
 * The drawing context over one HDC, optionally belonging to a window. It owns
 * the HDC: destruction releases it to its window or deletes it, unless the
 * caller took it out with DetachHDC first.
 */
class CGUIDrawContext : public IGUIDrawContext
{
public:
    explicit CGUIDrawContext(HDC hdc, HWND window = nullptr);
    CGUIDrawContext(const CGUIDrawContext&) = delete;
    CGUIDrawContext& operator=(const CGUIDrawContext&) = delete;
    ~CGUIDrawContext() override;

    HDC GetHDC() const override;
    void FillRect(const SGUIRect& rect, const SRGBColor& colour) override;
    IGUIPen* CreatePen(const SRGBColor& colour, int32_t style, const SGUIPoint& width) override;
    IGUIFloatPen* CreateFloatPen(const SRGBColor& colour, int32_t style) override;
    IGUIPixelAccess* GetPixelAccess() override;
    const IGUIPixelAccess* GetPixelAccess() const override;
    BOOL BlitFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint, const SGUIPoint& destination,
                  const SGUISize& size) override;
    BOOL TransparentBlitFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                             const SGUIPoint& destination, const SGUISize& size,
                             const SRGBColor& key) override;
    BOOL AlphaBlendFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint,
                        const SGUIPoint& destination, const SGUISize& size, uint8_t alpha) override;
    BOOL FadeFrom(const IGUIDrawContext& source, const SGUIPoint& sourcePoint, const SGUIPoint& destination,
                  const SGUISize& size, uint8_t alpha) override;
    BOOL StretchBlitFrom(const IGUIDrawContext& source, const SGUIRect& sourceRect,
                         const SGUIRect& destinationRect) override;
    void DrawText(const char* text, const SGUIPoint& point) override;
    void DrawTextInRect(const char* text, const SGUIRect& rect, const STextFormat& format) override;
    HGDIOBJ SelectFont(const IFont& font) override;
    COLORREF SetTextColor(const SRGBColor& colour) override;
    COLORREF SetBackgroundColor(const SRGBColor& colour) override;
    void SetTransparentBackground(bool on) override;
    SGUISize GetTextSize(const char* text) override;
    SGUISize GetTextSizeInWidth(const char* text, const STextFormat& format, int32_t width) override;
    void SetOrigin(const SGUIPoint& point) override;
    void OffsetOrigin(const SGUIPoint& delta) override;
    SGUIPoint GetOrigin() const override;
    void ResetOrigin() override;
    void SetClipRect(const SGUIRect& rect) override;
    SGUIRect GetClipRect() const override;
    void IntersectClipRect(const SGUIRect& rect) override;
    void SaveState(int32_t& id) override;
    void RestoreState(int32_t id) override;
    IGUIBitmap* GetBitmap() override;
    const IGUIBitmap* GetBitmap() const override;

    /** The font selected in the HDC, read back into the embedded font. */
    const CFont& GetFont() const;
    /** Unrotated text extent; (0, 0) for a null text. */
    SGUISize GetTextExtent(const char* text) const;
    /** Hands the HDC back to the caller, who then releases it; the context keeps null. */
    HDC DetachHDC();

    /** The rule of CreatePen on a bitmap with pixel memory; contexts made from this one inherit it. */
    void SetIntegerPens(EIntegerPens rule) { m_integerPens = rule; }
    EIntegerPens GetIntegerPens() const { return m_integerPens; }

protected:
    /** Lets go of the bitmap view (without deleting the bitmap) and of the HDC. */
    void ReleaseResources();

private:
    IGUIPixelAccess* ChoosePixelAccess() const;

    HDC m_hdc;
    HWND m_window;
    mutable CFont m_font;
    std::unique_ptr<gui_detail::GdiPixelAccess> m_gdiAccess;
    std::unique_ptr<gui_detail::DibPixelAccess<gui_detail::Format32>> m_access32;
    std::unique_ptr<gui_detail::DibPixelAccess<gui_detail::Format24>> m_access24;
    std::unique_ptr<gui_detail::DibPixelAccess<gui_detail::Format16>> m_access16;
    mutable CGUIBitmapView* m_view = nullptr;
    EIntegerPens m_integerPens = EIntegerPens::OnePixel;
};

/**
 * A context around a borrowed device context (a paint DC, a screen DC): the
 * HDC is never released or deleted by it.
 */
class CGUIWindowDC : public CGUIDrawContext
{
public:
    explicit CGUIWindowDC(HDC hdc, HWND window = nullptr) : CGUIDrawContext(hdc, window) {}
    ~CGUIWindowDC() override { DetachHDC(); }
};

/**
 * A memory DC with a bitmap selected; the bitmap object must outlive the context. It takes the
 * integer pen rule of the reference context.
 */
class CGUIMemoryDrawContext : public CGUIDrawContext
{
public:
    CGUIMemoryDrawContext(const IGUIDrawContext* reference, IGUIBitmap* bitmap);
    /** Selects the previous bitmap back, so the caller's bitmap is free again. */
    ~CGUIMemoryDrawContext() override;

    IGUIBitmap* GetBitmap() override { return m_bitmap; }
    const IGUIBitmap* GetBitmap() const override { return m_bitmap; }

private:
    IGUIBitmap* m_bitmap;
    HGDIOBJ m_previous = nullptr;
};
