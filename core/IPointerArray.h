#pragma once

#include "core/ICountable.h"

#include <cstdint>

/** A counted list of objects handed out through the interface `I`. */
template <class I> class IPointerArray : public virtual ICountable
{
public:
    /** Element `index` through `I`; null outside 0..count-1 or for an element that lacks `I`. */
    virtual I* GetAt(int32_t index) const = 0;
};
