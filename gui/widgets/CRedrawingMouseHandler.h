#pragma once

#include "core/IRedrawable.h"
#include "gui/window/CGUIMouseHandlerForwarder.h"

/**
 * The mouse handler of the widgets that show but do not edit: every event
 * goes to the handler it replaces, and the widget redraws after the pointer
 * enters or leaves it. Neither the previous handler nor the widget is owned.
 */
class CRedrawingMouseHandler : public CGUIMouseHandlerForwarder
{
public:
    CRedrawingMouseHandler(IGUIMouseHandler* previous, IRedrawable& widget)
        : CGUIMouseHandlerForwarder(previous), m_widget(widget)
    {
    }

    void OnMouseEnter(CGUIPositionEvent& event) override
    {
        CGUIMouseHandlerForwarder::OnMouseEnter(event);
        m_widget.Redraw();
    }
    void OnMouseLeave(CGUIEvent& event) override
    {
        CGUIMouseHandlerForwarder::OnMouseLeave(event);
        m_widget.Redraw();
    }

private:
    IRedrawable& m_widget;
};
