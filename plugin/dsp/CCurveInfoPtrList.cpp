/*
 * Builds and frees a table of separately allocated descriptions, so each keeps its address for the
 * table's lifetime.
 */
#include "plugin/dsp/CCurveInfoPtrList.h"

CCurveInfoPtrList::CCurveInfoPtrList(int32_t count, const CCurveInfo* descriptions)
    : m_count(count > 0 ? count : 0)
{
    m_items = m_count > 0 ? new CCurveInfo*[m_count] : nullptr;
    for (int32_t i = 0; i < m_count; ++i)
    {
        // A non-null array must hold at least m_count descriptions.
        m_items[i] = descriptions != nullptr ? new CCurveInfo(descriptions[i]) : new CCurveInfo();
    }
}

CCurveInfoPtrList::~CCurveInfoPtrList()
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        delete m_items[i];
    }
    delete[] m_items;
}
