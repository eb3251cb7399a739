#include "params/CParameter.h"

#include <cmath>

void CParameter::SetValue(float value)
{
    // Values reach parameters from skins, models and links; a NaN would stick
    // (it never compares equal) and spread into everything bound to it.
    if (std::isnan(value))
    {
        value = m_info.GetDefault();
    }
    if (value == m_value)
    {
        if (m_valueSetNotification == EValueSetNotification::EverySet)
        {
            m_valueSet.Trigger();
        }
        return;
    }
    m_value = value;
    if (m_info.GetMax() < m_value)
    {
        m_value = m_info.GetMax();
    }
    else if (m_info.GetMin() > m_value)
    {
        m_value = m_info.GetMin();
    }
    m_valueChanged.Trigger();
    m_valueSet.Trigger();
}

void CParameter::BeginChange()
{
    if (m_changing)
    {
        return;
    }
    m_changing = true;
    m_changeBegun.Trigger();
}

void CParameter::EndChange()
{
    if (!m_changing)
    {
        return;
    }
    m_changing = false;
    m_changeEnded.Trigger();
}
