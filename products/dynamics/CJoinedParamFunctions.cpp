/*
 * Chooses one slot function by comparing the input with ascending thresholds and returns that
 * slot's value.
 */
#include "products/dynamics/CJoinedParamFunctions.h"

#include "params/IParamFunction.h"

#include <cstddef>

CJoinedParamFunctions::CJoinedParamFunctions(int32_t count, bool owned) : CParamFunctionList(0, owned)
{
    SetCount(count);
}

void CJoinedParamFunctions::SetCount(int32_t count)
{
    const int32_t n = CParamFunctionList::SetCount(count);
    // Surviving thresholds keep their values: going from 3 slots to 4 keeps two and adds a third
    // at 0.
    m_thresholds.resize(n < 2 ? 0 : static_cast<size_t>(n - 1), 0.0f);
}

float CJoinedParamFunctions::GetValue(float x) const
{
    const int32_t count = GetCount();
    if (count == 0)
    {
        return x;
    }
    int32_t usable = static_cast<int32_t>(m_thresholds.size());
    if (usable > count - 1)
    {
        usable = count - 1;
    }
    // The last slot is preset because a NaN, like an input above every threshold, passes no
    // comparison below.
    int32_t k = count - 1;
    for (int32_t i = 0; i < usable; ++i)
    {
        if (x <= m_thresholds[i])
        {
            k = i;
            break;
        }
    }
    const IParamFunction* function = GetAt(k);
    return function != nullptr ? function->GetValue(x) : x;
}

IParamFunction* CJoinedParamFunctions::Clone() const
{
    return new CJoinedParamFunctions(*this);
}
