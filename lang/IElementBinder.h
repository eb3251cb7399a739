#pragma once

class IXMLAttributeList;

/**
 * What one element kind of a language does with its builder `B`: its start
 * reads the element's attributes (valid only during the call) and builds;
 * its end, for the kinds that have one, restores what the start changed.
 * A binder keeps no state of its own (the builder does), so one table of
 * binders serves every build, on any thread.
 */
template <class B> class IElementBinder
{
public:
    virtual void Start(B& builder, const IXMLAttributeList* attributes) const = 0;
    /** Whether an end handler is registered for the element. */
    virtual bool HasEnd() const { return false; }
    virtual void End(B&) const {}
    virtual ~IElementBinder() = default;
};
