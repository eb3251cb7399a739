/*
 * Totals the bytes charged per key, comparing each with the remainder so that the sum cannot
 * overflow.
 */
#include "gui/draw/CImageBudget.h"

bool CImageBudget::Charge(const std::string& key, uint64_t bytes)
{
    if (m_keys.count(key) != 0)
    {
        return true;
    }
    if (bytes > m_limit - m_charged)
    {
        return false;
    }
    m_keys.insert(key);
    m_charged += bytes;
    return true;
}

void CImageBudget::Clear()
{
    m_keys.clear();
    m_charged = 0;
}
