/*
 * Lays out and paints a bar and a thumb that read one position source. The layout is computed
 * afresh on each call from the bar's size and margins, the thumb's entry 1 and the centres.
 * GetBarOffset places the bar, GetThumbPosition builds on that offset, and GetSize reserves room
 * for both. Drawing and hit-testing use the same results, so these formulas must change together.
 */
#include "gui/widgets/CImageTrackDrawable.h"

#include "gui/draw/IGUIDrawContext.h"
#include "gui/widgets/detail/WidgetGeometry.h"

#include <algorithm>

using widget_geometry::ClampPosition;
using widget_geometry::Intersect;
using widget_geometry::Saturate;

namespace
{
/** A set centre, or the automatic one of an extent. */
int64_t CenterOf(int32_t set, int32_t extent)
{
    // Extent 21 gives 10; extent 0 gives 0, since -1 / 2 truncates towards zero.
    return set == -1 ? (int64_t{extent} - 1) / 2 : set;
}
} // namespace

SGUIPoint CImageTrackDrawable::GetImageCenter() const
{
    const SGUISize bar = m_bar.GetSize();
    return SGUIPoint{Saturate(CenterOf(m_imageCenter.x, bar.width)),
                     Saturate(CenterOf(m_imageCenter.y, bar.height))};
}

SGUIPoint CImageTrackDrawable::GetThumbCenter() const
{
    const SGUISize thumb = GetThumbSize();
    return SGUIPoint{Saturate(CenterOf(m_thumbCenter.x, thumb.width)),
                     Saturate(CenterOf(m_thumbCenter.y, thumb.height))};
}

SGUIPoint CImageTrackDrawable::GetBarOffset() const
{
    const SGUIPoint image = GetImageCenter();
    const SGUIPoint thumb = GetThumbCenter();
    const int64_t before = m_bar.GetMarginBefore();
    const int64_t after = m_bar.GetMarginAfter();
    if (m_bar.IsHorizontal())
    {
        // Along the track the bar moves over only by what the hot spot exceeds the margin: hot
        // spot 10 and margin 4 give 6, margin 12 gives 0. Across it, the bar moves down until its
        // centre line meets the thumb's.
        return SGUIPoint{Saturate(std::max<int64_t>(int64_t{thumb.x} - before, 0)),
                         Saturate(std::max<int64_t>(image.y, thumb.y) - image.y)};
    }
    // In a vertical bar the after margin is the top one, because position 1 is at the top.
    return SGUIPoint{Saturate(std::max<int64_t>(image.x, thumb.x) - image.x),
                     Saturate(std::max<int64_t>(int64_t{thumb.y} - after, 0))};
}

SGUIPoint CImageTrackDrawable::GetThumbPosition() const
{
    const SGUISize bar = m_bar.GetSize();
    const SGUIPoint image = GetImageCenter();
    const SGUIPoint thumb = GetThumbCenter();
    const SGUIPoint offset = GetBarOffset();
    const int64_t before = m_bar.GetMarginBefore();
    const int64_t after = m_bar.GetMarginAfter();
    const double p = ClampPosition(m_source.GetPosition());
    if (m_bar.IsHorizontal())
    {
        // The last pixel of the body is one less than its length away from the first. A bar of 100
        // with margins of 5 has a span of 89; with hot spot 10 the offset is 5, so position 0 puts
        // the thumb's left edge at 0 and position 0.5 at 5 + 5 + 44 - 10 = 44.
        const double span = static_cast<double>(int64_t{bar.width} - before - after - 1);
        return SGUIPoint{Saturate(before + offset.x + static_cast<int64_t>(p * span) - thumb.x),
                         Saturate(std::max<int64_t>(image.y, thumb.y) - thumb.y)};
    }
    const double span = static_cast<double>(int64_t{bar.height} - before - after - 1);
    return SGUIPoint{Saturate(std::max<int64_t>(image.x, thumb.x) - thumb.x),
                     Saturate(after + offset.y + static_cast<int64_t>((1.0 - p) * span) - thumb.y)};
}

SGUISize CImageTrackDrawable::GetSize() const
{
    const SGUISize bar = m_bar.GetSize();
    const SGUISize size = GetThumbSize();
    const SGUIPoint image = GetImageCenter();
    const SGUIPoint thumb = GetThumbCenter();
    const int64_t before = m_bar.GetMarginBefore();
    const int64_t after = m_bar.GetMarginAfter();
    if (m_bar.IsHorizontal())
    {
        // Each end grows only where the thumb reaches past that margin. Bar 100, margins 5, thumb
        // 21 with hot spot 10: 100 + 6 + 6 = 112.
        const int64_t width = int64_t{bar.width} + std::max<int64_t>(int64_t{thumb.x} + 1 - before, 0) +
                              std::max<int64_t>(int64_t{size.width} - thumb.x - after, 0);
        // The larger part above the shared centre line plus the larger part below it. A thumb 21
        // high with centre 10 and a bar 9 high with centre 4 need 10 + 11 = 21.
        const int64_t height =
            std::max<int64_t>(thumb.y, image.y) +
            std::max<int64_t>(int64_t{size.height} - thumb.y, int64_t{bar.height} - image.y);
        return SGUISize{Saturate(width), Saturate(height)};
    }
    const int64_t width = std::max<int64_t>(thumb.x, image.x) +
                          std::max<int64_t>(int64_t{size.width} - thumb.x, int64_t{bar.width} - image.x);
    const int64_t height = int64_t{bar.height} + std::max<int64_t>(int64_t{thumb.y} + 1 - after, 0) +
                           std::max<int64_t>(int64_t{size.height} - thumb.y - before, 0);
    return SGUISize{Saturate(width), Saturate(height)};
}

void CImageTrackDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUISize size = GetSize();
    const SGUIRect area = rect != nullptr ? *rect : SGUIRect{0, 0, size.width, size.height};
    const SGUIPoint offset = GetBarOffset();
    // The bar paints in its own coordinates, so the origin moves by the offset and the area to
    // paint moves back by it. The origin must be restored before the thumb is drawn, as the
    // thumb's position is in track coordinates.
    context.OffsetOrigin(offset);
    const SGUIRect barArea{area.x - offset.x, area.y - offset.y, area.width, area.height};
    m_bar.Draw(context, &barArea);
    context.OffsetOrigin(SGUIPoint{-offset.x, -offset.y});

    const int32_t k = m_source.GetImageIndex();
    const SGUIPoint position = GetThumbPosition();
    // The image shown may differ in size from entry 1, which alone sets the layout, so clipping
    // uses its own size.
    const SGUISize thumb = m_thumbs.GetImageSize(k);
    const SGUIRect shown = Intersect(area, SGUIRect{position.x, position.y, thumb.width, thumb.height});
    if (!shown.IsEmpty())
    {
        m_thumbs.DrawPart(k, context,
                          SGUIRect{shown.x - position.x, shown.y - position.y, shown.width, shown.height},
                          SGUIPoint{shown.x, shown.y});
    }
}

bool CImageTrackDrawable::HitTest(const SGUIPoint& point)
{
    const SGUIPoint offset = GetBarOffset();
    // The bar expects a point relative to its own corner, the thumb one relative to the track.
    return m_bar.HitTest(SGUIPoint{point.x - offset.x, point.y - offset.y}) || HitThumb(point);
}

bool CImageTrackDrawable::HitThumb(const SGUIPoint& point)
{
    return m_thumbs.HitTest(m_source.GetImageIndex(), point, GetThumbPosition(), CImageFrames::kHitThreshold);
}

bool CImageTrackDrawable::IsTransparent()
{
    const SGUISize size = GetSize();
    const SGUISize bar = m_bar.GetSize();
    // A track larger than its bar has areas the bar does not paint.
    return m_bar.IsTransparent() || size.width > bar.width || size.height > bar.height;
}
