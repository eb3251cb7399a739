#pragma once

#include "gui/draw/IGUIBitmap.h"

/**
 * A rectangle of another bitmap. Its contexts are the source's, clipped to
 * the rectangle with the origin on its corner, so nothing outside it is
 * touched. It holds its own share of the source.
 */
class CGUISubBitmap : public IGUIBitmap
{
public:
    /** The rectangle starts as the whole source. */
    explicit CGUISubBitmap(const IGUIBitmap& source);
    CGUISubBitmap(const CGUISubBitmap&) = delete;
    CGUISubBitmap& operator=(const CGUISubBitmap&) = delete;
    ~CGUISubBitmap() override;

    void SetRect(const SGUIRect& rect) { m_rect = rect; }
    const SGUIRect& GetRect() const { return m_rect; }

    HBITMAP GetHandle() const override;
    SGUISize GetSize() const override;
    int32_t GetBitsPerPixel() const override;
    /** Null: the rectangle's pixels are not one block of memory. */
    void* GetBits() const override;
    IGUIDrawContext* CreateDrawContext(const IGUIDrawContext* reference) const override;
    CGUISubBitmap* Clone() const override;

private:
    IGUIBitmap* m_source;
    SGUIRect m_rect;
};
