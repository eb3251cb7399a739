#pragma once

#include <cstdint>

/**
 * The equalizer's complex FFT: radix 2, decimation in time, in double
 * precision. The inputs are copied in bit-reversed order into the outputs
 * (a null imaginary input reads as zeros), then butterflies of block size
 * 2, 4, ... n apply the twiddle factors, which each block produces by the
 * cosine/sine recurrence from its first two angles. The inverse transform
 * scales every output by 1/n. Allocates nothing.
 */
class CRadix2FFT
{
public:
    /**
     * False (nothing written) when n < 2, n is not a power of two, or the
     * real input, real output or imaginary output is missing.
     */
    static bool Transform(int32_t n, const double* realIn, const double* imagIn, double* realOut,
                          double* imagOut, bool inverse);
};
