#include "plugin/dsp/dynamics/CRMSDetector.h"

#include "plugin/dsp/ProcessorFeatures.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include <algorithm>

CRMSDetector::CRMSDetector()
{
    SetCapacity(2);
}

CRMSDetector::CRMSDetector(const CRMSDetector& other)
    : m_ring(new float[static_cast<size_t>(other.m_length)]), m_length(other.m_length),
      m_windowLength(other.m_windowLength), m_sum(other.m_sum), m_fresh(other.m_fresh),
      m_window(other.m_window), m_filled(other.m_filled), m_freshCount(other.m_freshCount),
      m_writeCounter(other.m_writeCounter)
{
    // Only the window's squares are ever read: the rest of the ring stays untouched.
    for (int32_t k = 1; k <= m_filled; ++k)
    {
        const int32_t i = m_writeCounter - k < 0 ? m_writeCounter - k + m_length : m_writeCounter - k;
        m_ring[i] = other.m_ring[i];
    }
}

void CRMSDetector::SetCapacity(int32_t length)
{
    length = std::max(length, 2);
    if (length == m_length)
    {
        return;
    }
    // The oldest squares that no longer fit leave the sum first.
    const int32_t kept = std::min(m_filled, length - 1);
    for (int32_t k = m_filled; k > kept; --k)
    {
        m_sum -= Back(k);
    }
    std::unique_ptr<float[]> ring(new float[static_cast<size_t>(length)]);
    for (int32_t k = kept; k >= 1; --k)
    {
        ring[kept - k] = Back(k);
    }
    m_ring = std::move(ring);
    m_length = length;
    m_filled = kept;
    m_writeCounter = kept;
    SetLength(m_windowLength);
}

void CRMSDetector::SetLength(double length)
{
    // NaN and negative windows are empty; a window never reaches the ring's length.
    if (!(length > 0.0))
    {
        length = 0.0;
    }
    const double longest = static_cast<double>(m_length - 1);
    if (length > longest)
    {
        length = longest;
    }
    m_windowLength = length;
    const int32_t window = static_cast<int32_t>(length);
    if (window == m_window)
    {
        return;
    }
    m_window = window;
    if (m_filled > window)
    {
        for (int32_t k = m_filled; k > window; --k)
        {
            m_sum -= Back(k);
        }
        m_filled = window;
    }
    // The restarting sum no longer matches a window boundary.
    m_fresh = 0.0;
    m_freshCount = 0;
}

float CRMSDetector::GetRMS() const
{
    if (m_window == 0)
    {
        return 0.0f;
    }
    const double mean = m_sum / m_windowLength;
    return mean > 0.0 ? static_cast<float>(std::sqrt(mean)) : 0.0f;
}

void CRMSDetector::Reset()
{
    m_sum = 0.0;
    m_fresh = 0.0;
    m_filled = 0;
    m_freshCount = 0;
}

namespace
{
void RootsOfMeansSSE2(const double* sums, int32_t count, double windowLength, float* rms)
{
    const __m128d length = _mm_set1_pd(windowLength);
    const __m128d zero = _mm_setzero_pd();
    int32_t j = 0;
    for (; j + 2 <= count; j += 2)
    {
        const __m128d mean = _mm_div_pd(_mm_loadu_pd(sums + j), length);
        // A mean of 0 or below (rounding) reads 0, and its root (NaN for a negative) is masked away.
        const __m128d root = _mm_and_pd(_mm_sqrt_pd(mean), _mm_cmpgt_pd(mean, zero));
        _mm_storel_pi(reinterpret_cast<__m64*>(rms + j), _mm_cvtpd_ps(root));
    }
    for (; j < count; ++j)
    {
        const double mean = sums[j] / windowLength;
        rms[j] = mean > 0.0 ? static_cast<float>(std::sqrt(mean)) : 0.0f;
    }
}

/** RootsOfMeansSSE2 four at a time: the same correctly rounded division, root and narrowing. */
__attribute__((target("avx"))) void RootsOfMeansAVX(const double* sums, int32_t count, double windowLength,
                                                    float* rms)
{
    const __m256d length = _mm256_set1_pd(windowLength);
    const __m256d zero = _mm256_setzero_pd();
    int32_t j = 0;
    for (; j + 4 <= count; j += 4)
    {
        const __m256d mean = _mm256_div_pd(_mm256_loadu_pd(sums + j), length);
        const __m256d root = _mm256_and_pd(_mm256_sqrt_pd(mean), _mm256_cmp_pd(mean, zero, _CMP_GT_OQ));
        _mm_storeu_ps(rms + j, _mm256_cvtpd_ps(root));
    }
    RootsOfMeansSSE2(sums + j, count - j, windowLength, rms + j);
}

// GCC 12's own AVX-512 narrowing intrinsic trips its maybe-uninitialized warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
/** RootsOfMeansSSE2 eight at a time. */
__attribute__((target("avx512f"))) void RootsOfMeansAVX512(const double* sums, int32_t count,
                                                           double windowLength, float* rms)
{
    const __m512d length = _mm512_set1_pd(windowLength);
    const __m512d zero = _mm512_setzero_pd();
    int32_t j = 0;
    for (; j + 8 <= count; j += 8)
    {
        const __m512d mean = _mm512_div_pd(_mm512_loadu_pd(sums + j), length);
        const __m512d root = _mm512_maskz_sqrt_pd(_mm512_cmp_pd_mask(mean, zero, _CMP_GT_OQ), mean);
        _mm256_storeu_ps(rms + j, _mm512_cvtpd_ps(root));
    }
    RootsOfMeansSSE2(sums + j, count - j, windowLength, rms + j);
}
#pragma GCC diagnostic pop

// Chosen while the library loads, so the audio thread never meets a first-use guard.
const auto g_rootsOfMeans = processorfeatures::HasAVX512() ? &RootsOfMeansAVX512
                            : processorfeatures::HasAVX2() ? &RootsOfMeansAVX
                                                           : &RootsOfMeansSSE2;
} // namespace

void CRMSDetector::RootsOfMeans(const double* sums, int32_t count, double windowLength, float* rms)
{
    g_rootsOfMeans(sums, count, windowLength, rms);
}

namespace
{
/** CRMSDetector::SquaresOf sixteen at a time: the same products and the same exceptions. */
__attribute__((target("avx512f"))) int32_t SquaresAVX512(const float* x, int32_t count, float* squares)
{
    const __m512i exponentBits = _mm512_set1_epi32(0x7f800000);
    const __m512i mantissaBits = _mm512_set1_epi32(0x007fffff);
    const __m512 largest = _mm512_set1_ps(3.4028235e38f);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16)
    {
        const __m512 v = _mm512_loadu_ps(x + i);
        const __m512 square = _mm512_mul_ps(v, v);
        const __m512i exponent = _mm512_and_si512(_mm512_castps_si512(square), exponentBits);
        const __mmask16 special = _mm512_cmpeq_epi32_mask(exponent, exponentBits);
        const __mmask16 nan = _mm512_mask_test_epi32_mask(special, _mm512_castps_si512(square), mantissaBits);
        const __mmask16 zero = _mm512_cmpeq_epi32_mask(exponent, _mm512_setzero_si512());
        // Infinite squares read as the largest float, NaN ones and flushed ones as 0.
        __m512 result = _mm512_mask_mov_ps(square, special, largest);
        result = _mm512_maskz_mov_ps(static_cast<__mmask16>(~(nan | zero)), result);
        _mm512_storeu_ps(squares + i, result);
    }
    return i;
}

int32_t NoWideSquares(const float*, int32_t, float*)
{
    return 0;
}

// Chosen while the library loads, so the audio thread never meets a first-use guard.
const auto g_wideSquares = processorfeatures::HasAVX512() ? &SquaresAVX512 : &NoWideSquares;
} // namespace

void CRMSDetector::SquaresOf(const float* x, int32_t count, float* squares)
{
    const int32_t wide = g_wideSquares(x, count, squares);
    x += wide;
    squares += wide;
    count -= wide;
    typedef float Float4 __attribute__((vector_size(16)));
    typedef int32_t Int4 __attribute__((vector_size(16)));
    const Int4 exponentBits = Int4{} + 0x7f800000;
    const Int4 mantissaBits = Int4{} + 0x007fffff;
    const Float4 largest = Float4{} + 3.4028235e38f;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        Float4 v;
        std::memcpy(&v, x + i, sizeof v);
        Float4 square = v * v;
        const Int4 bits = reinterpret_cast<Int4>(square);
        const Int4 exponent = bits & exponentBits;
        const Int4 special = exponent == exponentBits;
        // Infinite squares read as the largest float, NaN ones (a mantissa) and flushed ones as 0.
        square = special ? ((bits & mantissaBits) != 0 ? Float4{} : largest) : square;
        square = exponent == 0 ? Float4{} : square;
        std::memcpy(squares + i, &square, sizeof square);
    }
    for (; i < count; ++i)
    {
        squares[i] = Square(x[i]);
    }
}

template <bool Sums>
CRMSDetector::TLockstepPair<Sums>::TLockstepPair(CRMSDetector& a, CRMSDetector& b, const float* samples,
                                                 int32_t count)
    : m_detectors{&a, &b}, m_count(count), m_window(a.m_window)
{
    SquaresOf(samples, 2 * count, m_squares);
    const int32_t window = a.m_window;
    const int32_t length = a.m_length;
    const int32_t written = a.m_writeCounter;
    // Step i takes a square away once the window it starts with is full, and the second sum restarts after
    // the step at which it has counted a window while the window is full, then every window.
    const int32_t subtractFrom = a.m_filled >= window ? 0 : window - a.m_filled;
    int32_t restart = window - 1 - a.m_freshCount;
    restart = restart > window - 1 - a.m_filled ? restart : window - 1 - a.m_filled;
    m_state.restart = restart > 0 ? restart : 0;
    m_firstRestart = m_state.restart;
    m_state.sum = Double2{a.m_sum, b.m_sum};
    m_state.fresh = Double2{a.m_fresh, b.m_fresh};
    const float* const ringA = a.m_ring.get();
    const float* const ringB = b.m_ring.get();
    const int32_t within = subtractFrom > count ? count : subtractFrom;
    std::memset(m_leaving, 0, sizeof(float) * 2 * static_cast<size_t>(within));
    // The square of `window` samples before step i: still in the ring before the run's first square (one
    // stretch of it, or two where it wraps), else written in this run.
    const int32_t fromRing = window < count ? window : count;
    int32_t at = written + within - window;
    at = at < 0 ? at + length : at;
    for (int32_t i = within; i < fromRing;)
    {
        const int32_t n = fromRing - i < length - at ? fromRing - i : length - at;
        for (int32_t k = 0; k < n; ++k)
        {
            m_leaving[2 * (i + k)] = ringA[at + k];
            m_leaving[2 * (i + k) + 1] = ringB[at + k];
        }
        i += n;
        at = 0;
    }
    if (fromRing < count)
    {
        std::memcpy(m_leaving + 2 * fromRing, m_squares + 2 * (fromRing - window),
                    sizeof(float) * 2 * static_cast<size_t>(count - fromRing));
    }
    // Only now do the rings take the new squares: with a short ring they may reach the slots read above.
    float* const toA = a.m_ring.get();
    float* const toB = b.m_ring.get();
    at = written;
    for (int32_t i = 0; i < count;)
    {
        const int32_t n = count - i < length - at ? count - i : length - at;
        for (int32_t k = 0; k < n; ++k)
        {
            toA[at + k] = m_squares[2 * (i + k)];
            toB[at + k] = m_squares[2 * (i + k) + 1];
        }
        i += n;
        at = 0;
    }
}

template <bool Sums> void CRMSDetector::TLockstepPair<Sums>::Finish(float* rms)
{
    CRMSDetector& a = *m_detectors[0];
    const int32_t window = a.m_window;
    // The counters after the run, alike for both: after the last restart, if the run had one.
    const int32_t freshCount =
        m_firstRestart < m_count ? m_count - 1 - (m_state.restart - window) : a.m_freshCount + m_count;
    const int32_t filled = a.m_filled + m_count < window ? a.m_filled + m_count : window;
    const int32_t written = (a.m_writeCounter + m_count) % a.m_length;
    for (int32_t d = 0; d < 2; ++d)
    {
        CRMSDetector& detector = *m_detectors[d];
        detector.m_sum = m_state.sum[d];
        detector.m_fresh = m_state.fresh[d];
        detector.m_freshCount = freshCount;
        detector.m_filled = filled;
        detector.m_writeCounter = written;
    }
    if constexpr (Sums)
    {
        RootsOfMeans(m_sums, 2 * m_count, a.m_windowLength, rms);
    }
    else
    {
        (void)rms;
    }
}

template class CRMSDetector::TLockstepPair<true>;
template class CRMSDetector::TLockstepPair<false>;

template <int32_t N>
void CRMSDetector::Run(CRMSDetector* const* detectors, const float* const* inputs, float* const* rms,
                       int32_t count)
{
    constexpr int32_t kChunk = TRun<N>::kRunLength;
    for (int32_t start = 0; start < count; start += kChunk)
    {
        const int32_t n = count - start < kChunk ? count - start : kChunk;
        const float* from[N];
        float* to[N];
        for (int32_t k = 0; k < N; ++k)
        {
            from[k] = inputs[k] + start;
            to[k] = rms[k] != nullptr ? rms[k] + start : nullptr;
        }
        TRun<N> run(detectors, from, n);
        typename TRun<N>::SState state = run.Begin();
        for (int32_t i = 0; i < n; ++i)
        {
            run.Step(state, i);
        }
        run.Keep(state);
        run.Finish(to);
    }
}

void CRMSDetector::ProcessBlock(const float* x, int32_t count, float* rms)
{
    if (m_window == 0)
    {
        // An empty window takes nothing and reads 0.
        if (rms != nullptr)
        {
            std::fill(rms, rms + count, 0.0f);
        }
        return;
    }
    CRMSDetector* detectors[1] = {this};
    Run<1>(detectors, &x, &rms, count);
}

void CRMSDetector::ProcessPair(CRMSDetector& first, const float* a, float* rmsFirst, CRMSDetector& second,
                               const float* b, float* rmsSecond, int32_t count)
{
    if (first.m_window == 0 || second.m_window == 0)
    {
        first.ProcessBlock(a, count, rmsFirst);
        second.ProcessBlock(b, count, rmsSecond);
        return;
    }
    CRMSDetector* detectors[2] = {&first, &second};
    const float* inputs[2] = {a, b};
    float* rms[2] = {rmsFirst, rmsSecond};
    Run<2>(detectors, inputs, rms, count);
}
