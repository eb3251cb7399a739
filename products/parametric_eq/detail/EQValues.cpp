/*
 * Collects the default of each listed parameter into a vector under the same index, and hands out
 * one shared empty vector.
 */
#include "products/parametric_eq/detail/EQValues.h"

#include "params/IParamInfo.h"
#include "params/IParamInfoList.h"

CValueVector EQDefaults(const IParamInfoList& list)
{
    const int32_t count = list.GetCount();
    CValueVector values(count);
    for (int32_t i = 0; i < count; ++i)
    {
        values.SetValue(i, list.GetAt(i)->GetDefault());
    }
    return values;
}

const CValueVector& EQNoValues()
{
    static const CValueVector s_empty;
    return s_empty;
}
