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

private:
    /** Squares of `count` samples as Square takes them, four at a time. */
    static void SquaresOf(const float* x, int32_t count, float* squares);
    /** rms[j] = GetRMS of sums[j] for j < count, two at a time: the same division and root, rounded alike. */
    static void RootsOfMeans(const double* sums, int32_t count, double windowLength, float* rms);

    /** Process's steps of one detector with a window, on locals. */
    struct SRunningWindow
    {
        float* ring;
        double sum;
        double fresh;
        int32_t length;
        int32_t window;
        int32_t filled;
        int32_t freshCount;
        int32_t writeCounter;

        static SRunningWindow Of(const CRMSDetector& d)
        {
            return SRunningWindow{d.m_ring.get(), d.m_sum,    d.m_fresh,      d.m_length,
                                  d.m_window,     d.m_filled, d.m_freshCount, d.m_writeCounter};
        }

        void StoreInto(CRMSDetector& d) const
        {
            d.m_sum = sum;
            d.m_fresh = fresh;
            d.m_filled = filled;
            d.m_freshCount = freshCount;
            d.m_writeCounter = writeCounter;
        }

        [[gnu::always_inline]] void Step(float square)
        {
            sum += square;
            fresh += square;
            ring[writeCounter] = square;
            if (filled == window)
            {
                const int32_t oldest = writeCounter - window;
                sum -= ring[oldest < 0 ? oldest + length : oldest];
            }
            else
            {
                ++filled;
            }
            if (++writeCounter == length)
            {
                writeCounter = 0;
            }
            if (++freshCount >= window && filled == window)
            {
                sum = fresh;
                fresh = 0.0;
                freshCount = 0;
            }
        }
    };

public:
    /**
     * N detectors (1 or 2) with windows, stepped by another loop over up to
     * kRunLength samples: the loop takes the state from Begin, calls
     * Step(state, i) for each detector's Process of its sample i and hands the
     * state back to Keep; Finish then stores the detectors' states and, where
     * rms[k] is not null, the RMS after every sample. The squares are taken at
     * construction, four at a time, and the division and root in Finish, two
     * at a time; the results are those of Process and GetRMS, bit for bit.
     * The state lives in the loop's locals, so that it stays in registers.
     */
    template <int32_t N> class TRun
    {
    public:
        static constexpr int32_t kRunLength = 128;

        struct SState
        {
            SRunningWindow first;
            SRunningWindow second;
        };

        TRun(CRMSDetector* const* detectors, const float* const* inputs, int32_t count) : m_count(count)
        {
            for (int32_t k = 0; k < N; ++k)
            {
                m_detectors[k] = detectors[k];
                SquaresOf(inputs[k], count, m_squares[k]);
            }
            m_state = SState{SRunningWindow::Of(*detectors[0]), SRunningWindow::Of(*detectors[N - 1])};
        }

        SState Begin() const { return m_state; }

        [[gnu::always_inline]] void Step(SState& state, int32_t i)
        {
            state.first.Step(m_squares[0][i]);
            m_sums[0][i] = state.first.sum;
            if constexpr (N > 1)
            {
                state.second.Step(m_squares[N - 1][i]);
                m_sums[N - 1][i] = state.second.sum;
            }
        }

        void Keep(const SState& state) { m_state = state; }

        void Finish(float* const* rms)
        {
            if constexpr (N > 1)
            {
                m_state.second.StoreInto(*m_detectors[N - 1]);
            }
            m_state.first.StoreInto(*m_detectors[0]);
            for (int32_t k = 0; k < N; ++k)
            {
                if (rms[k] != nullptr)
                {
                    RootsOfMeans(m_sums[k], m_count, m_detectors[k]->m_windowLength, rms[k]);
                }
            }
        }

    private:
        CRMSDetector* m_detectors[N];
        SState m_state;
        int32_t m_count;
        float m_squares[N][kRunLength];
        double m_sums[N][kRunLength];
    };
    /** Whether both windows are open and stand alike: ring length, window and counters. */
    static bool InLockstep(const CRMSDetector& a, const CRMSDetector& b)
    {
        return a.m_window > 0 && a.m_length == b.m_length && a.m_window == b.m_window &&
               a.m_windowLength == b.m_windowLength && a.m_filled == b.m_filled &&
               a.m_freshCount == b.m_freshCount && a.m_writeCounter == b.m_writeCounter;
    }

    /**
     * Two detectors in lockstep (InLockstep), stepped by another loop over
     * up to kRunLength samples as TRun is, on samples that come two to a
     * sample (a's, then b's). Both sums are the lanes of one vector: the
     * squares that leave the windows are gathered before the rings take the
     * new ones, so a step adds a pair of squares and takes a pair away, and
     * the second sums restart at steps known in advance. The results are
     * those of Process and GetRMS, bit for bit. With Sums, Finish writes the
     * RMS after every sample, two to a sample.
     */
    template <bool Sums> class TLockstepPair
    {
    public:
        static constexpr int32_t kRunLength = 128;
        typedef double Double2 __attribute__((vector_size(16)));

        struct SState
        {
            Double2 sum;
            Double2 fresh;
            int32_t restart;
        };

        TLockstepPair(CRMSDetector& a, CRMSDetector& b, const float* samples, int32_t count);

        SState Begin() const { return m_state; }

        [[gnu::always_inline]] void Step(SState& state, int32_t i)
        {
            Double2 square, leaving;
            FromFloats(m_squares + 2 * i, square);
            FromFloats(m_leaving + 2 * i, leaving);
            state.sum = (state.sum + square) - leaving;
            state.fresh = state.fresh + square;
            if (__builtin_expect(i == state.restart, 0))
            {
                state.sum = state.fresh;
                state.fresh = Double2{};
                state.restart += m_window;
            }
            if constexpr (Sums)
            {
                std::memcpy(m_sums + 2 * i, &state.sum, sizeof state.sum);
            }
        }

        void Keep(const SState& state) { m_state = state; }

        /** The detectors' states, and with Sums the RMS after every sample to rms (two to a sample). */
        void Finish(float* rms);

        /**
         * For a loop that steps the pair its own way: the squares that enter and leave at each step (two
         * to a step), the sums it keeps (null without Sums) and the window, by which the restarts recur.
         */
        const float* GetSquares() const { return m_squares; }
        const float* GetLeaving() const { return m_leaving; }
        double* GetSums() { return Sums ? m_sums : nullptr; }
        int32_t GetWindow() const { return m_window; }

    private:
        [[gnu::always_inline]] static void FromFloats(const float* pair, Double2& values)
        {
            values = Double2{pair[0], pair[1]};
        }

        CRMSDetector* m_detectors[2];
        SState m_state;
        int32_t m_count;
        int32_t m_window;
        int32_t m_firstRestart;
        float m_squares[2 * kRunLength];
        /** The squares that leave the windows at each step, or 0 while a window fills. */
        float m_leaving[2 * kRunLength];
        double m_sums[Sums ? 2 * kRunLength : 1];
    };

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
