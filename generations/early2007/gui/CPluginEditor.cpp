#include "generations/early2007/gui/CPluginEditor.h"

#include "generations/early2007/gui/Early2007SkinLanguage.h"
#include "gui/editor/CPluginGUI.h"

namespace early2007
{
CPluginEditor::CPluginEditor() : older::CPluginEditor(SRules{&GetSkinLanguage, kLanguageVersion, true, true})
{
}

IPluginGUI* CPluginEditor::CreatePluginGUI()
{
    return CPluginGUI::CreateWith<CPluginEditor>();
}
} // namespace early2007
