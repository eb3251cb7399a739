/*
 * Redraws the widget once the delegate accepts creation, and on an enable change without
 * forwarding it.
 */
#include "gui/widgets/CWidgetWindowHandler.h"

#include "core/IRedrawable.h"

bool CWidgetWindowHandler::OnCreate(CGUICreateEvent& event)
{
    if (!m_delegate->OnCreate(event))
    {
        return false;
    }
    m_widget->Redraw();
    return true;
}

void CWidgetWindowHandler::OnEnable(CGUIEnableEvent&)
{
    m_widget->Redraw();
}
