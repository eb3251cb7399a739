#pragma once

#include "gui/window/CGUIEvents.h"

/** The window events of a message window. The defaults do default processing; OnCreate accepts. */
class IGUIWindowHandler
{
public:
    /** False makes the creation fail. */
    virtual bool OnCreate(CGUICreateEvent& event) = 0;
    virtual void OnDestroy(CGUIMessage& message) = 0;
    virtual void OnSize(CGUISizeEvent& event) = 0;
    virtual void OnMove(CGUIPositionEvent& event) = 0;
    virtual void OnEnable(CGUIEnableEvent& event) = 0;
    /** Not called by the dispatcher; free for derived windows. */
    virtual void OnReserved1(CGUIMessage& message) = 0;
    virtual void OnReserved2(CGUIMessage& message) = 0;
    virtual ~IGUIWindowHandler() = default;
};

/** The default window handler. */
class CGUIDefaultWindowHandler : public IGUIWindowHandler
{
public:
    bool OnCreate(CGUICreateEvent&) override { return true; }
    void OnDestroy(CGUIMessage& message) override { message.DefaultProcessing(); }
    void OnSize(CGUISizeEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnMove(CGUIPositionEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnEnable(CGUIEnableEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnReserved1(CGUIMessage& message) override { message.DefaultProcessing(); }
    void OnReserved2(CGUIMessage& message) override { message.DefaultProcessing(); }
};
