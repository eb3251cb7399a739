#pragma once

#include "core/TIterator.h"

/**
 * The attributes of one element of the SKIN or MODEL language, already
 * expanded (definition defaults merged, $name$ references replaced). Names
 * and values are UTF-8 texts; names compare byte-wise and case-sensitively.
 * A list handed to an element handler is valid only during that call.
 */
class IXMLAttributeList
{
public:
    /** The value of the attribute; null when absent, "" when empty. */
    virtual const char* GetAttribute(const char* name) const = 0;
    /**
     * New iterators (the caller deletes them) over the names and over the
     * values; both visit the attributes in the same order. The list must not
     * change while they are used.
     */
    virtual TIterator<const char*>* CreateNameIterator() const = 0;
    virtual TIterator<const char*>* CreateValueIterator() const = 0;
    virtual ~IXMLAttributeList() = default;
};
