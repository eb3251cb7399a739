#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skinart
{
struct SColour
{
    double r, g, b;
};

constexpr SColour Hex(uint32_t rgb)
{
    return SColour{static_cast<double>(rgb >> 16 & 0xFF), static_cast<double>(rgb >> 8 & 0xFF),
                   static_cast<double>(rgb & 0xFF)};
}

inline SColour Mix(const SColour& a, const SColour& b, double t)
{
    t = std::min(std::max(t, 0.0), 1.0);
    return SColour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

/** A picture being drawn: colours in 0..255, top row first. */
class CPicture
{
public:
    CPicture(int width, int height, const SColour& fill)
        : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill)
    {
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    SColour& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    /**
     * Paints `colour` over the rectangle [x0, x0 + w) × [y0, y0 + h) where
     * `inside` holds, blended by the share of 4 × 4 samples a pixel that fall
     * inside (local coordinates: pixel centres at +0.5).
     */
    void Paint(int x0, int y0, int w, int h, const SColour& colour,
               const std::function<bool(double, double)>& inside)
    {
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                {
                    for (int sx = 0; sx < 4; ++sx)
                    {
                        hits += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) ? 1 : 0;
                    }
                }
                if (hits > 0)
                {
                    SColour& pixel = At(x0 + x, y0 + y);
                    pixel = Mix(pixel, colour, hits / 16.0);
                }
            }
        }
    }

    /** Frame `index` of a strip of `frameHeight` rows: its top-left pixel carries the index in blue. */
    void MarkFrame(int index, int frameHeight)
    {
        SColour& pixel = At(0, index * frameHeight);
        pixel.b = index;
    }

    /** Writes the picture as a 24-bit BMP, the format the skins' image loader reads. */
    bool WriteBmp(const std::string& path) const;

private:
    int m_width;
    int m_height;
    std::vector<SColour> m_pixels;
};
} // namespace skinart
