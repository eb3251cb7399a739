/*
 * Hands the members of one rules record to the objects that differ between framework generations.
 * The static type of the object picks the overload, and each overload passes on just the members
 * that steer that type, so a new rule needs a member in the record and a setter call here. Nothing
 * is read back from the objects, and calling an overload again simply sets the same rules again.
 */
#include "gui/skin/SGenerationRules.h"

#include "gui/widgets/CCurveGrid.h"
#include "gui/widgets/CCurveXScale.h"
#include "gui/widgets/CCurveYScale.h"
#include "gui/widgets/CValueEditBoxFactory.h"

void ApplyGenerationRules(const SGenerationRules& rules, IGUIWindow& window)
{
    // The caller holds the general window interface, while these three setters belong to
    // CGUIMessageWindow. A window of another class is left as it is, without an error.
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

void ApplyGenerationRules(const SGenerationRules& rules, CDragControl& control)
{
    control.SetWheelGesture(rules.wheelGesture);
}

void ApplyGenerationRules(const SGenerationRules& rules, CXYZDragControl& control)
{
    control.SetWheelGesture(rules.wheelGesture);
}

void ApplyGenerationRules(const SGenerationRules& rules, CCurveGrid& grid)
{
    grid.SetHitTest(rules.curveScales);
    grid.SetGraduations(rules.curveGraduations);
}

void ApplyGenerationRules(const SGenerationRules& rules, CCurveXScale& scale)
{
    scale.SetHitTest(rules.curveScales);
    scale.SetGraduations(rules.curveGraduations);
}

void ApplyGenerationRules(const SGenerationRules& rules, CCurveYScale& scale)
{
    scale.SetHitTest(rules.curveScales);
    scale.SetGraduations(rules.curveGraduations);
}

void ApplyGenerationRules(const SGenerationRules& rules, CParamTextFormatter& formatter)
{
    formatter.SetTextValue(rules.textValue);
}

void ApplyGenerationRules(const SGenerationRules& rules, CParamControl& control)
{
    // The edit field's focus order and the layout's sizing go together in one record, because a
    // value edit box is built from both.
    control.SetValueEditorFactory(
        &CValueEditBoxFactory::Shared(SValueEditBoxRules{rules.editFocus, rules.windowLayout}));
}
