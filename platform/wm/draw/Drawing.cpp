// GDI primitives: rectangle fills, single pixels and pen lines. Every
// primitive writes alpha 0 into 32-bit pixels, as Windows does.

#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/GdiState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace wm::detail;

namespace wm
{
namespace detail
{

void FillSurface(DeviceContext& dc, const RECT& target, uint32_t pixel)
{
    Bitmap* surface = dc.Surface();
    if (surface == nullptr)
    {
        return;
    }
    for (const RECT& clip : dc.SurfaceClip())
    {
        RECT part = Intersect(clip, target);
        if (IsEmpty(part))
        {
            continue;
        }
        Touch(dc, part);
        for (LONG y = part.top; y < part.bottom; ++y)
        {
            if (surface->bitsPerPixel == 32)
            {
                std::fill_n(reinterpret_cast<uint32_t*>(surface->Row(y)) + part.left, part.right - part.left,
                            pixel);
                continue;
            }
            for (LONG x = part.left; x < part.right; ++x)
            {
                surface->Write(x, y, pixel);
            }
        }
    }
}

} // namespace detail
} // namespace wm

namespace
{

/** Dash patterns of cosmetic pens in pixels, alternating on and off. */
struct Pattern
{
    int lengths[6];
    int count;
    int period;
};

const Pattern* PatternOf(UINT style)
{
    static const Pattern dash{{18, 6}, 2, 24};
    static const Pattern dot{{3, 3}, 2, 6};
    static const Pattern dashDot{{9, 6, 3, 6}, 4, 24};
    static const Pattern dashDotDot{{9, 3, 3, 3, 3, 3}, 6, 24};
    switch (style)
    {
    case PS_DASH:
        return &dash;
    case PS_DOT:
        return &dot;
    case PS_DASHDOT:
        return &dashDot;
    case PS_DASHDOTDOT:
        return &dashDotDot;
    default:
        return nullptr;
    }
}

/** A walk along a dash pattern, one step at a time, from any position (position >= 0). */
class CDashWalk
{
public:
    CDashWalk(const Pattern& pattern, int64_t position) : m_pattern(pattern)
    {
        int64_t at = position % pattern.period;
        while (at >= pattern.lengths[m_dash])
        {
            at -= pattern.lengths[m_dash];
            ++m_dash;
        }
        m_left = pattern.lengths[m_dash] - static_cast<int>(at);
    }
    bool On() const { return m_dash % 2 == 0; }
    void Step()
    {
        if (--m_left == 0)
        {
            m_dash = m_dash + 1 == m_pattern.count ? 0 : m_dash + 1;
            m_left = m_pattern.lengths[m_dash];
        }
    }

private:
    const Pattern& m_pattern;
    int m_dash = 0;
    /** The steps left in the current dash or gap, the current one included. */
    int m_left = 0;
};

/**
 * The round stamp of a pen `width` pixels wide (width > 1), set at every step of its lines (round caps
 * and joins): the offsets (ox, oy), each from -(width - 1) / 2 to width / 2, with
 * (2 ox - c)^2 + (2 oy - c)^2 <= width^2, c = (width + 1) % 2. Each of its rows is one run of columns,
 * and it is the same across its diagonal, so its columns are its rows.
 */
class CRoundStamp
{
public:
    /** The columns of row `d` (Low() <= d <= High()), as offsets from the centre. */
    struct SRun
    {
        int64_t first;
        int64_t last;
    };

    explicit CRoundStamp(int width)
        : m_width(width), m_low(-(width - 1) / 2), m_high(width / 2), m_centre((width + 1) % 2)
    {
    }
    int64_t Low() const { return m_low; }
    int64_t High() const { return m_high; }
    SRun Row(int64_t d) const
    {
        // The widest e of the centre's parity with e^2 <= width^2 - (2 d - c)^2: the row reaches (c - e) / 2
        // to (c + e) / 2. Rows inside the stamp leave room for at least e = c.
        const int64_t ey = 2 * d - m_centre;
        const int64_t room = int64_t{m_width} * m_width - ey * ey;
        int64_t e = static_cast<int64_t>(std::sqrt(static_cast<double>(room)));
        while (e > 0 && e * e > room)
        {
            --e;
        }
        while ((e + 1) * (e + 1) <= room)
        {
            ++e;
        }
        if (((e - m_centre) & 1) != 0)
        {
            --e;
        }
        return SRun{std::max((m_centre - e) / 2, m_low), std::min((m_centre + e) / 2, m_high)};
    }

private:
    int m_width;
    int64_t m_low;
    int64_t m_high;
    int64_t m_centre;
};

/**
 * The steps of a line, pixel i of which lies on the major axis at i and on the minor axis at the
 * nearest whole step, ties toward the start: (2 i a + b - 1) / (2 b).
 */
struct SLineSteps
{
    bool xMajor;
    int64_t major0;
    int64_t minor0;
    int64_t majorSign;
    int64_t minorSign;
    /** The minor and the major extent, a <= b, b > 0. */
    int64_t a;
    int64_t b;

    int64_t MajorAt(int64_t i) const { return major0 + majorSign * i; }
    int64_t MinorAt(int64_t i) const
    {
        return minor0 + minorSign * static_cast<int64_t>((Wide(2) * i * a + b - 1) / (Wide(2) * b));
    }
    /** The first step whose minor offset is at least k (k >= 0). */
    int64_t FirstWithMinorOffset(int64_t k) const
    {
        if (a == 0)
        {
            return k == 0 ? 0 : INT64_MAX;
        }
        // i >= (2 b k - b + 1) / (2 a), rounded up; non-negative.
        const Wide numerator = Wide(2) * b * k - b + 1;
        if (numerator <= 0)
        {
            return 0;
        }
        const Wide denominator = Wide(2) * a;
        const Wide first = (numerator + denominator - 1) / denominator;
        return first > Wide(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(first);
    }
};

/**
 * The real step positions t at which the ideal line of `line` (its staircase lies within half a pixel
 * of it) comes within `reach` of the row segment from (left, y) to (right, y): an interval, as the points
 * that near a segment form a convex set (a slab and two discs). False when it passes farther away.
 * Coordinates are taken relative to the segment's left end before they become doubles, and the interval
 * is widened by their rounding, so it never misses a step.
 */
bool StepsNearRow(const SLineSteps& line, int64_t y, int64_t left, int64_t right, double reach, double& from,
                  double& to)
{
    const double slope = static_cast<double>(line.a) / static_cast<double>(line.b);
    const double ux =
        static_cast<double>(line.xMajor ? line.majorSign : line.minorSign) * (line.xMajor ? 1.0 : slope);
    const double uy =
        static_cast<double>(line.xMajor ? line.minorSign : line.majorSign) * (line.xMajor ? slope : 1.0);
    const double px = static_cast<double>((line.xMajor ? line.major0 : line.minor0) - left);
    const double py = static_cast<double>((line.xMajor ? line.minor0 : line.major0) - y);
    const double length = static_cast<double>(right - left);
    from = INFINITY;
    to = -INFINITY;
    // The t at which p + t u lies between low and high: all of them, none, or an interval.
    const auto between = [](double p, double u, double low, double high, double& a, double& b)
    {
        if (u == 0.0)
        {
            a = p >= low && p <= high ? -INFINITY : INFINITY;
            b = p >= low && p <= high ? INFINITY : -INFINITY;
            return;
        }
        a = std::min((low - p) / u, (high - p) / u);
        b = std::max((low - p) / u, (high - p) / u);
    };
    double xFrom = 0.0;
    double xTo = 0.0;
    double yFrom = 0.0;
    double yTo = 0.0;
    between(px, ux, 0.0, length, xFrom, xTo);
    between(py, uy, -reach, reach, yFrom, yTo);
    if (std::max(xFrom, yFrom) <= std::min(xTo, yTo))
    {
        from = std::max(xFrom, yFrom);
        to = std::min(xTo, yTo);
    }
    const double squared = ux * ux + uy * uy;
    for (const double cx : {0.0, length})
    {
        // |p - c + t u|^2 <= reach^2.
        const double dx = px - cx;
        const double half = dx * ux + py * uy;
        const double discriminant = half * half - squared * (dx * dx + py * py - reach * reach);
        if (discriminant >= 0.0)
        {
            const double root = std::sqrt(discriminant);
            from = std::min(from, (-half - root) / squared);
            to = std::max(to, (-half + root) / squared);
        }
    }
    if (!(from <= to))
    {
        return false;
    }
    // Squares of magnitudes up to m carry errors near m^2 / 2^52; their roots, near m / 2^26.
    const double magnitude = std::max({std::fabs(px), std::fabs(py), length, reach});
    const double slack = 4.0 + magnitude * 0x1p-20;
    from -= slack;
    to += slack;
    return true;
}

/**
 * The stamps of a wide pen at steps first..last of a line, row by row inside the clip. The stamps that
 * reach one row cover one run of it (their centres form a staircase of single-pixel steps), so each row
 * is found from the rows of centres that reach it and written once. Only the centres near enough to
 * the clip box's part of the row are looked at, and only until the row is covered across the box: the
 * work is the clip's rows times the centres that can reach into the box, plus the pixels written, never
 * a stamp's area per step.
 */
void DrawWideSteps(DeviceContext& dc, Bitmap& surface, const std::vector<RECT>& clip, const SLineSteps& line,
                   int64_t first, int64_t last, int width, uint32_t pixel)
{
    const CRoundStamp stamp(width);
    // Surface rows and columns of the centres: along the major axis for a y-major line.
    const auto rowOf = [&line](int64_t i) { return line.xMajor ? line.MinorAt(i) : line.MajorAt(i); };
    const int64_t rowLow = std::min(rowOf(first), rowOf(last));
    const int64_t rowHigh = std::max(rowOf(first), rowOf(last));
    // The columns of the centres on row v; false when no step lies there.
    const auto centresOn = [&line, first, last](int64_t v, int64_t& left, int64_t& right)
    {
        int64_t from = 0;
        int64_t to = 0;
        if (line.xMajor)
        {
            const int64_t k = (v - line.minor0) * line.minorSign;
            from = std::max(line.FirstWithMinorOffset(k), first);
            const int64_t next = line.FirstWithMinorOffset(k + 1);
            to = std::min(next == INT64_MAX ? last : next - 1, last);
        }
        else
        {
            from = to = (v - line.major0) * line.majorSign;
        }
        if (from > to || from < first || to > last)
        {
            return false;
        }
        if (line.xMajor)
        {
            left = std::min(line.MajorAt(from), line.MajorAt(to));
            right = std::max(line.MajorAt(from), line.MajorAt(to));
        }
        else
        {
            left = right = line.MinorAt(from);
        }
        return true;
    };

    const RECT box = BoundsOf(clip);
    const int64_t top = std::max<int64_t>(rowLow + stamp.Low(), box.top);
    const int64_t bottom = std::min<int64_t>(rowHigh + stamp.High(), int64_t{box.bottom} - 1);
    for (int64_t y = top; y <= bottom; ++y)
    {
        int64_t left = INT64_MAX;
        int64_t right = INT64_MIN;
        int64_t vLow = std::max(y - stamp.High(), rowLow);
        int64_t vHigh = std::min(y - stamp.Low(), rowHigh);
        // A stamp reaches w / 2 + 1 at most from its centre, which lies within half a pixel of the line.
        double near = 0.0;
        double far = 0.0;
        if (!StepsNearRow(line, y, box.left, int64_t{box.right} - 1, width / 2.0 + 2.0, near, far))
        {
            continue;
        }
        const auto stepAt = [first, last](double t)
        {
            return t <= static_cast<double>(first)
                       ? first
                       : (t >= static_cast<double>(last) ? last : static_cast<int64_t>(t));
        };
        const int64_t nearRow = rowOf(stepAt(std::floor(near)));
        const int64_t farRow = rowOf(stepAt(std::ceil(far)));
        vLow = std::max(vLow, std::min(nearRow, farRow));
        vHigh = std::min(vHigh, std::max(nearRow, farRow));
        for (int64_t v = vLow; v <= vHigh && (left > box.left || right < int64_t{box.right} - 1); ++v)
        {
            int64_t centreLeft = 0;
            int64_t centreRight = 0;
            if (!centresOn(v, centreLeft, centreRight))
            {
                continue;
            }
            const CRoundStamp::SRun run = stamp.Row(y - v);
            left = std::min(left, centreLeft + run.first);
            right = std::max(right, centreRight + run.last);
        }
        for (const RECT& rect : clip)
        {
            if (y < rect.top || y >= rect.bottom)
            {
                continue;
            }
            const int64_t from = std::max<int64_t>(left, rect.left);
            const int64_t to = std::min<int64_t>(right, int64_t{rect.right} - 1);
            for (int64_t x = from; x <= to; ++x)
            {
                surface.Write(static_cast<int>(x), static_cast<int>(y), pixel);
            }
            if (from <= to)
            {
                Touch(dc, RECT{static_cast<LONG>(from), static_cast<LONG>(y), static_cast<LONG>(to + 1),
                               static_cast<LONG>(y + 1)});
            }
        }
    }
}

/**
 * The steps first..last of a one-pixel line that fall inside `rect`, each with its pen or gap pixel (no
 * gap pixel: gaps are left alone). The steps inside are one run, as both coordinates move monotonically;
 * the minor coordinate is carried from step to step as a quotient and remainder, and the place in the dash
 * pattern as the dash and what is left of it, with no division.
 */
void DrawThinSteps(DeviceContext& dc, Bitmap& surface, const RECT& rect, const SLineSteps& line,
                   int64_t first, int64_t last, const Pattern* pattern, int64_t phase, uint32_t penPixel,
                   const uint32_t* gapPixel)
{
    const bool xMajor = line.xMajor;
    const int64_t majorLow = xMajor ? rect.left : rect.top;
    const int64_t majorHigh = int64_t{xMajor ? rect.right : rect.bottom} - 1;
    const int64_t minorLow = xMajor ? rect.top : rect.left;
    const int64_t minorHigh = int64_t{xMajor ? rect.bottom : rect.right} - 1;
    if (line.majorSign > 0)
    {
        first = std::max(first, majorLow - line.major0);
        last = std::min(last, majorHigh - line.major0);
    }
    else
    {
        first = std::max(first, line.major0 - majorHigh);
        last = std::min(last, line.major0 - majorLow);
    }
    // The minor offsets (from minor0, along minorSign) that lie inside the rectangle.
    const int64_t offsetLow = line.minorSign > 0 ? minorLow - line.minor0 : line.minor0 - minorHigh;
    const int64_t offsetHigh = line.minorSign > 0 ? minorHigh - line.minor0 : line.minor0 - minorLow;
    if (offsetHigh < 0 || first > last)
    {
        return;
    }
    const auto firstAtLeast = [&line](int64_t k) { return k <= 0 ? 0 : line.FirstWithMinorOffset(k); };
    first = std::max(first, firstAtLeast(offsetLow));
    const int64_t beyond = firstAtLeast(offsetHigh + 1);
    if (beyond != INT64_MAX)
    {
        last = std::min(last, beyond - 1);
    }
    if (first > last)
    {
        return;
    }
    // minor offset(i) = (2 i a + b - 1) / (2 b): its quotient and remainder at the first step, then
    // each step adds 2 a to the remainder, and a <= b carries at most one into the quotient.
    const int64_t twiceB = 2 * line.b;
    const Wide start = Wide(2) * first * line.a + line.b - 1;
    int64_t offset = static_cast<int64_t>(start / twiceB);
    int64_t remainder = static_cast<int64_t>(start % twiceB);
    int64_t left = INT64_MAX;
    int64_t top = INT64_MAX;
    int64_t right = INT64_MIN;
    int64_t bottom = INT64_MIN;
    const Pattern solid{{1}, 1, 1};
    CDashWalk dashes(pattern != nullptr ? *pattern : solid, phase + first);
    for (int64_t i = first; i <= last; ++i, dashes.Step())
    {
        const int64_t major = line.major0 + line.majorSign * i;
        const int64_t minor = line.minor0 + line.minorSign * offset;
        remainder += 2 * line.a;
        if (remainder >= twiceB)
        {
            remainder -= twiceB;
            ++offset;
        }
        uint32_t pixel = penPixel;
        if (!dashes.On())
        {
            if (gapPixel == nullptr)
            {
                continue;
            }
            pixel = *gapPixel;
        }
        const int64_t x = xMajor ? major : minor;
        const int64_t y = xMajor ? minor : major;
        surface.Write(static_cast<int>(x), static_cast<int>(y), pixel);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    if (left <= right)
    {
        Touch(dc, RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right + 1),
                       static_cast<LONG>(bottom + 1)});
    }
}

/** The steps of the line from (x0, y0) to (x1, y1): its longer axis is the major one. */
SLineSteps LineStepsBetween(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    return SLineSteps{xMajor,
                      xMajor ? x0 : y0,
                      xMajor ? y0 : x0,
                      (xMajor ? dx : dy) < 0 ? -1 : 1,
                      (xMajor ? dy : dx) < 0 ? -1 : 1,
                      xMajor ? ady : adx,
                      std::max(adx, ady)};
}

/** A range of a line's steps; empty when first > last. */
struct SStepRange
{
    int64_t first;
    int64_t last;
};

/** Of steps 0..last, those whose major coordinate lies inside `box` widened by `margin`: a closed form. */
SStepRange MajorStepsInBox(const SLineSteps& line, int64_t last, const RECT& box, int64_t margin)
{
    const int64_t majorLow = (line.xMajor ? box.left : box.top) - margin;
    const int64_t majorHigh = (line.xMajor ? box.right : box.bottom) - 1 + margin;
    if (line.majorSign > 0)
    {
        return SStepRange{std::max<int64_t>(0, majorLow - line.major0),
                          std::min(last, majorHigh - line.major0)};
    }
    return SStepRange{std::max<int64_t>(0, line.major0 - majorHigh), std::min(last, line.major0 - majorLow)};
}

/**
 * Of the steps in `range`, those whose minor coordinate lies inside `box`
 * widened by `margin`. The minor coordinate moves monotonically, so two binary
 * searches find where it enters and leaves the box.
 */
SStepRange MinorStepsInBox(const SLineSteps& line, SStepRange range, const RECT& box, int64_t margin)
{
    const int64_t minorLow = (line.xMajor ? box.top : box.left) - margin;
    const int64_t minorHigh = (line.xMajor ? box.bottom : box.right) - 1 + margin;
    auto inside = [&](int64_t i)
    {
        int64_t m = line.MinorAt(i);
        return m >= minorLow && m <= minorHigh;
    };
    auto before = [&](int64_t i)
    { return line.minorSign > 0 ? line.MinorAt(i) < minorLow : line.MinorAt(i) > minorHigh; };
    int64_t low = range.first;
    int64_t high = range.last + 1;
    while (low < high)
    {
        int64_t mid = low + (high - low) / 2;
        if (before(mid))
        {
            low = mid + 1;
        }
        else
        {
            high = mid;
        }
    }
    const int64_t first = low;
    high = range.last + 1;
    while (low < high)
    {
        int64_t mid = low + (high - low) / 2;
        if (inside(mid))
        {
            low = mid + 1;
        }
        else
        {
            high = mid;
        }
    }
    return SStepRange{first, low - 1};
}

/** A solid axis-aligned line's steps in `range` as one span of pixels. */
void FillAxisSteps(DeviceContext& dc, const SLineSteps& line, SStepRange range, uint32_t penPixel)
{
    const int64_t major0 = line.major0;
    const int64_t majorSign = line.majorSign;
    const int64_t from = major0 + majorSign * (majorSign > 0 ? range.first : range.last);
    const int64_t to = major0 + majorSign * (majorSign > 0 ? range.last : range.first) + 1;
    FillSurface(dc,
                line.xMajor ? ClampedRect(from, line.minor0, to, line.minor0 + 1)
                            : ClampedRect(line.minor0, from, line.minor0 + 1, to),
                penPixel);
}

/**
 * Draws the pen line between two surface points, leaving out the end pixel
 * (wide pens draw round caps at both ends) over the steps of SLineSteps.
 * Because their positions are a closed form, only the steps inside the clip
 * box (widened by a wide pen's width) are visited, whatever the coordinates,
 * a wide pen's stamps are drawn row by row inside the clip (DrawWideSteps),
 * a solid one-pixel line along an axis is filled as one span, and any other
 * one-pixel line walks its run of steps in each clip rectangle
 * (DrawThinSteps). Returns the step count, by which the dash pattern moves on.
 */
int64_t DrawSegment(DeviceContext& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t phase)
{
    const SLineSteps line = LineStepsBetween(x0, y0, x1, y1);
    const int64_t steps = line.b;
    const LOGPEN& pen = dc.attributes.pen->description;
    Bitmap* surface = dc.Surface();
    if (steps == 0 || pen.lopnStyle == PS_NULL || surface == nullptr)
    {
        return steps;
    }
    const std::vector<RECT>& clip = dc.SurfaceClip();
    if (clip.empty())
    {
        return steps;
    }
    const int width = pen.lopnWidth.x;
    const bool wide = width > 1;
    // Wide pens ignore the dash style, as on Windows.
    const Pattern* pattern = wide ? nullptr : PatternOf(pen.lopnStyle);
    const uint32_t penPixel = PixelOf(pen.lopnColor);
    const uint32_t gapPixel = PixelOf(dc.attributes.backgroundColour);
    const bool opaqueGaps = dc.attributes.backgroundMode == OPAQUE;

    const int64_t margin = wide ? width : 0;
    const RECT box = BoundsOf(clip);
    SStepRange range = MajorStepsInBox(line, wide ? steps : steps - 1, box, margin);
    if (range.first > range.last)
    {
        return steps;
    }
    range = MinorStepsInBox(line, range, box, margin);
    if (wide)
    {
        if (range.first <= range.last)
        {
            DrawWideSteps(dc, *surface, clip, line, range.first, range.last, width, penPixel);
        }
        return steps;
    }
    if (line.a == 0 && pattern == nullptr)
    {
        FillAxisSteps(dc, line, range, penPixel);
        return steps;
    }
    for (const RECT& rect : clip)
    {
        DrawThinSteps(dc, *surface, rect, line, range.first, range.last, pattern, phase, penPixel,
                      opaqueGaps ? &gapPixel : nullptr);
    }
    return steps;
}

} // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    COLORREF colour = 0;
    if (dc == nullptr || rect == nullptr)
    {
        return 0;
    }
    if (!BrushColour(brush, &colour))
    {
        // A null brush paints nothing; an unknown handle is an error.
        return FindTyped<Brush>(brush, OBJ_BRUSH) != nullptr ? 1 : 0;
    }
    int64_t left = rect->left;
    int64_t top = rect->top;
    int64_t right = rect->right;
    int64_t bottom = rect->bottom;
    ToSurface(*dc, &left, &top);
    ToSurface(*dc, &right, &bottom);
    FillSurface(*dc, ClampedRect(left, top, right, bottom), PixelOf(colour));
    return 1;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || dc->Surface() == nullptr)
    {
        return CLR_INVALID;
    }
    int64_t sx = x;
    int64_t sy = y;
    ToSurface(*dc, &sx, &sy);
    if (!InClip(dc->SurfaceClip(), sx, sy))
    {
        return CLR_INVALID;
    }
    return ColourOf(dc->Surface()->Read(static_cast<int>(sx), static_cast<int>(sy)));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || dc->Surface() == nullptr)
    {
        return CLR_INVALID;
    }
    int64_t sx = x;
    int64_t sy = y;
    ToSurface(*dc, &sx, &sy);
    if (!InClip(dc->SurfaceClip(), sx, sy))
    {
        return CLR_INVALID;
    }
    Bitmap* surface = dc->Surface();
    surface->Write(static_cast<int>(sx), static_cast<int>(sy), PixelOf(colour));
    Touch(*dc, RECT{static_cast<LONG>(sx), static_cast<LONG>(sy), static_cast<LONG>(sx + 1),
                    static_cast<LONG>(sy + 1)});
    // The colour actually stored, which a 16-bit surface rounds.
    return ColourOf(surface->Read(static_cast<int>(sx), static_cast<int>(sy)));
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return FALSE;
    }
    if (previous != nullptr)
    {
        *previous = dc->attributes.position;
    }
    dc->attributes.position = POINT{x, y};
    dc->attributes.stylePhase = 0;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr)
    {
        return FALSE;
    }
    int64_t x0 = dc->attributes.position.x;
    int64_t y0 = dc->attributes.position.y;
    int64_t x1 = x;
    int64_t y1 = y;
    ToSurface(*dc, &x0, &y0);
    ToSurface(*dc, &x1, &y1);
    dc->attributes.stylePhase += DrawSegment(*dc, x0, y0, x1, y1, dc->attributes.stylePhase);
    dc->attributes.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    GdiLock lock(GdiMutex());
    DeviceContext* dc = FindDC(hdc);
    if (dc == nullptr || points == nullptr || count < 2)
    {
        return FALSE;
    }
    int64_t phase = 0;
    for (int k = 0; k + 1 < count; ++k)
    {
        int64_t x0 = points[k].x;
        int64_t y0 = points[k].y;
        int64_t x1 = points[k + 1].x;
        int64_t y1 = points[k + 1].y;
        ToSurface(*dc, &x0, &y0);
        ToSurface(*dc, &x1, &y1);
        phase += DrawSegment(*dc, x0, y0, x1, y1, phase);
    }
    return TRUE;
}
