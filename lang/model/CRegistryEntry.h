#pragma once

#include "core/IDynamicObject.h"
#include "core/TStringHashMap.h"

/**
 * What an object registry stores for one identifier: the published object's
 * interfaces by interface identifier, so that one identifier answers several
 * kinds ("parameter", "non modifiable parameter", "observable", ...). The
 * interfaces are not owned unless added as owned.
 */
class CRegistryEntry : public IDynamicObject
{
public:
    static constexpr const char* CLASS_ID = "{333790A5-1B99-4191-9302-B44A3503D4E4}";

    CRegistryEntry() = default;
    CRegistryEntry(const CRegistryEntry&) = delete;
    CRegistryEntry& operator=(const CRegistryEntry&) = delete;
    ~CRegistryEntry() override;

    /** False when the identifier is already present: the first interface stays (an owned one offered
     * here is deleted). A null interface is not stored. */
    template <class T> bool AddInterface(const char* interfaceId, T* object, bool owned = false)
    {
        return AddPointer(interfaceId, object, owned ? &DeleteAs<T> : nullptr);
    }

    const CDynamicType& GetType() const override;
    void* QueryInterface(const char* interfaceId) override;
    const void* QueryInterface(const char* interfaceId) const override;

private:
    typedef void (*Deleter)(void*);
    template <class T> static void DeleteAs(void* object) { delete static_cast<T*>(object); }

    struct Part
    {
        void* object;
        Deleter deleter;
    };

    bool AddPointer(const char* interfaceId, void* object, Deleter deleter);

    TStringHashMap<Part> m_parts;
};
