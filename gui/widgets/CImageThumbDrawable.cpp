/*
 * Places a thumb image by two values and paints or hit-tests it there. Draw and HitThumb both
 * start from GetThumbPosition, so the picture and its hit area stay together. Nothing is cached;
 * each call reads the sources again.
 */
#include "gui/widgets/CImageThumbDrawable.h"

#include "gui/widgets/detail/WidgetGeometry.h"
#include "params/IParamFunctionValue.h"

using widget_geometry::ClampPosition;
using widget_geometry::Intersect;
using widget_geometry::Saturate;

SGUIPoint CImageThumbDrawable::GetThumbCenter() const
{
    const SGUISize thumb = m_images.GetImageSize(1);
    return SGUIPoint{(thumb.width - 1) / 2, (thumb.height - 1) / 2};
}

SGUIPoint CImageThumbDrawable::GetThumbPosition() const
{
    const SGUISize size = GetSize();
    const SGUIPoint center = GetThumbCenter();
    const double x = ClampPosition(m_x.GetValue());
    const double y = ClampPosition(m_y.GetValue());
    // The y axis is flipped because pixel rows count downwards. In a 100 pixel square with the hot
    // spot at 10, x = 0.5 gives left 40, y = 1 gives top -10 and y = 0 gives top 90.
    return SGUIPoint{Saturate(static_cast<int64_t>(x * size.width - center.x)),
                     Saturate(static_cast<int64_t>((1.0 - y) * size.height - center.y))};
}

void CImageThumbDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUIRect area = AreaOf(rect);
    const int32_t index = m_index.GetFrame();
    const SGUIPoint position = GetThumbPosition();
    const SGUISize thumb = m_images.GetImageSize(index);
    const SGUIRect shown = Intersect(area, SGUIRect{position.x, position.y, thumb.width, thumb.height});
    if (!shown.IsEmpty())
    {
        // The source rectangle is relative to the thumb image, the target point to the drawable.
        m_images.DrawPart(index, context,
                          SGUIRect{shown.x - position.x, shown.y - position.y, shown.width, shown.height},
                          SGUIPoint{shown.x, shown.y});
    }
}

bool CImageThumbDrawable::HitTest(const SGUIPoint& point)
{
    const SGUISize size = GetSize();
    if (point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height)
    {
        return true;
    }
    // Near an edge the thumb overhangs the drawable by up to its hot spot.
    return HitThumb(point);
}

bool CImageThumbDrawable::HitThumb(const SGUIPoint& point)
{
    return m_images.HitTest(m_index.GetFrame(), point, GetThumbPosition(), CImageFrames::kHitThreshold);
}
