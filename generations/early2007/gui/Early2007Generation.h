#pragma once
// The early-2007 generation, from one place: what each of its parts is, and where it is written. Its links
// follow the current generation's rules.

#include "generations/early2007/Early2007Profiles.h"
#include "generations/early2007/gui/CPluginEditor.h"
#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "generations/early2007/gui/GUIRules.h"
#include "generations/older/gui/SGenerationIndex.h"
#include "params/SLinkRules.h"

namespace early2007
{
inline constexpr SGenerationProfileEntry kProfiles[] = {
    {"Analyzer", &AnalyzerProfile},
    {"Dynamics", &DynamicsProfile},
};

inline constexpr SLinkRules kLinkRules{};

inline constexpr SGenerationIndex Generation = []
{
    SGenerationIndex generation;
    generation.name = "early2007";
    generation.profiles = kProfiles;
    generation.profileCount = sizeof(kProfiles) / sizeof(kProfiles[0]);
    generation.guiRules = &GUIRules;
    generation.dialect = &XMLDialect;
    generation.linkRules = &kLinkRules;
    generation.editorRules = &EditorRules;
    generation.skinLanguage = &GetSkinLanguage;
    generation.createEditor = &CPluginEditor::CreatePluginGUI;
    return generation;
}();
} // namespace early2007
