/*
 * Converts between byte colours and hue, saturation and value, with the hue counted in six sectors
 * instead of degrees. Both directions settle greys first, because a grey has no hue to compute.
 */
#include "gui/draw/HsvColor.h"

#include <algorithm>
#include <cmath>

namespace
{
uint8_t Component(float value)
{
    // Out-of-range inputs would make the conversion undefined; clamp to the byte range first.
    if (!(value > 0.0f))
    {
        return 0;
    }
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}
} // namespace

void HsvToRgb(SRGBColor& colour, float h, float s, float v)
{
    // Tested before the hue, so a grey is written even when h is out of range.
    if (s == 0.0f)
    {
        colour.red = colour.green = colour.blue = Component(v);
        return;
    }
    if (!(h >= 0.0f && h < 6.0f))
    {
        return;
    }
    // One component is v, one is m, and the third moves between them across the sector. For h =
    // 1.5, s = 0.5, v = 200, m and d are 100, giving red 150, green 200, blue 100.
    const float m = static_cast<float>((1.0f - s) * v);
    const float d = v - m;
    const int sector = static_cast<int>(h) & 0xFF;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    switch (sector)
    {
    case 0:
        r = v, g = m + h * d, b = m;
        break;
    case 1:
        r = m + d * (2.0f - h), g = v, b = m;
        break;
    case 2:
        r = m, g = v, b = m + d * (h - 2.0f);
        break;
    case 3:
        r = m, g = m + d * (4.0f - h), b = v;
        break;
    case 4:
        r = m + d * (h - 4.0f), g = m, b = v;
        break;
    case 5:
        r = v, g = m, b = m + d * (6.0f - h);
        break;
    default:
        return;
    }
    colour.red = Component(r);
    colour.green = Component(g);
    colour.blue = Component(b);
}

void RgbToHsv(const SRGBColor& colour, float& h, float& s, float& v)
{
    const float r = colour.red;
    const float g = colour.green;
    const float b = colour.blue;
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    if (mx == 0.0f)
    {
        h = s = v = 0.0f;
        return;
    }
    v = mx;
    s = (mx - mn) / mx;
    if (mx == mn)
    {
        h = 0.0f;
        return;
    }
    if (mx == r)
    {
        h = (g - b) / (mx - mn);
    }
    else if (mx == g)
    {
        h = (b - r) / (mx - mn) + 2.0f;
    }
    else
    {
        h = (r - g) / (mx - mn) + 4.0f;
    }
    // Only the red case goes negative, when blue exceeds green: (200, 0, 100) gives −0.5, which
    // wraps to 5.5.
    if (h < 0.0f)
    {
        h += 6.0f;
    }
}
