#include "gui/widgets/CImageFrameDrawable.h"

#include "gui/draw/IGUIDrawContext.h"
#include "gui/widgets/detail/WidgetGeometry.h"

#include <algorithm>
#include <vector>

using widget_geometry::Intersect;
using widget_geometry::Saturate;

namespace
{

/** a − b − c, computed wide and clamped at 0: an extent that a box too small for its corners leaves. */
int32_t Gap(int32_t a, int32_t b, int32_t c)
{
    return Saturate(std::max<int64_t>(int64_t{a} - b - c, 0));
}

/** a − b, computed wide: a position from the far side. */
int32_t Less(int32_t a, int32_t b)
{
    return Saturate(int64_t{a} - b);
}

bool Contains(const SGUIRect& rect, const SGUIPoint& point)
{
    return point.x >= rect.x && point.y >= rect.y && int64_t{point.x} < int64_t{rect.x} + rect.width &&
           int64_t{point.y} < int64_t{rect.y} + rect.height;
}

} // namespace

CNinePieceDrawable::CNinePieceDrawable()
{
    for (int32_t piece = NinePiece::Top; piece <= NinePiece::Center; ++piece)
    {
        m_pieces[piece].SetRepeat(true);
    }
}

void CNinePieceDrawable::SetSize(const SGUISize& size)
{
    CGUIDrawable::SetSize(size);
    std::array<SGUISize, NinePiece::kCount> natural;
    for (int32_t piece = 0; piece < NinePiece::kCount; ++piece)
    {
        natural[piece] = m_pieces[piece].GetImageSize();
        m_pieces[piece].SetSize(natural[piece]);
    }
    const int32_t W = size.width;
    const int32_t H = size.height;
    auto w = [&natural](int32_t piece) { return natural[piece].width; };
    auto h = [&natural](int32_t piece) { return natural[piece].height; };

    m_rects[NinePiece::TopLeft] = SGUIRect{0, 0, w(0), h(0)};
    m_rects[NinePiece::TopRight] = SGUIRect{Less(W, w(1)), 0, w(1), h(1)};
    m_rects[NinePiece::BottomLeft] = SGUIRect{0, Less(H, h(2)), w(2), h(2)};
    m_rects[NinePiece::BottomRight] = SGUIRect{Less(W, w(3)), Less(H, h(3)), w(3), h(3)};
    m_rects[NinePiece::Top] = SGUIRect{w(0), 0, Gap(W, w(1), w(0)), h(4)};
    m_rects[NinePiece::Bottom] = SGUIRect{w(2), Less(H, h(7)), Gap(W, w(3), w(2)), h(7)};
    m_rects[NinePiece::Left] = SGUIRect{0, h(0), w(5), Gap(H, h(2), h(0))};
    m_rects[NinePiece::Right] = SGUIRect{Less(W, w(6)), h(1), w(6), Gap(H, h(3), h(1))};
    m_rects[NinePiece::Center] = SGUIRect{w(5), h(4), Gap(W, w(6), w(5)), Gap(H, h(7), h(4))};
}

void CNinePieceDrawable::Draw(IGUIDrawContext& context, const SGUIRect* rect)
{
    const SGUIRect area = AreaOf(rect);
    for (int32_t piece = 0; piece < NinePiece::kCount; ++piece)
    {
        const SGUIRect& place = m_rects[piece];
        const SGUIRect shown = Intersect(area, place);
        if (shown.IsEmpty())
        {
            continue;
        }
        context.OffsetOrigin(SGUIPoint{place.x, place.y});
        const SGUIRect inPiece{shown.x - place.x, shown.y - place.y, shown.width, shown.height};
        m_pieces[piece].Draw(context, &inPiece);
        context.OffsetOrigin(SGUIPoint{-place.x, -place.y});
    }
}

bool CNinePieceDrawable::HitTest(const SGUIPoint& point)
{
    for (int32_t piece = 0; piece < NinePiece::kCount; ++piece)
    {
        // Only inside the piece's own place: an edge or the centre would otherwise tile its image
        // over the whole plane and be hit everywhere.
        const SGUIRect& place = m_rects[piece];
        if (Contains(place, point) &&
            m_pieces[piece].HitTest(SGUIPoint{point.x - place.x, point.y - place.y}))
        {
            return true;
        }
    }
    return false;
}

bool CNinePieceDrawable::IsTransparent()
{
    for (CTiledImage& piece : m_pieces)
    {
        if (piece.IsTransparent())
        {
            return true;
        }
    }
    std::array<bool, NinePiece::kCount> empty;
    bool allEmpty = true;
    bool borderEmpty = true;
    for (int32_t piece = 0; piece < NinePiece::kCount; ++piece)
    {
        const SGUISize size = m_pieces[piece].GetImageSize();
        empty[piece] = size.width == 0 || size.height == 0;
        allEmpty = allEmpty && empty[piece];
        borderEmpty = borderEmpty && (piece == NinePiece::Center || empty[piece]);
    }
    if (allEmpty)
    {
        return true;
    }
    if (borderEmpty)
    {
        return false;
    }
    static constexpr int32_t kLines[6][3] = {
        {NinePiece::TopLeft, NinePiece::Top, NinePiece::TopRight},
        {NinePiece::Left, NinePiece::Center, NinePiece::Right},
        {NinePiece::BottomLeft, NinePiece::Bottom, NinePiece::BottomRight},
        {NinePiece::TopLeft, NinePiece::Left, NinePiece::BottomLeft},
        {NinePiece::Top, NinePiece::Center, NinePiece::Bottom},
        {NinePiece::TopRight, NinePiece::Right, NinePiece::BottomRight},
    };
    for (const auto& line : kLines)
    {
        if (empty[line[0]] != empty[line[1]] || empty[line[0]] != empty[line[2]])
        {
            return true;
        }
    }
    // Uniform rows and columns of opaque images still leave holes where the sizes do not fit each other
    // (a corner narrower than its edge and an edge thinner than its corner); what shows there is the
    // window underneath, which must then be painted first.
    return LeavesGaps();
}

bool CNinePieceDrawable::LeavesGaps() const
{
    const SGUISize size = GetSize();
    if (size.width <= 0 || size.height <= 0)
    {
        return false;
    }
    // Every cell of the grid that the pieces' edges cut the drawable into is either covered by a piece or
    // not as a whole, so one point per cell decides.
    std::vector<int64_t> xs{0, size.width};
    std::vector<int64_t> ys{0, size.height};
    for (const SGUIRect& place : m_rects)
    {
        xs.push_back(std::clamp<int64_t>(place.x, 0, size.width));
        xs.push_back(std::clamp<int64_t>(int64_t{place.x} + place.width, 0, size.width));
        ys.push_back(std::clamp<int64_t>(place.y, 0, size.height));
        ys.push_back(std::clamp<int64_t>(int64_t{place.y} + place.height, 0, size.height));
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (size_t j = 0; j + 1 < ys.size(); ++j)
    {
        for (size_t i = 0; i + 1 < xs.size(); ++i)
        {
            if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1])
            {
                continue;
            }
            const SGUIPoint cell{static_cast<int32_t>(xs[i]), static_cast<int32_t>(ys[j])};
            if (std::none_of(m_rects.begin(), m_rects.end(),
                             [&cell](const SGUIRect& place) { return Contains(place, cell); }))
            {
                return true;
            }
        }
    }
    return false;
}
