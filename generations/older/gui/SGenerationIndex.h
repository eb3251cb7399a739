#pragma once
#include "generations/older/gui/CPluginEditor.h"

#include <cstddef>

class IPluginGUI;
struct SGenerationProfile;
struct SGenerationRules;
struct SLinkRules;
struct SSkinLanguage;
struct SXMLDialect;

/** One of a generation's profiles, under the name a deliverable's row gives it. */
struct SGenerationProfileEntry
{
    const char* key = "";
    const SGenerationProfile* profile = nullptr;
};

/**
 * Where an earlier framework generation differs from the current one, named from one place: its effects'
 * profiles, the rules of its windows and widgets, its XML dialect, its links' rules, its editor's rules, its
 * skin language and the factory of its editor. Each generation has one, in its folder
 * (generations/<generation>/gui/); the current generation's are the defaults of these records' types.
 */
struct SGenerationIndex
{
    const char* name = "";
    const SGenerationProfileEntry* profiles = nullptr;
    size_t profileCount = 0;
    const SGenerationRules& (*guiRules)() = nullptr;
    const SXMLDialect& (*dialect)() = nullptr;
    const SLinkRules* linkRules = nullptr;
    const older::CPluginEditor::SRules& (*editorRules)() = nullptr;
    const SSkinLanguage& (*skinLanguage)() = nullptr;
    IPluginGUI* (*createEditor)() = nullptr;

    /** The profile named `key`, or null. */
    constexpr const SGenerationProfile* FindProfile(const char* key) const
    {
        for (size_t i = 0; i < profileCount; ++i)
        {
            if (SameKey(profiles[i].key, key))
            {
                return profiles[i].profile;
            }
        }
        return nullptr;
    }
    /** Whether the generation has a profile named `key` (a test that stays a constant expression). */
    constexpr bool HasProfile(const char* key) const
    {
        for (size_t i = 0; i < profileCount; ++i)
        {
            if (SameKey(profiles[i].key, key))
            {
                return true;
            }
        }
        return false;
    }

private:
    static constexpr bool SameKey(const char* a, const char* b)
    {
        while (*a != '\0' && *a == *b)
        {
            ++a;
            ++b;
        }
        return *a == *b;
    }
};
