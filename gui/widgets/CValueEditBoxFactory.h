#pragma once

#include "gui/widgets/CValueEditBox.h"
#include "gui/widgets/IValueEditorFactory.h"

/**
 * Makes the value edit box (CValueEditBox) with the rules it was made with:
 * the factory every parameter control starts with, so that a double click
 * or "e" on a knob, a text control or a pad opens one. Immutable, and so
 * shared: one instance per set of rules.
 */
class CValueEditBoxFactory : public IValueEditorFactory
{
public:
    explicit CValueEditBoxFactory(const SValueEditBoxRules& rules = {}) : m_rules(rules) {}

    IGUIWindow* CreateValueEditor(IParam* parameter) override;
    const SValueEditBoxRules& GetRules() const { return m_rules; }

    /** The factory of the current generation's boxes. */
    static CValueEditBoxFactory& Shared();
    /** The factory of boxes with `rules`, made at its first use; it lives as long as the process. Any thread.
     */
    static CValueEditBoxFactory& Shared(const SValueEditBoxRules& rules);

private:
    const SValueEditBoxRules m_rules;
};
