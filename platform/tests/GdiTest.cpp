/*
 * Checks GDI drawing, object lifetimes, bitmap layouts and blits by looking at the pixels left in
 * memory bitmaps. A Surface owns a bitmap and the DC it is selected in; a test draws through the
 * DC and reads the result as raw words or as rows of letters. Small drawings sit in a table run by
 * one parameterised test. Pen lines are compared with two reference functions that work out the
 * pixels in a slow, direct way, over many widths, styles, clips and origins.
 */
#include "GdiTestHelpers.h"
#include "platform/Windows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

/** A memory DC with a 32-bit DIB section selected, cleared to black with alpha 0. */
class Surface
{
public:
    // Other depths and top-down rows are possible, but Word, Fill and Picture read the memory as
    // bottom-up 32-bit rows, so such a surface has to be examined through bytes().
    Surface(int width, int height, int bitsPerPixel = 32, bool topDown = false)
        : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height asks for a section whose first row in memory is the top one.
        info.bmiHeader.biHeight = topDown ? -height : height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
        info.bmiHeader.biCompression = BI_RGB;
        // The pixel memory belongs to the bitmap, so m_bits is valid until the bitmap is deleted.
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~Surface()
    {
        // The bitmap has to leave the DC before it is deleted, so the one selected at the start
        // goes back in first.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    // A copy would delete the same DC and bitmap a second time.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    uint8_t* bytes() const { return static_cast<uint8_t*>(m_bits); }
    /** The 32-bit word of device pixel (x, y) of a bottom-up 32-bit section. */
    uint32_t& Word(int x, int y) const
    {
        // The bottom row comes first in memory. With 4 × 3 pixels, device row 0 starts at word (3
        // - 1 - 0) * 4 = 8. Nothing checks the range, so x and y must lie on the surface.
        return reinterpret_cast<uint32_t*>(m_bits)[static_cast<size_t>(m_height - 1 - y) * m_width + x];
    }
    // Writes the memory directly and so can set the alpha byte, which the drawing functions store
    // as 0.
    void Fill(uint32_t word) const
    {
        for (int y = 0; y < m_height; ++y)
        {
            for (int x = 0; x < m_width; ++x)
            {
                Word(x, y) = word;
            }
        }
    }
    /** One character per pixel: '.' black, 'R' red, 'G' green, 'B' blue, 'W' white, '?' anything else. */
    std::vector<std::string> Picture() const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < m_height; ++y)
        {
            std::string row;
            for (int x = 0; x < m_width; ++x)
            {
                // The mask drops alpha. A word holds red in the high byte of the three and blue in
                // the low one, the reverse of a COLORREF.
                switch (Word(x, y) & 0xFFFFFF)
                {
                case 0x000000:
                    row += '.';
                    break;
                case 0xFF0000:
                    row += 'R';
                    break;
                case 0x00FF00:
                    row += 'G';
                    break;
                case 0x0000FF:
                    row += 'B';
                    break;
                case 0xFFFFFF:
                    row += 'W';
                    break;
                default:
                    row += '?';
                }
            }
            rows.push_back(row);
        }
        return rows;
    }

private:
    int m_width;
    int m_height;
    void* m_bits = nullptr;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// Takes logical coordinates, which the DC's origin and clip then apply to.
void Fill(HDC hdc, int left, int top, int right, int bottom, COLORREF colour)
{
    HBRUSH brush = NewBrush(colour);
    RECT rect{left, top, right, bottom};
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

void Line(HDC hdc, int x0, int y0, int x1, int y1, int style, int width, COLORREF colour)
{
    HPEN pen = NewPen(style, width, colour);
    HGDIOBJ previous = SelectObject(hdc, pen);
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
    // The pen is taken out of the DC before it is deleted, so the DC goes back to the pen it had
    // and nothing keeps the new one alive.
    SelectObject(hdc, previous);
    DeleteObject(pen);
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// One drawing on a fresh black surface of the given size, with the rows expected afterwards, top
// row first.
struct PictureCase
{
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits and underscores.
    const char* name;
    int width;
    int height;
    std::function<void(HDC)> draw;
    std::vector<std::string> expected;
};

class GdiPictureTest : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(GdiPictureTest, DrawsTheExpectedPixels)
{
    const PictureCase& test = GetParam();
    Surface surface(test.width, test.height);
    test.draw(surface.dc());
    EXPECT_EQ(surface.Picture(), test.expected);
}

const PictureCase kPictureCases[] = {
    {"FillLeavesOutRightAndBottom",
     6,
     4,
     [](HDC dc) { Fill(dc, 1, 1, 4, 3, kRed); },
     {"......", ".RRR..", ".RRR..", "......"}},
    {"FillOfAnInvertedRectangleDrawsNothing",
     4,
     2,
     [](HDC dc) { Fill(dc, 3, 2, 1, 0, kRed); },
     {"....", "...."}},
    {"FillMovesWithTheViewportOrigin",
     6,
     4,
     [](HDC dc)
     {
         // Moves logical (0, 0) to device (2, 1), so the 2 × 2 fill lands on columns 2 and 3 of
         // rows 1 and 2.
         SetViewportOrgEx(dc, 2, 1, nullptr);
         Fill(dc, 0, 0, 2, 2, kRed);
     },
     {"......", "..RR..", "..RR..", "......"}},
    {"SelectClipRgnIsInDeviceCoordinates",
     6,
     3,
     [](HDC dc)
     {
         SetViewportOrgEx(dc, 2, 0, nullptr);
         HRGN region = CreateRectRgn(0, 0, 3, 2);
         // The DC keeps a copy of the region, so the handle can be deleted at once. The origin of
         // 2 does not move the region: device columns 0 to 2 stay open.
         SelectClipRgn(dc, region);
         DeleteObject(region);
         Fill(dc, -10, -10, 10, 10, kRed);
     },
     {"RRR...", "RRR...", "......"}},
    {"IntersectClipRectIsInLogicalCoordinates",
     6,
     3,
     [](HDC dc)
     {
         SetViewportOrgEx(dc, 2, 0, nullptr);
         // Here the origin does count: logical 0 to 3 becomes device 2 to 5.
         IntersectClipRect(dc, 0, 0, 3, 2);
         Fill(dc, -10, -10, 10, 10, kRed);
     },
     {"..RRR.", "..RRR.", "......"}},
    {"IntersectClipRectNarrowsAndSelectClipRgnReplaces",
     6,
     3,
     [](HDC dc)
     {
         IntersectClipRect(dc, 0, 0, 4, 3);
         // The two clips overlap in columns 2 and 3 of rows 1 and 2, and the red fill shows just
         // there.
         IntersectClipRect(dc, 2, 1, 6, 3);
         Fill(dc, 0, 0, 6, 3, kRed);
         HRGN region = CreateRectRgn(0, 0, 1, 1);
         // The new region replaces the clip instead of narrowing it, so pixel (0, 0), which the
         // old clip shut out, can turn blue.
         SelectClipRgn(dc, region);
         DeleteObject(region);
         Fill(dc, 0, 0, 6, 3, kBlue);
     },
     {"B.....", "..RR..", "..RR.."}},
    {"ClipRegionOfTwoRectangles",
     5,
     3,
     [](HDC dc)
     {
         HRGN region = CreateRectRgn(0, 0, 1, 3);
         SelectClipRgn(dc, region);
         DeleteObject(region);
         // Saving and restoring keeps the region; a second rectangle comes from a fill under another clip.
         int saved = SaveDC(dc);
         Fill(dc, 0, 0, 5, 3, kRed);
         RestoreDC(dc, saved);
         // A null region removes the clip; without this, the rectangle below would be intersected
         // with column 0 and nothing more would be drawn.
         SelectClipRgn(dc, nullptr);
         IntersectClipRect(dc, 3, 1, 5, 2);
         Fill(dc, 0, 0, 5, 3, kRed);
     },
     {"R....", "R..RR", "R...."}},
    {"RestoreDCBringsBackOriginAndClip",
     4,
     2,
     [](HDC dc)
     {
         int saved = SaveDC(dc);
         SetViewportOrgEx(dc, 3, 1, nullptr);
         IntersectClipRect(dc, 0, 0, 1, 1);
         SaveDC(dc);
         SetViewportOrgEx(dc, 0, 0, nullptr);
         // -1 stands for the latest save, made with the origin at (3, 1), so the blue pixel lands
         // there. The `saved` level below goes back to the state before any change, and red lands
         // at (0, 0).
         RestoreDC(dc, -1);
         Fill(dc, 0, 0, 1, 1, kBlue);
         RestoreDC(dc, saved);
         Fill(dc, 0, 0, 1, 1, kRed);
     },
     {"R...", "...B"}},
    {"LineLeavesOutItsEndPixel",
     6,
     3,
     [](HDC dc) { Line(dc, 1, 1, 5, 1, PS_SOLID, 0, kRed); },
     {"......", ".RRRR.", "......"}},
    {"LineRunsBackwardsAndVertically",
     3,
     5,
     [](HDC dc)
     {
         // Drawn upwards, the line leaves out its end at row 0, not the row it starts on. The blue
         // line starts where it ends and so has no pixels.
         Line(dc, 2, 4, 2, 0, PS_SOLID, 1, kRed);
         Line(dc, 1, 0, 1, 0, PS_SOLID, 1, kBlue);
     },
     {"...", "..R", "..R", "..R", "..R"}},
    {"DiagonalLineSteps",
     5,
     5,
     [](HDC dc) { Line(dc, 0, 0, 4, 2, PS_SOLID, 1, kRed); },
     {"RR...", "..RR.", ".....", ".....", "....."}},
    {"DottedPenOpaqueFillsGapsWithTheBackground",
     10,
     1,
     [](HDC dc)
     {
         // The dotted pattern is three pixels on and three off; in the default opaque mode the
         // gaps take this colour.
         SetBkColor(dc, kWhite);
         Line(dc, 0, 0, 10, 0, PS_DOT, 1, kRed);
     },
     {"RRRWWWRRRW"}},
    {"DottedPenTransparentLeavesGaps",
     10,
     1,
     [](HDC dc)
     {
         SetBkMode(dc, TRANSPARENT);
         Line(dc, 0, 0, 10, 0, PS_DOT, 1, kRed);
     },
     {"RRR...RRR."}},
    {"DashedPen",
     26,
     1,
     [](HDC dc)
     {
         // 18 pixels on and 6 off make a period of 24, so pixels 24 and 25 begin the next dash.
         SetBkMode(dc, TRANSPARENT);
         Line(dc, 0, 0, 26, 0, PS_DASH, 1, kRed);
     },
     {"RRRRRRRRRRRRRRRRRR......RR"}},
    {"DashedPenOpaque",
     26,
     1,
     [](HDC dc)
     {
         SetBkColor(dc, kWhite);
         Line(dc, 0, 0, 26, 0, PS_DASH, 1, kRed);
     },
     {"RRRRRRRRRRRRRRRRRRWWWWWWRR"}},
    {"DashDotPenOpaque",
     26,
     1,
     [](HDC dc)
     {
         // The period is 9 on, 6 off, 3 on, 6 off, again 24 pixels.
         SetBkColor(dc, kWhite);
         Line(dc, 0, 0, 26, 0, PS_DASHDOT, 1, kRed);
     },
     {"RRRRRRRRRWWWWWWRRRWWWWWWRR"}},
    {"DashDotDotPenOpaque",
     26,
     1,
     [](HDC dc)
     {
         // 9 on, 3 off, then twice 3 on and 3 off, which also adds up to 24.
         SetBkColor(dc, kWhite);
         Line(dc, 0, 0, 26, 0, PS_DASHDOTDOT, 1, kRed);
     },
     {"RRRRRRRRRWWWRRRWWWRRRWWWRR"}},
    {"DashPatternContinuesAlongAPolyline",
     8,
     2,
     [](HDC dc)
     {
         SetBkMode(dc, TRANSPARENT);
         HPEN pen = NewPen(PS_DOT, 1, kRed);
         HGDIOBJ previous = SelectObject(dc, pen);
         // The segments are 4, 1 and 4 steps long, and the pattern counts on over the corners.
         // Positions 0 to 2 are drawn, 3 to 5 are the gap around the right-hand corners, and 6 to
         // 8 are columns 3, 2 and 1 of the lower row.
         POINT points[] = {{0, 0}, {4, 0}, {4, 1}, {0, 1}};
         Polyline(dc, points, 4);
         SelectObject(dc, previous);
         DeleteObject(pen);
     },
     {"RRR.....", ".RRR...."}},
    {"DashDotPen",
     26,
     1,
     [](HDC dc)
     {
         SetBkMode(dc, TRANSPARENT);
         Line(dc, 0, 0, 26, 0, PS_DASHDOT, 1, kRed);
     },
     {"RRRRRRRRR......RRR......RR"}},
    {"DashDotDotPen",
     26,
     1,
     [](HDC dc)
     {
         SetBkMode(dc, TRANSPARENT);
         Line(dc, 0, 0, 26, 0, PS_DASHDOTDOT, 1, kRed);
     },
     {"RRRRRRRRR...RRR...RRR...RR"}},
    {"WidePenIsSolidWithRoundCaps",
     9,
     5,
     [](HDC dc) { Line(dc, 2, 2, 6, 2, PS_DOT, 3, kRed); },
     {".........", ".RRRRRRR.", ".RRRRRRR.", ".RRRRRRR.", "........."}},
    {"NullPenDrawsNothing", 4, 1, [](HDC dc) { Line(dc, 0, 0, 4, 0, PS_NULL, 1, kRed); }, {"...."}},
    {"PolylineLeavesOutOnlyTheLastPixel",
     4,
     4,
     [](HDC dc)
     {
         HPEN pen = NewPen(PS_SOLID, 1, kRed);
         HGDIOBJ previous = SelectObject(dc, pen);
         // The corner at (3, 0) is drawn as the start of the second segment; just the final point
         // (3, 3) is missing.
         POINT points[] = {{0, 0}, {3, 0}, {3, 3}};
         Polyline(dc, points, 3);
         SelectObject(dc, previous);
         DeleteObject(pen);
     },
     {"RRRR", "...R", "...R", "...."}},
    {"HugeLineIsClippedWithoutRunningAway",
     4,
     4,
     [](HDC dc)
     {
         // The extents do not fit in 32 bits, and stepping along the whole line would take
         // billions of steps. The seen part is the plain diagonal, whose last pixel the blue line
         // then covers.
         Line(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, PS_SOLID, 1, kRed);
         Line(dc, -2000000000, 3, 2000000000, 3, PS_SOLID, 1, kBlue);
     },
     {"R...", ".R..", "..R.", "BBBB"}},
    {"HugeFillAndHugeOriginStayInside",
     3,
     2,
     [](HDC dc)
     {
         Fill(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kRed);
         SetViewportOrgEx(dc, INT_MAX, INT_MAX, nullptr);
         Fill(dc, 0, 0, 1, 1, kBlue);
         // With the origin at INT_MAX, INT_MIN becomes device -1 and INT_MIN + 2 becomes 1, so
         // exactly pixel (0, 0) is filled. The fill before it lies far outside the surface.
         Fill(dc, INT_MIN, INT_MIN, INT_MIN + 2, INT_MIN + 2, kBlue);
         // Doubles an origin already at the limit. A sum that wrapped around to a small number
         // could bring the next fill back onto the surface.
         OffsetViewportOrgEx(dc, INT_MAX, INT_MAX, nullptr);
         Fill(dc, 0, 0, 1, 1, kBlue);
     },
     {"BRR", "RRR"}},
};

INSTANTIATE_TEST_SUITE_P(Table, GdiPictureTest, ::testing::ValuesIn(kPictureCases),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

/**
 * What a wide pen draws, said as plainly as it can be: at every step of the line, its end included, a
 * round stamp of the pen's width, whose pixels are kept inside `clip` (device coordinates, within the
 * surface). One character per pixel as Surface::Picture gives them.
 */
std::vector<std::string> WidePenReference(int width, int height, POINT from, POINT to, int penWidth,
                                          RECT clip)
{
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    const int64_t dx = to.x - from.x;
    const int64_t dy = to.y - from.y;
    const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    // On an exact diagonal x counts as the major axis.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t a = xMajor ? std::llabs(dy) : std::llabs(dx);
    // An even width cannot be centred on a pixel and gets its extra one on the high side: width 4
    // runs from -1 to 2, width 3 from -1 to 1.
    const int low = -(penWidth - 1) / 2;
    const int high = penWidth / 2;
    const int centre = (penWidth + 1) % 2;
    // A line of no length draws nothing, not even one stamp; otherwise `<=` includes the end
    // point, unlike a one-pixel pen. The first condition also keeps the division below away from
    // zero.
    for (int64_t i = 0; steps > 0 && i <= steps; ++i)
    {
        const int64_t major = (xMajor ? from.x : from.y) + ((xMajor ? dx : dy) < 0 ? -i : i);
        // The minor offset i * a / steps rounded to the nearest integer, halves downwards. With a
        // = 2 and steps = 4, step 1 gives (4 + 3) / 8 = 0 and step 2 gives (8 + 3) / 8 = 1.
        const int64_t offset = (2 * i * a + steps - 1) / (2 * steps);
        const int64_t minor = (xMajor ? from.y : from.x) + ((xMajor ? dy : dx) < 0 ? -offset : offset);
        const int64_t x = xMajor ? major : minor;
        const int64_t y = xMajor ? minor : major;
        for (int oy = low; oy <= high; ++oy)
        {
            for (int ox = low; ox <= high; ++ox)
            {
                // Distances are doubled so that the middle of an even stamp, between two pixels,
                // stays an integer: width 4 gives -3, -1, 1 and 3.
                const int64_t ex = 2 * ox - centre;
                const int64_t ey = 2 * oy - centre;
                // Inside means that the doubled distance is at most the width. For width 3 a
                // corner gives 4 + 4 = 8 against 9, so the stamp is a full square; for width 4 it
                // gives 9 + 9 = 18 against 16 and the corner is cut. The clip test also keeps the
                // row and column indexes in range.
                if (ex * ex + ey * ey <= int64_t{penWidth} * penWidth && x + ox >= clip.left &&
                    x + ox < clip.right && y + oy >= clip.top && y + oy < clip.bottom)
                {
                    rows[static_cast<size_t>(y + oy)][static_cast<size_t>(x + ox)] = 'R';
                }
            }
        }
    }
    return rows;
}

TEST(GdiWidePenTest, AWidePenLineIsItsRoundStampsAtEveryStepCutToTheClip)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    const std::vector<std::pair<POINT, POINT>> lines = {
        {{2, 3}, {40, 20}},
        {{-10, -10}, {70, 50}},
        {{5, 45}, {5, -20}},
        {{60, 2}, {3, 40}},
        {{30, 24}, {31, 24}},
        {{-50, 90}, {90, -50}},
        {{20, 47}, {44, 30}},
        {{63, 10}, {-200, 12}},
        // Lines about 60 pixels off the middle: only the edge of the widest stamp reaches in.
        {{-100, -190}, {300, 210}},
        {{-200, 85}, {250, 83}},
    };
    const RECT clips[] = {{0, 0, kWidth, kHeight}, {10, 8, 50, 40}};
    const POINT origins[] = {{0, 0}, {7, -3}};
    // Even and odd widths are both needed, since their stamps are centred differently, and 120 is
    // wider than the surface itself.
    for (const int penWidth : {2, 3, 4, 5, 6, 7, 8, 9, 16, 33, 120})
    {
        for (const auto& line : lines)
        {
            for (const RECT& clip : clips)
            {
                for (const POINT& origin : origins)
                {
                    SCOPED_TRACE("width " + std::to_string(penWidth) + " from " +
                                 std::to_string(line.first.x) + "," + std::to_string(line.first.y) + " to " +
                                 std::to_string(line.second.x) + "," + std::to_string(line.second.y) +
                                 " clip left " + std::to_string(clip.left) + " origin " +
                                 std::to_string(origin.x));
                    Surface surface(kWidth, kHeight);
                    // Set while the origin is still (0, 0), so these logical coordinates equal the
                    // device coordinates that the reference expects.
                    IntersectClipRect(surface.dc(), clip.left, clip.top, clip.right, clip.bottom);
                    SetViewportOrgEx(surface.dc(), origin.x, origin.y, nullptr);
                    Line(surface.dc(), line.first.x, line.first.y, line.second.x, line.second.y, PS_SOLID,
                         penWidth, RGB(255, 0, 0));
                    // The reference knows no origin, so its points are moved here as the DC moves
                    // the line's.
                    const POINT from{line.first.x + origin.x, line.first.y + origin.y};
                    const POINT to{line.second.x + origin.x, line.second.y + origin.y};
                    ASSERT_EQ(WidePenReference(kWidth, kHeight, from, to, penWidth, clip), surface.Picture());
                }
            }
        }
    }
}

TEST(GdiWidePenTest, APenFarWiderThanTheSurfaceFillsWhatItCoversAndNothingElse)
{
    // Centres off the surface, one just outside a stamp's reach and one whose stamp covers all of it.
    Surface surface(64, 48);
    // The stamp's radius is 2048 and the nearest centre is at -2090, so it ends about 42 pixels
    // short of column 0.
    Line(surface.dc(), -2100, 24, -2090, 24, PS_SOLID, 4096, RGB(255, 0, 0));
    EXPECT_EQ(std::vector<std::string>(48, std::string(64, '.')), surface.Picture());
    // The square of this width is 2^60, which overflows 32-bit arithmetic but still fits in 64
    // bits.
    Line(surface.dc(), -2000, -3000, 3000, 4000, PS_SOLID, 1 << 30, RGB(255, 0, 0));
    EXPECT_EQ(std::vector<std::string>(48, std::string(64, 'R')), surface.Picture());

    // A line across the whole coordinate range draws, in what is seen of it, what a short one does.
    Surface huge(64, 48);
    // Both lines follow x = y and have their ends far outside, so what is visible must be the
    // same.
    Line(huge.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, PS_SOLID, 9, RGB(255, 0, 0));
    Surface shortLine(64, 48);
    Line(shortLine.dc(), -100, -100, 200, 200, PS_SOLID, 9, RGB(255, 0, 0));
    EXPECT_EQ(shortLine.Picture(), huge.Picture());
}

/**
 * A one-pixel pen's polyline as the straightforward walk draws it: every step i of a segment lies on the
 * major axis at i and on the minor axis at (2 i a + b - 1) / (2 b), divided anew at each step and tested
 * against the clip pixel by pixel, without the end pixel; a dashed pen's pattern runs on across the
 * segments, and its gaps take the background colour when `opaqueGaps`.
 */
std::vector<std::string> ThinPenReference(int width, int height, const std::vector<POINT>& points, int style,
                                          bool opaqueGaps, const RECT& clip)
{
    // Indexed by pen style, from PS_SOLID at 0 to PS_DASHDOTDOT at 4; the lengths alternate
    // between drawn and gap, starting with drawn.
    const std::vector<int> patterns[] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    const std::vector<int>& pattern = patterns[style];
    int period = 0;
    for (const int length : pattern)
    {
        period += length;
    }
    // Reduces the position to one period and takes off lengths until it falls inside one; even
    // entries are drawn. For PS_DASHDOT, position 16 loses 9 and 6, and the 1 left over is inside
    // entry 2, a dot. A solid pen has period 0 and must not come here, so the caller tests for an
    // empty pattern first.
    const auto on = [&](long long position)
    {
        long long at = position % period;
        for (size_t k = 0; k < pattern.size(); ++k)
        {
            if (at < pattern[k])
            {
                return k % 2 == 0;
            }
            at -= pattern[k];
        }
        return false;
    };
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    long long phase = 0;
    for (size_t k = 0; k + 1 < points.size(); ++k)
    {
        const long long x0 = points[k].x;
        const long long y0 = points[k].y;
        const long long dx = points[k + 1].x - x0;
        const long long dy = points[k + 1].y - y0;
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const long long b = std::max(std::llabs(dx), std::llabs(dy));
        const long long a = xMajor ? std::llabs(dy) : std::llabs(dx);
        const long long majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
        const long long minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
        // Only the steps whose major coordinate lies on the surface can show.
        const long long major0 = xMajor ? x0 : y0;
        const long long extent = xMajor ? width : height;
        // Skips straight to the steps on the surface, as some lines are about two billion steps
        // long. From -30 to 90 on 64 columns, b is 120 and the steps run from 30 to 93. The limit
        // b - 1 leaves out the end pixel, and makes the range empty when two points coincide, so
        // the division by 2 * b is not reached with b = 0.
        const long long firstShown = std::max(0LL, majorSign > 0 ? -major0 : major0 - (extent - 1));
        const long long lastShown = std::min(b - 1, majorSign > 0 ? extent - 1 - major0 : major0);
        for (long long i = firstShown; i <= lastShown; ++i)
        {
            // The product is formed in 128 bits because i and a can both come near 2^32 with
            // 32-bit coordinates.
            const auto offset = static_cast<long long>((__int128{2} * i * a + b - 1) / (__int128{2} * b));
            const long long major = major0 + majorSign * i;
            const long long minor = (xMajor ? y0 : x0) + minorSign * offset;
            const long long x = xMajor ? major : minor;
            const long long y = xMajor ? minor : major;
            char pixel = 'R';
            if (!pattern.empty() && !on(phase + i))
            {
                // A transparent gap keeps whatever an earlier segment drew there, while an opaque
                // one overwrites it.
                if (!opaqueGaps)
                {
                    continue;
                }
                pixel = 'B';
            }
            if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
            {
                rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = pixel;
            }
        }
        // Advances by the full length, hidden steps included, so the dashes do not depend on what
        // the clip or the surface shows.
        phase += b;
    }
    return rows;
}

TEST(GdiThinPenTest, OnePixelLinesMatchTheStepByStepWalkAtEverySlopeClipAndPen)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    // Polylines in device coordinates before the origin moves them: every octant and both axes, lines
    // leaving the surface on any side, a spectrum's bars, and the whole coordinate range.
    const std::vector<std::vector<POINT>> polylines = {
        {{2, 3}, {40, 20}, {10, 44}, {60, 44}, {60, 1}},
        {{63, 47}, {0, 0}, {63, 0}, {0, 47}},
        {{5, 45}, {5, -20}},
        {{-30, 24}, {90, 24}},
        {{30, 2}, {31, 47}, {33, 2}, {40, 47}},
        {{1, 1}, {2, 1}, {2, 2}, {1, 2}},
        {{-50, 90}, {90, -50}},
        {{63, 10}, {-200, 12}},
        {{-100, -190}, {300, 210}},
        {{10, 47}, {10, 30}, {11, 47}, {11, 12}, {12, 47}, {12, 46}},
        {{INT_MIN / 2, 20}, {INT_MAX / 2, 21}},
        {{-7, INT_MIN / 2}, {50, INT_MAX / 2}},
    };
    // Besides the full surface and an inner rectangle, a single column and a single row, where a
    // walk that skips to the clip has to start at the right step and dash.
    const RECT clips[] = {
        {0, 0, kWidth, kHeight}, {10, 8, 50, 40}, {31, 0, 32, kHeight}, {0, 20, kWidth, 21}};
    const POINT origins[] = {{0, 0}, {7, -3}};
    for (int style = 0; style <= static_cast<int>(PS_DASHDOTDOT); ++style)
    {
        for (const bool opaqueGaps : {false, true})
        {
            for (size_t p = 0; p < polylines.size(); ++p)
            {
                for (const RECT& clip : clips)
                {
                    for (const POINT& origin : origins)
                    {
                        SCOPED_TRACE("style " + std::to_string(style) + (opaqueGaps ? " opaque" : "") +
                                     " polyline " + std::to_string(p) + " clip left " +
                                     std::to_string(clip.left) + " top " + std::to_string(clip.top) +
                                     " origin " + std::to_string(origin.x));
                        Surface surface(kWidth, kHeight);
                        IntersectClipRect(surface.dc(), clip.left, clip.top, clip.right, clip.bottom);
                        SetViewportOrgEx(surface.dc(), origin.x, origin.y, nullptr);
                        // A solid pen has no gaps, so for style 0 both modes must give the same
                        // picture.
                        SetBkMode(surface.dc(), opaqueGaps ? OPAQUE : TRANSPARENT);
                        SetBkColor(surface.dc(), kBlue);
                        HPEN pen = NewPen(static_cast<UINT>(style), 1, kRed);
                        HGDIOBJ previous = SelectObject(surface.dc(), pen);
                        Polyline(surface.dc(), polylines[p].data(), static_cast<int>(polylines[p].size()));
                        SelectObject(surface.dc(), previous);
                        DeleteObject(pen);
                        std::vector<POINT> device;
                        for (const POINT& point : polylines[p])
                        {
                            // The widest polylines stop at half the integer range, which leaves
                            // room to add the origin without overflow.
                            device.push_back(POINT{point.x + origin.x, point.y + origin.y});
                        }
                        ASSERT_EQ(ThinPenReference(kWidth, kHeight, device, style, opaqueGaps, clip),
                                  surface.Picture());
                    }
                }
            }
        }
    }
}

TEST(GdiObjectsTest, StockObjectsSurviveDeleteObjectAndDeletedHandlesDie)
{
    HGDIOBJ black = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success but does nothing; the handle still answers
    // GetObjectA afterwards.
    EXPECT_TRUE(DeleteObject(black));
    LOGBRUSH brush{};
    EXPECT_EQ(GetObjectA(black, sizeof(brush), &brush), static_cast<int>(sizeof(brush)));
    EXPECT_EQ(brush.lbColor, RGB(0, 0, 0));
    EXPECT_TRUE(DeleteObject(GetStockObject(DEFAULT_GUI_FONT)));
    LOGFONTA font{};
    EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font),
              static_cast<int>(sizeof(font)));

    HPEN pen = NewPen(PS_DASH, 1, kRed);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    // A null buffer normally asks for the size needed, so 0 here shows that the handle is dead.
    EXPECT_EQ(GetObjectA(pen, sizeof(LOGPEN), nullptr), 0);
}

TEST(GdiObjectsTest, ADeletedPenStaysUsableWhileSelected)
{
    Surface surface(4, 1);
    HPEN pen = NewPen(PS_SOLID, 1, kRed);
    HGDIOBJ previous = SelectObject(surface.dc(), pen);
    // The deletion succeeds at once, yet the DC goes on drawing with the pen, so its data must
    // last until it is selected out.
    EXPECT_TRUE(DeleteObject(pen));
    MoveToEx(surface.dc(), 0, 0, nullptr);
    EXPECT_TRUE(LineTo(surface.dc(), 4, 0));
    EXPECT_EQ(surface.Picture(), std::vector<std::string>{"RRRR"});
    SelectObject(surface.dc(), previous);
}

TEST(GdiObjectsTest, AMemoryDCStartsWithTheOneByOneStockBitmapAndABitmapSitsInOneDCAtATime)
{
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    BITMAP description{};
    ASSERT_EQ(GetObjectA(GetCurrentObject(first, OBJ_BITMAP), sizeof(description), &description),
              static_cast<int>(sizeof(description)));
    EXPECT_EQ(description.bmWidth, 1);
    EXPECT_EQ(description.bmBitsPixel, 1);
    EXPECT_EQ(description.bmBits, nullptr);

    HBITMAP bitmap = CreateCompatibleBitmap(first, 5, 3);
    HGDIOBJ stock = SelectObject(first, bitmap);
    EXPECT_NE(stock, nullptr);
    // The bitmap is still in the first DC, so the second one refuses it and keeps its own.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    ASSERT_EQ(GetObjectA(bitmap, sizeof(description), &description), static_cast<int>(sizeof(description)));
    EXPECT_EQ(description.bmWidth, 5);
    EXPECT_EQ(description.bmBitsPixel, 32);
    EXPECT_EQ(description.bmBits, nullptr) << "a device-dependent bitmap does not show its memory";
    SelectObject(first, stock);
    // Putting the stock bitmap back into the first DC freed this one. What comes out of the second
    // DC equals `stock`, so both started with the same shared object.
    EXPECT_EQ(SelectObject(second, bitmap), stock);
    DeleteDC(first);
    DeleteDC(second);
    DeleteObject(bitmap);
}

TEST(GdiObjectsTest, DIBSectionsAreLaidOutLikeWindows)
{
    // 24 bits: rows padded to 4 bytes, B G R order, bottom row first.
    Surface rgb(3, 2, 24);
    EXPECT_EQ(SetPixel(rgb.dc(), 1, 0, RGB(10, 20, 30)), RGB(10, 20, 30));
    const uint8_t* bytes = rgb.bytes();
    // Three pixels of three bytes make 9, padded to 12. The pixel is in the top row, which is
    // stored second, so its blue byte is at 12 + 3.
    const int stride = 12;
    EXPECT_EQ(bytes[stride * 1 + 3], 30);
    EXPECT_EQ(bytes[stride * 1 + 4], 20);
    EXPECT_EQ(bytes[stride * 1 + 5], 10);

    // 16 bits: 5-5-5 words; white reads back as 248.
    Surface word(3, 1, 16);
    EXPECT_EQ(SetPixel(word.dc(), 2, 0, kWhite), RGB(248, 248, 248));
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(word.bytes())[2], 0x7FFF);
    // Five bits are kept per channel: 255 becomes 31 and reads back as 248, 8 becomes 1 and reads
    // back as 8. Red sits in the upper bits of the word and blue in the lowest.
    EXPECT_EQ(SetPixel(word.dc(), 0, 0, RGB(255, 0, 8)), RGB(248, 0, 8));
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(word.bytes())[0], (31 << 10) | 1);

    // Top-down sections store the top row first.
    Surface topDown(2, 2, 32, true);
    SetPixel(topDown.dc(), 1, 0, kRed);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(topDown.bytes())[1], 0x00FF0000u);

    BITMAPINFO bad{};
    bad.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 4, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    // Starts as a non-null pointer, so the check below proves that the failed call cleared it. The
    // section is refused for its 8 bits per pixel.
    void* bits = &bad;
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    bad.bmiHeader.biBitCount = 32;
    // 2^30 pixels of 4 bytes in 4 rows come to 2^34 bytes, a size that would wrap to 0 in 32 bits;
    // the call has to fail instead.
    bad.bmiHeader.biWidth = 1 << 30;
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiObjectsTest, PrimitivesWriteAlphaZero)
{
    Surface surface(4, 1);
    // Begins with alpha 0xFF, so the zero alpha checked below must have been written by the fill,
    // the pixel and the line. Word 3 stays as it was because the line leaves out its end.
    surface.Fill(0xFF123456);
    Fill(surface.dc(), 0, 0, 1, 1, kRed);
    SetPixel(surface.dc(), 1, 0, kRed);
    Line(surface.dc(), 2, 0, 3, 0, PS_SOLID, 1, kRed);
    EXPECT_EQ(surface.Word(0, 0), 0x00FF0000u);
    EXPECT_EQ(surface.Word(1, 0), 0x00FF0000u);
    EXPECT_EQ(surface.Word(2, 0), 0x00FF0000u);
    EXPECT_EQ(surface.Word(3, 0), 0xFF123456u);
}

TEST(GdiObjectsTest, PixelsOutsideTheClipAreInvalid)
{
    Surface surface(4, 4);
    IntersectClipRect(surface.dc(), 0, 0, 2, 2);
    EXPECT_EQ(SetPixel(surface.dc(), 3, 3, kRed), CLR_INVALID);
    EXPECT_EQ(GetPixel(surface.dc(), 3, 3), CLR_INVALID);
    EXPECT_EQ(GetPixel(surface.dc(), 1, 1), RGB(0, 0, 0));
    RECT box{};
    // The clip box is answered in logical coordinates: device 0 to 2 seen from an origin of 1 is
    // -1 to 1.
    SetViewportOrgEx(surface.dc(), 1, 1, nullptr);
    EXPECT_EQ(GetClipBox(surface.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, -1);
    EXPECT_EQ(box.bottom, 1);
}

TEST(GdiBlitTest, BitBltCopiesWithOriginsAndOverlapsWithinOneSurface)
{
    Surface source(3, 1);
    source.Word(0, 0) = 0x80FF0000;
    source.Word(1, 0) = 0x0000FF00;
    source.Word(2, 0) = 0x000000FF;
    Surface target(5, 1);
    // With this origin, logical 1 is device 0, so the copy starts at the source's first pixel; in
    // the target, logical 0 is device 1.
    SetViewportOrgEx(source.dc(), -1, 0, nullptr);
    SetViewportOrgEx(target.dc(), 1, 0, nullptr);
    EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 3, 1, source.dc(), 1, 0, SRCCOPY));
    EXPECT_EQ(target.Picture(), std::vector<std::string>{".RGB."});
    EXPECT_EQ(target.Word(1, 0), 0x80FF0000u) << "a copy keeps alpha";

    SetViewportOrgEx(target.dc(), 0, 0, nullptr);
    // Source and destination overlap by two pixels. Copying from left to right in place would read
    // pixels already overwritten and give ".RRRR".
    EXPECT_TRUE(BitBlt(target.dc(), 2, 0, 3, 1, target.dc(), 1, 0, SRCCOPY));
    EXPECT_EQ(target.Picture(), std::vector<std::string>{".RRGB"});
}

TEST(GdiBlitTest, StretchBltNearestMirroredAndHalftone)
{
    Surface source(4, 2);
    source.Fill(0);
    const uint32_t words[2][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0, 0xFFFFFF, 0xFFFFFF, 0}};
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            source.Word(x, y) = words[y][x];
        }
    }
    Surface target(8, 2);
    EXPECT_TRUE(StretchBlt(target.dc(), 0, 0, 8, 2, source.dc(), 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(target.Picture(), (std::vector<std::string>{"RRGGBBWW", "..WWWW.."}));

    Surface mirrored(4, 1);
    // A negative width runs to the left from its start, so x = 3 with width -4 covers columns 3
    // down to 0 and mirrors the row.
    EXPECT_TRUE(StretchBlt(mirrored.dc(), 3, 0, -4, 1, source.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(mirrored.Picture(), std::vector<std::string>{"WBGR"});

    // HALFTONE averages each 2 × 2 block; the nearest pixel would be pure.
    Surface half(2, 1);
    SetStretchBltMode(half.dc(), HALFTONE);
    EXPECT_TRUE(StretchBlt(half.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 4, 2, SRCCOPY));
    // (255 + 0 + 0 + 255) / 4 rounds to 128 for red; (255 + 255) / 4 rounds to 128 for green.
    EXPECT_EQ(GetPixel(half.dc(), 0, 0), RGB(128, 128, 64));
    // The second block has 255 twice in red and green, 127.5 rounded up, and three times in blue:
    // 765 / 4 = 191.25.
    EXPECT_EQ(GetPixel(half.dc(), 1, 0), RGB(128, 128, 191));
}

TEST(GdiBlitTest, HugeStretchesAreClippedBeforeTheyLoop)
{
    Surface source(2, 1);
    source.Word(0, 0) = 0xFF0000;
    source.Word(1, 0) = 0x00FF00;
    Surface target(4, 2);
    // The destination's middle, where the second source pixel starts, falls on the target.
    EXPECT_TRUE(StretchBlt(target.dc(), -1000000000, 0, 2000000000, 2, source.dc(), 0, 0, 2, 1, SRCCOPY));
    // The destination runs from -1000000000 to 1000000000, so its second half starts at column 0
    // and all four visible columns show the green pixel.
    EXPECT_EQ(target.Picture(), (std::vector<std::string>{"GGGG", "GGGG"}));
    // INT_MIN plus a size of INT_MAX ends at -1, just short of the surface, so the target keeps
    // its green.
    EXPECT_TRUE(AlphaBlend(target.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, source.dc(), 0, 0, 1, 1,
                           BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0}));
    EXPECT_EQ(target.Picture(), (std::vector<std::string>{"GGGG", "GGGG"}))
        << "that destination ends before 0";
    SetStretchBltMode(target.dc(), HALFTONE);
    // The source rectangle lies far left of the bitmap. What is required here is that the call
    // returns and succeeds; the pixels are not compared.
    EXPECT_TRUE(StretchBlt(target.dc(), 0, 0, 4, 2, source.dc(), INT_MIN, 0, INT_MAX, 1, SRCCOPY));
}

TEST(GdiBlitTest, TransparentBltSkipsTheKeyColour)
{
    Surface source(3, 1);
    source.Word(0, 0) = 0xFF00FF;
    source.Word(1, 0) = 0x00FF00;
    source.Word(2, 0) = 0xFF00FF;
    Surface target(6, 1);
    target.Fill(0x0000FF);
    // Stretches by two while it skips: both copies of a key-coloured pixel leave the blue target
    // as it was.
    EXPECT_TRUE(TransparentBlt(target.dc(), 0, 0, 6, 1, source.dc(), 0, 0, 3, 1, RGB(255, 0, 255)));
    EXPECT_EQ(target.Picture(), std::vector<std::string>{"BBGGBB"});
}

// One source pixel over one destination pixel, both as words with alpha in the top byte, blended
// with a constant alpha and, when `format` has AC_SRC_ALPHA, the pixel's own alpha as well.
struct BlendCase
{
    uint32_t source;
    uint32_t destination;
    BYTE constant;
    BYTE format;
};

/** The exact premultiplied source-over result of one channel, as a real number. */
double Exact(const BlendCase& test, int shift)
{
    const double constant = test.constant / 255.0;
    const double source = ((test.source >> shift) & 0xFF) * constant;
    const double destination = (test.destination >> shift) & 0xFF;
    if ((test.format & AC_SRC_ALPHA) != 0)
    {
        // The source channel is already multiplied by its alpha, so the constant scales both the
        // channel and the alpha. For 0x80800000 over white at 255, red is 128 + 255 * (1 - 128 /
        // 255) = 255 and green is 0 + 127 = 127.
        const double alpha = (test.source >> 24) * constant / 255.0;
        return std::min(255.0, source + destination * (1.0 - alpha));
    }
    // Without pixel alpha the constant alone weighs the two. Red 255 over 128 at 100 gives 100 +
    // 128 * 155 / 255, about 177.8.
    return source + destination * (1.0 - constant);
}

TEST(GdiBlitTest, AlphaBlendMatchesTheExactBlendWithinOne)
{
    const BlendCase cases[] = {
        {0x80800000, 0xFFFFFFFF, 255, AC_SRC_ALPHA},
        {0x80800000, 0xFFFFFFFF, 128, AC_SRC_ALPHA},
        {0x80800000, 0xFFFFFFFF, 0, AC_SRC_ALPHA},
        {0xFF204060, 0x00102030, 200, AC_SRC_ALPHA},
        {0x40202020, 0x00C0C0C0, 64, AC_SRC_ALPHA},
        {0x00FF8040, 0x00808080, 100, 0},
        {0x00FF8040, 0x00808080, 255, 0},
    };
    for (const BlendCase& test : cases)
    {
        Surface source(1, 1);
        Surface target(1, 1);
        source.Word(0, 0) = test.source;
        target.Word(0, 0) = test.destination;
        ASSERT_TRUE(AlphaBlend(target.dc(), 0, 0, 1, 1, source.dc(), 0, 0, 1, 1,
                               BLENDFUNCTION{AC_SRC_OVER, 0, test.constant, test.format}));
        for (int shift : {0, 8, 16})
        {
            const int got = static_cast<int>((target.Word(0, 0) >> shift) & 0xFF);
            // A tolerance of one leaves room for integer rounding. The alpha byte is not among the
            // channels compared.
            EXPECT_NEAR(got, Exact(test, shift), 1.0)
                << std::hex << test.source << " over " << test.destination << " at " << std::dec
                << int{test.constant} << ", channel " << shift / 8;
        }
    }
}

TEST(GdiBlitTest, AlphaBlendSaturatesLeavesTransparentPixelsAndRefusesShallowSources)
{
    Surface target(3, 1);
    target.Fill(0x00FFFFFF);
    Surface source(3, 1);
    source.Word(0, 0) = 0x00000000;
    source.Word(1, 0) = 0x00FF0000; // colour above its alpha: not premultiplied
    source.Word(2, 0) = 0xFF0000FF;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(target.dc(), 0, 0, 3, 1, source.dc(), 0, 0, 3, 1, blend));
    EXPECT_EQ(target.Word(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(target.Word(1, 0) & 0xFFFFFF, 0xFFFFFFu) << "red saturates instead of wrapping";
    // An opaque source pixel replaces the destination completely, its alpha byte included.
    EXPECT_EQ(target.Word(2, 0), 0xFF0000FFu);

    // A 24-bit source has no alpha byte to read, so a blend that asks for pixel alpha is refused.
    Surface shallow(3, 1, 24);
    EXPECT_FALSE(AlphaBlend(target.dc(), 0, 0, 3, 1, shallow.dc(), 0, 0, 3, 1, blend));
    // Columns 1 to 3 are asked of a source that ends at column 2; the call fails as a whole
    // instead of blending the part that exists.
    EXPECT_FALSE(AlphaBlend(target.dc(), 0, 0, 3, 1, source.dc(), 1, 0, 3, 1, blend))
        << "the source rectangle must lie inside the source";
}

} // namespace
