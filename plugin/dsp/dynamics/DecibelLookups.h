#pragma once

/**
 * The dynamics processors' decibel conversions: tables built once per process
 * (on first use, thread-safe statics with no heap storage), linear
 * interpolation between points, inputs clamped to each table's range and NaN
 * or infinite inputs read as the lowest point. A module calls each once while
 * it is constructed, so no audio thread ever builds one.
 */

/** 10^(dB/20) over -120..120 dB in 4096 points: results 1e-6..1e6. */
float LookupFromdB(float decibels);
/** 20 log10 x over 1..10^0.5 in 1024 points: results 0..10 dB. */
float LookupTodBMid(float x);
/** 20 log10 x over 1..10^3 in 2048 points: results 0..60 dB. */
float LookupTodBHigh(float x);
/** Builds every table now; constructors call it so that first use is never on the audio thread. */
void PrepareDecibelLookups();
