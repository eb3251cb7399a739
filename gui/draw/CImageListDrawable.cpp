#include "gui/draw/CImageListDrawable.h"

#include <cmath>

namespace
{
const SGUIPoint kNoOrigin{0, 0};
}

int32_t CImageListDrawable::CurrentIndex() const
{
    const float position = m_source.GetFrame() + 0.5f;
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

int32_t CKnobDrawable::FrameOffset() const
{
    if (m_framesCount <= 0)
    {
        return 0;
    }
    const SGUISize size = m_images.GetImageSize(m_imageIndex);
    const int64_t extent = m_vertical ? size.height : size.width;
    return static_cast<int32_t>(extent * m_frameNumber / m_framesCount);
}

void CKnobDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUIRect area = AreaOf(rect);
    SGUIRect part = area;
    const int32_t offset = FrameOffset();
    if (m_vertical)
    {
        part.y += offset;
    }
    else
    {
        part.x += offset;
    }
    m_images.DrawPart(m_imageIndex, context, part, SGUIPoint{area.x, area.y});
}

bool CKnobDrawable::HitTest(const SGUIPoint& point)
{
    SGUIPoint shifted = point;
    const int32_t offset = FrameOffset();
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
