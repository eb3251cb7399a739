#pragma once

class CXMLAttributeList;

/**
 * Receives the elements of a document, or of a template being replayed, in
 * document order. The sink may change the attribute list it is given (merge
 * defaults, replace references); the list stays the caller's.
 */
class IXMLElementSink
{
public:
    /** `attributes` may be null for an element without attribute list. */
    virtual void StartElement(const char* tag, CXMLAttributeList* attributes) = 0;
    virtual void EndElement(const char* tag) = 0;
    virtual ~IXMLElementSink() = default;
};
