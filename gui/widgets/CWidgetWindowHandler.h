#pragma once

#include "gui/window/CGUIWindowHandlerForwarder.h"

class IRedrawable;

/**
 * The window handler of the widgets: every window event goes to the handler
 * it replaces, except the enable change, on which the widget redraws (and so
 * can switch to or from its disabled look). The widget also redraws once its
 * window is created: a window created disabled gets no enable change, and
 * would look enabled until its first event. Neither the previous handler
 * nor the widget is owned.
 */
class CWidgetWindowHandler : public CGUIWindowHandlerForwarder
{
public:
    CWidgetWindowHandler(IGUIWindowHandler* previous, IRedrawable* widget)
        : CGUIWindowHandlerForwarder(previous), m_widget(widget)
    {
    }

    bool OnCreate(CGUICreateEvent& event) override;
    void OnEnable(CGUIEnableEvent& event) override;

private:
    IRedrawable* m_widget;
};
