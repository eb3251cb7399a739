/*
 * Gathers the older generation's profiles, rules, skin language and editor factory into one
 * compile-time index. The functions are stored by address, so building the index runs none of
 * them.
 */
#pragma once
// The older generation, from one place: what each of its parts is, and where it is written.

#include "generations/older/OlderProfiles.h"
#include "generations/older/gui/CPluginEditor.h"
#include "generations/older/gui/GUIRules.h"
#include "generations/older/gui/OlderSkinLanguage.h"
#include "generations/older/gui/SGenerationIndex.h"
#include "generations/older/params/OlderLinkRules.h"

namespace older
{
inline constexpr SGenerationProfileEntry kProfiles[] = {
    {"November", &NovemberProfile},
    {"December", &DecemberProfile},
};

inline constexpr SGenerationIndex Generation = []
{
    SGenerationIndex generation;
    generation.name = "older";
    generation.profiles = kProfiles;
    // Derived from the array, here 2, so a new row in kProfiles is counted and FindProfile reaches
    // it without a change here.
    generation.profileCount = sizeof(kProfiles) / sizeof(kProfiles[0]);
    generation.guiRules = &GUIRules;
    generation.dialect = &XMLDialect;
    generation.linkRules = &LinkRules;
    generation.editorRules = &EditorRules;
    generation.skinLanguage = &GetSkinLanguage;
    generation.createEditor = &CPluginEditor::CreatePluginGUI;
    return generation;
}();
} // namespace older
