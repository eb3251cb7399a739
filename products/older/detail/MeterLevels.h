#pragma once

/** 20 log10(x) read from a 2048-point table over [0.001, 1] (linear between points, x limited to the range).
 */
float PeakTodB(float x);
/**
 * 10 log10(power) for a mean square, exact within the range 1e-6 .. 1 (power
 * limited to it): -60..0 dB.
 */
float PowerTodB(double power);
