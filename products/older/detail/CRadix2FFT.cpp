/*
 * Computes a forward or inverse complex FFT: it copies the input into bit-reversed order, then
 * merges blocks of doubling length in the output arrays.
 */
#include "products/older/detail/CRadix2FFT.h"

#include <cmath>

bool CRadix2FFT::Transform(int32_t n, const double* realIn, const double* imagIn, double* realOut,
                           double* imagOut, bool inverse)
{
    // Powers of two have a single bit set, so n & (n - 1) is 0. A refused call leaves the outputs
    // untouched.
    if (n < 2 || (n & (n - 1)) != 0 || realIn == nullptr || realOut == nullptr || imagOut == nullptr)
    {
        return false;
    }
    int32_t bits = 0;
    while ((1 << bits) < n)
    {
        ++bits;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t reversed = 0;
        for (int32_t b = 0; b < bits; ++b)
        {
            // With n = 8, index 1 (001) goes to 4 (100). Outputs must not share memory with the
            // inputs, since entries are written before later ones are read.
            reversed |= ((i >> b) & 1) << (bits - 1 - b);
        }
        realOut[reversed] = realIn[i];
        imagOut[reversed] = imagIn != nullptr ? imagIn[i] : 0.0;
    }
    const double sign = inverse ? 1.0 : -1.0;
    for (int32_t block = 2; block <= n; block <<= 1)
    {
        const int32_t half = block >> 1;
        const double angle = sign * 2.0 * M_PI / block;
        // cos((m + 1) a) = 2 cos(a) cos(m a) - cos((m - 1) a), and the same for the sine.
        const double twoCos = 2.0 * std::cos(angle);
        // The recurrence starts from m = -1 and m = 0. For a forward block of 4 the next factor is
        // (0, -1).
        double cosPrevious = std::cos(-angle);
        double sinPrevious = std::sin(-angle);
        double cosCurrent = 1.0;
        double sinCurrent = 0.0;
        for (int32_t m = 0; m < half; ++m)
        {
            for (int32_t start = m; start < n; start += block)
            {
                const int32_t other = start + half;
                const double re = cosCurrent * realOut[other] - sinCurrent * imagOut[other];
                const double im = cosCurrent * imagOut[other] + sinCurrent * realOut[other];
                // The lower half is written first because it needs the old upper value.
                realOut[other] = realOut[start] - re;
                imagOut[other] = imagOut[start] - im;
                realOut[start] += re;
                imagOut[start] += im;
            }
            const double cosNext = twoCos * cosCurrent - cosPrevious;
            const double sinNext = twoCos * sinCurrent - sinPrevious;
            cosPrevious = cosCurrent;
            sinPrevious = sinCurrent;
            cosCurrent = cosNext;
            sinCurrent = sinNext;
        }
    }
    if (inverse)
    {
        // Dividing by n makes an inverse after a forward transform return the original values, up
        // to rounding.
        const double scale = 1.0 / n;
        for (int32_t i = 0; i < n; ++i)
        {
            realOut[i] *= scale;
            imagOut[i] *= scale;
        }
    }
    return true;
}
