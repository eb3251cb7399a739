#pragma once

#include <cmath>
#include <cstdint>

/**
 * How long a module's sound rings on after its input stops, for its tail:
 * the samples a decaying mode needs to fall 120 dB, bounded so that a mode
 * on (or outside) the unit circle does not keep a module running forever.
 */
namespace RingLength
{
/** The longest ring a module plays out. */
constexpr double kLongestSeconds = 30.0;

/** kLongestSeconds at `sampleRate` in samples; 0 without a valid rate. */
inline int32_t Longest(double sampleRate)
{
    const double samples = kLongestSeconds * sampleRate;
    return samples > 0.0 ? static_cast<int32_t>(std::fmin(samples, 1e9)) : 0;
}

/**
 * Samples for a mode of pole radius `radius` to fall 120 dB, 6 ln 10 /
 * -ln radius rounded up, at most `limit`; 0 for a radius of 0, `limit` for
 * a radius of 1 or more or one that is not a number.
 */
inline int32_t Of(double radius, int32_t limit)
{
    const double magnitude = std::fabs(radius);
    if (magnitude == 0.0)
    {
        return 0;
    }
    if (!(magnitude < 1.0))
    {
        return limit;
    }
    const double samples = std::ceil(6.0 * std::log(10.0) / -std::log(magnitude));
    return samples < static_cast<double>(limit) ? static_cast<int32_t>(samples) : limit;
}
} // namespace RingLength
