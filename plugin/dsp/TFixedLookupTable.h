#pragma once

#include "params/TLinearInterpolator.h"

#include <cmath>
#include <cstdint>

/**
 * A function tabulated at N points over [min, max] plus a guard point, read
 * with TInterpolator. The storage is part of the object (no heap), so a table
 * built as a static before audio runs costs nothing on the audio thread.
 *
 * Inputs are clamped to [min, max]; NaN and infinities read the lowest entry
 * (value 0), so no such input ever becomes an index.
 */
template <class T, int32_t N, class TInterpolator = TLinearInterpolator<T>> class TFixedLookupTable
{
    static_assert(N >= 2, "a table needs at least two points");

public:
    /** Point i = f(min + (max - min) * i * r) with r = 1/(N - 1) held as T; the guard point = f(max). */
    TFixedLookupTable(T (*function)(T), T min, T max)
        : m_min(min), m_max(max), m_scale(static_cast<T>(N - 1) / (max - min))
    {
        const T r = static_cast<T>(1) / static_cast<T>(N - 1);
        for (int32_t i = 0; i < N; ++i)
        {
            m_values[i] = function(min + (max - min) * static_cast<T>(i) * r);
        }
        m_values[N] = function(max);
    }

    T Lookup(T x) const
    {
        if (!std::isfinite(x))
        {
            return m_values[0];
        }
        if (x < m_min)
        {
            x = m_min;
        }
        else if (x > m_max)
        {
            x = m_max;
        }
        return TInterpolator::Interpolate(m_values, (x - m_min) * m_scale);
    }

    int32_t GetSize() const { return N; }
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }

private:
    T m_values[N + 1];
    T m_min;
    T m_max;
    T m_scale;
};
