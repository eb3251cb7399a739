/*
 * Builds and frees a list of separately allocated flags; a count of zero or less allocates
 * nothing.
 */
#include "plugin/dsp/CChangeFlagPtrList.h"

CChangeFlagPtrList::CChangeFlagPtrList(int32_t count, const CChangeFlag* flags)
    : m_count(count > 0 ? count : 0)
{
    m_flags = m_count > 0 ? new CChangeFlag*[m_count] : nullptr;
    for (int32_t i = 0; i < m_count; ++i)
    {
        // A non-null array must hold at least m_count flags, since each one is copied by index.
        m_flags[i] = flags != nullptr ? new CChangeFlag(flags[i]) : new CChangeFlag();
    }
}

CChangeFlagPtrList::~CChangeFlagPtrList()
{
    for (int32_t i = 0; i < m_count; ++i)
    {
        delete m_flags[i];
    }
    delete[] m_flags;
}
