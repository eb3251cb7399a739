#pragma once

#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/CImageFrames.h"

/** What a bar (and a track over it) shows; the widget implements it and outlives the drawables. */
class IImageBarSource
{
public:
    /** The position 0..1 the bar is lit up to. */
    virtual float GetPosition() const = 0;
    /** Which entry of the image lists to draw (the widget's state). */
    virtual int32_t GetImageIndex() const = 0;
    /** The value scale runs backwards: the bar fills from the far end. */
    virtual bool GetReverse() const = 0;
    virtual ~IImageBarSource() = default;
};

/**
 * A bar lit up to a position: the selected image over the part of its
 * length that the position covers, the normal image elsewhere, both as
 * large as the bar and copied region by region without stretching. Along
 * the bar an end cap of `margin before` pixels (left, or bottom when
 * vertical) and one of `margin after` pixels (right, or top) light up once
 * the fill has left or reached them. Horizontal bars fill from the left,
 * vertical ones from the bottom, and from the other end when the scale is
 * reversed. Where the bar is larger than its images nothing is drawn.
 */
class CImageBarDrawable : public CGUIDrawable
{
public:
    explicit CImageBarDrawable(const IImageBarSource& source) : m_source(source) {}

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    /** The image the bar shows under the point (margins and reversal aside) hit-tested there. */
    bool HitTest(const SGUIPoint& point) override;
    /** False only when both images of the current index are opaque and cover the bar. */
    bool IsTransparent() override;

    /** The unlit images, one per image index. */
    CImageFrames& GetNormalImages() { return m_normal; }
    /** The lit images, one per image index. */
    CImageFrames& GetSelectedImages() { return m_selected; }
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool IsHorizontal() const { return m_horizontal; }
    void SetMarginBefore(int32_t pixels) { m_marginBefore = pixels; }
    int32_t GetMarginBefore() const { return m_marginBefore; }
    void SetMarginAfter(int32_t pixels) { m_marginAfter = pixels; }
    int32_t GetMarginAfter() const { return m_marginAfter; }

private:
    /** Draws the part of `piece` (bar coordinates) inside `area` from entry `index` of `images`. */
    void DrawPiece(IGUIDrawContext& context, const SGUIRect& area, const CImageFrames& images, int32_t index,
                   const SGUIRect& piece) const;

    const IImageBarSource& m_source;
    CImageFrames m_normal;
    CImageFrames m_selected;
    bool m_horizontal = false;
    int32_t m_marginBefore = 0;
    int32_t m_marginAfter = 0;
};
