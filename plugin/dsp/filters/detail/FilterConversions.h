#pragma once

#include <cmath>

/** Parameter values to filter working values. `invSampleRate` is the module's stored 1 / sample rate. */
inline float FrequencyToW0(float frequency, double invSampleRate)
{
    return static_cast<float>(static_cast<double>(frequency) * invSampleRate * 6.283185307179586);
}

/** 10^(dB * fraction * 0.05): fraction 0.5 gives the peak gain A, 0.25 the shelves' root gain r. */
inline float DecibelsToFactor(float decibels, double fraction)
{
    return static_cast<float>(std::pow(10.0, static_cast<double>(decibels) * fraction * 0.05));
}
