#pragma once

#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/CImageFrames.h"

/** Where a frame drawable reads its real frame position (the widget; not owned). */
class IFrameSource
{
public:
    virtual float GetFrame() const = 0;
    virtual ~IFrameSource() = default;
};

/** Where an index drawable reads its image index (the widget; not owned). */
class IIndexSource
{
public:
    virtual int32_t GetFrame() const = 0;
    virtual ~IIndexSource() = default;
};

/**
 * Shows the image nearest to a real position, or with smoothing a
 * cross-fade of the two images around it.
 */
class CImageListDrawable : public CGUIDrawable
{
public:
    explicit CImageListDrawable(const IFrameSource& source) : m_source(source) {}

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    bool HitTest(const SGUIPoint& point) override;
    bool IsTransparent() override;

    CImageFrames& GetImages() { return m_images; }
    void SetSmooth(bool smooth) { m_smooth = smooth ? 1 : 0; }
    bool IsSmooth() const { return m_smooth != 0; }

private:
    /** trunc(position + 0.5); −1 for positions that are not numbers or far out of range. */
    int32_t CurrentIndex() const;

    CImageFrames m_images;
    uint8_t m_smooth = 0;
    const IFrameSource& m_source;
};

/** Shows the image at an integer index. */
class CImageIndexDrawable : public CGUIDrawable
{
public:
    explicit CImageIndexDrawable(const IIndexSource& source) : m_source(source) {}

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    bool HitTest(const SGUIPoint& point) override;
    bool IsTransparent() override;

    CImageFrames& GetImages() { return m_images; }

private:
    CImageFrames m_images;
    const IIndexSource& m_source;
};

/**
 * Shows one frame of a filmstrip image, frames stacked top to bottom (or
 * left to right), or with smoothing a cross-fade of the two frames around a
 * real frame position: the lower frame drawn whole, the upper one faded in
 * over it by the position's fraction (alpha 255 − trunc((1 − f) × 255 + 0.5)),
 * so that what lay beneath never shows through an opaque strip.
 */
class CKnobDrawable : public CGUIDrawable
{
public:
    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    bool HitTest(const SGUIPoint& point) override;
    bool IsTransparent() override;

    CImageFrames& GetImages() { return m_images; }
    void SetVertical(bool vertical) { m_vertical = vertical; }
    bool IsVertical() const { return m_vertical; }
    void SetFramesCount(int32_t count) { m_framesCount = count; }
    int32_t GetFramesCount() const { return m_framesCount; }
    void SetImageIndex(int32_t index) { m_imageIndex = index; }
    int32_t GetImageIndex() const { return m_imageIndex; }
    void SetFrameNumber(int32_t frame);
    /** The frame hit-tested, and shown without smoothing. */
    int32_t GetFrameNumber() const { return m_frameNumber; }
    /** A real frame position: frame trunc(position + 0.5), or with smoothing the cross-fade around it. */
    void SetFramePosition(float position);
    float GetFramePosition() const { return m_framePosition; }
    /** Off at first. */
    void SetSmooth(bool smooth) { m_smooth = smooth; }
    bool IsSmooth() const { return m_smooth; }

private:
    /** Where `frame` starts along the strip; 0 without frames. */
    int32_t FrameOffset(int32_t frame) const;
    /** The part of the strip that shows `area` of `frame`. */
    SGUIRect FramePart(const SGUIRect& area, int32_t frame) const;

    CImageFrames m_images;
    bool m_vertical = true;
    bool m_smooth = false;
    int32_t m_framesCount = 1;
    int32_t m_imageIndex = 0;
    int32_t m_frameNumber = 0;
    float m_framePosition = 0.0f;
};
