#pragma once

/** The type record that a dynamic object shares with the others of its kind. */
struct CDynamicType
{
    const char* name;
    const char* classId;
};

/**
 * An object that answers an interface identifier (a GUID text, compared
 * exactly) with its part of that interface. The answer points at the
 * interface itself, so a caller converts it with static_cast to the interface
 * type that the identifier names; null when the object has no such part.
 */
class IDynamicObject
{
public:
    virtual const CDynamicType& GetType() const = 0;
    virtual void* QueryInterface(const char* interfaceId) = 0;
    virtual const void* QueryInterface(const char* interfaceId) const = 0;
    virtual ~IDynamicObject() = default;
};
