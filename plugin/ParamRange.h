#pragma once

/**
 * The one conversion between a parameter's own units and the host's 0..1.
 * An empty range maps every value to 0 and back to its minimum.
 */
inline float NormalizeToRange(float value, float min, float max)
{
    const float range = max - min;
    if (range == 0.0f)
        return 0.0f;
    return (value - min) * (1.0f / range);
}

inline float DenormalizeFromRange(float normalized, float min, float max)
{
    return min + normalized * (max - min);
}
