#pragma once

#include "core/TStringHashMap.h"
#include "lang/CXMLAttributeList.h"

#include <memory>

class IMessageLog;

/**
 * User element definitions (DEFINE, UNDEFINE): element name to the attributes
 * given in its definition, "base_type" included. A chain of "base_type"
 * values never leads back to where it started: a definition that would close
 * such a loop is refused.
 */
class CXMLDefinitionStore
{
public:
    /** The log (not owned, may be null) receives the definition errors. */
    explicit CXMLDefinitionStore(IMessageLog* log) : m_log(log) {}
    CXMLDefinitionStore(const CXMLDefinitionStore&) = delete;
    CXMLDefinitionStore& operator=(const CXMLDefinitionStore&) = delete;

    /**
     * Creates the definition, or replaces the attributes of an existing one
     * (with a level-1 message; a redefinition may drop "base_type").
     */
    void Define(const char* name, const IXMLAttributeList& attributes);
    /** Stores a new definition when "base_type" is present and valid; otherwise a level-0 message. */
    void CreateDefinition(const char* name, const IXMLAttributeList& attributes);
    /** Removes the definition; nothing when absent. */
    void Undefine(const char* name);
    void Clear();

    /** The definition of the name, or null; valid until the store changes. */
    const CXMLAttributeList* Find(const char* name) const;

private:
    /** True when following "base_type" from `base` reaches `name`. */
    bool LeadsTo(const char* base, const char* name) const;
    void Report(int32_t level, const char* name, const char* text) const;

    IMessageLog* m_log;
    TStringHashMap<std::unique_ptr<CXMLAttributeList>> m_definitions;
};

/**
 * Merges the definition of `name` into an element: every attribute of the
 * definition ("base_type" included) that the element lacks is set on it.
 * Returns the definition's "base_type" (null when the name is not defined,
 * or when its definition has none); the text belongs to the store.
 */
const char* ApplyDefinition(const char* name, const CXMLDefinitionStore& store,
                            CXMLAttributeList& attributes);
