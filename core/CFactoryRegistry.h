#pragma once

#include "core/IObjectFactory.h"
#include "core/TStringHashMap.h"

#include <cstdint>

/**
 * The process-wide class factory: a map from "<class id>-<interface id>" to
 * factories that it does not own. Filled during start-up registration on the
 * loading thread and only read afterwards, so it has no lock.
 */
class CFactoryRegistry : public IObjectFactory
{
public:
    /** The single registry, built on first use (also from a static initialiser). */
    static CFactoryRegistry& GetInstance();

    /** Inserts the factory for a new key; a known key keeps its first factory and gives false. */
    bool Register(const char* classId, const char* interfaceId, IObjectFactory* factory);

    using IObjectFactory::Create;
    /** What the registered factory creates for the pair, or null when none is registered. */
    void* Create(const char* classId, const char* interfaceId) override;
    /** Typed form: `I` must be the interface that `interfaceId` names. */
    template <class I> I* CreateAs(const char* classId, const char* interfaceId)
    {
        return static_cast<I*>(Create(classId, interfaceId));
    }

    /** Number of registered class and interface pairs. */
    int32_t GetCount() const { return static_cast<int32_t>(m_factories.size()); }

    CFactoryRegistry(const CFactoryRegistry&) = delete;
    CFactoryRegistry& operator=(const CFactoryRegistry&) = delete;
    ~CFactoryRegistry() override = default;

private:
    CFactoryRegistry() = default;
    static CTextString MakeKey(const char* classId, const char* interfaceId);

    TStringHashMap<IObjectFactory*> m_factories;
};
