#pragma once

#include "gui/widgets/CParamEditBox.h"
#include "gui/widgets/CParamText.h"
#include "gui/window/CGUIMessageWindow.h"
#include "gui/window/CGUIWindowLayout.h"

#include <memory>

class IListener;

/** How a value edit box's parts behave where the generations differ. */
struct SValueEditBoxRules
{
    /** Its edit field: who hears first of a focus gain. */
    EEditFocusOrder editFocus = EEditFocusOrder::EntryFirst;
    /** Its layout items: how they size their windows. */
    EWindowLayoutSizing layout = EWindowLayoutSizing::RemembersFirstSize;

    bool operator==(const SValueEditBoxRules& other) const
    {
        return editFocus == other.editFocus && layout == other.layout;
    }
};

/**
 * The small tool window in which a user types a parameter's value: titled
 * with the parameter's name, it holds a parameter edit box with the value
 * selected (six decimals for a real parameter) and the parameter's unit
 * beside it. Enter, or the focus leaving the edit box (a click elsewhere),
 * sets the typed value and closes the window; Escape closes it with the
 * value as it was. The object stays for its owner to delete. The parameter is not owned and outlives the box.
 * GUI thread only.
 */
class CValueEditBox : public CGUIMessageWindow
{
public:
    /** The current generation's box unless `rules` say otherwise. */
    explicit CValueEditBox(IParam* parameter, const SValueEditBoxRules& rules = {});
    ~CValueEditBox() override;

    /**
     * A top-level tool window owned by `parent`, sized to its content, where
     * it was placed before (the owner moves and shows it afterwards), with
     * the keyboard focus in the edit box.
     */
    bool Create(IGUIWindow* parent) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    CParamEditBox& GetEditField() { return m_edit; }
    CParamText& GetUnitLabel() { return m_unit; }
    /** The layout of the box's content, once it is created. */
    CGUIWindowLayout* GetLayout() const { return m_layout.get(); }

private:
    void Unsubscribe();
    void OnEditFocusChanged();
    void OnEnter();

    IParam* m_parameter;
    const SValueEditBoxRules m_rules;
    CParamEditBox m_edit;
    CParamText m_unit;
    std::unique_ptr<CGUIWindowLayout> m_layout;
    IListener* m_focusSubscription = nullptr;
    IListener* m_enterSubscription = nullptr;
};
