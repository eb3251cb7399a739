#pragma once

/** The write side of an attribute list. */
class IXMLAttributeListEditor
{
public:
    /** Inserts the pair, or replaces the value of an existing name; a null value is stored as "". */
    virtual void SetAttribute(const char* name, const char* value) = 0;
    /** Removes the pair; nothing when the name is absent. */
    virtual void RemoveAttribute(const char* name) = 0;
    virtual void Clear() = 0;
    virtual ~IXMLAttributeListEditor() = default;
};
