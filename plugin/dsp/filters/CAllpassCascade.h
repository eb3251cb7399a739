#pragma once

#include <cstdint>

/**
 * A chain of second-order allpass sections y = x[n-2] + (x - y[n-2]) * a, in
 * 64-bit floats; one path of a polyphase half-band filter. Results whose
 * exponent field is 0 or 1 (zeros, denormals and the smallest normals) are
 * flushed to 0, so silence decays to exact zeros. The capacity (at most
 * kMaxSections) bounds how many sections a coefficient set may activate.
 */
class CAllpassCascade
{
public:
    static constexpr int32_t kMaxSections = 6;

    explicit CAllpassCascade(int32_t capacity = kMaxSections);

    /**
     * Uses the first `count` coefficients (at most the capacity). Sections that
     * were active keep their state; sections that become active start from rest.
     */
    void SetCoefficients(const double* coefficients, int32_t count);
    /** Clears every section's inputs and outputs. */
    void Reset();
    /** One sample through every section in order; returns the last section's output. */
    double Process(double x);
    /** False when a NaN or infinite sample left any section's inputs or outputs non-finite. */
    bool IsStateFinite() const;

    int32_t GetSectionCount() const { return m_count; }
    int32_t GetCapacity() const { return m_capacity; }

private:
    // The half-band filter's block loops keep the sections' state in locals.
    friend class CHalfBandFilter;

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
    int32_t m_capacity = kMaxSections;
};
