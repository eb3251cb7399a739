#pragma once

#include "core/CFactoryRegistry.h"

#include <cstring>
#include <type_traits>

/**
 * The factory of class C seen as interface I: one function-local instance
 * per pair. C names its class identifier as `static constexpr const char*
 * CLASS_ID`; an interface I other than C names its identifier as `static
 * constexpr const char* INTERFACE_ID`. For the pair (C, C) the interface
 * identifier is C's class identifier.
 *
 * Registration is explicit: the library's start-up registration calls
 * Register() for each pair in a fixed order (self-registering statics would be
 * dropped from a static library by the linker).
 */
template <class C, class I = C> class TStaticFactory : public IObjectFactory
{
public:
    static const char* GetClassId() { return C::CLASS_ID; }
    static const char* GetInterfaceId()
    {
        if constexpr (std::is_same<C, I>::value)
        {
            return C::CLASS_ID;
        }
        else
        {
            return I::INTERFACE_ID;
        }
    }

    static TStaticFactory& GetFactory()
    {
        static TStaticFactory s_factory;
        return s_factory;
    }

    /** Registers the pair with the process-wide registry; the result is also kept in `registered`. */
    static bool Register()
    {
        registered = CFactoryRegistry::GetInstance().Register(GetClassId(), GetInterfaceId(), &GetFactory());
        return registered;
    }

    using IObjectFactory::Create;
    /** A new default C as its I part when both identifiers are exactly this pair's, else null. */
    void* Create(const char* classId, const char* interfaceId) override
    {
        if (classId == nullptr || interfaceId == nullptr || std::strcmp(classId, GetClassId()) != 0 ||
            std::strcmp(interfaceId, GetInterfaceId()) != 0)
        {
            return nullptr;
        }
        return static_cast<I*>(new C());
    }

    static inline bool registered = false;

private:
    TStaticFactory() = default;
};
