/*
 * Draws text as painted strokes: each known character is looked up in a table of polylines on a
 * grid 8 units tall, scaled by capHeight / 8, and painted wherever a sample lies within half a
 * stroke of a segment. Measuring and drawing walk the same table with the same gap and space
 * widths, so the two must change together or centred labels drift. The strip builder measures each
 * label, centres it, draws it and then marks its frame. The table is built once and only read
 * afterwards.
 */
#include "StrokeText.h"

#include "Shapes.h"

#include <cmath>
#include <map>

namespace skinart
{
namespace
{
struct SPoint
{
    // Grid units in the glyph table, picture pixels once DrawStrokeText has placed them; y grows
    // downwards in both.
    double x, y;
};
// Points joined in order. Nothing closes the line by itself: a closed shape must come back to its
// first point, as an arc from 0 to 360 does.
typedef std::vector<SPoint> Polyline;

/** A glyph on a grid whose capitals are 8 units tall (0 at their top, 8 on the baseline). */
struct SGlyph
{
    // The width without the gap that follows. "I" has 0, its only stroke standing at x = 0.
    double advance;
    // Separate lines where the pen lifts, such as the crossbar of "A".
    std::vector<Polyline> strokes;
};

/** Points along an elliptic arc from angle `from` to `to` (degrees; 0 to the right, 90 down). */
Polyline Arc(double cx, double cy, double rx, double ry, double from, double to)
{
    Polyline points;
    // At most 8 degrees a step and at least two steps: a half circle takes ceil(22.5) = 23. fabs
    // lets an arc run backwards, as in "C" from -35 to -325.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(to - from) / 8.0)));
    for (int i = 0; i <= steps; ++i)
    {
        const double a = (from + (to - from) * i / steps) * kPi / 180.0;
        points.push_back(SPoint{cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return points;
}

/** `line` with `more` appended. */
Polyline Then(Polyline line, const Polyline& more)
{
    // The join is itself drawn as a segment: in "2" it is the diagonal from the end of the arc
    // down to (0, 8).
    line.insert(line.end(), more.begin(), more.end());
    return line;
}

const std::map<char, SGlyph>& Glyphs()
{
    // Built on the first call and shared by later ones, so references into it stay valid while
    // text is drawn.
    static const std::map<char, SGlyph> glyphs = {
        {'A', {4.6, {{{0, 8}, {2.3, 0}, {4.6, 8}}, {{0.8, 5.3}, {3.8, 5.3}}}}},
        {'B',
         {4.4,
          {Then({{2.4, 4}, {0, 4}, {0, 0}, {2.3, 0}}, Arc(2.3, 2, 1.9, 2, -90, 90)),
           Then(Then({{0, 4}, {2.5, 4}}, Arc(2.5, 6, 1.9, 2, -90, 90)), {{0, 8}, {0, 4}})}}},
        {'C', {4.4, {Arc(2.3, 4, 2.2, 4, -35, -325)}}},
        {'D', {4.6, {Then({{1.6, 8}, {0, 8}, {0, 0}, {1.6, 0}}, Arc(1.6, 4, 3, 4, -90, 90))}}},
        {'E', {3.8, {{{3.8, 0}, {0, 0}, {0, 8}, {3.8, 8}}, {{0, 4}, {3.2, 4}}}}},
        {'F', {3.6, {{{3.6, 0}, {0, 0}, {0, 8}}, {{0, 4}, {3.1, 4}}}}},
        {'G', {4.6, {Then(Arc(2.3, 4, 2.3, 4, -35, -360), {{4.6, 4.6}, {2.6, 4.6}})}}},
        {'I', {0.0, {{{0, 0}, {0, 8}}}}},
        {'L', {3.6, {{{0, 0}, {0, 8}, {3.6, 8}}}}},
        {'M', {5.6, {{{0, 8}, {0, 0}, {2.8, 6.2}, {5.6, 0}, {5.6, 8}}}}},
        {'N', {4.4, {{{0, 8}, {0, 0}, {4.4, 8}, {4.4, 0}}}}},
        {'O', {5.0, {Arc(2.5, 4, 2.5, 4, 0, 360)}}},
        {'P',
         {4.2, {Then({{0, 8}, {0, 0}, {2.2, 0}}, Arc(2.2, 2.2, 2, 2.2, -90, 90)), {{2.2, 4.4}, {0, 4.4}}}}},
        {'T', {4.4, {{{0, 0}, {4.4, 0}}, {{2.2, 0}, {2.2, 8}}}}},
        {'V', {4.6, {{{0, 0}, {2.3, 8}, {4.6, 0}}}}},
        {'X', {4.4, {{{0, 0}, {4.4, 8}}, {{4.4, 0}, {0, 8}}}}},
        {'x', {3.4, {{{0, 3}, {3.4, 8}}, {{3.4, 3}, {0, 8}}}}},
        {'0', {4.2, {Arc(2.1, 4, 2.1, 4, 0, 360)}}},
        {'1', {2.2, {{{0, 1.8}, {2.2, 0}, {2.2, 8}}}}},
        {'2', {4.2, {Then(Arc(2.1, 2.2, 2.1, 2.2, -165, 30), {{0, 8}, {4.2, 8}})}}},
        {'3', {4.2, {Then(Arc(2.0, 2.0, 2.0, 2.0, -160, 90), Arc(2.0, 6.0, 2.2, 2.0, -90, 160))}}},
        {'4', {4.4, {{{3.3, 8}, {3.3, 0}, {0, 5.6}, {4.4, 5.6}}}}},
        {'5', {4.2, {Then({{3.9, 0}, {0.5, 0}, {0.2, 3.8}}, Arc(2.0, 5.6, 2.2, 2.4, -130, 150))}}},
        {'6', {4.2, {Arc(4.0, 5.6, 3.9, 5.6, -100, -180), Arc(2.1, 5.7, 2.1, 2.3, 0, 360)}}},
        {'7', {4.2, {{{0, 0}, {4.2, 0}, {1.4, 8}}}}},
        {'8', {4.2, {Arc(2.1, 2.0, 1.8, 2.0, 0, 360), Arc(2.1, 6.0, 2.1, 2.0, 0, 360)}}},
        {'9', {4.2, {Arc(2.1, 2.3, 2.1, 2.3, 0, 360), Arc(0.2, 2.4, 3.9, 5.6, 0, 80)}}},
        {'#',
         {4.6,
          {{{1.6, 0.6}, {1.0, 7.4}},
           {{3.6, 0.6}, {3.0, 7.4}},
           {{0, 2.6}, {4.6, 2.6}},
           {{0, 5.4}, {4.6, 5.4}}}}},
        {'-', {2.8, {{{0, 4.6}, {2.8, 4.6}}}}},
    };
    return glyphs;
}

/** The space between two glyphs and the width of a space, in grid units. */
constexpr double kGap = 1.9;
constexpr double kSpace = 3.0;
} // namespace

// Gaps count only between characters: "AB" is 4.6 + 1.9 + 4.4 = 10.9 units, or 21.8 pixels at
// capHeight 16. Empty text is 0 wide. Half a stroke of overhang on each side is not included.
double StrokeTextWidth(const std::string& text, double capHeight)
{
    const auto& glyphs = Glyphs();
    double units = 0.0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto glyph = glyphs.find(text[i]);
        units += glyph != glyphs.end() ? glyph->second.advance : kSpace;
        units += i + 1 < text.size() ? kGap : 0.0;
    }
    return units * capHeight / 8.0;
}

void DrawStrokeText(CPicture& picture, double x, double y, const std::string& text, double capHeight,
                    double stroke, const SColour& ink)
{
    const double scale = capHeight / 8.0;
    // NearSegment measures from the centre line, so half the width lies on each side.
    const double half = stroke / 2.0;
    const auto& glyphs = Glyphs();
    double left = x;
    for (const char c : text)
    {
        const auto found = glyphs.find(c);
        if (found == glyphs.end())
        {
            // The same advance that StrokeTextWidth counts for a character the table lacks.
            left += (kSpace + kGap) * scale;
            continue;
        }
        const SGlyph& glyph = found->second;
        // The glyph's strokes in pixels, then painted over the box they cover.
        std::vector<Polyline> strokes;
        // The box starts inside out, so the first point sets all four sides.
        double x0 = 1e9;
        double y0 = 1e9;
        double x1 = -1e9;
        double y1 = -1e9;
        for (const Polyline& line : glyph.strokes)
        {
            Polyline placed;
            for (const SPoint& point : line)
            {
                // Grid row 0 lands at y - capHeight and row 8 on the baseline: with capHeight 16
                // and y = 30, at 14 and 30.
                const SPoint p{left + point.x * scale, y - capHeight + point.y * scale};
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
                placed.push_back(p);
            }
            strokes.push_back(placed);
        }
        // The box grows by half a stroke and one spare pixel, rounded outwards, and is then cut to
        // the picture.
        const int bx = std::max(0, static_cast<int>(std::floor(x0 - half - 1.0)));
        const int by = std::max(0, static_cast<int>(std::floor(y0 - half - 1.0)));
        const int ex = std::min(picture.Width(), static_cast<int>(std::ceil(x1 + half + 1.0)));
        const int ey = std::min(picture.Height(), static_cast<int>(std::ceil(y1 + half + 1.0)));
        // A glyph wholly outside the picture leaves an empty box here.
        if (ex > bx && ey > by)
        {
            // The test gets coordinates relative to the box, while the strokes are in picture
            // coordinates, hence bx and by are added back.
            picture.Paint(bx, by, ex - bx, ey - by, ink,
                          [&](double px, double py)
                          {
                              for (const Polyline& line : strokes)
                              {
                                  // Written as i + 1 < size() because size() - 1 would wrap round
                                  // for an empty line.
                                  for (size_t i = 0; i + 1 < line.size(); ++i)
                                  {
                                      if (NearSegment(bx + px, by + py, line[i].x, line[i].y, line[i + 1].x,
                                                      line[i + 1].y, half))
                                      {
                                          return true;
                                      }
                                  }
                              }
                              return false;
                          });
        }
        left += (glyph.advance + kGap) * scale;
    }
}

CPicture LabelStrip(const std::vector<std::string>& labels, int width, int height, double capHeight,
                    const SColour& ink, const SColour& backdrop)
{
    CPicture picture(width, height * static_cast<int>(labels.size()), backdrop);
    // 14% of the cap height but at least one pixel: 12 gives 1.68, while 7 would give 0.98 and is
    // raised to 1.
    const double stroke = std::max(1.0, capHeight * 0.14);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        const int top = static_cast<int>(i) * height;
        // Negative for a label wider than its frame; the picture's edges then cut off both ends.
        const double x = (width - StrokeTextWidth(labels[i], capHeight)) / 2.0;
        // With height 20 and capHeight 12 the baseline is at top + 16, leaving 4 pixels above and
        // below. Clipping is to the whole picture, so taller capitals would reach into the
        // neighbouring frames.
        const double baseline = top + (height + capHeight) / 2.0;
        DrawStrokeText(picture, x, baseline, labels[i], capHeight, stroke, ink);
        // Marked after the drawing, so that no stroke can cover the index pixel.
        picture.MarkFrame(static_cast<int>(i), height);
    }
    return picture;
}
} // namespace skinart
