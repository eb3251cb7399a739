/*
 * Gives handlers typed views of a raw window message. An event stores no decoded values: its
 * accessors unpack wParam and lParam of the referenced record when called, so a change to the
 * record shows in later reads. The event class must match the message, because the same bits mean
 * different things in different messages.
 */
#pragma once

#include "gui/types/GUITypes.h"
#include "gui/window/CGUIMessage.h"
#include "platform/WinUser.h"

class IGUIWindow;

/** What a handler receives: the message record (for default processing or the result) and accessors. */
class CGUIEvent
{
public:
    /* Keeps a reference, not a copy, so the record must outlive the event. */
    explicit CGUIEvent(CGUIMessage& message) : m_message(message) {}
    CGUIMessage& GetMessage() { return m_message; }
    virtual ~CGUIEvent() = default;

protected:
    CGUIMessage& m_message;
};

class CGUICreateEvent : public CGUIEvent
{
public:
    using CGUIEvent::CGUIEvent;
    /** {x, y, cx, cy} of the CREATESTRUCT. */
    SGUIRect GetRect() const
    {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(m_message.lParam);
        return create != nullptr ? SGUIRect{create->x, create->y, create->cx, create->cy} : SGUIRect{};
    }
};

class CGUIPositionEvent : public CGUIEvent
{
public:
    CGUIPositionEvent(CGUIMessage& message, SGUIPoint offset = SGUIPoint{})
        : CGUIEvent(message), m_offset(offset)
    {
    }
    SGUIPoint GetPosition() const
    {
        /* The cast restores the sign lost in LOWORD and HIWORD: a pointer 5 pixels left of the
           origin arrives as 65531 and becomes -5 before the offset is added. */
        return SGUIPoint{static_cast<int16_t>(LOWORD(m_message.lParam)) + m_offset.x,
                         static_cast<int16_t>(HIWORD(m_message.lParam)) + m_offset.y};
    }

private:
    SGUIPoint m_offset;
};

class CGUIMouseButtonEvent : public CGUIPositionEvent
{
public:
    using CGUIPositionEvent::CGUIPositionEvent;
    /** The MK_ flags. */
    WPARAM GetKeys() const { return m_message.wParam; }
};

class CGUIWheelEvent : public CGUIEvent
{
public:
    using CGUIEvent::CGUIEvent;
    /** Whole notches, truncated toward zero. */
    int32_t GetDelta() const { return static_cast<int16_t>(HIWORD(m_message.wParam)) / WHEEL_DELTA; }
    WPARAM GetKeys() const { return m_message.wParam; }
};

class CGUISizeEvent : public CGUIEvent
{
public:
    using CGUIEvent::CGUIEvent;
    SGUISize GetSize() const
    {
        return SGUISize{static_cast<int16_t>(LOWORD(m_message.lParam)),
                        static_cast<int16_t>(HIWORD(m_message.lParam))};
    }
};

class CGUIEnableEvent : public CGUIEvent
{
public:
    using CGUIEvent::CGUIEvent;
    bool IsEnabled() const { return m_message.wParam == 1; }
};

class CGUIFocusEvent : public CGUIEvent
{
public:
    using CGUIEvent::CGUIEvent;
    /** The window losing (WM_SETFOCUS) or getting (WM_KILLFOCUS) the focus; may be null. */
    IGUIWindow* GetOtherWindow() const;
};

class CGUIKeyEvent : public CGUIEvent
{
public:
    using CGUIEvent::CGUIEvent;
    /* A virtual key code for key messages but a character code for WM_CHAR, so test IsCharacter
       first: 46 is VK_DELETE in the one and a full stop in the other. */
    UINT GetKey() const { return static_cast<UINT>(m_message.wParam); }
    bool IsCharacter() const { return m_message.message == WM_CHAR; }
    uint32_t GetRepeatCount() const { return LOWORD(m_message.lParam); }
};

class CGUIHotKeyEvent : public CGUIEvent
{
public:
    using CGUIEvent::CGUIEvent;
    UINT GetKey() const { return HIWORD(m_message.lParam); }
    UINT GetModifiers() const { return LOWORD(m_message.lParam); }
};
