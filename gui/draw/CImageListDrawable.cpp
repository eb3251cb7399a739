/*
 * Shows one picture out of several, either from a list of images or from one image holding a strip
 * of frames. The two list drawables ask their source for the position on each call, while the knob
 * stores its own in two fields that its setters update together. Painting, hit tests and
 * transparency all end in the drawable's CImageFrames, and smoothing changes painting alone.
 */
#include "gui/draw/CImageListDrawable.h"

#include <algorithm>
#include <cmath>

namespace
{
const SGUIPoint kNoOrigin{0, 0};
}

int32_t CImageListDrawable::CurrentIndex() const
{
    const float position = m_source.GetFrame() + 0.5f;
    // The negated comparison also catches NaN, and the limit keeps the cast within int32_t, beyond
    // which its result is undefined.
    if (!(std::fabs(position) < 2.0e9f))
    {
        return -1;
    }
    return static_cast<int32_t>(position);
}

void CImageListDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUIRect area = AreaOf(rect);
    const SGUIPoint destination{area.x, area.y};
    if (m_smooth)
    {
        m_images.DrawCrossFade(area, m_source.GetFrame(), context, destination);
        return;
    }
    m_images.DrawPart(CurrentIndex(), context, area, destination);
}

bool CImageListDrawable::HitTest(const SGUIPoint& point)
{
    return m_images.HitTest(CurrentIndex(), point, kNoOrigin, CImageFrames::kHitThreshold);
}

bool CImageListDrawable::IsTransparent()
{
    return m_images.IsTransparent(CurrentIndex());
}

void CImageIndexDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUIRect area = AreaOf(rect);
    m_images.DrawPart(m_source.GetFrame(), context, area, SGUIPoint{area.x, area.y});
}

bool CImageIndexDrawable::HitTest(const SGUIPoint& point)
{
    return m_images.HitTest(m_source.GetFrame(), point, kNoOrigin, CImageFrames::kHitThreshold);
}

bool CImageIndexDrawable::IsTransparent()
{
    return m_images.IsTransparent(m_source.GetFrame());
}

void CKnobDrawable::SetFrameNumber(int32_t frame)
{
    // Both fields are written so that switching smoothing later still shows the same frame.
    m_frameNumber = frame;
    m_framePosition = static_cast<float>(frame);
}

void CKnobDrawable::SetFramePosition(float position)
{
    m_framePosition = position;
    const float nearest = position + 0.5f;
    m_frameNumber = std::fabs(nearest) < 2.0e9f ? static_cast<int32_t>(nearest) : -1;
}

int32_t CKnobDrawable::FrameOffset(int32_t frame) const
{
    if (m_framesCount <= 0)
    {
        return 0;
    }
    const SGUISize size = m_images.GetImageSize(m_imageIndex);
    const int64_t extent = m_vertical ? size.height : size.width;
    // Multiplying before dividing keeps the rounding loss from adding up: in a strip 101 high with
    // 3 frames, frame 2 starts at 67, not at 2 × 33 = 66. The product is 64-bit so that it cannot
    // overflow.
    return static_cast<int32_t>(extent * frame / m_framesCount);
}

SGUIRect CKnobDrawable::FramePart(const SGUIRect& area, int32_t frame) const
{
    SGUIRect part = area;
    const int32_t offset = FrameOffset(frame);
    if (m_vertical)
    {
        part.y += offset;
    }
    else
    {
        part.x += offset;
    }
    return part;
}

void CKnobDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUIRect area = AreaOf(rect);
    const SGUIPoint destination{area.x, area.y};
    if (!m_smooth || m_framesCount <= 0)
    {
        m_images.DrawPart(m_imageIndex, context, FramePart(area, m_frameNumber), destination);
        return;
    }
    const float last = static_cast<float>(m_framesCount - 1);
    // Positions beyond either end hold the first or last frame; NaN fails the comparison and
    // becomes 0.
    const float position = m_framePosition > 0.0f ? std::min(m_framePosition, last) : 0.0f;
    const int32_t lower = static_cast<int32_t>(position);
    // Position 2.25 gives weight 191, so frame 2 is drawn whole and frame 3 over it at alpha 64.
    const int32_t weight =
        static_cast<int32_t>((1.0f - (position - static_cast<float>(lower))) * 255.0f + 0.5f);
    m_images.DrawPart(m_imageIndex, context, FramePart(area, lower), destination);
    if (lower + 1 < m_framesCount && weight < 255)
    {
        m_images.DrawPartFaded(m_imageIndex, context, FramePart(area, lower + 1), destination,
                               static_cast<uint8_t>(255 - weight));
    }
}

bool CKnobDrawable::HitTest(const SGUIPoint& point)
{
    SGUIPoint shifted = point;
    // The point moves along the strip to the nearest frame, even while Draw is mixing two.
    const int32_t offset = FrameOffset(m_frameNumber);
    if (m_vertical)
    {
        shifted.y += offset;
    }
    else
    {
        shifted.x += offset;
    }
    return m_images.HitTest(m_imageIndex, shifted, kNoOrigin, CImageFrames::kHitThreshold);
}

bool CKnobDrawable::IsTransparent()
{
    return m_images.IsTransparent(m_imageIndex);
}
