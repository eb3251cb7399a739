#pragma once

#include "core/IConstValueArray.h"

/** Value `index` of a parameter source, 0 past its end (a short vector never reads out of bounds). */
inline float SourceValue(const IConstValueArray& values, int32_t index)
{
    return index < values.GetCount() ? values.GetValue(index) : 0.0f;
}
