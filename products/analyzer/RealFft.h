#pragma once

#include <cstdint>

/**
 * The discrete Fourier transform of n real doubles (n a power of two, at
 * least 2), in place, in the packed half-spectrum layout:
 *   a[0] = R_0, a[1] = R_{n/2}, a[2k] = R_k, a[2k+1] = I_k (0 < k < n/2)
 * with R_k = sum a_j cos(2 pi jk/n) and I_k = sum a_j sin(2 pi jk/n), so I_k
 * is the negated imaginary part of the usual e^{-i...} transform. A negative
 * direction computes the matching inverse. Neither direction scales: forward
 * then inverse gives the input times n/2.
 *
 * ip and w are the work tables the caller owns (CFftTables keeps a pair):
 * ip at least 2 + sqrt(n/2) ints, w at least n doubles. ip[0] = 0 makes the
 * next call rebuild them; tables built for a larger n serve every smaller n.
 * Allocates nothing; safe on the audio thread once the tables are sized.
 */
void RealFft(int32_t n, int32_t direction, double* a, int32_t* ip, double* w);

/**
 * Which butterflies RealFft runs: the widest the processor offers (the
 * default: AVX2 with FMA where present, its radix-4 passes four butterflies at
 * a time where AVX-512 is there too), AVX2 two butterflies at a time, or the
 * portable ones every processor runs. The two wide kernels give the same
 * results, bit for bit; the portable one agrees with them to rounding. For
 * tests and benchmarks that compare them; not to be switched while a
 * transform runs.
 */
enum class ERealFftKernel
{
    Widest,
    Portable,
    AVX2
};
void SetRealFftKernel(ERealFftKernel kernel);
