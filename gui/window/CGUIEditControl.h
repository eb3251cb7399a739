#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "gui/window/CGUIMessageWindow.h"

#include <vector>

class CStringProperty;
class IStringValue;
class IStringValueSetter;

/**
 * A single-line text edit (the system "Edit" control, subclassed) bound to
 * a text value: it shows the value from the moment it is created and
 * whenever the value changes, and writes its text into the value when Enter
 * is pressed (which also fires the enter notifier; the character itself is
 * swallowed) or when it loses the focus, unless the text is the value's
 * own. Tab inserts nothing. Delete, Home
 * and End edit the text (the control's dialog code leaves them to the
 * parent otherwise). The value and its setter are not owned and outlive the
 * control. GUI thread only.
 */
class CGUIEditControl : public CGUIMessageWindow
{
public:
    /** The value shown and its setter, usually the same object. */
    CGUIEditControl(IStringValue& value, IStringValueSetter& setter);
    explicit CGUIEditControl(CStringProperty& value);
    ~CGUIEditControl() override;

    /** A 75 × 23 edit with a client edge, the default GUI font, a tab stop, showing the value. */
    bool Create(IGUIWindow* parent) override;
    /** The text in the control (the cached text without a native window). */
    const char* GetText() override;
    /** Repaints and puts the value's text into the control. */
    void Redraw() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    IGUIKeyboardHandler* GetKeyboardHandler() override { return &m_keys; }

    /** Fired once for each Enter, after the text has been written into the value. */
    INotifier* GetEnterNotifier() { return &m_enterNotifier; }

private:
    /** The default key routing, plus the editing keys that the control's dialog code does not ask for. */
    class CKeyboardHandler : public CGUIDefaultKeyboardHandler
    {
    public:
        bool WantsKey(CGUIKeyEvent& event) override;
    };

    void Commit();

    IStringValue& m_value;
    IStringValueSetter& m_setter;
    std::vector<char> m_buffer;
    int32_t m_length = 0;
    bool m_updating = false;
    CKeyboardHandler m_keys;
    CListenerList m_enterNotifier;
    TMemberCallback<CGUIEditControl> m_valueCallback{this, &CGUIEditControl::Redraw};
};
