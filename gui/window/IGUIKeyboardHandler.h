#pragma once

#include "gui/window/CGUIEvents.h"

/** The keyboard events of a message window. Keys not wanted travel to the parent window. */
class IGUIKeyboardHandler
{
public:
    /** Key downs and characters. */
    virtual void OnKeyDown(CGUIKeyEvent& event) = 0;
    virtual void OnKeyUp(CGUIKeyEvent& event) = 0;
    virtual void OnHotKey(CGUIHotKeyEvent& event) = 0;
    virtual bool WantsKey(CGUIKeyEvent& event) = 0;
    virtual void OnSetFocus(CGUIFocusEvent& event) = 0;
    virtual void OnKillFocus(CGUIFocusEvent& event) = 0;
    virtual ~IGUIKeyboardHandler() = default;
};

/** The default keyboard handler: wants what the window's default procedure asks for (WM_GETDLGCODE). */
class CGUIDefaultKeyboardHandler : public IGUIKeyboardHandler
{
public:
    void OnKeyDown(CGUIKeyEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnKeyUp(CGUIKeyEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnHotKey(CGUIHotKeyEvent& event) override { event.GetMessage().DefaultProcessing(); }
    bool WantsKey(CGUIKeyEvent& event) override;
    void OnSetFocus(CGUIFocusEvent& event) override { event.GetMessage().DefaultProcessing(); }
    void OnKillFocus(CGUIFocusEvent& event) override { event.GetMessage().DefaultProcessing(); }
};
