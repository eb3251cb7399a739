#pragma once

#include "gui/skin/CSkinBuilder.h"
#include "lang/CXMLLanguageParser.h"
#include "lang/model/CModelBuilder.h"

#include <cstddef>

class CGUIResources;
class CObjectRegistry;
class IMessageLog;
class ISkinWindow;

/**
 * How one generation reads its skins: the engine's dialect, the element
 * tables of the skin and of the model objects a skin holds, and the rules
 * the skin builder hands down. Nothing is owned; all outlive the parsers
 * made with them.
 */
struct SSkinLanguage
{
    const SXMLDialect* dialect;
    const TElementTable<CSkinBuilder>* skinElements;
    const TElementTable<CModelBuilder>* modelElements;
    const SGenerationRules* rules;
};

/**
 * One skin load: the language parser, the model builder (on the skin
 * window's editor model) and the skin builder made for it, in that order,
 * and destroyed in the reverse order. Before parsing, the caller fills the
 * registry with what widgets may bind to (the plug-in's parameters, the
 * editor's actions, the models' objects). A skin is read from a file or,
 * for tests and fuzzers, from a text in memory standing for a file in a
 * folder; either way the names in it resolve on disk in that folder's
 * tree. GUI thread.
 */
class CSkinParser
{
public:
    /**
     * Nothing is owned; without a resource cache the process-wide one is used. The element table
     * defaults to every SKIN element (RegisterSkinElements).
     */
    CSkinParser(IMessageLog* log, ISkinWindow* skinWindow, CGUIResources* resources = nullptr,
                const TElementTable<CSkinBuilder>* elements = nullptr);
    /** A skin of another generation's language; without a resource cache the process-wide one is used. */
    CSkinParser(IMessageLog* log, ISkinWindow* skinWindow, CGUIResources* resources,
                const SSkinLanguage& language);
    CSkinParser(const CSkinParser&) = delete;
    CSkinParser& operator=(const CSkinParser&) = delete;

    CObjectRegistry& GetRegistry() { return m_modelBuilder.GetRegistry(); }
    CSkinBuilder& GetBuilder() { return m_skinBuilder; }

    /** Logs "Parsing the skin...", parses with SKIN as the root; false, with a level-0 line, on failure. */
    bool ParseFile(const char* path);
    /** ParseFile for `size` bytes of text read as the file `path` (which need not exist). */
    bool ParseText(const char* text, size_t size, const char* path);

    /** The table of every SKIN element, made once for the process. */
    static const TElementTable<CSkinBuilder>& GetSkinElements();
    /** The current generation's language, with the given skin elements (null: GetSkinElements). */
    static SSkinLanguage GetCurrentLanguage(const TElementTable<CSkinBuilder>* elements = nullptr);

private:
    bool Finish(bool result);

    IMessageLog* m_log;
    CXMLLanguageParser m_parser;
    CModelBuilder m_modelBuilder;
    CSkinBuilder m_skinBuilder;
};
