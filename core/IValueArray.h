#pragma once

#include "core/IConstValueArray.h"

/** Indexed float values that can be written. */
class IValueArray : public virtual IConstValueArray
{
public:
    virtual void SetValue(int32_t index, float value) = 0;
};
