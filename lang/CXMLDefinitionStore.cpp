/*
 * Stores named definitions, each an attribute list whose "base_type" names the element it builds
 * on. Define and CreateDefinition walk the chain of bases before they change the store, and report
 * a refusal to the log if there is one. ApplyDefinition merges a single level into an element's
 * attributes and returns the next base, so a caller climbs the chain by calling it again with that
 * name.
 */
#include "lang/CXMLDefinitionStore.h"

#include "core/IMessageLog.h"

#include <cstring>

namespace
{
const char kBaseType[] = "base_type";
}

void CXMLDefinitionStore::Define(const char* name, const IXMLAttributeList& attributes)
{
    if (name == nullptr)
    {
        return;
    }
    const auto found = m_definitions.find(CTextString(name));
    if (found == m_definitions.end())
    {
        CreateDefinition(name, attributes);
        return;
    }
    // Unlike a first definition, a redefinition may lack "base_type"; but it
    // must not make the element its own base, directly or through others.
    const char* base = attributes.GetAttribute(kBaseType);
    // Checked before Clear, so a refused redefinition leaves the previous one in force.
    if (base != nullptr && !MayBaseOn(base, name))
    {
        return;
    }
    // CopyFrom only adds and overwrites, so without Clear the attributes dropped by the new
    // definition would survive. The list object stays the same, and pointers from Find remain
    // valid.
    found->second->Clear();
    found->second->CopyFrom(attributes);
    Report(IMessageLog::LEVEL_WARNING, name,
           ": this element has already been defined. The new definition overrides the previous one.");
}

void CXMLDefinitionStore::CreateDefinition(const char* name, const IXMLAttributeList& attributes)
{
    if (name == nullptr)
    {
        return;
    }
    const char* base = attributes.GetAttribute(kBaseType);
    if (base == nullptr)
    {
        Report(IMessageLog::LEVEL_ERROR, name,
               ": invalid definition, the mandatory 'base_type' attribute is not defined");
        return;
    }
    if (!MayBaseOn(base, name))
    {
        return;
    }
    auto definition = std::make_unique<CXMLAttributeList>();
    definition->CopyFrom(attributes);
    m_definitions[CTextString(name)] = std::move(definition);
}

void CXMLDefinitionStore::Undefine(const char* name)
{
    if (name != nullptr)
    {
        m_definitions.erase(CTextString(name));
    }
}

void CXMLDefinitionStore::Clear()
{
    m_definitions.clear();
}

// The store keeps ownership; the pointer is good until the definition is undefined or the store is
// cleared.
const CXMLAttributeList* CXMLDefinitionStore::Find(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const auto found = m_definitions.find(CTextString(name));
    return found == m_definitions.end() ? nullptr : found->second.get();
}

CXMLDefinitionStore::EChain CXMLDefinitionStore::FollowChain(const char* base, const char* name) const
{
    // The new definition hands its elements on once, each definition with a base along the chain once more.
    // The stored chains hold no loop; the bound ends the walk all the same.
    int32_t handOns = 1;
    for (const char* current = base;;)
    {
        // Comparing before the lookup catches a loop even when the name is not stored yet, as on a
        // first definition.
        if (strcmp(current, name) == 0)
        {
            return EChain::LoopsBack;
        }
        const CXMLAttributeList* definition = Find(current);
        // A base that is not defined ends the chain without an error. For a new x on a, with a on
        // b and b undefined, the count goes from 1 to 2 and the walk ends at b.
        current = definition != nullptr ? definition->GetAttribute(kBaseType) : nullptr;
        if (current == nullptr)
        {
            return EChain::Ends;
        }
        if (++handOns > kMaxChain)
        {
            return EChain::TooDeep;
        }
    }
}

bool CXMLDefinitionStore::MayBaseOn(const char* base, const char* name) const
{
    // FollowChain would also find this loop; testing it first gives the more precise message.
    if (strcmp(base, name) == 0)
    {
        Report(IMessageLog::LEVEL_ERROR, name, ": base_type cannot be the same as the defined element name.");
        return false;
    }
    switch (FollowChain(base, name))
    {
    case EChain::Ends:
        return true;
    case EChain::LoopsBack:
        Report(IMessageLog::LEVEL_ERROR, name,
               ": invalid definition, the 'base_type' chain leads back to this element.");
        return false;
    case EChain::TooDeep:
        Report(IMessageLog::LEVEL_ERROR, name,
               ": base_type chains nested more than 32 levels deep; definition ignored");
        return false;
    }
    return false;
}

void CXMLDefinitionStore::Report(int32_t level, const char* name, const char* text) const
{
    // Without a log the messages are dropped, but bad definitions are refused all the same.
    if (m_log == nullptr)
    {
        return;
    }
    CTextString message(name);
    message.Append(text);
    m_log->Add(level, message.GetText());
}

size_t CXMLDefinitionStore::SNameHash::operator()(const CTextString& name) const
{
    // FNV-1a over the whole name.
    uint64_t hash = 14695981039346656037u;
    for (const char* c = name.GetText(); *c != '\0'; ++c)
    {
        // The cast keeps bytes above 127 from being sign-extended, so the hash does not depend on
        // whether char is signed.
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211u;
    }
    return static_cast<size_t>(hash);
}

// Fills in only what is missing, so the element's own values win. With w=5 on the element and a
// definition of base_type=box, w=9, h=2, the result holds w=5, base_type=box, h=2 and "box" is
// returned.
const char* ApplyDefinition(const char* name, const CXMLDefinitionStore& store, CXMLAttributeList& attributes)
{
    const CXMLAttributeList* definition = store.Find(name);
    if (definition == nullptr)
    {
        return nullptr;
    }
    for (int32_t i = 0; i < definition->GetCount(); ++i)
    {
        if (attributes.GetAttribute(definition->GetName(i)) == nullptr)
        {
            attributes.SetAttribute(definition->GetName(i), definition->GetValue(i));
        }
    }
    // Read from the definition, not the merged list, where an earlier level's "base_type" would
    // hide this one. Null means no further base, as it does for an unknown name.
    return definition->GetAttribute(kBaseType);
}
