#pragma once

#include "gui/skin/CSkinParser.h"
#include "lang/TElementTable.h"

class CModelBuilder;
class CSkinBuilder;
struct SGenerationRules;
struct SXMLDialect;

/**
 * A generation's skin language with the element tables it owns, filled
 * once by the generation's two registration functions. The dialect and the
 * rules are not owned and outlive it; a generation keeps one for the
 * process.
 */
class CSkinLanguageTables
{
public:
    typedef void (*SkinRegistration)(TElementTable<CSkinBuilder>& table);
    typedef void (*ModelRegistration)(TElementTable<CModelBuilder>& table);

    CSkinLanguageTables(const SXMLDialect& dialect, const SGenerationRules& rules, SkinRegistration skin,
                        ModelRegistration model)
        : m_language{&dialect, &m_skin, &m_model, &rules}
    {
        skin(m_skin);
        model(m_model);
    }
    CSkinLanguageTables(const CSkinLanguageTables&) = delete;
    CSkinLanguageTables& operator=(const CSkinLanguageTables&) = delete;

    const SSkinLanguage& GetLanguage() const { return m_language; }

private:
    TElementTable<CSkinBuilder> m_skin;
    TElementTable<CModelBuilder> m_model;
    SSkinLanguage m_language;
};
