#pragma once

#include "params/IClassIdentified.h"

#include <cstddef>

/**
 * The bytes an object takes with everything it holds (a Clone takes as
 * much): what budgets of document-driven storage, such as histories of
 * recorded curves, add up before they keep another copy. Function objects
 * whose data grows (recordings, tables, lists of functions) implement it;
 * the others are small and fixed.
 */
class IMemoryFootprint
{
public:
    /** What a function that does not report its footprint is counted as. */
    static constexpr size_t kFixedObjectBytes = 256;

    virtual size_t GetMemoryFootprint() const = 0;
    virtual ~IMemoryFootprint() = default;
};

/** The object's own report, kFixedObjectBytes when it has none, 0 for none. */
inline size_t MemoryFootprintOf(const IClassIdentified* object)
{
    if (object == nullptr)
    {
        return 0;
    }
    const auto* footprint = dynamic_cast<const IMemoryFootprint*>(object);
    return footprint != nullptr ? footprint->GetMemoryFootprint() : IMemoryFootprint::kFixedObjectBytes;
}
