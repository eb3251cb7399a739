#include "gui/widgets/CWidgetWindowHandler.h"

#include "core/IRedrawable.h"

void CWidgetWindowHandler::OnEnable(CGUIEnableEvent&)
{
    m_widget->Redraw();
}
