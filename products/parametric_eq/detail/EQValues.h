#pragma once

#include "core/CValueVector.h"
#include "core/IConstValueArray.h"

class IParamInfoList;

/** Value `index` of `values`, 0 past its end or before its start. */
inline float EQValue(const IConstValueArray& values, int32_t index)
{
    return index >= 0 && index < values.GetCount() ? values.GetValue(index) : 0.0f;
}

/** A switch value: on above 0.5. */
inline bool EQSwitch(const IConstValueArray& values, int32_t index)
{
    return EQValue(values, index) > 0.5f;
}

/** One value per description: its default. */
CValueVector EQDefaults(const IParamInfoList& list);

/** A shared vector of no values (the setup values of modules without setup parameters). */
const CValueVector& EQNoValues();
