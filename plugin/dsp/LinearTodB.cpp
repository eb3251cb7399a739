/*
 * Converts an amplitude ratio to decibels: 0.001 gives about -60.
 */
#include "plugin/dsp/LinearTodB.h"

#include <cmath>

float LinearTodB(float x)
{
    return 20.0f * std::log10(x);
}
