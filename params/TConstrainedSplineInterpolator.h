#pragma once

#include <cstdint>

/**
 * A cubic through four neighbouring points that never overshoots them: the
 * Hermite segment from p1 to p2 whose end slopes are the harmonic means of the
 * neighbouring differences when they share a sign and 0 at a local extremum.
 * The storage holds one leading guard (equal to the first point) and two
 * trailing ones (equal to the last); `d` is the storage position of p1, that
 * is the position in points plus 1.
 */
template <class T> class TConstrainedSplineInterpolator
{
public:
    static constexpr int32_t kLeadingGuards = 1;
    static constexpr int32_t kTrailingGuards = 2;

    static T Interpolate(const T* values, T d)
    {
        const int32_t i = static_cast<int32_t>(d);
        const T t = d - static_cast<T>(i);
        const T p0 = values[i - 1];
        const T p1 = values[i];
        const T p2 = values[i + 1];
        const T p3 = values[i + 2];
        const T delta = p2 - p1;
        const T m1 = delta * (p1 - p0) > 0 ? static_cast<T>(2.0 / 3.0) * delta * (p1 - p0) / (p2 - p0) : T(0);
        const T m2 = (p3 - p2) * delta > 0 ? static_cast<T>(2.0 / 3.0) * (p3 - p2) * delta / (p3 - p1) : T(0);
        const T r = delta - (2 * m1 + m2);
        const T u = m1 + 2 * m2 - delta - r;
        return p1 + t * (delta - 3 * r - u) + t * t * (3 * r + t * u);
    }
};
