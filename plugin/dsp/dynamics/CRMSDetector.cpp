#include "plugin/dsp/dynamics/CRMSDetector.h"

#include <cmath>

CRMSDetector::CRMSDetector()
{
    m_ring.Clear();
}

void CRMSDetector::SetCapacity(int32_t length)
{
    const int32_t before = m_ring.GetLength();
    m_ring.SetLength(length);
    if (m_ring.GetLength() != before)
    {
        m_ring.Clear();
    }
    m_writeCounter = 0;
    Reset();
    SetLength(m_windowLength);
}

void CRMSDetector::SetLength(double length)
{
    // NaN and negative windows are empty; a window never reaches the ring's length.
    if (!(length > 0.0))
    {
        length = 0.0;
    }
    const double longest = static_cast<double>(m_ring.GetMask());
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
        for (int32_t i = m_writeCounter - m_filled; i < m_writeCounter - window; ++i)
        {
            m_sum -= m_ring[i];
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
