#pragma once

// Anti-aliased one-pixel lines by Wu's method, clipped by Cohen–Sutherland,
// over any pixel target, solid or in a pen style's dashes. The plotter offers
// Blend(x, y, weight) and Segment(x0, y0, x1, y1) (a plain solid GDI segment,
// end pixel left out), both in the target's coordinates.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace gui_detail
{

/** The on and off runs of a pen style in pixels along a line's major axis, as GDI's cosmetic pens draw them.
 */
struct DashPattern
{
    int32_t runs[6];
    int32_t count;
    int32_t period;
};

/** The pattern of style 1 dash, 2 dot, 3 dash-dot or 4 dash-dot-dot; null (solid) for any other style. */
inline const DashPattern* DashPatternOf(int32_t style)
{
    static const DashPattern kPatterns[] = {
        {{18, 6}, 2, 24}, {{3, 3}, 2, 6}, {{9, 6, 3, 6}, 4, 24}, {{9, 3, 3, 3, 3, 3}, 6, 24}};
    return style >= 1 && style <= 4 ? &kPatterns[style - 1] : nullptr;
}

/**
 * Where a line drawn in a pen style is in its pattern: the major-axis steps drawn so far, which the
 * segments of a polyline carry on from one to the next. Without a pattern every pixel is on.
 */
struct DashState
{
    const DashPattern* pattern = nullptr;
    int64_t phase = 0;

    /** Whether the pixel `step` steps past the phase is drawn. */
    bool On(int64_t step) const
    {
        if (pattern == nullptr)
        {
            return true;
        }
        int64_t at = (phase + step) % pattern->period;
        at = at < 0 ? at + pattern->period : at;
        for (int32_t k = 0; k < pattern->count; ++k)
        {
            if (at < pattern->runs[k])
            {
                return k % 2 == 0;
            }
            at -= pattern->runs[k];
        }
        return false;
    }
};

/** The pixel column or row of a coordinate as the line rounds it, held well inside 64 bits. */
inline int64_t PixelIndex(float v)
{
    const double clamped = std::clamp(static_cast<double>(v), -1.0e15, 1.0e15);
    return static_cast<int64_t>(std::trunc(clamped + 0.5));
}

struct ClipBox
{
    float xmin = 0.0f;
    float xmax = 0.0f;
    float ymin = 0.0f;
    float ymax = 0.0f;
};

inline int OutCode(float x, float y, const ClipBox& box)
{
    int code = 0;
    if (y > box.ymax)
    {
        code |= 1;
    }
    else if (y < box.ymin)
    {
        code |= 2;
    }
    if (x > box.xmax)
    {
        code |= 4;
    }
    else if (x < box.xmin)
    {
        code |= 8;
    }
    return code;
}

/** False when the segment lies wholly outside the box (or is not finite). */
inline bool ClipSegment(float& x0, float& y0, float& x1, float& y1, const ClipBox& box)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    {
        return false;
    }
    int code0 = OutCode(x0, y0, box);
    int code1 = OutCode(x1, y1, box);
    // Each pass moves one endpoint onto an edge; four edges bound the passes.
    for (int pass = 0; pass < 8; ++pass)
    {
        if ((code0 | code1) == 0)
        {
            return true;
        }
        if ((code0 & code1) != 0)
        {
            return false;
        }
        const int code = code0 != 0 ? code0 : code1;
        float x = 0.0f;
        float y = 0.0f;
        if (code & 1)
        {
            y = box.ymax;
            x = x0 + (x1 - x0) * (box.ymax - y0) / (y1 - y0);
        }
        else if (code & 2)
        {
            y = box.ymin;
            x = x0 + (x1 - x0) * (box.ymin - y0) / (y1 - y0);
        }
        else if (code & 4)
        {
            x = box.xmax;
            y = y0 + (y1 - y0) * (box.xmax - x0) / (x1 - x0);
        }
        else
        {
            x = box.xmin;
            y = y0 + (y1 - y0) * (box.xmin - x0) / (x1 - x0);
        }
        if (code == code0)
        {
            x0 = x;
            y0 = y;
            code0 = OutCode(x0, y0, box);
        }
        else
        {
            x1 = x;
            y1 = y;
            code1 = OutCode(x1, y1, box);
        }
    }
    return (code0 | code1) == 0;
}

inline float FractionalPart(float v)
{
    return v - std::trunc(v);
}

template <class Plotter> class WuLine
{
public:
    WuLine(Plotter& plotter, bool steep) : m_plotter(plotter), m_steep(steep) {}

    void Plot(int32_t x, int32_t y, float weight)
    {
        const uint32_t w = static_cast<uint32_t>(static_cast<int32_t>(255.0f * weight)) & 0xFF;
        if (w != 0)
        {
            Blend(x, y, w);
        }
    }

    void PairPlot(int32_t x, int32_t y, float fraction)
    {
        const uint32_t a = static_cast<uint32_t>(static_cast<int32_t>(255.0f * fraction)) & 0xFF;
        if (a != 0)
        {
            Blend(x, y + 1, a);
        }
        if (a != 255)
        {
            Blend(x, y, 255 - a);
        }
    }

    void Segment(int32_t x0, int32_t y, int32_t x1)
    {
        if (m_steep)
        {
            m_plotter.Segment(y, x0, y, x1);
        }
        else
        {
            m_plotter.Segment(x0, y, x1, y);
        }
    }

private:
    void Blend(int32_t x, int32_t y, uint32_t w)
    {
        if (m_steep)
        {
            m_plotter.Blend(y, x, w);
        }
        else
        {
            m_plotter.Blend(x, y, w);
        }
    }

    Plotter& m_plotter;
    bool m_steep;
};

/**
 * One segment; with a dash state, only the pixels of its pattern's on runs are drawn, counted from the
 * segment's first point (clipping does not move the pattern), and the state moves on by the segment's
 * steps whether or not any of it was visible.
 */
template <class Plotter>
void DrawWuLine(Plotter& plotter, float x0, float y0, float x1, float y1, const ClipBox& box,
                DashState* dash = nullptr)
{
    const float first[2] = {x0, y0};
    const float last[2] = {x1, y1};
    DashState pattern;
    if (dash != nullptr && dash->pattern != nullptr && std::isfinite(x0) && std::isfinite(y0) &&
        std::isfinite(x1) && std::isfinite(y1))
    {
        const int axis = std::fabs(x1 - x0) < std::fabs(y1 - y0) ? 1 : 0;
        const int64_t steps = PixelIndex(last[axis]) - PixelIndex(first[axis]);
        pattern = *dash;
        dash->phase = (dash->phase + (steps < 0 ? -steps : steps)) % dash->pattern->period;
    }
    if (!ClipSegment(x0, y0, x1, y1, box))
    {
        return;
    }
    float dx = x1 - x0;
    float dy = y1 - y0;
    const bool steep = std::fabs(dx) < std::fabs(dy);
    // The pattern's step of a pixel on the major axis, counted from the unclipped first point.
    const int64_t from = pattern.pattern != nullptr ? PixelIndex(first[steep ? 1 : 0]) : 0;
    const int64_t direction = pattern.pattern != nullptr && PixelIndex(last[steep ? 1 : 0]) < from ? -1 : 1;
    auto on = [&](int32_t major) { return pattern.On((static_cast<int64_t>(major) - from) * direction); };
    float minorMax = box.ymax;
    if (steep)
    {
        std::swap(x0, y0);
        std::swap(x1, y1);
        std::swap(dx, dy);
        minorMax = box.xmax;
    }
    if (x1 < x0)
    {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const float gradient = dx == 0.0f ? 0.0f : dy / dx;
    WuLine<Plotter> line(plotter, steep);

    const int32_t xStart = static_cast<int32_t>(x0 + 0.5f);
    const float yStart = y0 + (static_cast<float>(xStart) - x0) * gradient;
    const float gapStart = 1.0f - FractionalPart(x0 + 0.5f);
    const int32_t yStartPixel = static_cast<int32_t>(yStart);
    const float fStart = FractionalPart(yStart);
    if (on(xStart))
    {
        line.Plot(xStart, yStartPixel, gapStart * (1.0f - fStart));
        if (static_cast<float>(yStartPixel + 1) <= minorMax)
        {
            line.Plot(xStart, yStartPixel + 1, gapStart * fStart);
        }
    }
    float intery = yStart + gradient;

    const int32_t xEnd = static_cast<int32_t>(x1 + 0.5f);
    const float yEnd = y1 + (static_cast<float>(xEnd) - x1) * gradient;
    const float gapEnd = FractionalPart(x1 + 0.5f);
    const int32_t yEndPixel = static_cast<int32_t>(yEnd);
    const float fEnd = FractionalPart(yEnd);
    if (on(xEnd))
    {
        line.Plot(xEnd, yEndPixel, gapEnd * (1.0f - fEnd));
        if (static_cast<float>(yEndPixel + 1) <= minorMax)
        {
            line.Plot(xEnd, yEndPixel + 1, gapEnd * fEnd);
        }
    }

    constexpr float kMinSlope = 0.003921569f;
    if (std::fabs(dy) >= kMinSlope)
    {
        for (int32_t x = xStart + 1; x < xEnd; ++x)
        {
            if (on(x))
            {
                line.PairPlot(x, static_cast<int32_t>(intery), FractionalPart(intery));
            }
            intery += gradient;
        }
        return;
    }
    const int32_t yRow = static_cast<int32_t>(y0 + 0.5f);
    if (std::fabs(y0 - static_cast<float>(yRow)) < kMinSlope)
    {
        if (pattern.pattern == nullptr)
        {
            if (xStart + 1 < xEnd)
            {
                line.Segment(xStart + 1, yRow, xEnd);
            }
            return;
        }
        // Each run of the pattern is one plain segment.
        int32_t x = xStart + 1;
        while (x < xEnd)
        {
            if (!on(x))
            {
                ++x;
                continue;
            }
            const int32_t run = x;
            while (x < xEnd && on(x))
            {
                ++x;
            }
            line.Segment(run, yRow, x);
        }
        return;
    }
    const float fraction = FractionalPart(y0);
    for (int32_t x = xStart + 1; x < xEnd; ++x)
    {
        if (on(x))
        {
            line.PairPlot(x, static_cast<int32_t>(y0), fraction);
        }
    }
}

} // namespace gui_detail
