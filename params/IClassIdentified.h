#pragma once

#include "core/ISerializable.h"

/**
 * A serialisable object that names its concrete class by a class identifier:
 * a GUID text in braces, compared byte for byte (letter case included). The
 * identifier is what documents store under "type" for polymorphic objects and
 * what the class factory creates objects from.
 */
class IClassIdentified : public virtual ISerializable
{
public:
    /** A constant text that lives as long as the library. */
    virtual const char* GetClassID() const = 0;
};
