#pragma once

#include "core/TStringHashMap.h"
#include "lang/CXMLTemplate.h"

#include <deque>
#include <memory>

class IMessageLog;

/**
 * The templates of one parse and the recording of the one being defined. The
 * recording stack holds the template's root and one entry per open element
 * inside it; it belongs to a single definition, from BeginTemplate to
 * EndTemplate, so a stray end tag never lets one definition record into
 * another template.
 */
class CXMLTemplateStore
{
public:
    /** The log (not owned, may be null) receives the definition errors. */
    explicit CXMLTemplateStore(IMessageLog* log) : m_log(log) {}
    CXMLTemplateStore(const CXMLTemplateStore&) = delete;
    CXMLTemplateStore& operator=(const CXMLTemplateStore&) = delete;

    /** Starts recording a template named by attribute "id", unless it is missing or taken (level-0 message).
     */
    void BeginTemplate(const IXMLAttributeList* attributes);
    /** Stores a new template and starts recording into it. */
    void CreateTemplate(const char* id, const IXMLAttributeList* attributes);
    /** Appends a node to the open element and opens it; nothing when not recording. */
    void RecordStartElement(const char* tag, const IXMLAttributeList* attributes);
    /** Closes the open element (the tag is not compared). */
    void RecordEndElement(const char* tag);
    /** Ends the definition being recorded. */
    void EndTemplate();
    void Clear();

    /** The template stored under the id, or null; templates live until Clear. */
    CXMLTemplate* Find(const char* id) const;

private:
    IMessageLog* m_log;
    TStringHashMap<std::unique_ptr<CXMLTemplate>> m_templates;
    std::deque<CXMLTemplateNode*> m_recording;
};

/** The template stored under `name`, or null. */
CXMLTemplate* FindTemplate(const char* name, const CXMLTemplateStore& store);
