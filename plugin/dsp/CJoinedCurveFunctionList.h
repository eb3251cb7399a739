#pragma once

#include "params/ICurveFunctionList.h"

/**
 * Two curve-function lists seen as one: the first's functions, then the
 * second's. Owns nothing; Join points it at other lists.
 */
class CJoinedCurveFunctionList : public ICurveFunctionList
{
public:
    CJoinedCurveFunctionList(ICurveFunctionList& first, ICurveFunctionList& second)
        : m_first(&first), m_second(&second)
    {
    }

    int32_t GetCount() const override { return m_first->GetCount() + m_second->GetCount(); }
    IParamFunction* GetAt(int32_t index) const override
    {
        const int32_t split = m_first->GetCount();
        return index < split ? m_first->GetAt(index) : m_second->GetAt(index - split);
    }

    /** Reads `first` and `second` from now on. */
    void Join(ICurveFunctionList& first, ICurveFunctionList& second)
    {
        m_first = &first;
        m_second = &second;
    }

private:
    ICurveFunctionList* m_first;
    ICurveFunctionList* m_second;
};
