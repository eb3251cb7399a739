#pragma once

#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/CTiledImage.h"

#include <array>

/** The pieces of a nine-piece frame, numbered in the order they are laid out, drawn and hit-tested. */
struct NinePiece
{
    enum EPiece : int32_t
    {
        TopLeft = 0,
        TopRight = 1,
        BottomLeft = 2,
        BottomRight = 3,
        Top = 4,
        Left = 5,
        Right = 6,
        Bottom = 7,
        Center = 8,
    };
    static constexpr int32_t kCount = 9;
};

/**
 * A frame of nine images that stretches to any size: the corners keep
 * their images' sizes, each edge tiles its image over the gap between its
 * two corners, and the centre tiles its image over what the edges leave.
 * A box smaller than its corners draws them overlapping and nothing else.
 * GUI thread only.
 */
class CNinePieceDrawable : public CGUIDrawable
{
public:
    CNinePieceDrawable();

    /** Stores the size (notifying when it changed) and lays the pieces out for it from their images. */
    void SetSize(const SGUISize& size) override;
    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    /** Hit when a piece under the point is hit by its image there. */
    bool HitTest(const SGUIPoint& point) override;
    bool IsTransparent() override;

    CTiledImage& GetPiece(NinePiece::EPiece piece) { return m_pieces[piece]; }
    /** Where the last layout put `piece`, in the drawable's coordinates. */
    SGUIRect GetPieceRect(NinePiece::EPiece piece) const { return m_rects[piece]; }

private:
    /** Whether the pieces leave any pixel of the drawable uncovered. */
    bool LeavesGaps() const;

    std::array<CTiledImage, NinePiece::kCount> m_pieces;
    std::array<SGUIRect, NinePiece::kCount> m_rects{};
};
