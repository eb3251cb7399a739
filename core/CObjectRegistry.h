#pragma once

#include "core/CTextString.h"
#include "core/TIterator.h"

#include <cstdint>
#include <map>

class IAction;
class ICurve;
class IDynamicObject;
class IMessageLog;
class INonModifiableCurve;
class INonModifiableParam;
class INonModifiableSurface;
class IParam;
class IParamInfo;
class ISurface;

/**
 * Maps text identifiers (copied; byte-wise, case-sensitive) to dynamic
 * objects, remembering whether it owns each, and hands out typed views of an
 * object by its interface identifier. Identifier errors go to the message
 * log, when one is set, at level 0 in fixed words; the registry itself never
 * fails harder than a false or null result.
 */
class CObjectRegistry
{
public:
    explicit CObjectRegistry(IMessageLog* log = nullptr) : m_log(log) {}
    CObjectRegistry(const CObjectRegistry&) = delete;
    CObjectRegistry& operator=(const CObjectRegistry&) = delete;
    virtual ~CObjectRegistry();

    IMessageLog* GetLog() const { return m_log; }

    /**
     * Stores the object under a new identifier. A taken (or null) identifier
     * keeps the existing entry, logs the duplicate and returns false; the
     * rejected object is then deleted when `owned` is set, so the caller must
     * not use an owned object after a false result.
     */
    bool Register(const char* id, IDynamicObject* object, bool owned);
    /** Removes the entry and hands its object back undeleted; null (owned untouched) when absent. */
    IDynamicObject* Detach(const char* id, bool& owned);
    /** Deletes every owned object and empties the registry. */
    void Clear();

    /** The object registered under `id`, or null; logs nothing. */
    IDynamicObject* Find(const char* id) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }

    /**
     * The object's part for `interfaceId`, or null; logs a missing identifier,
     * or an object without that part using `kind` ("parameter", "curve"...).
     */
    void* GetInterface(const char* id, const char* interfaceId, const char* kind) const;

    IParam* GetParameter(const char* id) const;
    ICurve* GetCurve(const char* id) const;
    ISurface* GetSurface(const char* id) const;
    INonModifiableParam* GetNonModifiableParameter(const char* id) const;
    INonModifiableCurve* GetNonModifiableCurve(const char* id) const;
    INonModifiableSurface* GetNonModifiableSurface(const char* id) const;
    IParamInfo* GetParamInfo(const char* id) const;
    IAction* GetAction(const char* id) const;

    /** New iterators over the objects or the identifiers; the caller deletes them. */
    TIterator<IDynamicObject*>* CreateIterator() const;
    TIterator<IDynamicObject*>* CreateObjectIterator() const;
    TIterator<const char*>* CreateIdIterator() const;

    struct Entry
    {
        IDynamicObject* object;
        bool owned;
    };
    struct KeyLess
    {
        bool operator()(const CTextString& first, const CTextString& second) const
        {
            return first.Less(second);
        }
    };
    typedef std::map<CTextString, Entry, KeyLess> EntryMap;

private:
    EntryMap m_entries;
    IMessageLog* m_log;
};
