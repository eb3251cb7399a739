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
    if (base != nullptr && strcmp(base, name) == 0)
    {
        Report(IMessageLog::LEVEL_ERROR, name, ": base_type cannot be the same as the defined element name.");
        return;
    }
    if (base != nullptr && LeadsTo(base, name))
    {
        Report(IMessageLog::LEVEL_ERROR, name,
               ": invalid definition, the 'base_type' chain leads back to this element.");
        return;
    }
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
    if (strcmp(base, name) == 0)
    {
        Report(IMessageLog::LEVEL_ERROR, name, ": base_type cannot be the same as the defined element name.");
        return;
    }
    if (LeadsTo(base, name))
    {
        Report(IMessageLog::LEVEL_ERROR, name,
               ": invalid definition, the 'base_type' chain leads back to this element.");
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

const CXMLAttributeList* CXMLDefinitionStore::Find(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const auto found = m_definitions.find(CTextString(name));
    return found == m_definitions.end() ? nullptr : found->second.get();
}

bool CXMLDefinitionStore::LeadsTo(const char* base, const char* name) const
{
    // The stored chains hold no loop, so this walk ends; the step bound is
    // only a second line of defence.
    size_t steps = 0;
    for (const char* current = base; current != nullptr && steps <= m_definitions.size(); ++steps)
    {
        if (strcmp(current, name) == 0)
        {
            return true;
        }
        const CXMLAttributeList* definition = Find(current);
        current = definition != nullptr ? definition->GetAttribute(kBaseType) : nullptr;
    }
    return false;
}

void CXMLDefinitionStore::Report(int32_t level, const char* name, const char* text) const
{
    if (m_log == nullptr)
    {
        return;
    }
    CTextString message(name);
    message.Append(text);
    m_log->Add(level, message.GetText());
}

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
    return definition->GetAttribute(kBaseType);
}
