#pragma once

/**
 * Creates objects by class identifier, seen through an interface identifier
 * (GUID texts compared exactly). The result points at the new object's part
 * of the interface that `interfaceId` names: convert it with static_cast to
 * that interface type. The caller owns the object; null when the pair is not
 * known.
 */
class IObjectFactory
{
public:
    /** The same as Create(id, id): the class seen as itself. */
    void* Create(const char* id) { return Create(id, id); }
    virtual void* Create(const char* classId, const char* interfaceId) = 0;
    virtual ~IObjectFactory() = default;
};
