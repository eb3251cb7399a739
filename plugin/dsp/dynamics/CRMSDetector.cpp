#include "plugin/dsp/dynamics/CRMSDetector.h"

#include <emmintrin.h>

#include <cmath>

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
/** rms[j] = GetRMS of sums[j] for j < count, two at a time: the same division and root, rounded alike. */
void RootsOfMeans(const double* sums, int32_t count, double windowLength, float* rms)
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
} // namespace

template <int32_t N>
void CRMSDetector::Run(CRMSDetector* const* detectors, const float* const* inputs, float* const* rms,
                       int32_t count)
{
    // Process's steps on locals; a detector with an empty window takes nothing and reads 0.
    struct SState
    {
        float* ring;
        double sum;
        double fresh;
        int32_t length;
        int32_t window;
        int32_t filled;
        int32_t freshCount;
        int32_t writeCounter;
    };
    SState state[N];
    for (int32_t k = 0; k < N; ++k)
    {
        const CRMSDetector& d = *detectors[k];
        state[k] = SState{d.m_ring.get(), d.m_sum,    d.m_fresh,      d.m_length,
                          d.m_window,     d.m_filled, d.m_freshCount, d.m_writeCounter};
    }
    constexpr int32_t kChunk = 256;
    double sums[N][kChunk];
    for (int32_t first = 0; first < count; first += kChunk)
    {
        const int32_t n = count - first < kChunk ? count - first : kChunk;
        for (int32_t i = 0; i < n; ++i)
        {
            for (int32_t k = 0; k < N; ++k)
            {
                SState& s = state[k];
                if (s.window == 0)
                {
                    continue;
                }
                const float square = Square(inputs[k][first + i]);
                s.sum += square;
                s.fresh += square;
                s.ring[s.writeCounter] = square;
                if (s.filled == s.window)
                {
                    const int32_t oldest = s.writeCounter - s.window;
                    s.sum -= s.ring[oldest < 0 ? oldest + s.length : oldest];
                }
                else
                {
                    ++s.filled;
                }
                if (++s.writeCounter == s.length)
                {
                    s.writeCounter = 0;
                }
                if (++s.freshCount >= s.window && s.filled == s.window)
                {
                    s.sum = s.fresh;
                    s.fresh = 0.0;
                    s.freshCount = 0;
                }
                sums[k][i] = s.sum;
            }
        }
        for (int32_t k = 0; k < N; ++k)
        {
            if (rms[k] == nullptr)
            {
                continue;
            }
            if (state[k].window == 0)
            {
                std::fill(rms[k] + first, rms[k] + first + n, 0.0f);
            }
            else
            {
                RootsOfMeans(sums[k], n, detectors[k]->m_windowLength, rms[k] + first);
            }
        }
    }
    for (int32_t k = 0; k < N; ++k)
    {
        CRMSDetector& d = *detectors[k];
        const SState& s = state[k];
        d.m_sum = s.sum;
        d.m_fresh = s.fresh;
        d.m_filled = s.filled;
        d.m_freshCount = s.freshCount;
        d.m_writeCounter = s.writeCounter;
    }
}

void CRMSDetector::ProcessBlock(const float* x, int32_t count, float* rms)
{
    CRMSDetector* detectors[1] = {this};
    Run<1>(detectors, &x, &rms, count);
}

void CRMSDetector::ProcessPair(CRMSDetector& first, const float* a, float* rmsFirst, CRMSDetector& second,
                               const float* b, float* rmsSecond, int32_t count)
{
    CRMSDetector* detectors[2] = {&first, &second};
    const float* inputs[2] = {a, b};
    float* rms[2] = {rmsFirst, rmsSecond};
    Run<2>(detectors, inputs, rms, count);
}
