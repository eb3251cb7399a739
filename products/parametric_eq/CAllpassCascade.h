#pragma once

#include <cstdint>

/**
 * A chain of second-order allpass sections y = x[n-2] + (x - y[n-2]) * a, in
 * 64-bit floats; one path of a polyphase half-band filter. Results whose
 * exponent field is 0 or 1 (zeros, denormals and the smallest normals) are
 * flushed to 0, so silence decays to exact zeros.
 */
class CAllpassCascade
{
public:
    static constexpr int32_t kMaxSections = 3;

    /** Uses the first `count` coefficients (at most kMaxSections); the state is kept. */
    void SetCoefficients(const double* coefficients, int32_t count);
    /** Clears every section's inputs and outputs. */
    void Reset();
    /** One sample through every section in order; returns the last section's output. */
    double Process(double x);
    /** False when a NaN or infinite sample left any section's inputs or outputs non-finite. */
    bool IsStateFinite() const;

    int32_t GetSectionCount() const { return m_count; }

private:
    struct Section
    {
        double a = 0.0;
        double x0 = 0.0;
        double x1 = 0.0;
        double x2 = 0.0;
        double y0 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    Section m_sections[kMaxSections];
    int32_t m_count = 0;
};
