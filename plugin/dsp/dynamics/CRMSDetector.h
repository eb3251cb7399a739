#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

/**
 * The root mean square over a sliding window: a running sum of squares whose
 * oldest square leaves as a new one enters. The window may be fractional: it
 * covers its whole samples but divides by the length as set.
 *
 * Robustness: a NaN square counts as 0 and an infinite one as the largest
 * float. A second sum restarts every window length and replaces the running
 * sum when it has covered a whole window, so the rounding left behind by huge
 * samples that left the window is gone one window later. Neither a new ring
 * nor Reset clears memory (only the squares inside the filled part are ever
 * read), so they cost nothing however long the ring is, and a ring's pages
 * become resident only as the window reaches them.
 *
 * SetCapacity allocates (off the audio thread); everything else is audio-thread
 * safe and allocation-free.
 */
class CRMSDetector
{
public:
    CRMSDetector();
    CRMSDetector(const CRMSDetector& other);
    CRMSDetector& operator=(const CRMSDetector&) = delete;

    /**
     * The ring length in squares (at least 2); the window is cut below it.
     * Allocates when the length changes and keeps the newest squares that
     * fit, so the window goes on as before unless it no longer fits.
     */
    void SetCapacity(int32_t length);
    /** The window in samples; when it shrinks below the filled part, the oldest squares leave. */
    void SetLength(double length);
    /** One sample into the window; always inlined, the dynamics modules run four per sample. */
    [[gnu::always_inline]] void Process(float x)
    {
        const float s = Square(x);
        if (m_window == 0)
        {
            return;
        }
        m_sum += s;
        m_fresh += s;
        m_ring[m_writeCounter] = s;
        if (m_filled == m_window)
        {
            const int32_t oldest = m_writeCounter - m_window;
            m_sum -= m_ring[oldest < 0 ? oldest + m_length : oldest];
        }
        else
        {
            ++m_filled;
        }
        if (++m_writeCounter == m_length)
        {
            m_writeCounter = 0;
        }
        if (++m_freshCount >= m_window && m_filled == m_window)
        {
            m_sum = m_fresh;
            m_fresh = 0.0;
            m_freshCount = 0;
        }
    }
    /**
     * `count` samples of `x` (unit stride), each as Process. When `rms` is not
     * null, rms[i] is GetRMS after sample i: the sums are kept per sample and
     * divided and rooted two at a time after the loop.
     */
    void ProcessBlock(const float* x, int32_t count, float* rms);
    /**
     * ProcessBlock of two detectors in one loop, so that their sums'
     * recursions overlap; each ends as its own ProcessBlock would.
     */
    static void ProcessPair(CRMSDetector& first, const float* a, float* rmsFirst, CRMSDetector& second,
                            const float* b, float* rmsSecond, int32_t count);
    float GetRMS() const;
    /** Empty window; the ring keeps its contents (they are never read before being rewritten). */
    void Reset();

    int32_t GetCapacity() const { return m_length; }
    int32_t GetWindow() const { return m_window; }
    int32_t GetFilled() const { return m_filled; }

private:
    /** x * x, 0 for a zero, subnormal or NaN square, the largest float for an infinite one. */
    [[gnu::always_inline]] static float Square(float x)
    {
        float s = x * x;
        uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        const uint32_t exponent = bits & 0x7f800000u;
        if (exponent == 0)
        {
            s = 0.0f;
        }
        else if (exponent == 0x7f800000u)
        {
            s = (bits & 0x007fffffu) != 0 ? 0.0f : 3.4028235e38f;
        }
        return s;
    }
    template <int32_t N>
    static void Run(CRMSDetector* const* detectors, const float* const* inputs, float* const* rms,
                    int32_t count);

    /** The square written `k` samples before the next one, for k = 1 .. m_filled. */
    float Back(int32_t k) const
    {
        const int32_t i = m_writeCounter - k;
        return m_ring[i < 0 ? i + m_length : i];
    }

    std::unique_ptr<float[]> m_ring;
    int32_t m_length = 0;
    double m_windowLength = 0.0;
    double m_sum = 0.0;
    double m_fresh = 0.0;
    int32_t m_window = 0;
    int32_t m_filled = 0;
    int32_t m_freshCount = 0;
    int32_t m_writeCounter = 0;
};
