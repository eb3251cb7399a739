/*
 * Runs x through the inherited entries in index order, carrying each result into the next call,
 * while storage, ownership and the document form stay with the base list.
 */
#include "params/CParamFunctionsComposition.h"

CParamFunctionsComposition::CParamFunctionsComposition(int32_t count, bool owned)
    : CParamFunctionList(count, owned)
{
}

float CParamFunctionsComposition::GetValue(float x) const
{
    float v = x;
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        if (const IParamFunction* function = GetAt(i))
        {
            v = function->GetValue(v);
        }
    }
    return v;
}

IParamFunction* CParamFunctionsComposition::Clone() const
{
    return new CParamFunctionsComposition(*this);
}
