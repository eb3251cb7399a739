/*
 * Records template bodies as node trees and finds them by id. BeginTemplate opens a definition,
 * the start and end calls grow its tree through a stack of open nodes, and EndTemplate closes it.
 * The map owns the trees; the stack holds raw pointers into them.
 */
#include "lang/CXMLTemplateStore.h"

#include "core/IMessageLog.h"

void CXMLTemplateStore::BeginTemplate(const IXMLAttributeList* attributes)
{
    // Emptied before the checks, so after a refused definition RecordStartElement finds no open
    // node and drops the body.
    m_recording.clear();
    const char* id = attributes != nullptr ? attributes->GetAttribute("id") : nullptr;
    if (id == nullptr)
    {
        if (m_log != nullptr)
        {
            m_log->Add(IMessageLog::LEVEL_ERROR, "name attribute missing in template definition.");
        }
        return;
    }
    if (Find(id) != nullptr)
    {
        if (m_log != nullptr)
        {
            CTextString message("'");
            message.Append(id);
            message.Append("': ");
            message.Append("template already defined.");
            m_log->Add(IMessageLog::LEVEL_ERROR, message.GetText());
        }
        return;
    }
    CreateTemplate(id, attributes);
}

void CXMLTemplateStore::CreateTemplate(const char* id, const IXMLAttributeList* attributes)
{
    if (id == nullptr)
    {
        return;
    }
    auto created = std::make_unique<CXMLTemplate>(id, attributes);
    m_recording.clear();
    m_recording.push_back(created.get());
    // Moving the pointer leaves the template in place, so the address just pushed stays valid.
    m_templates[CTextString(id)] = std::move(created);
}

void CXMLTemplateStore::RecordStartElement(const char* tag, const IXMLAttributeList* attributes)
{
    if (m_recording.empty() || tag == nullptr)
    {
        return;
    }
    CXMLTemplateNode* node =
        m_recording.back()->AddChild(std::make_unique<CXMLTemplateNode>(tag, attributes));
    m_recording.push_back(node);
}

void CXMLTemplateStore::RecordEndElement(const char*)
{
    if (!m_recording.empty())
    {
        // With the stack at root, a, b, this makes a the parent of the next element.
        m_recording.pop_back();
    }
}

void CXMLTemplateStore::EndTemplate()
{
    m_recording.clear();
}

void CXMLTemplateStore::Clear()
{
    // These pointers would dangle once the map is emptied.
    m_recording.clear();
    m_templates.clear();
}

CXMLTemplate* CXMLTemplateStore::Find(const char* id) const
{
    if (id == nullptr)
    {
        return nullptr;
    }
    const auto found = m_templates.find(CTextString(id));
    return found == m_templates.end() ? nullptr : found->second.get();
}

CXMLTemplate* FindTemplate(const char* name, const CXMLTemplateStore& store)
{
    return store.Find(name);
}
