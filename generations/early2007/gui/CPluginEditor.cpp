/*
 * Turns the older generation's editor into this one by passing its constructor a different rule
 * set. The rules are built on the first call and shared by reference with every editor created
 * later, so they stay constant.
 */
#include "generations/early2007/gui/CPluginEditor.h"

#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "gui/editor/CPluginGUI.h"

namespace early2007
{
const older::CPluginEditor::SRules& EditorRules()
{
    static const older::CPluginEditor::SRules s_rules = []
    {
        older::CPluginEditor::SRules rules;
        rules.language = &GetSkinLanguage;
        rules.languageVersion = kLanguageVersion;
        rules.pauseSwitches = true;
        rules.keepsFunctions = true;
        return rules;
    }();
    return s_rules;
}

CPluginEditor::CPluginEditor() : older::CPluginEditor(EditorRules()) {}

IPluginGUI* CPluginEditor::CreatePluginGUI()
{
    return CPluginGUI::CreateWith<CPluginEditor>();
}
} // namespace early2007
