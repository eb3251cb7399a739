#include "gui/skin/SGenerationRules.h"

void ApplyGenerationRules(const SGenerationRules& rules, IGUIWindow& window)
{
    auto* messageWindow = dynamic_cast<CGUIMessageWindow*>(&window);
    if (messageWindow == nullptr)
    {
        return;
    }
    messageWindow->SetCoreRules(rules.windowCore);
    messageWindow->SetCursorUpdate(rules.cursorUpdate);
    messageWindow->SetIntegerPens(rules.integerPens);
}

void ApplyGenerationRules(const SGenerationRules& rules, CGUIWindowLayout& layout)
{
    layout.SetSizing(rules.windowLayout);
}

void ApplyGenerationRules(const SGenerationRules& rules, CValueScale& scale)
{
    scale.SetRules(rules.valueScale);
}
