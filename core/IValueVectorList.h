#pragma once

#include "core/ICountable.h"

class IConstValueArray;

/** A list of value vectors: the per-block parameter sources of a module. */
class IValueVectorList : public virtual ICountable
{
public:
    /** The vector at `index` (0..count-1); may be null for an empty slot. */
    virtual const IConstValueArray* GetAt(int32_t index) const = 0;
};
