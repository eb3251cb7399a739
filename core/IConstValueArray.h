#pragma once

#include "core/ICountable.h"

/** Indexed float values, counted through ICountable. */
class IConstValueArray : public virtual ICountable
{
public:
    virtual float GetValue(int32_t index) const = 0;
};
