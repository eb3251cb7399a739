/*
 * Checks a group box built from nine images: four corners, four edges and a centre. The first
 * tests compare piece rectangles and the transparency answer without creating a window, since
 * dressing and sizing the box is enough for its layout. The later ones create it in a host and
 * check resizing, hit testing against a tiled mask, focus and a full picture. Solid images in a
 * different colour for each piece let a single pixel tell which piece was drawn.
 */
#include "ImageWidgetTestSupport.h"
#include "WidgetTestSupport.h"

#include "gui/widgets/CImageGroupBox.h"

#include <optional>

namespace
{

using image_widget_test::Capture;
using image_widget_test::MakeImage;
using image_widget_test::MakeSolidImage;
using image_widget_test::PixelAt;

constexpr int kBoxX = 10;
constexpr int kBoxY = 10;
// Must equal the host's background: it is expected just outside the box, and the snapshot's
// corners are painted with it to look rounded.
constexpr uint32_t kHost = 0x182028;

/** Piece p drawn in its own colour, 0x100000 × (p + 1) + 0x40; none where `sizes` has no entry. */
void Dress(CImageGroupBox& box, const std::optional<SGUISize> (&sizes)[NinePiece::kCount])
{
    for (int32_t piece = 0; piece < NinePiece::kCount; ++piece)
    {
        if (sizes[piece])
        {
            const uint32_t colour = 0x100000u * static_cast<uint32_t>(piece + 1) + 0x40u;
            box.GetPiece(static_cast<NinePiece::EPiece>(piece))
                .GetImages()
                .SetImage(0, *MakeSolidImage(*sizes[piece], colour), nullptr);
        }
    }
}

/** Every piece 10 × 10 (`missing`: that one has no image). */
void DressTens(CImageGroupBox& box, int missing = -1)
{
    // The entries start out empty, so skipping one is enough to leave that piece without an image.
    // The default of -1 matches no piece.
    std::optional<SGUISize> sizes[NinePiece::kCount];
    for (int piece = 0; piece < NinePiece::kCount; ++piece)
    {
        if (piece != missing)
        {
            sizes[piece] = SGUISize{10, 10};
        }
    }
    Dress(box, sizes);
}

using CImageGroupBoxTest = widget_test::WidgetTest;

TEST_F(CImageGroupBoxTest, TheCornersKeepTheirSizeAndTheEdgesAndTheCentreFillTheGaps)
{
    struct Case
    {
        const char* what;
        SGUISize box;
        std::optional<SGUISize> pieces[NinePiece::kCount];
        SGUIRect expected[NinePiece::kCount];
    };
    const SGUISize ten{10, 10};
    // Rows follow the piece order: corners top left, top right, bottom left, bottom right, then
    // top, left, right, bottom and centre, each as x, y, width, height. In the uneven box of 100 x
    // 60 the top edge runs from 12 to 100 - 6 = 94, so it is 82 wide. The centre runs from 2 to
    // 100 - 5 = 95 and from 3 to 60 - 6 = 54, giving 93 x 51. In the 15 x 12 box the top edge
    // would be 15 - 20 = -5 wide, which becomes 0.
    const Case cases[] = {
        {"ten-pixel pieces",
         {200, 100},
         {ten, ten, ten, ten, ten, ten, ten, ten, ten},
         {{0, 0, 10, 10},
          {190, 0, 10, 10},
          {0, 90, 10, 10},
          {190, 90, 10, 10},
          {10, 0, 180, 10},
          {0, 10, 10, 80},
          {190, 10, 10, 80},
          {10, 90, 180, 10},
          {10, 10, 180, 80}}},
        // Each edge spans the gap on its own side; the centre lies inside the edges' widths and heights.
        {"uneven pieces",
         {100, 60},
         {SGUISize{12, 8}, SGUISize{6, 14}, SGUISize{9, 5}, SGUISize{7, 11}, SGUISize{4, 3}, SGUISize{2, 4},
          SGUISize{5, 1}, SGUISize{3, 6}, ten},
         {{0, 0, 12, 8},
          {94, 0, 6, 14},
          {0, 55, 9, 5},
          {93, 49, 7, 11},
          {12, 0, 82, 3},
          {0, 8, 2, 47},
          {95, 14, 5, 35},
          {9, 54, 84, 6},
          {2, 3, 93, 51}}},
        {"a centre alone fills the box",
         {50, 40},
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, ten},
         {{0, 0, 0, 0},
          {50, 0, 0, 0},
          {0, 40, 0, 0},
          {50, 40, 0, 0},
          {0, 0, 50, 0},
          {0, 0, 0, 40},
          {50, 0, 0, 40},
          {0, 40, 50, 0},
          {0, 0, 50, 40}}},
        // Narrower and lower than its corners: they overlap, and nothing else has room.
        {"a box smaller than its corners",
         {15, 12},
         {ten, ten, ten, ten, ten, ten, ten, ten, ten},
         {{0, 0, 10, 10},
          {5, 0, 10, 10},
          {0, 2, 10, 10},
          {5, 2, 10, 10},
          {10, 0, 0, 10},
          {0, 10, 10, 0},
          {5, 10, 10, 0},
          {10, 2, 0, 10},
          {10, 10, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CImageGroupBox box;
        Dress(box, c.pieces);
        box.SetSize(c.box);
        for (int32_t piece = 0; piece < NinePiece::kCount; ++piece)
        {
            // Pieces without an image are compared too: they have empty rectangles, but at defined
            // places, such as (50, 0) for the top right corner of the lone centre.
            EXPECT_EQ(box.GetNinePieces().GetPieceRect(static_cast<NinePiece::EPiece>(piece)),
                      c.expected[piece])
                << "piece " << piece;
        }
    }
}

TEST_F(CImageGroupBoxTest, ItIsOpaqueOnlyWhenItsOpaquePiecesCoverItAll)
{
    struct Case
    {
        const char* what;
        std::optional<SGUISize> pieces[NinePiece::kCount];
        bool transparent;
    };
    const SGUISize ten{10, 10};
    // The lone centre counts as transparent although its rectangle would fill the box. The answer
    // may therefore be true for a box that is fully covered; false is what promises that nothing
    // shows through.
    const Case cases[] = {
        {"nine opaque pieces", {ten, ten, ten, ten, ten, ten, ten, ten, ten}, false},
        {"the top right corner missing", {ten, std::nullopt, ten, ten, ten, ten, ten, ten, ten}, true},
        {"the centre missing", {ten, ten, ten, ten, ten, ten, ten, ten, std::nullopt}, true},
        {"a centre alone",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, ten},
         true},
        // A left edge 14 wide under a corner 10 wide, a top edge 3 high beside a corner 10 high: the corner
        // ends at x 10, the centre starts at x 14, the top edge ends at y 3 and the left edge starts at y 10,
        // so (10..13, 3..9) stays uncovered.
        {"corners that do not fit their edges",
         {ten, ten, ten, ten, SGUISize{10, 3}, SGUISize{14, 10}, ten, ten, ten},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CImageGroupBox box;
        Dress(box, c.pieces);
        box.SetSize(SGUISize{60, 40});
        // True means that what lies below the box may show through.
        EXPECT_EQ(box.GetNinePieces().IsTransparent(), c.transparent);
    }
}

TEST_F(CImageGroupBoxTest, ItFollowsItsWindowsSizeAndIsHitWhereItsImagesAre)
{
    CImageGroupBox box;
    DressTens(box);
    // A centre whose mask is black but for its top left quarter.
    box.GetPiece(NinePiece::Center)
        .GetImages()
        .SetImage(
            0, *MakeSolidImage(SGUISize{10, 10}, 0x909040),
            MakeImage(SGUISize{10, 10}, [](int x, int y) { return x < 5 && y < 5 ? 0xFFFFFFu : 0u; }).get());
    CreateIn(box, kBoxX, kBoxY, 200, 100);
    headless::PumpUntilIdle();
    // 200 - 10 and 100 - 10: the pieces have taken their size from the window, as nothing set it
    // on them directly.
    EXPECT_EQ(box.GetNinePieces().GetPieceRect(NinePiece::BottomRight), (SGUIRect{190, 90, 10, 10}));

    box.SetSize(SGUISize{120, 70});
    headless::PumpUntilIdle();
    CNinePieceDrawable& pieces = box.GetNinePieces();
    EXPECT_EQ(pieces.GetSize(), (SGUISize{120, 70}));
    EXPECT_EQ(pieces.GetPieceRect(NinePiece::BottomRight), (SGUIRect{110, 60, 10, 10}));
    EXPECT_EQ(pieces.GetPieceRect(NinePiece::Center), (SGUIRect{10, 10, 100, 50}));
    // (115, 65) lies in the bottom right corner piece at (110, 60). (125, 65) was inside the box
    // before it shrank to 120, so the host must have been repainted there.
    EXPECT_EQ(PixelAt(host, kBoxX + 115, kBoxY + 65), 0x400040u);
    EXPECT_EQ(PixelAt(host, kBoxX + 125, kBoxY + 65), kHost);

    // The centre tiles its mask too; outside every piece nothing is hit.
    EXPECT_TRUE(pieces.HitTest(SGUIPoint{3, 40}));
    // The mask repeats every 10 pixels from the centre's own origin at (10, 10). (22, 33) is 12
    // and 23 into it, so 2 and 3 within a tile, in the white quarter. (27, 33) gives 7 and 3 and
    // (22, 37) gives 2 and 7, both on black. The left edge at (3, 40) has no mask and is hit
    // everywhere.
    EXPECT_TRUE(pieces.HitTest(SGUIPoint{22, 33}));
    EXPECT_FALSE(pieces.HitTest(SGUIPoint{27, 33}));
    EXPECT_FALSE(pieces.HitTest(SGUIPoint{22, 37}));
    EXPECT_FALSE(pieces.HitTest(SGUIPoint{120, 33}));
    EXPECT_FALSE(pieces.HitTest(SGUIPoint{-1, 33}));

    // A click on it does not take the focus.
    MoveTo(kBoxX + 3, kBoxY + 40);
    // The pointer is on the left edge, which HitTest just reported as hit, so the missing focus is
    // not due to the click passing through the box.
    headless::MouseDown(headless::MouseButton::Left);
    headless::MouseUp(headless::MouseButton::Left);
    headless::PumpUntilIdle();
    EXPECT_FALSE(box.HasFocus());
}

TEST_F(CImageGroupBoxTest, SnapshotOfAFrameOfTenPixelPieces)
{
    // A raised frame: light top and left, dark bottom and right, rounded corners on the host's colour, the
    // edges striped across so that their tiling shows, a faint grid in the centre.
    auto corner = [](int cx, int cy)
    {
        return MakeImage(SGUISize{10, 10},
                         [cx, cy](int x, int y) -> uint32_t
                         {
                             const int dx = x - cx;
                             const int dy = y - cy;
                             if (dx * dx + dy * dy > 100)
                             {
                                 return kHost;
                             }
                             const bool light =
                                 (cx == 9 && cy == 9) || (cx == 9 && x < 5) || (cy == 9 && y < 5);
                             return light ? 0xB8C4D0u : 0x404850u;
                         });
    };
    // Each fifth column or row is darker. Five divides the tile's 10 pixels, so the stripes go on
    // evenly across tiles. Every colour byte passed in is at least 0x18, so the subtraction
    // borrows nothing from the next channel.
    auto edge = [](bool horizontal, uint32_t colour)
    {
        return MakeImage(SGUISize{10, 10},
                         [horizontal, colour](int x, int y) -> uint32_t
                         { return (horizontal ? x : y) % 5 == 0 ? colour - 0x181818u : colour; });
    };
    CImageGroupBox box;
    box.GetPiece(NinePiece::TopLeft).GetImages().SetImage(0, *corner(9, 9), nullptr);
    box.GetPiece(NinePiece::TopRight).GetImages().SetImage(0, *corner(0, 9), nullptr);
    box.GetPiece(NinePiece::BottomLeft).GetImages().SetImage(0, *corner(9, 0), nullptr);
    box.GetPiece(NinePiece::BottomRight).GetImages().SetImage(0, *corner(0, 0), nullptr);
    box.GetPiece(NinePiece::Top).GetImages().SetImage(0, *edge(true, 0xB8C4D0u), nullptr);
    box.GetPiece(NinePiece::Left).GetImages().SetImage(0, *edge(false, 0xB8C4D0u), nullptr);
    box.GetPiece(NinePiece::Right).GetImages().SetImage(0, *edge(false, 0x404850u), nullptr);
    box.GetPiece(NinePiece::Bottom).GetImages().SetImage(0, *edge(true, 0x404850u), nullptr);
    box.GetPiece(NinePiece::Center)
        .GetImages()
        .SetImage(0,
                  *MakeImage(SGUISize{10, 10},
                             [](int x, int y) { return x == 0 || y == 0 ? 0x6A7580u : 0x76828Eu; }),
                  nullptr);
    CreateIn(box, kBoxX, kBoxY, 200, 100);
    headless::PumpUntilIdle();
    // The rounded corners are painted in the host's colour, not masked out, so the frame still
    // counts as opaque.
    EXPECT_FALSE(box.GetNinePieces().IsTransparent());
    // The captured area is the 200 x 100 box with a margin of 10 host pixels on each side.
    image_widget_test::ExpectMatchesSnapshot(Capture(host, SGUIRect{0, 0, 220, 120}),
                                             "CImageGroupBox-frame.png");
}

} // namespace
