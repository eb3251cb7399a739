/*
 * Defines the callbacks through which a message window reports mouse activity, with an
 * implementation that passes each event on to default processing. A handler can derive from that
 * implementation and override just the events it needs, leaving the others as they are. An
 * override replaces the default call, so one that still wants default processing has to request it
 * through the event's message record.
 */
#pragma once

#include "gui/window/CGUIEvents.h"

/**
 * The mouse events of a message window. OnMouseLeave gets the bare message
 * record for WM_MOUSELEAVE and a position event when tracking sees the
 * pointer leave; a handler may use only GetMessage() of it.
 */
class IGUIMouseHandler
{
public:
    virtual void OnLeftButtonDown(CGUIMouseButtonEvent& event) = 0;
    virtual void OnLeftButtonUp(CGUIMouseButtonEvent& event) = 0;
    virtual void OnLeftClick(CGUIMouseButtonEvent& event) = 0;
    virtual void OnLeftDoubleClick(CGUIMouseButtonEvent& event) = 0;
    virtual void OnRightButtonDown(CGUIMouseButtonEvent& event) = 0;
    virtual void OnRightButtonUp(CGUIMouseButtonEvent& event) = 0;
    virtual void OnRightClick(CGUIMouseButtonEvent& event) = 0;
    virtual void OnRightDoubleClick(CGUIMouseButtonEvent& event) = 0;
    virtual void OnMouseEnter(CGUIPositionEvent& event) = 0;
    virtual void OnMouseMove(CGUIPositionEvent& event) = 0;
    virtual void OnMouseHover(CGUIPositionEvent& event) = 0;
    /* Takes the general event type, unlike enter, move and hover, because WM_MOUSELEAVE carries no
       pointer position. An override must not cast it to a position event. */
    virtual void OnMouseLeave(CGUIEvent& event) = 0;
    virtual void OnMouseWheel(CGUIWheelEvent& event) = 0;
    /* Virtual so that a handler can be deleted through a pointer to this interface. */
    virtual ~IGUIMouseHandler() = default;
};

/** The default mouse handler: default processing for everything. */
class CGUIDefaultMouseHandler : public IGUIMouseHandler
{
public:
    void OnLeftButtonDown(CGUIMouseButtonEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnLeftButtonUp(CGUIMouseButtonEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnLeftClick(CGUIMouseButtonEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnLeftDoubleClick(CGUIMouseButtonEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnRightButtonDown(CGUIMouseButtonEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnRightButtonUp(CGUIMouseButtonEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnRightClick(CGUIMouseButtonEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnRightDoubleClick(CGUIMouseButtonEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnMouseEnter(CGUIPositionEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnMouseMove(CGUIPositionEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnMouseHover(CGUIPositionEvent& event) override { event.GetMessage().DefaultProcessing(); }
    /* Touches nothing but the message record, so it works for both kinds of leave event. */
    void OnMouseLeave(CGUIEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnMouseWheel(CGUIWheelEvent& event) override { event.GetMessage().DefaultProcessing(); }
};
