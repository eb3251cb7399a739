#pragma once

#include "core/TVector.h"

/** A growable array of untyped pointers; it owns the array, not what the pointers point at. */
class CPointerArray : public TVector<void*>
{
public:
    explicit CPointerArray(int32_t count = 0) : TVector<void*>(count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            (*this)[i] = nullptr;
        }
    }
};
