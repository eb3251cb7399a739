#pragma once

#include "gui/types/GUITypes.h"

#include <algorithm>
#include <cstdint>

namespace widget_geometry
{

/** The common part of two rectangles; empty (width or height 0) when they do not meet. */
inline SGUIRect Intersect(const SGUIRect& a, const SGUIRect& b)
{
    const int64_t left = std::max<int64_t>(a.x, b.x);
    const int64_t top = std::max<int64_t>(a.y, b.y);
    const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
    const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
    if (right <= left || bottom <= top)
    {
        return SGUIRect{};
    }
    return SGUIRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                    static_cast<int32_t>(bottom - top)};
}

/** A 64-bit result brought back into 32 bits: geometry from skin numbers must not wrap around. */
inline int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

/** A position as the drawables use it: 0..1, and 0 for one that is not a number. */
inline float ClampPosition(float position)
{
    return position > 1.0f ? 1.0f : (position > 0.0f ? position : 0.0f);
}

} // namespace widget_geometry
