#include "plugin/dsp/dynamics/DecibelLookups.h"

#include "plugin/dsp/LookupTodBLow.h"
#include "plugin/dsp/TFixedLookupTable.h"

#include <cmath>

namespace
{
// Points are placed and evaluated in double, so the gain read at 0 dB is 1 + 5.7e-6 (the
// interpolation error alone) and a transparent setting stays within 1e-4 dB after gain and makeup.
double FromdB(double x)
{
    return std::pow(10.0, x * 0.05);
}

double TodB(double x)
{
    return 20.0 * std::log10(x);
}

/** The float bound 10^e, as the tables store their ranges. */
double FloatPower(double e)
{
    return static_cast<float>(std::pow(10.0, e));
}
} // namespace

float LookupFromdB(float decibels)
{
    static const TFixedLookupTable<double, 4096> s_table(&FromdB, -120.0, 120.0);
    return static_cast<float>(s_table.Lookup(decibels));
}

float LookupTodBMid(float x)
{
    static const TFixedLookupTable<double, 1024> s_table(&TodB, 1.0, FloatPower(0.5));
    return static_cast<float>(s_table.Lookup(x));
}

float LookupTodBHigh(float x)
{
    static const TFixedLookupTable<double, 2048> s_table(&TodB, 1.0, FloatPower(3.0));
    return static_cast<float>(s_table.Lookup(x));
}

void PrepareDecibelLookups()
{
    LookupFromdB(0.0f);
    LookupTodBLow(1.0f);
    LookupTodBMid(1.0f);
    LookupTodBHigh(1.0f);
}
