#pragma once

#include "params/IChangeFlagList.h"

/**
 * Two change-flag lists seen as one: the first's flags, then the second's.
 * Owns nothing; Join points it at other lists.
 */
class CJoinedChangeFlagList : public IChangeFlagList
{
public:
    CJoinedChangeFlagList(IChangeFlagList& first, IChangeFlagList& second)
        : m_first(&first), m_second(&second)
    {
    }

    int32_t GetCount() const override { return m_first->GetCount() + m_second->GetCount(); }
    IChangeFlag* GetAt(int32_t index) override
    {
        const int32_t split = m_first->GetCount();
        return index < split ? m_first->GetAt(index) : m_second->GetAt(index - split);
    }

    /** Reads `first` and `second` from now on. */
    void Join(IChangeFlagList& first, IChangeFlagList& second)
    {
        m_first = &first;
        m_second = &second;
    }

private:
    IChangeFlagList* m_first;
    IChangeFlagList* m_second;
};
