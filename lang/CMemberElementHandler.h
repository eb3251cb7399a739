#pragma once

#include "lang/IElementHandler.h"

/**
 * An element handler that calls a member function of its target: one taking
 * the attributes (for start tags) or one taking nothing (for end tags). The
 * target must outlive the handler; the parser that owns the handler is
 * normally a member of the target or destroyed before it.
 */
template <class T> class CMemberElementHandler : public IElementHandler
{
public:
    typedef void (T::*StartFunction)(const IXMLAttributeList* attributes);
    typedef void (T::*EndFunction)();

    CMemberElementHandler(T* target, StartFunction function) : m_target(target), m_start(function) {}
    CMemberElementHandler(T* target, EndFunction function) : m_target(target), m_end(function) {}

    void Handle(const IXMLAttributeList* attributes) override
    {
        if (m_start != nullptr)
        {
            (m_target->*m_start)(attributes);
        }
        else if (m_end != nullptr)
        {
            (m_target->*m_end)();
        }
    }

private:
    T* m_target;
    StartFunction m_start = nullptr;
    EndFunction m_end = nullptr;
};
