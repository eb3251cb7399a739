/*
 * Draws a bar as four pieces along its length: a cap at each end and, between them, a lit and an
 * unlit part of the body. Draw turns the source's position into a pixel split and picks the normal
 * or selected image for each piece; DrawPiece clips and copies it. HitTest makes a simpler split
 * over the image's own size, without caps or reversal.
 */
#include "gui/widgets/CImageBarDrawable.h"

#include "gui/widgets/detail/WidgetGeometry.h"

#include <algorithm>

using widget_geometry::ClampPosition;
using widget_geometry::Intersect;
using widget_geometry::Saturate;

void CImageBarDrawable::DrawPiece(IGUIDrawContext& context, const SGUIRect& area, const CImageFrames& images,
                                  int32_t index, const SGUIRect& piece) const
{
    const SGUISize bar = GetSize();
    const SGUISize image = images.GetImageSize(index);
    SGUIRect part = Intersect(piece, area);
    part = Intersect(part, SGUIRect{0, 0, bar.width, bar.height});
    part = Intersect(part, SGUIRect{0, 0, image.width, image.height});
    if (!part.IsEmpty())
    {
        // Source and destination points are the same, so nothing shifts or stretches: with an
        // image 80 wide, a piece covering 70 to 100 draws only 70 to 80.
        images.DrawPart(index, context, part, SGUIPoint{part.x, part.y});
    }
}

void CImageBarDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUIRect area = AreaOf(rect);
    const SGUISize size = GetSize();
    const float p = ClampPosition(m_source.GetPosition());
    const int32_t k = m_source.GetImageIndex();
    const bool reverse = m_source.GetReverse();
    const int64_t before = m_marginBefore;
    const int64_t after = m_marginAfter;
    const int64_t length = m_horizontal ? size.width : size.height;
    // A length of 100 with margins of 10 and 10 leaves a body of 80; margins longer than the bar
    // leave 0, not a negative length.
    const int64_t body = std::max<int64_t>(length - before - after, 0);
    // Rounded to the nearest pixel: p = 0.25 over a body of 80 gives 20.5, cut to 20. The clamp
    // keeps float rounding from passing the body's end.
    const int64_t lit =
        std::clamp<int64_t>(static_cast<int64_t>(p * static_cast<float>(body) + 0.5f), 0, body);

    // The body part that touches the before cap is the lit one unless the scale runs backwards.
    const CImageFrames& nearPart = reverse ? m_normal : m_selected;
    const CImageFrames& farPart = reverse ? m_selected : m_normal;
    // Caps switch as a whole. Forwards, this one lights as soon as p leaves 0 and the other only
    // at exactly 1; reversed, this one is lit only at 0 and the other until p reaches 1.
    const CImageFrames& beforeCap = (!reverse && p != 0.0f) || (reverse && p == 0.0f) ? m_selected : m_normal;
    const CImageFrames& afterCap = (!reverse && p == 1.0f) || (reverse && p != 1.0f) ? m_selected : m_normal;

    // Spans along the bar as [from, to) in pixels; each piece spans the whole bar across.
    auto piece = [&](int64_t from, int64_t to)
    {
        if (m_horizontal)
        {
            // A span that ends before it starts becomes empty, and DrawPiece skips it.
            return SGUIRect{Saturate(from), 0, Saturate(std::max<int64_t>(to - from, 0)), size.height};
        }
        return SGUIRect{0, Saturate(from), size.width, Saturate(std::max<int64_t>(to - from, 0))};
    };
    if (m_horizontal)
    {
        DrawPiece(context, area, beforeCap, k, piece(0, before));
        // With length 100, margins of 10 and 20 lit pixels, the near part covers 10 to 30 and the
        // far part 30 to 90.
        DrawPiece(context, area, nearPart, k, piece(before, before + lit));
        DrawPiece(context, area, farPart, k, piece(before + lit, before + body));
        DrawPiece(context, area, afterCap, k, piece(length - after, length));
    }
    else
    {
        // Rows count downwards, so the order is mirrored: with the same numbers the far part
        // covers 10 to 70 and the near part 70 to 90.
        DrawPiece(context, area, afterCap, k, piece(0, after));
        DrawPiece(context, area, farPart, k, piece(after, after + body - lit));
        DrawPiece(context, area, nearPart, k, piece(length - before - lit, length - before));
        DrawPiece(context, area, beforeCap, k, piece(length - before, length));
    }
}

bool CImageBarDrawable::HitTest(const SGUIPoint& point)
{
    const float p = ClampPosition(m_source.GetPosition());
    const int32_t k = m_source.GetImageIndex();
    const SGUISize image = m_normal.GetImageSize(k);
    bool selected = false;
    if (m_horizontal)
    {
        // For an image 100 wide at p = 0.25 this gives 25, so x up to 24 tests the selected image.
        selected = point.x < static_cast<int32_t>(p * static_cast<float>(image.width) + 0.5f);
    }
    else
    {
        selected =
            point.y >= image.height - static_cast<int32_t>(p * static_cast<float>(image.height) + 0.5f);
    }
    return (selected ? m_selected : m_normal).HitTest(k, point, SGUIPoint{}, CImageFrames::kHitThreshold);
}

bool CImageBarDrawable::IsTransparent()
{
    const int32_t k = m_source.GetImageIndex();
    // Either image can show at some position, so one transparent image is enough.
    if (m_normal.IsTransparent(k) || m_selected.IsTransparent(k))
    {
        return true;
    }
    // A bar larger than its images leaves the rest undrawn.
    const SGUISize size = GetSize();
    for (const CImageFrames* images : {&m_normal, &m_selected})
    {
        const SGUISize image = images->GetImageSize(k);
        if (size.width > image.width || size.height > image.height)
        {
            return true;
        }
    }
    return false;
}
