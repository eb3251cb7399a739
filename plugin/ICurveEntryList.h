#pragma once

#include "core/ICountable.h"

#include <cstdint>

class ICurveEntry;

/** Read access to the curve entries of a plug-in, in the product's curve order. */
class ICurveEntryList : public virtual ICountable
{
public:
    /** Entry i; null outside 0..count-1. */
    virtual const ICurveEntry* GetAt(int32_t index) const = 0;
};
