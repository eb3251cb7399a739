#pragma once

/**
 * A gain factor in decibels from a table of 2048 points over [0.001, 1]:
 * inputs are clamped to that range, so the result lies in -60..0 dB; NaN and
 * infinities read -60 dB. The table is a static built on first use, with no
 * heap storage; modules that call it on the audio thread touch it once when
 * they are constructed, so the first use happens before audio runs.
 */
float LookupTodBLow(float x);
