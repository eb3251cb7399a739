/*
 * Keeps a map from interface identifier to a raw pointer and an optional deleter. A part with a
 * deleter is owned and destroyed with the entry; the others are only handed out by QueryInterface.
 */
#include "lang/model/CRegistryEntry.h"

namespace
{
const CDynamicType kEntryType{"CDynamicObject", CRegistryEntry::CLASS_ID};
} // namespace

CRegistryEntry::~CRegistryEntry()
{
    for (auto& item : m_parts)
    {
        if (item.second.deleter != nullptr)
        {
            item.second.deleter(item.second.object);
        }
    }
}

bool CRegistryEntry::AddPointer(const char* interfaceId, void* object, Deleter deleter)
{
    if (interfaceId == nullptr || object == nullptr)
    {
        // An owned object that cannot be stored is still consumed, so the caller never has to
        // delete it.
        if (deleter != nullptr && object != nullptr)
        {
            deleter(object);
        }
        return false;
    }
    const auto inserted = m_parts.emplace(CTextString(interfaceId), Part{object, deleter});
    // The same pointer offered twice is not deleted, because the stored part still refers to it.
    if (!inserted.second && deleter != nullptr && inserted.first->second.object != object)
    {
        deleter(object);
    }
    return inserted.second;
}

const CDynamicType& CRegistryEntry::GetType() const
{
    return kEntryType;
}

void* CRegistryEntry::QueryInterface(const char* interfaceId)
{
    if (interfaceId == nullptr)
    {
        return nullptr;
    }
    const auto found = m_parts.find(CTextString(interfaceId));
    return found == m_parts.end() ? nullptr : found->second.object;
}

const void* CRegistryEntry::QueryInterface(const char* interfaceId) const
{
    return const_cast<CRegistryEntry*>(this)->QueryInterface(interfaceId);
}
