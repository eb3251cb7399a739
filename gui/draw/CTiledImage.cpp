/*
 * Paints and hit-tests a single image, either once or repeated, by handing entry 0 of its image
 * list to CImageFrames.
 */
#include "gui/draw/CTiledImage.h"

#include <algorithm>

namespace
{
/** x mod n for the tiles, non-negative also for points left of or above the origin. */
int32_t Modulo(int32_t x, int32_t n)
{
    // In C++ the remainder takes the sign of x: −1 % 16 is −1, which becomes 15, the last column
    // of the tile to the left.
    const int32_t r = x % n;
    return r < 0 ? r + n : r;
}
} // namespace

CTiledImage::CTiledImage()
{
    // Every method uses index 0, so the entry must exist from the start.
    m_images.SetCount(1);
}

void CTiledImage::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUIRect area = AreaOf(rect);
    if (!m_repeat)
    {
        m_images.DrawPart(0, context, area, SGUIPoint{area.x, area.y});
        return;
    }
    m_images.DrawTiled(0, context, area);
}

bool CTiledImage::HitTest(const SGUIPoint& point)
{
    if (!m_repeat)
    {
        return m_images.HitTest(0, point, SGUIPoint{0, 0}, CImageFrames::kHitThreshold);
    }
    const SGUISize image = GetImageSize();
    // An empty image has no tile to reduce to, and Modulo would divide by zero.
    if (image.width <= 0 || image.height <= 0)
    {
        return false;
    }
    const SGUIPoint reduced{Modulo(point.x, image.width), Modulo(point.y, image.height)};
    return m_images.HitTest(0, reduced, SGUIPoint{0, 0}, CImageFrames::kHitThreshold);
}

bool CTiledImage::IsTransparent()
{
    return m_images.IsTransparent(0);
}

SGUISize CTiledImage::GetImageSize() const
{
    return m_images.GetImageSize(0);
}

void CTiledImage::UpdateSizeFromImage()
{
    SetSize(GetImageSize());
}
