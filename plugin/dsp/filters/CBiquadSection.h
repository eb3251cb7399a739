#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/**
 * A second-order section: y = c0*x + c1*x1 + c2*x2 + c3*y1 + c4*y2, so
 * H(z) = (c0 + c1 z^-1 + c2 z^-2) / (1 - c3 z^-1 - c4 z^-2); c3 and c4 carry
 * the feedback with its sign applied (c3 = -a1/a0, c4 = -a2/a0).
 *
 * Coefficients, state and sum are doubles. An output that rounds to a float
 * zero or denormal is flushed to 0; by default the kept state is flushed with
 * it, so the recursion never runs on denormals. Audio thread; no allocation.
 */
class CBiquadSection
{
public:
    /** Where the recursion's state is flushed to 0. */
    enum EFlushRule
    {
        /** The kept y follows the float output: 0 whenever the output flushes. */
        FlushWithOutput,
        /**
         * The kept y is flushed only below 2^-1021 (double exponent field 0 or
         * 1), so a decaying state keeps running in double after its float
         * output has settled at 0. The older products' filters tick this way.
         */
        FlushBelowDoubleMinimum
    };

    /** One sample through the section. */
    float Process(float x)
    {
        // The feedback term first, then the others in this order: the cascade kernels' SectionSum keeps
        // the same order, so every path rounds alike.
        double y = m_c3 * m_y1;
        y += m_c2 * m_x2;
        y += m_c1 * m_x1;
        y += m_c0 * x;
        y += m_c4 * m_y2;
        if (m_flushRule == FlushBelowDoubleMinimum)
        {
            uint64_t wide;
            std::memcpy(&wide, &y, sizeof wide);
            if ((wide & 0x7fe0000000000000ull) == 0)
            {
                y = 0.0;
            }
        }
        float out = static_cast<float>(y);
        uint32_t bits;
        std::memcpy(&bits, &out, sizeof bits);
        if ((bits & 0x7f800000u) == 0)
        {
            out = 0.0f;
            if (m_flushRule == FlushWithOutput)
            {
                y = 0.0;
            }
        }
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return out;
    }

    /** The coefficients as they stand; the state is kept as it is (see Retune). */
    void SetCoefficients(double c0, double c1, double c2, double c3, double c4)
    {
        m_mapValid = false;
        m_c0 = c0;
        m_c1 = c1;
        m_c2 = c2;
        m_c3 = c3;
        m_c4 = c4;
    }
    /**
     * New coefficients for a section that may be running. A direct form keeps
     * its past inputs and outputs across a change, and those outputs came from
     * the old filter: under coefficients that jump every sample or two that
     * mismatch can grow without bound, and one large jump to a low or narrow
     * filter already rings far above anything its gain allows. So the state is
     * carried over as the trapezoidal state-variable form carries its own,
     * whose state never grows under any sequence of stable coefficients: the
     * past is re-expressed so that the new filter continues from the old
     * one's internal state, moving the kept inputs and outputs as little as
     * that takes. Unchanged coefficients and a section at rest are set as
     * they stand, so a filter whose parameters hold still runs exactly as
     * before; so is a set that is not strictly stable, which the designs never
     * produce.
     */
    void Retune(double c0, double c1, double c2, double c3, double c4);

    /** The five coefficients c0..c4 in order. */
    void GetCoefficients(double coefficients[5]) const
    {
        coefficients[0] = m_c0;
        coefficients[1] = m_c1;
        coefficients[2] = m_c2;
        coefficients[3] = m_c3;
        coefficients[4] = m_c4;
    }
    /**
     * The larger magnitude of the two poles, the roots of z^2 - c3 z - c4:
     * how fast the section's state decays once its input stops.
     */
    double GetPoleRadius() const
    {
        const double discriminant = m_c3 * m_c3 + 4.0 * m_c4;
        if (discriminant < 0.0)
        {
            // A complex pair: the product of the roots is -c4.
            return std::sqrt(-m_c4);
        }
        return 0.5 * (std::fabs(m_c3) + std::sqrt(discriminant));
    }
    double GetCoefficient(int32_t index) const
    {
        const double coefficients[5] = {m_c0, m_c1, m_c2, m_c3, m_c4};
        return coefficients[index];
    }

    void SetFlushRule(EFlushRule rule) { m_flushRule = rule; }
    EFlushRule GetFlushRule() const { return m_flushRule; }

    /** The section restarts from rest; the coefficients stay. */
    void ResetState()
    {
        m_x1 = 0.0;
        m_x2 = 0.0;
        m_y1 = 0.0;
        m_y2 = 0.0;
    }
    /** True when the state is exactly what ResetState leaves (positive zeros), so ResetState changes nothing.
     */
    bool IsReset() const
    {
        const double state[4] = {m_x1, m_x2, m_y1, m_y2};
        uint64_t bits[4];
        std::memcpy(bits, state, sizeof bits);
        return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
    }
    /**
     * Once per block: a state that a NaN or infinite sample left non-finite
     * restarts from rest, so the section recovers as soon as the bad input
     * has passed. A finite state is left untouched.
     */
    void RecoverNonFinite()
    {
        if (!(std::isfinite(m_x1) && std::isfinite(m_x2) && std::isfinite(m_y1) && std::isfinite(m_y2)))
        {
            ResetState();
        }
    }
    /** The kept inputs and outputs, as a cascade run hands them back. */
    void SetState(double x1, double x2, double y1, double y2)
    {
        m_x1 = x1;
        m_x2 = x2;
        m_y1 = y1;
        m_y2 = y2;
    }
    double GetX1() const { return m_x1; }
    double GetX2() const { return m_x2; }
    double GetY1() const { return m_y1; }
    double GetY2() const { return m_y2; }

private:
    double m_c0 = 0.0;
    double m_c1 = 0.0;
    double m_c2 = 0.0;
    double m_c3 = 0.0;
    double m_c4 = 0.0;
    double m_x1 = 0.0;
    double m_x2 = 0.0;
    double m_y1 = 0.0;
    double m_y2 = 0.0;
    EFlushRule m_flushRule = FlushWithOutput;
    /** What Retune works out for the coefficients in force, kept for the next change while m_mapValid. */
    double m_map[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    bool m_mapValid = false;
};
