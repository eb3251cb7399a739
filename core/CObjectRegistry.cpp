/*
 * Keeps objects in a map sorted by identifier and answers every lookup from it. The typed getters
 * go through GetInterface, which uses Find and then asks the object for the wanted part; either
 * failure gives null and a log line when a log is set. An owned flag in each entry decides whether
 * Clear, which the destructor also runs, deletes the object; Detach passes that flag on to the
 * caller instead.
 */
#include "core/CObjectRegistry.h"

#include "core/IDynamicObject.h"
#include "core/IMessageLog.h"
#include "core/RegistryInterfaceIds.h"

namespace
{

// Walks the registry's own map by reference, in identifier order rather than order of
// registration. It must not outlive the registry, and removing the entry it stands on invalidates
// it; registering new entries does not. The map's end stands for "no element" in both directions.
template <class T> class CRegistryIterator : public TIterator<T>
{
public:
    explicit CRegistryIterator(const CObjectRegistry::EntryMap& entries)
        : m_entries(entries), m_current(entries.begin())
    {
    }

    bool IsAtEnd() const override { return m_current == m_entries.end(); }
    void MoveToEnd() override { m_current = m_entries.end(); }
    bool First() override
    {
        m_current = m_entries.begin();
        return !IsAtEnd();
    }
    bool Next() override
    {
        if (!IsAtEnd())
        {
            ++m_current;
        }
        return !IsAtEnd();
    }
    bool Last() override
    {
        m_current = m_entries.end();
        // Stepping back from the end is only defined when there is an entry; an empty map stays at
        // the end and gives false.
        if (!m_entries.empty())
        {
            --m_current;
        }
        return !IsAtEnd();
    }
    bool Previous() override
    {
        // Stepping back from the first entry goes to the end, and from the end to the last entry.
        // With entries "a" and "b", calls from the end give "b", "a", then false. In an empty map
        // begin equals end, so nothing moves.
        if (m_current == m_entries.begin())
        {
            m_current = m_entries.end();
        }
        else
        {
            --m_current;
        }
        return !IsAtEnd();
    }
    T Current() const override;

private:
    const CObjectRegistry::EntryMap& m_entries;
    CObjectRegistry::EntryMap::const_iterator m_current;
};

// An entry may hold a null object, since Register accepts one, so null alone does not prove the
// end was reached; IsAtEnd tells the two apart.
template <> IDynamicObject* CRegistryIterator<IDynamicObject*>::Current() const
{
    return IsAtEnd() ? nullptr : m_current->second.object;
}

template <> const char* CRegistryIterator<const char*>::Current() const
{
    return IsAtEnd() ? nullptr : m_current->first.GetText();
}
} // namespace

CObjectRegistry::~CObjectRegistry()
{
    Clear();
}

bool CObjectRegistry::Register(const char* id, IDynamicObject* object, bool owned)
{
    // A null identifier is refused without a log line, yet an owned object is still deleted, so
    // the caller's duty is the same after any false result.
    if (id == nullptr)
    {
        if (owned)
        {
            delete object;
        }
        return false;
    }
    // emplace leaves a taken entry as it is and returns its position, so this one search serves
    // the insertion, the duplicate test and the comparison with the stored object below.
    const auto inserted = m_entries.emplace(CTextString(id), Entry{object, owned});
    if (inserted.second)
    {
        return true;
    }
    if (m_log != nullptr)
    {
        CTextString message("'");
        message.Append(id);
        message.Append("' : this object identifier already exists, use another identifier.");
        m_log->Add(IMessageLog::LEVEL_ERROR, message.GetText(), 0);
    }
    // Registering the stored object again must not delete it under the registry.
    if (owned && object != inserted.first->second.object)
    {
        delete object;
    }
    return false;
}

IDynamicObject* CObjectRegistry::Detach(const char* id, bool& owned)
{
    if (id == nullptr)
    {
        return nullptr;
    }
    const auto found = m_entries.find(CTextString(id));
    if (found == m_entries.end())
    {
        return nullptr;
    }
    // Both fields are copied out before the erase, which destroys the entry they live in.
    IDynamicObject* object = found->second.object;
    owned = found->second.owned;
    m_entries.erase(found);
    return object;
}

void CObjectRegistry::Clear()
{
    // Take the entries out first: an object's destructor may look at the registry.
    EntryMap entries;
    // After the swap the registry is already empty: a destructor that calls Find or Detach gets
    // null, and a nested Clear deletes nothing twice.
    entries.swap(m_entries);
    for (auto& item : entries)
    {
        if (item.second.owned)
        {
            delete item.second.object;
        }
    }
}

IDynamicObject* CObjectRegistry::Find(const char* id) const
{
    if (id == nullptr)
    {
        return nullptr;
    }
    const auto found = m_entries.find(CTextString(id));
    return found == m_entries.end() ? nullptr : found->second.object;
}

void* CObjectRegistry::GetInterface(const char* id, const char* interfaceId, const char* kind) const
{
    IDynamicObject* object = Find(id);
    if (object == nullptr)
    {
        if (m_log != nullptr)
        {
            CTextString message(id);
            message.Append(": Unknown identifier (object does not exist).");
            m_log->Add(IMessageLog::LEVEL_ERROR, message.GetText(), 0);
        }
        return nullptr;
    }
    void* part = object->QueryInterface(interfaceId);
    // The object exists but lacks the part: id "env" with kind "curve" logs "env: Unknown curve
    // identifier (wrong object type)."
    if (part == nullptr && m_log != nullptr)
    {
        CTextString message(id);
        message.Append(": Unknown ");
        message.Append(kind);
        message.Append(" identifier (wrong object type).");
        m_log->Add(IMessageLog::LEVEL_ERROR, message.GetText(), 0);
    }
    return part;
}

IParam* CObjectRegistry::GetParameter(const char* id) const
{
    // The cast from void* checks nothing, so the interface identifier and the target type must
    // name the same interface; this holds for each typed getter below.
    return static_cast<IParam*>(GetInterface(id, RegistryInterfaceIds::Param, "parameter"));
}

ICurve* CObjectRegistry::GetCurve(const char* id) const
{
    return static_cast<ICurve*>(GetInterface(id, RegistryInterfaceIds::Curve, "curve"));
}

ISurface* CObjectRegistry::GetSurface(const char* id) const
{
    return static_cast<ISurface*>(GetInterface(id, RegistryInterfaceIds::Surface, "surface"));
}

INonModifiableParam* CObjectRegistry::GetNonModifiableParameter(const char* id) const
{
    return static_cast<INonModifiableParam*>(
        GetInterface(id, RegistryInterfaceIds::NonModifiableParam, "non modifiable parameter"));
}

INonModifiableCurve* CObjectRegistry::GetNonModifiableCurve(const char* id) const
{
    return static_cast<INonModifiableCurve*>(
        GetInterface(id, RegistryInterfaceIds::NonModifiableCurve, "non modifiable curve"));
}

INonModifiableSurface* CObjectRegistry::GetNonModifiableSurface(const char* id) const
{
    return static_cast<INonModifiableSurface*>(
        GetInterface(id, RegistryInterfaceIds::NonModifiableSurface, "non modifiable surface"));
}

IParamInfo* CObjectRegistry::GetParamInfo(const char* id) const
{
    return static_cast<IParamInfo*>(GetInterface(id, RegistryInterfaceIds::ParamInfo, "parameter info"));
}

IAction* CObjectRegistry::GetAction(const char* id) const
{
    return static_cast<IAction*>(GetInterface(id, RegistryInterfaceIds::Action, "action"));
}

TIterator<IDynamicObject*>* CObjectRegistry::CreateIterator() const
{
    // A new iterator already stands on the first entry, so Current can be read without calling
    // First.
    return new CRegistryIterator<IDynamicObject*>(m_entries);
}

TIterator<IDynamicObject*>* CObjectRegistry::CreateObjectIterator() const
{
    return new CRegistryIterator<IDynamicObject*>(m_entries);
}

TIterator<const char*>* CObjectRegistry::CreateIdIterator() const
{
    return new CRegistryIterator<const char*>(m_entries);
}
