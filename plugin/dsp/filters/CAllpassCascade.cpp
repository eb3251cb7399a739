/*
 * Passes samples through a chain of allpass sections, the output of one being the input of the
 * next. SetCoefficients decides how many sections run, and with none active Process returns its
 * input unchanged. Each section's history stays in place between calls until Reset.
 */
#include "plugin/dsp/filters/CAllpassCascade.h"

#include <cmath>
#include <cstring>

namespace
{
/** True when bits 53..62 of the double are all clear: exponent field 0 or 1. */
inline bool IsTiny(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FE0000000000000ULL) == 0;
}
} // namespace

CAllpassCascade::CAllpassCascade(int32_t capacity)
    : m_capacity(capacity < 0 ? 0 : (capacity > kMaxSections ? kMaxSections : capacity))
{
}

void CAllpassCascade::SetCoefficients(const double* coefficients, int32_t count)
{
    if (count < 0)
    {
        count = 0;
    }
    if (count > m_capacity)
    {
        count = m_capacity;
    }
    // Going from 2 sections to 4 clears sections 2 and 3 only; a smaller count skips this loop.
    for (int32_t i = m_count; i < count; ++i)
    {
        Section& s = m_sections[i];
        s.x0 = s.x1 = s.x2 = 0.0;
        s.y0 = s.y1 = s.y2 = 0.0;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        m_sections[i].a = coefficients[i];
    }
    m_count = count;
}

void CAllpassCascade::Reset()
{
    for (Section& section : m_sections)
    {
        section.x0 = section.x1 = section.x2 = 0.0;
        section.y0 = section.y1 = section.y2 = 0.0;
    }
}

bool CAllpassCascade::IsStateFinite() const
{
    for (const Section& s : m_sections)
    {
        if (!(std::isfinite(s.x0) && std::isfinite(s.x1) && std::isfinite(s.x2) && std::isfinite(s.y0) &&
              std::isfinite(s.y1) && std::isfinite(s.y2)))
        {
            return false;
        }
    }
    return true;
}

double CAllpassCascade::Process(double x)
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        Section& s = m_sections[i];
        s.x2 = s.x1;
        s.x1 = s.x0;
        s.x0 = x;
        s.y2 = s.y1;
        s.y1 = s.y0;
        // After the shifts x2 and y2 hold the values from two samples ago.
        double y = s.x2 + (x - s.y2) * s.a;
        // Flushed before it is stored, as y0 feeds back two samples later. NaN and infinity have
        // all exponent bits set and are kept.
        if (IsTiny(y))
        {
            y = 0.0;
        }
        s.y0 = y;
        x = y;
    }
    return x;
}
