#include "gui/widgets/CValueEditBoxFactory.h"

#include "gui/widgets/CValueEditBox.h"

IGUIWindow* CValueEditBoxFactory::CreateValueEditor(IParam* parameter)
{
    return parameter != nullptr ? new CValueEditBox(parameter) : nullptr;
}

CValueEditBoxFactory& CValueEditBoxFactory::Shared()
{
    static CValueEditBoxFactory s_factory;
    return s_factory;
}
