#pragma once

#include <cstdint>

/** Reads a table between its points: v[i] + (v[i+1] - v[i]) * (d - i), i the integer part of d >= 0. */
template <class T> class TLinearInterpolator
{
public:
    static T Interpolate(const T* values, T d)
    {
        const int32_t i = static_cast<int32_t>(d);
        return values[i] + (values[i + 1] - values[i]) * (d - static_cast<T>(i));
    }
};
