#pragma once

#include "core/ICountable.h"

#include <cstdint>

class ICurveEntry;

/** Access to the curve entries of a plug-in for subscribing and framing changes. */
class ICurveEntryArray : public virtual ICountable
{
public:
    /** Entry i; null outside 0..count-1. */
    virtual ICurveEntry* GetAt(int32_t index) = 0;
};
