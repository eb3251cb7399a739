#pragma once

/**
 * The older products' decibel-to-gain conversion: 10^(dB/20) read from a
 * 1024-point table over -60..60 dB with linear interpolation, the argument
 * clamped to that range and NaN read as -60 dB. The table is built once per
 * process; constructors call Prepare so no audio thread ever builds it.
 *
 * The points fall between the whole decibels, so 0 dB reads 1.0000228, not 1.
 */
class COlderGainTable
{
public:
    static float FromdB(float decibels);
    static void Prepare() { FromdB(0.0f); }
};
