#include "plugin/dsp/dynamics/CRMSDetector.h"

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
