/*
 * Relays mouse events to a replaceable target through one template, Forward, which does the null
 * check for every operation. An override in a derived class intercepts its event and calls the
 * base version to let it through. The event travels by reference, so what the target changes in it
 * is seen by the caller.
 */
#pragma once

#include "gui/window/IGUIMouseHandler.h"

/**
 * Passes every mouse event on to a delegate (not owned), or drops it when
 * there is none. Widgets embed one around the handler they replace and
 * override single operations.
 */
class CGUIMouseHandlerForwarder : public IGUIMouseHandler
{
public:
    explicit CGUIMouseHandlerForwarder(IGUIMouseHandler* delegate = nullptr) : m_delegate(delegate) {}
    /* Null turns forwarding off. The target must outlive this object or be replaced first, and
       must not be this object itself, since Forward would then call itself without end. */
    void SetDelegate(IGUIMouseHandler* delegate) { m_delegate = delegate; }

    void OnLeftButtonDown(CGUIMouseButtonEvent& event) override
    {
        Forward(&IGUIMouseHandler::OnLeftButtonDown, event);
    }
    void OnLeftButtonUp(CGUIMouseButtonEvent& event) override
    {
        Forward(&IGUIMouseHandler::OnLeftButtonUp, event);
    }
    void OnLeftClick(CGUIMouseButtonEvent& event) override { Forward(&IGUIMouseHandler::OnLeftClick, event); }
    void OnLeftDoubleClick(CGUIMouseButtonEvent& event) override
    {
        Forward(&IGUIMouseHandler::OnLeftDoubleClick, event);
    }
    void OnRightButtonDown(CGUIMouseButtonEvent& event) override
    {
        Forward(&IGUIMouseHandler::OnRightButtonDown, event);
    }
    void OnRightButtonUp(CGUIMouseButtonEvent& event) override
    {
        Forward(&IGUIMouseHandler::OnRightButtonUp, event);
    }
    void OnRightClick(CGUIMouseButtonEvent& event) override
    {
        Forward(&IGUIMouseHandler::OnRightClick, event);
    }
    void OnRightDoubleClick(CGUIMouseButtonEvent& event) override
    {
        Forward(&IGUIMouseHandler::OnRightDoubleClick, event);
    }
    void OnMouseEnter(CGUIPositionEvent& event) override { Forward(&IGUIMouseHandler::OnMouseEnter, event); }
    void OnMouseMove(CGUIPositionEvent& event) override { Forward(&IGUIMouseHandler::OnMouseMove, event); }
    void OnMouseHover(CGUIPositionEvent& event) override { Forward(&IGUIMouseHandler::OnMouseHover, event); }
    /* Leaving has no position, hence the plain event type. */
    void OnMouseLeave(CGUIEvent& event) override { Forward(&IGUIMouseHandler::OnMouseLeave, event); }
    void OnMouseWheel(CGUIWheelEvent& event) override { Forward(&IGUIMouseHandler::OnMouseWheel, event); }

protected:
    /* TEvent is deduced from both arguments, so the operation's event type and the event's static
       type must agree exactly. The call through the interface's member pointer is still virtual
       and reaches the target's override. */
    template <class TEvent> void Forward(void (IGUIMouseHandler::*operation)(TEvent&), TEvent& event)
    {
        if (m_delegate != nullptr)
        {
            (m_delegate->*operation)(event);
        }
    }

    IGUIMouseHandler* m_delegate;
};
