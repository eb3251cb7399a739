#pragma once

#include "gui/widgets/CImageBarDrawable.h"

/**
 * A bar with a thumb that moves along it: the thumb's hot spot runs from
 * the before end of the bar's body (position 0: left, or bottom) to its
 * after end (position 1), truncating. Across the track the bar and the
 * thumb are aligned on their centre lines, each an automatic centre
 * ((extent − 1) / 2) unless set; a thumb that reaches past the margins or
 * the bar's width makes the track larger than the bar, which is then drawn
 * at an offset (GetBarOffset). The track's size follows from its bar and
 * its thumb; it is not set from outside.
 */
class CImageTrackDrawable : public CGUIDrawable
{
public:
    /** The bar reads the same source. */
    explicit CImageTrackDrawable(const IImageBarSource& source) : m_source(source), m_bar(source) {}

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    /** The bar under the point, else the thumb. */
    bool HitTest(const SGUIPoint& point) override;
    /** The bar is transparent, or the track is larger than the bar. */
    bool IsTransparent() override;

    /** The size the bar and the thumb need. */
    SGUISize GetSize() const override;
    /** Does nothing: the size follows from the bar and the thumb (a window passes its own size in). */
    void SetSize(const SGUISize&) override {}

    /** Where the bar's top left corner sits in the track. */
    SGUIPoint GetBarOffset() const;
    /** Where the thumb image's top left corner sits in the track at the current position. */
    SGUIPoint GetThumbPosition() const;
    /** The bar's centre lines, in bar pixels. */
    SGUIPoint GetImageCenter() const;
    /** The thumb's hot spot, in thumb pixels. */
    SGUIPoint GetThumbCenter() const;
    /** The size of the thumb's normal image (entry 1). */
    SGUISize GetThumbSize() const { return m_thumbs.GetImageSize(1); }
    /** Whether the thumb image shown hits the point (track coordinates). */
    bool HitThumb(const SGUIPoint& point);

    /** −1 keeps the automatic centre. */
    void SetImageCenterX(int32_t x) { m_imageCenter.x = x; }
    void SetImageCenterY(int32_t y) { m_imageCenter.y = y; }
    void SetThumbCenterX(int32_t x) { m_thumbCenter.x = x; }
    void SetThumbCenterY(int32_t y) { m_thumbCenter.y = y; }

    CImageBarDrawable& GetBar() { return m_bar; }
    const CImageBarDrawable& GetBar() const { return m_bar; }
    /** The thumb images, one per image index. */
    CImageFrames& GetThumbImages() { return m_thumbs; }

private:
    const IImageBarSource& m_source;
    SGUIPoint m_imageCenter{-1, -1};
    SGUIPoint m_thumbCenter{-1, -1};
    CImageBarDrawable m_bar;
    CImageFrames m_thumbs;
};
