/*
 * Builds the owned array of descriptions and later releases it; a negative count is treated as
 * zero.
 */
#include "plugin/dsp/CParamInfoPtrList.h"

CParamInfoPtrList::CParamInfoPtrList(int32_t count, const CParamInfo* descriptions)
    : m_count(count > 0 ? count : 0)
{
    // Set here and not in the initialiser list because m_items is declared before m_count and
    // would read it too early.
    m_items = m_count > 0 ? new CParamInfo*[m_count] : nullptr;
    for (int32_t i = 0; i < m_count; ++i)
    {
        m_items[i] = descriptions != nullptr ? new CParamInfo(descriptions[i]) : new CParamInfo();
    }
}

CParamInfoPtrList::~CParamInfoPtrList()
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        delete m_items[i];
    }
    delete[] m_items;
}
