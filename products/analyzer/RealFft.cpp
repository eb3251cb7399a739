#include "products/analyzer/RealFft.h"

#include "plugin/dsp/ProcessorFeatures.h"

#include <cmath>

#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define REAL_FFT_AVX2_KERNEL 1
#endif

// Layout of w for tables built for size N (nw = N/4):
//   w[0 .. nw)       the split-radix twiddles with their nested sub-tables
//   w[nw .. 2nw)     the cosines of the real post- and pre-processing
//   w[2nw .. 4nw)    cos and sin of 2 pi k/(N/2), k < N/4, interleaved: the
//                    twiddles that the complex stage reads with a stride
// ip[0] and ip[1] hold the valid lengths of the first two parts; ip[2 ...]
// the bit-reversal index values of the split-radix layout.

namespace
{
constexpr double kQuarterPi = 0.78539816339744830962;
constexpr double kTwoPi = 6.28318530717958647692;

void MakeBitReversalTable(int32_t nw, int32_t* ip)
{
    ip[2] = 0;
    ip[3] = 16;
    int32_t m = 2;
    for (int32_t l = nw; l > 32; l >>= 2)
    {
        const int32_t m2 = m << 1;
        const int32_t q = m2 << 3;
        for (int32_t j = m; j < m2; ++j)
        {
            const int32_t p = ip[j] << 2;
            ip[m + j] = p;
            ip[m2 + j] = p + q;
        }
        m = m2;
    }
}

void MakeTwiddleTable(int32_t nw, int32_t* ip, double* w)
{
    ip[0] = nw;
    ip[1] = 1;
    // The complex stage's own twiddles: W^k = e^{2 pi i k/(2nw)} for k < nw.
    double* twiddles = w + 2 * nw;
    for (int32_t k = 0; k < nw; ++k)
    {
        const double angle = kTwoPi * k / (2.0 * nw);
        twiddles[2 * k] = std::cos(angle);
        twiddles[2 * k + 1] = std::sin(angle);
    }
    if (nw <= 2)
    {
        return;
    }
    int32_t h = nw >> 1;
    const double delta = kQuarterPi / h;
    w[0] = 1.0;
    w[1] = std::cos(delta * h);
    if (h == 4)
    {
        w[2] = std::cos(delta * 2);
        w[3] = std::sin(delta * 2);
    }
    else if (h > 4)
    {
        MakeBitReversalTable(nw, ip);
        w[2] = 0.5 / std::cos(delta * 2);
        w[3] = 0.5 / std::cos(delta * 6);
        for (int32_t j = 4; j < h; j += 4)
        {
            w[j] = std::cos(delta * j);
            w[j + 1] = std::sin(delta * j);
            w[j + 2] = std::cos(3 * delta * j);
            w[j + 3] = -std::sin(3 * delta * j);
        }
    }
    int32_t o = 0;
    while (h > 2)
    {
        const int32_t next = o + h;
        h >>= 1;
        w[next] = 1.0;
        w[next + 1] = w[1];
        if (h == 4)
        {
            w[next + 2] = w[o + 4];
            w[next + 3] = w[o + 5];
        }
        else if (h > 4)
        {
            w[next + 2] = 0.5 / w[o + 4];
            w[next + 3] = 0.5 / w[o + 6];
            for (int32_t j = 4; j < h; j += 4)
            {
                w[next + j] = w[o + 2 * j];
                w[next + j + 1] = w[o + 2 * j + 1];
                w[next + j + 2] = w[o + 2 * j + 2];
                w[next + j + 3] = w[o + 2 * j + 3];
            }
        }
        o = next;
    }
}

void MakeCosineTable(int32_t nc, int32_t* ip, double* c)
{
    ip[1] = nc;
    if (nc <= 1)
    {
        return;
    }
    const int32_t h = nc >> 1;
    const double delta = kQuarterPi / h;
    c[0] = std::cos(delta * h);
    c[h] = 0.5 * c[0];
    for (int32_t j = 1; j < h; ++j)
    {
        c[j] = 0.5 * std::cos(delta * j);
        c[nc - j] = 0.5 * std::sin(delta * j);
    }
}

/** The 8 bits of b in reverse order. */
constexpr uint8_t ReverseByte(uint32_t b)
{
    return static_cast<uint8_t>(((b & 1u) << 7) | ((b & 2u) << 5) | ((b & 4u) << 3) | ((b & 8u) << 1) |
                                ((b & 16u) >> 1) | ((b & 32u) >> 3) | ((b & 64u) >> 5) | ((b & 128u) >> 7));
}

struct SByteReversal
{
    uint8_t values[256];
    constexpr SByteReversal() : values()
    {
        for (uint32_t b = 0; b < 256; ++b)
        {
            values[b] = ReverseByte(b);
        }
    }
};
constexpr SByteReversal kByteReversal;

/** The lowest `bits` bits of i in reverse order (0 when bits is 0). */
inline uint32_t ReverseBits(uint32_t i, int32_t bits)
{
    if (bits <= 0)
    {
        return 0;
    }
    const uint32_t reversed = (static_cast<uint32_t>(kByteReversal.values[i & 0xffu]) << 24) |
                              (static_cast<uint32_t>(kByteReversal.values[(i >> 8) & 0xffu]) << 16) |
                              (static_cast<uint32_t>(kByteReversal.values[(i >> 16) & 0xffu]) << 8) |
                              kByteReversal.values[(i >> 24) & 0xffu];
    return reversed >> (32 - bits);
}

inline void SwapComplex(double* z, int32_t i, int32_t j)
{
    const double re = z[2 * i];
    const double im = z[2 * i + 1];
    z[2 * i] = z[2 * j];
    z[2 * i + 1] = z[2 * j + 1];
    z[2 * j] = re;
    z[2 * j + 1] = im;
}

/** Reorders the m complex values of z by bit-reversed index. */
void BitReverse(int32_t m, double* z)
{
    int32_t bits = 0;
    while ((1 << bits) < m)
    {
        ++bits;
    }
    constexpr int32_t kTableBits = 8;
    const int32_t half = bits / 2;
    if (half > kTableBits)
    {
        for (int32_t i = 1; i < m - 1; ++i)
        {
            const int32_t j = static_cast<int32_t>(ReverseBits(static_cast<uint32_t>(i), bits));
            if (i < j)
            {
                SwapComplex(z, i, j);
            }
        }
        return;
    }
    // With bits = 2 half + middle, i = y 2^(half + middle) + c 2^half + rev(x)
    // reverses to x 2^(half + middle) + c 2^half + rev(y): walking x < y
    // visits every pair to swap exactly once, with no test per index.
    const int32_t middle = bits - 2 * half;
    const int32_t side = 1 << half;
    const int32_t shift = half + middle;
    int32_t reversed[1 << kTableBits];
    for (int32_t x = 0; x < side; ++x)
    {
        reversed[x] = static_cast<int32_t>(ReverseBits(static_cast<uint32_t>(x), half));
    }
    for (int32_t c = 0; c < (1 << middle); ++c)
    {
        for (int32_t x = 0; x + 1 < side; ++x)
        {
            const int32_t column = (c << half) | reversed[x];
            const int32_t row = (x << shift) | (c << half);
            for (int32_t y = x + 1; y < side; ++y)
            {
                SwapComplex(z, (y << shift) | column, row | reversed[y]);
            }
        }
    }
}

#if defined(__SSE2__)
/** A complex value in one register: (re, im). */
using CComplex = __m128d;

inline CComplex Load(const double* p)
{
    return _mm_loadu_pd(p);
}
inline void Store(double* p, CComplex v)
{
    _mm_storeu_pd(p, v);
}
inline CComplex Add(CComplex a, CComplex b)
{
    return _mm_add_pd(a, b);
}
inline CComplex Sub(CComplex a, CComplex b)
{
    return _mm_sub_pd(a, b);
}
/** (re, im) -> (im, re). */
inline CComplex Swap(CComplex v)
{
    return _mm_shuffle_pd(v, v, 1);
}
/** A twiddle w = wr + i wi as the two registers (wr, wr) and (-wi, wi) that Multiply uses. */
struct STwiddle
{
    CComplex real;
    CComplex imag;
};
inline STwiddle MakeTwiddle(double wr, double wi)
{
    return STwiddle{_mm_set1_pd(wr), _mm_set_pd(wi, -wi)};
}
/** x w = (xr wr - xi wi, xi wr + xr wi). */
inline CComplex Multiply(CComplex x, const STwiddle& w)
{
    return _mm_add_pd(_mm_mul_pd(x, w.real), _mm_mul_pd(Swap(x), w.imag));
}
/** i x for the positive direction, -i x for the negative one. */
template <bool Positive> inline CComplex Rotate(CComplex x)
{
    const CComplex sign = Positive ? _mm_set_pd(0.0, -0.0) : _mm_set_pd(-0.0, 0.0);
    return _mm_xor_pd(Swap(x), sign);
}
#else
/** The portable form of the same operations on plain pairs. */
struct CComplex
{
    double re;
    double im;
};
inline CComplex Load(const double* p)
{
    return CComplex{p[0], p[1]};
}
inline void Store(double* p, CComplex v)
{
    p[0] = v.re;
    p[1] = v.im;
}
inline CComplex Add(CComplex a, CComplex b)
{
    return CComplex{a.re + b.re, a.im + b.im};
}
inline CComplex Sub(CComplex a, CComplex b)
{
    return CComplex{a.re - b.re, a.im - b.im};
}
struct STwiddle
{
    double re;
    double im;
};
inline STwiddle MakeTwiddle(double wr, double wi)
{
    return STwiddle{wr, wi};
}
inline CComplex Multiply(CComplex x, const STwiddle& w)
{
    return CComplex{x.re * w.re - x.im * w.im, x.im * w.re + x.re * w.im};
}
template <bool Positive> inline CComplex Rotate(CComplex x)
{
    return Positive ? CComplex{-x.im, x.re} : CComplex{x.im, -x.re};
}
#endif

/** W^k, W^2k and W^3k of one radix-4 butterfly. */
struct SButterflyTwiddles
{
    STwiddle w1;
    STwiddle w2;
    STwiddle w3;
};

/**
 * W^k and W^2k read from the table (conjugated for the negative direction);
 * W^3k may pass M/2, so it is formed from the two.
 */
template <bool Positive> SButterflyTwiddles ReadTwiddles(const double* twiddles, int32_t k, int32_t step)
{
    const double s = Positive ? 1.0 : -1.0;
    const double w1r = twiddles[2 * k * step];
    const double w1i = s * twiddles[2 * k * step + 1];
    const double w2r = twiddles[4 * k * step];
    const double w2i = s * twiddles[4 * k * step + 1];
    return SButterflyTwiddles{MakeTwiddle(w1r, w1i), MakeTwiddle(w2r, w2i),
                              MakeTwiddle(w1r * w2r - w1i * w2i, w1r * w2i + w1i * w2r)};
}

/**
 * One radix-4 decimation-in-frequency butterfly over the four values `quarter`
 * complex values apart from p0; outputs in bit-reversed order of the radix-4
 * digits (0, 2, 1, 3).
 */
template <bool Positive> inline void Butterfly(double* p0, int32_t quarter, const SButterflyTwiddles& w)
{
    double* p1 = p0 + 2 * quarter;
    double* p2 = p1 + 2 * quarter;
    double* p3 = p2 + 2 * quarter;
    const CComplex x0 = Load(p0);
    const CComplex x1 = Load(p1);
    const CComplex x2 = Load(p2);
    const CComplex x3 = Load(p3);
    const CComplex a0 = Add(x0, x2);
    const CComplex a1 = Sub(x0, x2);
    const CComplex a2 = Add(x1, x3);
    const CComplex a3 = Rotate<Positive>(Sub(x1, x3));
    Store(p0, Add(a0, a2));
    Store(p1, Multiply(Sub(a0, a2), w.w2));
    Store(p2, Multiply(Add(a1, a3), w.w1));
    Store(p3, Multiply(Sub(a1, a3), w.w3));
}

/** The last radix-4 pass, where every twiddle is 1. */
template <bool Positive> inline void ButterflyOfFour(double* p0)
{
    const CComplex x0 = Load(p0);
    const CComplex x1 = Load(p0 + 2);
    const CComplex x2 = Load(p0 + 4);
    const CComplex x3 = Load(p0 + 6);
    const CComplex a0 = Add(x0, x2);
    const CComplex a1 = Sub(x0, x2);
    const CComplex a2 = Add(x1, x3);
    const CComplex a3 = Rotate<Positive>(Sub(x1, x3));
    Store(p0, Add(a0, a2));
    Store(p0 + 2, Sub(a0, a2));
    Store(p0 + 4, Add(a1, a3));
    Store(p0 + 6, Sub(a1, a3));
}

std::atomic<ERealFftKernel> s_kernel{ERealFftKernel::Widest};

#if defined(REAL_FFT_AVX2_KERNEL)
/** Two complex values k and k + 1 in one register: (re_k, im_k, re_k1, im_k1). */
struct SWideTwiddle
{
    __m256d real; // (wr_k, wr_k, wr_k1, wr_k1)
    __m256d imag; // (-wi_k, wi_k, -wi_k1, wi_k1)
};

struct SWideButterflyTwiddles
{
    SWideTwiddle w1;
    SWideTwiddle w2;
    SWideTwiddle w3;
};

/** The complex values at indices i and i + stride of the table, as (re_i, im_i, re_i', im_i'). */
__attribute__((target("avx2,fma"))) inline __m256d LoadTwiddlePair(const double* twiddles, int32_t i,
                                                                   int32_t stride)
{
    if (stride == 1)
    {
        return _mm256_loadu_pd(twiddles + 2 * i);
    }
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(twiddles + 2 * i)),
                                _mm_loadu_pd(twiddles + 2 * (i + stride)), 1);
}

/** The Multiply form of two table values, conjugated for the negative direction. */
template <bool Positive> __attribute__((target("avx2,fma"))) inline SWideTwiddle WideTwiddleFrom(__m256d v)
{
    const __m256d sign = Positive ? _mm256_set_pd(0.0, -0.0, 0.0, -0.0) : _mm256_set_pd(-0.0, 0.0, -0.0, 0.0);
    return SWideTwiddle{_mm256_movedup_pd(v), _mm256_xor_pd(_mm256_permute_pd(v, 0xF), sign)};
}

__attribute__((target("avx2,fma"))) inline __m256d WideMultiply(__m256d x, const SWideTwiddle& w);

/**
 * W^k, W^2k and W^3k of the butterflies k and k + 1, read straight from the
 * table as vectors; W^3k may pass M/2, so it is formed from the other two.
 */
template <bool Positive>
__attribute__((target("avx2,fma"))) inline SWideButterflyTwiddles ReadWideTwiddles(const double* twiddles,
                                                                                   int32_t k, int32_t step)
{
    const __m256d w1 = LoadTwiddlePair(twiddles, k * step, step);
    const __m256d w2 = LoadTwiddlePair(twiddles, 2 * k * step, 2 * step);
    const __m256d w3 = WideMultiply(w2, WideTwiddleFrom<true>(w1));
    return SWideButterflyTwiddles{WideTwiddleFrom<Positive>(w1), WideTwiddleFrom<Positive>(w2),
                                  WideTwiddleFrom<Positive>(w3)};
}

__attribute__((target("avx2,fma"))) inline __m256d WideMultiply(__m256d x, const SWideTwiddle& w)
{
    return _mm256_fmadd_pd(x, w.real, _mm256_mul_pd(_mm256_permute_pd(x, 0x5), w.imag));
}

/** Two neighbouring radix-4 butterflies (k and k + 1) at once. */
template <bool Positive>
__attribute__((target("avx2,fma"))) inline void WideButterfly(double* p0, int32_t quarter,
                                                              const SWideButterflyTwiddles& w)
{
    double* p1 = p0 + 2 * quarter;
    double* p2 = p1 + 2 * quarter;
    double* p3 = p2 + 2 * quarter;
    const __m256d x0 = _mm256_loadu_pd(p0);
    const __m256d x1 = _mm256_loadu_pd(p1);
    const __m256d x2 = _mm256_loadu_pd(p2);
    const __m256d x3 = _mm256_loadu_pd(p3);
    const __m256d a0 = _mm256_add_pd(x0, x2);
    const __m256d a1 = _mm256_sub_pd(x0, x2);
    const __m256d a2 = _mm256_add_pd(x1, x3);
    // i (x1 - x3) for the positive direction, -i (x1 - x3) for the negative one.
    const __m256d sign = Positive ? _mm256_set_pd(0.0, -0.0, 0.0, -0.0) : _mm256_set_pd(-0.0, 0.0, -0.0, 0.0);
    const __m256d a3 = _mm256_xor_pd(_mm256_permute_pd(_mm256_sub_pd(x1, x3), 0x5), sign);
    _mm256_storeu_pd(p0, _mm256_add_pd(a0, a2));
    _mm256_storeu_pd(p1, WideMultiply(_mm256_sub_pd(a0, a2), w.w2));
    _mm256_storeu_pd(p2, WideMultiply(_mm256_add_pd(a1, a3), w.w1));
    _mm256_storeu_pd(p3, WideMultiply(_mm256_sub_pd(a1, a3), w.w3));
}

/** One radix-4 pass of length len (at least 8) over the m values of z. */
template <bool Positive>
__attribute__((target("avx2,fma"))) void WideRadixFourPass(double* z, int32_t m, int32_t len,
                                                           const double* twiddles, int32_t step)
{
    const int32_t quarter = len >> 2;
    // A pass of one block reads its twiddles where it uses them.
    if (quarter > 32 || len == m)
    {
        for (int32_t start = 0; start < m; start += len)
        {
            double* block = z + 2 * start;
            for (int32_t k = 0; k < quarter; k += 2)
            {
                WideButterfly<Positive>(block + 2 * k, quarter,
                                        ReadWideTwiddles<Positive>(twiddles, k, step));
            }
        }
        return;
    }
    SWideButterflyTwiddles shortPass[16];
    for (int32_t k = 0; k < quarter; k += 2)
    {
        shortPass[k / 2] = ReadWideTwiddles<Positive>(twiddles, k, step);
    }
    for (int32_t start = 0; start < m; start += len)
    {
        double* block = z + 2 * start;
        for (int32_t k = 0; k < quarter; k += 2)
        {
            WideButterfly<Positive>(block + 2 * k, quarter, shortPass[k / 2]);
        }
    }
}

/**
 * The radix-4 butterfly with every twiddle 1 on the four values at p: (y0, y2)
 * in plus and (y1, y3) in minus, in the pass's own output order.
 */
template <bool Positive>
__attribute__((target("avx2,fma"))) inline void WideButterflyOfFour(const double* p, __m256d& plus,
                                                                    __m256d& minus)
{
    // After the swap, (0, 0, -0, 0) negates the upper value's real part (i x),
    // (-0, 0, 0, 0) its imaginary part (-i x).
    const __m256d sign = Positive ? _mm256_set_pd(0.0, -0.0, 0.0, 0.0) : _mm256_set_pd(-0.0, 0.0, 0.0, 0.0);
    const __m256d low = _mm256_loadu_pd(p);        // (x0, x1)
    const __m256d high = _mm256_loadu_pd(p + 4);   // (x2, x3)
    const __m256d sums = _mm256_add_pd(low, high); // (a0, a2)
    const __m256d differences =
        _mm256_xor_pd(_mm256_permute_pd(_mm256_sub_pd(low, high), 0x6), sign); // (a1, a3)
    const __m256d left = _mm256_permute2f128_pd(sums, differences, 0x20);      // (a0, a1)
    const __m256d right = _mm256_permute2f128_pd(sums, differences, 0x31);     // (a2, a3)
    plus = _mm256_add_pd(left, right);
    minus = _mm256_sub_pd(left, right);
}

/**
 * The sixteen results of the last radix-4 pass on the blocks of four at
 * quarter * b + 4 group (b < 4), in the order their bit-reversed places take
 * them: block d of `out` belongs at quarter * d + 4 rev(group).
 */
template <bool Positive>
__attribute__((target("avx2,fma"))) inline void WideLastGroupOfFour(const double* z, int32_t quarter,
                                                                    int32_t group, __m256d out[8])
{
    __m256d plus[4];
    __m256d minus[4];
    for (int32_t b = 0; b < 4; ++b)
    {
        WideButterflyOfFour<Positive>(z + 2 * (b * quarter + 4 * group), plus[b], minus[b]);
    }
    // Value t of block b goes to place rev(b) of block rev(t), 2-bit reversals.
    out[0] = _mm256_permute2f128_pd(plus[0], plus[2], 0x20);
    out[1] = _mm256_permute2f128_pd(plus[1], plus[3], 0x20);
    out[2] = _mm256_permute2f128_pd(plus[0], plus[2], 0x31);
    out[3] = _mm256_permute2f128_pd(plus[1], plus[3], 0x31);
    out[4] = _mm256_permute2f128_pd(minus[0], minus[2], 0x20);
    out[5] = _mm256_permute2f128_pd(minus[1], minus[3], 0x20);
    out[6] = _mm256_permute2f128_pd(minus[0], minus[2], 0x31);
    out[7] = _mm256_permute2f128_pd(minus[1], minus[3], 0x31);
}

__attribute__((target("avx2,fma"))) inline void StoreGroupOfFour(double* z, int32_t quarter, int32_t group,
                                                                 const __m256d out[8])
{
    for (int32_t d = 0; d < 4; ++d)
    {
        double* p = z + 2 * (d * quarter + 4 * group);
        _mm256_storeu_pd(p, out[2 * d]);
        _mm256_storeu_pd(p + 4, out[2 * d + 1]);
    }
}

/**
 * The last radix-4 pass (every twiddle 1) and the bit-reversal permutation
 * together over the m values of z (m at least 16): the index bits split into
 * (high 2, middle, low 2), and the sixteen values of one middle part land in
 * the places of its reversal, so the two groups are done as a pair.
 */
template <bool Positive>
__attribute__((target("avx2,fma"))) void WideLastPassOfFour(double* z, int32_t m, int32_t bits)
{
    const int32_t quarter = m >> 2;
    const int32_t groups = m >> 4;
    for (int32_t group = 0; group < groups; ++group)
    {
        const int32_t partner = static_cast<int32_t>(ReverseBits(static_cast<uint32_t>(group), bits - 4));
        if (partner < group)
        {
            continue;
        }
        __m256d first[8];
        WideLastGroupOfFour<Positive>(z, quarter, group, first);
        if (partner == group)
        {
            StoreGroupOfFour(z, quarter, group, first);
            continue;
        }
        __m256d second[8];
        WideLastGroupOfFour<Positive>(z, quarter, partner, second);
        StoreGroupOfFour(z, quarter, partner, first);
        StoreGroupOfFour(z, quarter, group, second);
    }
}

/** The last radix-2 pass on the blocks of two at 2 group and half + 2 group: value 0 of both in low, value 1
 * in high. */
__attribute__((target("avx2,fma"))) inline void WideLastGroupOfTwo(const double* z, int32_t half,
                                                                   int32_t group, __m256d& low, __m256d& high)
{
    const __m256d first = _mm256_loadu_pd(z + 4 * group);              // (x0, x1)
    const __m256d second = _mm256_loadu_pd(z + 2 * half + 4 * group);  // (y0, y1)
    const __m256d left = _mm256_permute2f128_pd(first, second, 0x20);  // (x0, y0)
    const __m256d right = _mm256_permute2f128_pd(first, second, 0x31); // (x1, y1)
    low = _mm256_add_pd(left, right);
    high = _mm256_sub_pd(left, right);
}

/**
 * The last radix-2 pass and the bit-reversal permutation together over the m
 * values of z (m at least 4), pairing groups as WideLastPassOfFour does with
 * one bit on each side.
 */
__attribute__((target("avx2,fma"))) void WideLastPassOfTwo(double* z, int32_t m, int32_t bits)
{
    const int32_t half = m >> 1;
    const int32_t groups = m >> 2;
    for (int32_t group = 0; group < groups; ++group)
    {
        const int32_t partner = static_cast<int32_t>(ReverseBits(static_cast<uint32_t>(group), bits - 2));
        if (partner < group)
        {
            continue;
        }
        __m256d low;
        __m256d high;
        WideLastGroupOfTwo(z, half, group, low, high);
        if (partner == group)
        {
            _mm256_storeu_pd(z + 4 * group, low);
            _mm256_storeu_pd(z + 2 * half + 4 * group, high);
            continue;
        }
        __m256d partnerLow;
        __m256d partnerHigh;
        WideLastGroupOfTwo(z, half, partner, partnerLow, partnerHigh);
        _mm256_storeu_pd(z + 4 * partner, low);
        _mm256_storeu_pd(z + 2 * half + 4 * partner, high);
        _mm256_storeu_pd(z + 4 * group, partnerLow);
        _mm256_storeu_pd(z + 2 * half + 4 * group, partnerHigh);
    }
}

/**
 * The real post-processing (forward) or pre-processing (inverse) pass from j =
 * first on, two values of j at a time; returns the first j it left to the caller.
 */
template <bool Forward>
__attribute__((target("avx2,fma"))) int32_t WideRealStage(int32_t n, double* a, int32_t nc, const double* c,
                                                          int32_t s, int32_t first)
{
    const int32_t m = n >> 1;
    // Forward multiplies by w, inverse by its conjugate.
    const __m256d sign = Forward ? _mm256_set_pd(0.0, -0.0, 0.0, -0.0) : _mm256_set_pd(-0.0, 0.0, -0.0, 0.0);
    const __m256d negateImag = _mm256_set_pd(-0.0, 0.0, -0.0, 0.0);
    int32_t kk = (first / 2 - 1) * s;
    int32_t j = first;
    for (; j + 2 < m; j += 4)
    {
        const int32_t k = n - j;
        const int32_t kk0 = kk + s;
        const int32_t kk1 = kk0 + s;
        kk = kk1;
        // (c[nc - kk0], c[nc - kk1]) and (c[kk0], c[kk1]); neighbours when the
        // tables were built for this very size.
        const __m128d cosines =
            s == 1 ? _mm_shuffle_pd(_mm_loadu_pd(c + nc - kk1), _mm_loadu_pd(c + nc - kk1), 1)
                   : _mm_set_pd(c[nc - kk1], c[nc - kk0]);
        const __m128d sines = s == 1 ? _mm_loadu_pd(c + kk0) : _mm_set_pd(c[kk1], c[kk0]);
        const __m256d wr =
            _mm256_sub_pd(_mm256_set1_pd(0.5), _mm256_permute4x64_pd(_mm256_castpd128_pd256(cosines), 0x50));
        const __m256d wi = _mm256_xor_pd(_mm256_permute4x64_pd(_mm256_castpd128_pd256(sines), 0x50), sign);
        const __m256d front = _mm256_loadu_pd(a + j); // (a[j], a[j+1], a[j+2], a[j+3])
        // (a[k], a[k+1], a[k-2], a[k-1]), in halves: each lies within one vector the complex stage stored.
        const __m256d back =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(a + k)), _mm_loadu_pd(a + k - 2), 1);
        const __m256d x = _mm256_addsub_pd(front, back); // (xr, xi) per j
        const __m256d y = _mm256_fmadd_pd(x, wr, _mm256_mul_pd(_mm256_permute_pd(x, 0x5), wi));
        _mm256_storeu_pd(a + j, _mm256_sub_pd(front, y));
        const __m256d updated = _mm256_add_pd(back, _mm256_xor_pd(y, negateImag));
        _mm_storeu_pd(a + k, _mm256_castpd256_pd128(updated));
        _mm_storeu_pd(a + k - 2, _mm256_extractf128_pd(updated, 1));
    }
    return j;
}

#define REAL_FFT_AVX512 __attribute__((target("avx512f,avx512dq,avx512vl,avx2,fma")))

/** SWideTwiddle on four complex values. */
struct SWiderTwiddle
{
    __m512d real;
    __m512d imag;
};

struct SWiderButterflyTwiddles
{
    SWiderTwiddle w1;
    SWiderTwiddle w2;
    SWiderTwiddle w3;
};

/** The complex values at indices i, i + stride, i + 2 stride and i + 3 stride of the table. */
REAL_FFT_AVX512 inline __m512d LoadTwiddleQuad(const double* twiddles, int32_t i, int32_t stride)
{
    if (stride == 1)
    {
        return _mm512_loadu_pd(twiddles + 2 * i);
    }
    __m512d v = _mm512_zextpd128_pd512(_mm_loadu_pd(twiddles + 2 * i));
    v = _mm512_insertf64x2(v, _mm_loadu_pd(twiddles + 2 * (i + stride)), 1);
    v = _mm512_insertf64x2(v, _mm_loadu_pd(twiddles + 2 * (i + 2 * stride)), 2);
    return _mm512_insertf64x2(v, _mm_loadu_pd(twiddles + 2 * (i + 3 * stride)), 3);
}

/** (0, -0) or (-0, 0) in every complex value: the sign that rotates by i or -i after a swap. */
template <bool Positive> REAL_FFT_AVX512 inline __m512d WiderSign()
{
    return Positive ? _mm512_set_pd(0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0)
                    : _mm512_set_pd(-0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0);
}

typedef double SEightDoubles __attribute__((vector_size(64)));
typedef int64_t SEightLongs __attribute__((vector_size(64)));

/**
 * Each complex value's parts moved within it: both real parts (low), both imaginary parts (high) or the two
 * swapped. Written as shuffles: GCC 12's own intrinsics for them trip its maybe-uninitialized warning.
 */
enum class EParts
{
    Low,
    High,
    Swapped
};
template <EParts Parts> REAL_FFT_AVX512 inline __m512d Moved(__m512d v)
{
    constexpr SEightLongs mask = Parts == EParts::Low    ? SEightLongs{0, 0, 2, 2, 4, 4, 6, 6}
                                 : Parts == EParts::High ? SEightLongs{1, 1, 3, 3, 5, 5, 7, 7}
                                                         : SEightLongs{1, 0, 3, 2, 5, 4, 7, 6};
    return reinterpret_cast<__m512d>(__builtin_shuffle(reinterpret_cast<SEightDoubles>(v), mask));
}

template <bool Positive> REAL_FFT_AVX512 inline SWiderTwiddle WiderTwiddleFrom(__m512d v)
{
    return SWiderTwiddle{Moved<EParts::Low>(v), _mm512_xor_pd(Moved<EParts::High>(v), WiderSign<Positive>())};
}

REAL_FFT_AVX512 inline __m512d WiderMultiply(__m512d x, const SWiderTwiddle& w)
{
    return _mm512_fmadd_pd(x, w.real, _mm512_mul_pd(Moved<EParts::Swapped>(x), w.imag));
}

template <bool Positive>
REAL_FFT_AVX512 inline SWiderButterflyTwiddles ReadWiderTwiddles(const double* twiddles, int32_t k,
                                                                 int32_t step)
{
    const __m512d w1 = LoadTwiddleQuad(twiddles, k * step, step);
    const __m512d w2 = LoadTwiddleQuad(twiddles, 2 * k * step, 2 * step);
    const __m512d w3 = WiderMultiply(w2, WiderTwiddleFrom<true>(w1));
    return SWiderButterflyTwiddles{WiderTwiddleFrom<Positive>(w1), WiderTwiddleFrom<Positive>(w2),
                                   WiderTwiddleFrom<Positive>(w3)};
}

/** WideButterfly on four neighbouring butterflies (k .. k + 3): each value takes the same steps. */
template <bool Positive>
REAL_FFT_AVX512 inline void WiderButterfly(double* p0, int32_t quarter, const SWiderButterflyTwiddles& w)
{
    double* p1 = p0 + 2 * quarter;
    double* p2 = p1 + 2 * quarter;
    double* p3 = p2 + 2 * quarter;
    const __m512d x0 = _mm512_loadu_pd(p0);
    const __m512d x1 = _mm512_loadu_pd(p1);
    const __m512d x2 = _mm512_loadu_pd(p2);
    const __m512d x3 = _mm512_loadu_pd(p3);
    const __m512d a0 = _mm512_add_pd(x0, x2);
    const __m512d a1 = _mm512_sub_pd(x0, x2);
    const __m512d a2 = _mm512_add_pd(x1, x3);
    const __m512d a3 = _mm512_xor_pd(Moved<EParts::Swapped>(_mm512_sub_pd(x1, x3)), WiderSign<Positive>());
    _mm512_storeu_pd(p0, _mm512_add_pd(a0, a2));
    _mm512_storeu_pd(p1, WiderMultiply(_mm512_sub_pd(a0, a2), w.w2));
    _mm512_storeu_pd(p2, WiderMultiply(_mm512_add_pd(a1, a3), w.w1));
    _mm512_storeu_pd(p3, WiderMultiply(_mm512_sub_pd(a1, a3), w.w3));
}

/** WideRadixFourPass four butterflies at a time (len at least 16). */
template <bool Positive>
REAL_FFT_AVX512 void WiderRadixFourPass(double* z, int32_t m, int32_t len, const double* twiddles,
                                        int32_t step)
{
    const int32_t quarter = len >> 2;
    if (quarter > 32 || len == m)
    {
        for (int32_t start = 0; start < m; start += len)
        {
            double* block = z + 2 * start;
            for (int32_t k = 0; k < quarter; k += 4)
            {
                WiderButterfly<Positive>(block + 2 * k, quarter,
                                         ReadWiderTwiddles<Positive>(twiddles, k, step));
            }
        }
        return;
    }
    SWiderButterflyTwiddles shortPass[8];
    for (int32_t k = 0; k < quarter; k += 4)
    {
        shortPass[k / 4] = ReadWiderTwiddles<Positive>(twiddles, k, step);
    }
    for (int32_t start = 0; start < m; start += len)
    {
        double* block = z + 2 * start;
        for (int32_t k = 0; k < quarter; k += 4)
        {
            WiderButterfly<Positive>(block + 2 * k, quarter, shortPass[k / 4]);
        }
    }
}

// Chosen when the library loads, so that no transform on the audio thread meets a first-use guard.
const bool g_hasWideKernel = processorfeatures::HasAVX2() && processorfeatures::HasFMA();
const bool g_hasWiderKernel = g_hasWideKernel && processorfeatures::HasAVX512();

bool HasWideKernel()
{
    return g_hasWideKernel;
}

bool HasWiderKernel()
{
    return g_hasWiderKernel;
}
#endif

bool UseWideKernel()
{
#if defined(REAL_FFT_AVX2_KERNEL)
    return HasWideKernel() && s_kernel.load(std::memory_order_relaxed) != ERealFftKernel::Portable;
#else
    return false;
#endif
}

/** Whether the radix-4 passes take four butterflies at a time (AVX-512). */
bool UseWiderKernel()
{
#if defined(REAL_FFT_AVX2_KERNEL)
    return HasWiderKernel() && s_kernel.load(std::memory_order_relaxed) == ERealFftKernel::Widest;
#else
    return false;
#endif
}

/** One radix-4 pass of length len (at least 8) over the m values of z. */
template <bool Positive>
void RadixFourPass(double* z, int32_t m, int32_t len, const double* twiddles, int32_t step)
{
#if defined(REAL_FFT_AVX2_KERNEL)
    if (len >= 16 && UseWiderKernel())
    {
        WiderRadixFourPass<Positive>(z, m, len, twiddles, step);
        return;
    }
    if (UseWideKernel())
    {
        WideRadixFourPass<Positive>(z, m, len, twiddles, step);
        return;
    }
#endif
    const int32_t quarter = len >> 2;
    // Block by block, so that each pass walks the array once; a short pass
    // works its few twiddles out beforehand.
    if (quarter > 32)
    {
        for (int32_t start = 0; start < m; start += len)
        {
            double* block = z + 2 * start;
            for (int32_t k = 0; k < quarter; ++k)
            {
                Butterfly<Positive>(block + 2 * k, quarter, ReadTwiddles<Positive>(twiddles, k, step));
            }
        }
        return;
    }
    SButterflyTwiddles shortPass[32];
    for (int32_t k = 0; k < quarter; ++k)
    {
        shortPass[k] = ReadTwiddles<Positive>(twiddles, k, step);
    }
    for (int32_t start = 0; start < m; start += len)
    {
        double* block = z + 2 * start;
        for (int32_t k = 0; k < quarter; ++k)
        {
            Butterfly<Positive>(block + 2 * k, quarter, shortPass[k]);
        }
    }
}

/**
 * Z_k = sum z_j e^{sign 2 pi i jk/m} over the m complex values of z, in place:
 * radix-4 decimation in frequency down to a last radix-2 pass where log2 m
 * is odd, then the bit-reversal permutation. `twiddles` holds e^{2 pi i k/M}
 * for k < M/2 with M = m * stride.
 */
template <bool Positive> void ComplexStage(int32_t m, double* z, const double* twiddles, int32_t stride)
{
    int32_t len = m;
    int32_t step = stride;
    while (len >= 8)
    {
        RadixFourPass<Positive>(z, m, len, twiddles, step);
        len >>= 2;
        step <<= 2;
    }
#if defined(REAL_FFT_AVX2_KERNEL)
    if (UseWideKernel() && m >= 16)
    {
        int32_t bits = 0;
        while ((1 << bits) < m)
        {
            ++bits;
        }
        if (len == 4)
        {
            WideLastPassOfFour<Positive>(z, m, bits);
        }
        else
        {
            WideLastPassOfTwo(z, m, bits);
        }
        return;
    }
#endif
    if (len == 4)
    {
        for (int32_t start = 0; start < m; start += 4)
        {
            ButterflyOfFour<Positive>(z + 2 * start);
        }
    }
    else if (len == 2)
    {
        for (int32_t start = 0; start < m; start += 2)
        {
            double* p0 = z + 2 * start;
            const CComplex x0 = Load(p0);
            const CComplex x1 = Load(p0 + 2);
            Store(p0, Add(x0, x1));
            Store(p0 + 2, Sub(x0, x1));
        }
    }
    BitReverse(m, z);
}

/** One step j (with k = n - j and its table position kk) of the real stage. */
template <bool Forward>
inline void RealStageStep(int32_t n, double* a, int32_t nc, const double* c, int32_t j, int32_t kk)
{
    const int32_t k = n - j;
    const double wr = 0.5 - c[nc - kk];
    const double wi = c[kk];
    const double xr = a[j] - a[k];
    const double xi = a[j + 1] + a[k + 1];
    const double yr = Forward ? wr * xr - wi * xi : wr * xr + wi * xi;
    const double yi = Forward ? wr * xi + wi * xr : wr * xi - wi * xr;
    a[j] -= yr;
    a[j + 1] -= yi;
    a[k] += yr;
    a[k + 1] -= yi;
}

/** The real post-processing (forward) or pre-processing (inverse) pass. */
template <bool Forward> void RealStage(int32_t n, double* a, int32_t nc, const double* c)
{
    const int32_t m = n >> 1;
    const int32_t s = 2 * nc / m;
    int32_t j = 2;
#if defined(REAL_FFT_AVX2_KERNEL)
    if (UseWideKernel() && m > 4)
    {
        // j = 2 alone, so that the wide steps read and write a[j ...] as the
        // whole vectors the complex stage stored, which the processor can
        // forward from its store buffer.
        RealStageStep<Forward>(n, a, nc, c, 2, s);
        j = WideRealStage<Forward>(n, a, nc, c, s, 4);
    }
#endif
    for (; j < m; j += 2)
    {
        RealStageStep<Forward>(n, a, nc, c, j, (j / 2) * s);
    }
}
} // namespace

void RealFft(int32_t n, int32_t direction, double* a, int32_t* ip, double* w)
{
    if (n < 2)
    {
        return;
    }
    int32_t nw = ip[0];
    if (n > 4 * nw)
    {
        nw = n >> 2;
        MakeTwiddleTable(nw, ip, w);
    }
    int32_t nc = ip[1];
    if (n > 4 * nc)
    {
        nc = n >> 2;
        MakeCosineTable(nc, ip, w + nw);
    }
    const int32_t m = n >> 1;
    // The complex stage's table was built for 2nw complex points.
    const int32_t stride = m > 0 ? (2 * nw) / m : 1;
    const double* twiddles = w + 2 * nw;
    if (direction >= 0)
    {
        if (m > 1)
        {
            ComplexStage<true>(m, a, twiddles, stride);
        }
        if (n > 4)
        {
            RealStage<true>(n, a, nc, w + nw);
        }
        const double difference = a[0] - a[1];
        a[0] += a[1];
        a[1] = difference;
    }
    else
    {
        a[1] = 0.5 * (a[0] - a[1]);
        a[0] -= a[1];
        if (n > 4)
        {
            RealStage<false>(n, a, nc, w + nw);
        }
        if (m > 1)
        {
            ComplexStage<false>(m, a, twiddles, stride);
        }
    }
}

void SetRealFftKernel(ERealFftKernel kernel)
{
    s_kernel.store(kernel, std::memory_order_relaxed);
}
