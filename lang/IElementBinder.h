#pragma once

#include "lang/AttributeNames.h"

class IXMLAttributeList;

/**
 * What one element kind of a language does with its builder `B`: its start
 * reads the element's attributes (valid only during the call) and builds;
 * its end, for the kinds that have one, restores what the start changed.
 * A binder keeps no state of its own (the builder does), so one table of
 * binders serves every build, on any thread. It declares the attribute
 * names its start reads (with those of the readers it calls): an earlier
 * revision of the language accepts its attributes from that list, and
 * builds with assertions stop on a read of a name left out of it.
 */
template <class B> class IElementBinder
{
public:
    virtual void Start(B& builder, const IXMLAttributeList* attributes) const = 0;
    /** The names the start may read, in any order. */
    virtual AttributeNames Attributes() const = 0;
    /** Whether an end handler is registered for the element. */
    virtual bool HasEnd() const { return false; }
    virtual void End(B&) const {}
    virtual ~IElementBinder() = default;
};
