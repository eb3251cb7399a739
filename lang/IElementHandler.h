#pragma once

class IXMLAttributeList;

/**
 * What a language registers for one element name. A start handler receives
 * the element's attributes (valid only during the call); an end handler is
 * called with null.
 */
class IElementHandler
{
public:
    virtual void Handle(const IXMLAttributeList* attributes) = 0;
    virtual ~IElementHandler() = default;
};
