/*
 * Joins a class id and an interface id into one string key, under which Register files a factory
 * and Create finds it again to pass the request on.
 */
#include "core/CFactoryRegistry.h"

CFactoryRegistry& CFactoryRegistry::GetInstance()
{
    static CFactoryRegistry s_instance;
    return s_instance;
}

CTextString CFactoryRegistry::MakeKey(const char* classId, const char* interfaceId)
{
    CTextString key(classId);
    key.Append("-");
    key.Append(interfaceId);
    return key;
}

bool CFactoryRegistry::Register(const char* classId, const char* interfaceId, IObjectFactory* factory)
{
    if (classId == nullptr || interfaceId == nullptr || factory == nullptr)
    {
        return false;
    }
    return m_factories.emplace(MakeKey(classId, interfaceId), factory).second;
}

void* CFactoryRegistry::Create(const char* classId, const char* interfaceId)
{
    if (classId == nullptr || interfaceId == nullptr)
    {
        return nullptr;
    }
    const auto found = m_factories.find(MakeKey(classId, interfaceId));
    // The factory is given both ids again, so one factory object can serve several registered
    // pairs.
    return found == m_factories.end() ? nullptr : found->second->Create(classId, interfaceId);
}
