/*
 * Sits between an event source and another handler, handing over the same event object, so changes
 * the delegate makes to it reach the caller, as does the result of OnCreate. The delegate is used
 * without a null check and must outlive its use here; SetDelegate redirects the events that
 * follow.
 */
#pragma once

#include "gui/window/IGUIWindowHandler.h"

/** Passes every window event on to a delegate (not owned; must be set). */
class CGUIWindowHandlerForwarder : public IGUIWindowHandler
{
public:
    explicit CGUIWindowHandlerForwarder(IGUIWindowHandler* delegate) : m_delegate(delegate) {}
    void SetDelegate(IGUIWindowHandler* delegate) { m_delegate = delegate; }

    bool OnCreate(CGUICreateEvent& event) override { return m_delegate->OnCreate(event); }
    void OnDestroy(CGUIMessage& message) override { m_delegate->OnDestroy(message); }
    void OnSize(CGUISizeEvent& event) override { m_delegate->OnSize(event); }
    void OnMove(CGUIPositionEvent& event) override { m_delegate->OnMove(event); }
    void OnEnable(CGUIEnableEvent& event) override { m_delegate->OnEnable(event); }
    void OnReserved1(CGUIMessage& message) override { m_delegate->OnReserved1(message); }
    void OnReserved2(CGUIMessage& message) override { m_delegate->OnReserved2(message); }

protected:
    IGUIWindowHandler* m_delegate;
};
