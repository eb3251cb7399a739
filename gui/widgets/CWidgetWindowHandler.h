#pragma once

#include "gui/window/CGUIWindowHandlerForwarder.h"

class IRedrawable;

/**
 * The window handler of the widgets: every window event goes to the handler
 * it replaces, except the enable change, on which the widget redraws (and so
 * can switch to or from its disabled look). Neither the previous handler nor
 * the widget is owned.
 */
class CWidgetWindowHandler : public CGUIWindowHandlerForwarder
{
public:
    CWidgetWindowHandler(IGUIWindowHandler* previous, IRedrawable* widget)
        : CGUIWindowHandlerForwarder(previous), m_widget(widget)
    {
    }

    void OnEnable(CGUIEnableEvent& event) override;

private:
    IRedrawable* m_widget;
};
