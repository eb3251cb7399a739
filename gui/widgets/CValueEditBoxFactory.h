#pragma once

#include "gui/widgets/IValueEditorFactory.h"

/**
 * Makes the value edit box (CValueEditBox): the factory every parameter
 * control starts with, so that a double click or "e" on a knob, a text
 * control or a pad opens one. Stateless; one shared instance.
 */
class CValueEditBoxFactory : public IValueEditorFactory
{
public:
    IGUIWindow* CreateValueEditor(IParam* parameter) override;

    static CValueEditBoxFactory& Shared();
};
