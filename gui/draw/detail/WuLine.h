#pragma once

// Anti-aliased one-pixel lines by Wu's method, clipped by Cohen–Sutherland,
// over any pixel target. The plotter offers Blend(x, y, weight) and
// Segment(x0, y0, x1, y1) (a plain GDI segment, end pixel left out), both in
// the target's coordinates.

#include <cmath>
#include <cstdint>
#include <utility>

namespace gui_detail
{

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

template <class Plotter>
void DrawWuLine(Plotter& plotter, float x0, float y0, float x1, float y1, const ClipBox& box)
{
    if (!ClipSegment(x0, y0, x1, y1, box))
    {
        return;
    }
    float dx = x1 - x0;
    float dy = y1 - y0;
    const bool steep = std::fabs(dx) < std::fabs(dy);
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
    line.Plot(xStart, yStartPixel, gapStart * (1.0f - fStart));
    if (static_cast<float>(yStartPixel + 1) <= minorMax)
    {
        line.Plot(xStart, yStartPixel + 1, gapStart * fStart);
    }
    float intery = yStart + gradient;

    const int32_t xEnd = static_cast<int32_t>(x1 + 0.5f);
    const float yEnd = y1 + (static_cast<float>(xEnd) - x1) * gradient;
    const float gapEnd = FractionalPart(x1 + 0.5f);
    const int32_t yEndPixel = static_cast<int32_t>(yEnd);
    const float fEnd = FractionalPart(yEnd);
    line.Plot(xEnd, yEndPixel, gapEnd * (1.0f - fEnd));
    if (static_cast<float>(yEndPixel + 1) <= minorMax)
    {
        line.Plot(xEnd, yEndPixel + 1, gapEnd * fEnd);
    }

    constexpr float kMinSlope = 0.003921569f;
    if (std::fabs(dy) >= kMinSlope)
    {
        for (int32_t x = xStart + 1; x < xEnd; ++x)
        {
            line.PairPlot(x, static_cast<int32_t>(intery), FractionalPart(intery));
            intery += gradient;
        }
        return;
    }
    const int32_t yRow = static_cast<int32_t>(y0 + 0.5f);
    if (std::fabs(y0 - static_cast<float>(yRow)) < kMinSlope)
    {
        if (xStart + 1 < xEnd)
        {
            line.Segment(xStart + 1, yRow, xEnd);
        }
        return;
    }
    const float fraction = FractionalPart(y0);
    for (int32_t x = xStart + 1; x < xEnd; ++x)
    {
        line.PairPlot(x, static_cast<int32_t>(y0), fraction);
    }
}

} // namespace gui_detail
