#pragma once

/** Sets the name and comment of a named object; each call notifies the object's listeners. */
class INamedObjectSetter
{
public:
    virtual void SetName(const char* name) = 0;
    virtual void SetComment(const char* comment) = 0;
    virtual ~INamedObjectSetter() = default;
};
