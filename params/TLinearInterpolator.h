#pragma once

#include <cstdint>

/**
 * Straight lines between table points. The storage holds the points from
 * index 0 and one trailing guard equal to the last point; `d` is the position
 * in points (0 .. count - 1), so index i + 1 is never past the guard.
 */
template <class T> class TLinearInterpolator
{
public:
    static constexpr int32_t kLeadingGuards = 0;
    static constexpr int32_t kTrailingGuards = 1;

    static T Interpolate(const T* values, T d)
    {
        const int32_t i = static_cast<int32_t>(d);
        return values[i] + (values[i + 1] - values[i]) * (d - static_cast<T>(i));
    }
};
