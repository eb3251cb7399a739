/*
 * Wires a language parser, a model builder and a skin builder together for one load and runs it.
 * Both constructors end in the one that takes a language, which supplies the dialect, the element
 * tables and the rules. ParseFile and ParseText set the root element name, let the parser drive
 * the registered elements, and pass the outcome through Finish, which logs a failure and returns
 * the result unchanged.
 */
#include "gui/skin/CSkinParser.h"

#include "core/IMessageLog.h"
#include "gui/draw/CGUIResources.h"
#include "gui/skin/ISkinWindow.h"
#include "gui/skin/elements/SkinElementsRegistration.h"

CSkinParser::CSkinParser(IMessageLog* log, ISkinWindow* skinWindow, CGUIResources* resources,
                         const TElementTable<CSkinBuilder>* elements)
    : CSkinParser(log, skinWindow, resources, GetCurrentLanguage(elements))
{
}

// Members are built in the order the class declares them, and each builder takes the address of an
// earlier one, so that order must stay. The skin window is used at once and must not be null.
CSkinParser::CSkinParser(IMessageLog* log, ISkinWindow* skinWindow, CGUIResources* resources,
                         const SSkinLanguage& language)
    : m_log(log), m_parser(log, *language.dialect),
      m_modelBuilder(log, &m_parser, skinWindow->GetEditorModel(), *language.modelElements),
      m_skinBuilder(log, &m_parser, skinWindow,
                    resources != nullptr ? resources : &CGUIResources::GetInstance(), &m_modelBuilder,
                    *language.skinElements)
{
    m_skinBuilder.SetGenerationRules(*language.rules);
}

SSkinLanguage CSkinParser::GetCurrentLanguage(const TElementTable<CSkinBuilder>* elements)
{
    // Static because the returned language holds only pointers; a local would be gone when the
    // parser reads it.
    static const SGenerationRules s_rules;
    return SSkinLanguage{&SXMLDialect::Current(), elements != nullptr ? elements : &GetSkinElements(),
                         &CModelBuilder::GetModelElements(), &s_rules};
}

const TElementTable<CSkinBuilder>& CSkinParser::GetSkinElements()
{
    // Filling the table in a constructor makes it part of the static's one-time initialisation, so
    // no caller sees it half filled.
    struct SElements
    {
        SElements() { RegisterSkinElements(table); }
        TElementTable<CSkinBuilder> table;
    };
    static const SElements s_elements;
    return s_elements.table;
}

bool CSkinParser::ParseFile(const char* path)
{
    if (m_log != nullptr)
    {
        m_log->Add(IMessageLog::LEVEL_INFO, "Parsing the skin...", 0);
    }
    m_parser.m_rootElementName.Assign("SKIN");
    return Finish(m_parser.ParseFile(path));
}

bool CSkinParser::ParseText(const char* text, size_t size, const char* path)
{
    if (m_log != nullptr)
    {
        m_log->Add(IMessageLog::LEVEL_INFO, "Parsing the skin...", 0);
    }
    m_parser.m_rootElementName.Assign("SKIN");
    return Finish(m_parser.ParseText(text, size, path));
}

bool CSkinParser::Finish(bool result)
{
    if (!result && m_log != nullptr)
    {
        m_log->Add(IMessageLog::LEVEL_ERROR, "Fatal error: skin parsing failed", 0);
    }
    return result;
}
