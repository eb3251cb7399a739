#pragma once

#include "gui/widgets/CValueEditorHolder.h"
#include "gui/widgets/IGestureOwner.h"
#include "gui/window/IGUIKeyboardHandler.h"

class CParamControl;
class CWidgetState;
class IGUIWindow;

/**
 * The keyboard handler of a parameter widget. The arrows step the position
 * by one key step (one discrete position, or on a continuous scale one
 * pixel of drag), the page keys by the control's page step of key steps,
 * "+" and "-" step up and down the value (whatever the scale's direction),
 * "d" resets to the default, "e" opens the value edit box, and Shift holds
 * fine mode. A run of steps is one edit gesture, ended when the key is
 * released or the focus goes. Keys it does not want travel to the parent
 * window; hot keys go to the handler it replaces. Window, control and state
 * are not owned and outlive the handler. GUI thread only.
 */
class CDragKeyHandler : public IGUIKeyboardHandler, public IGestureOwner
{
public:
    CDragKeyHandler(IGUIKeyboardHandler* previous, IGUIWindow* window, CParamControl* control,
                    CWidgetState* state);
    CDragKeyHandler(const CDragKeyHandler&) = delete;
    CDragKeyHandler& operator=(const CDragKeyHandler&) = delete;
    ~CDragKeyHandler() override;

    /** Pixels of drag for the whole range: a continuous key step is one of them; 0 disables those steps. */
    void SetPixelRange(float pixels) { m_pixelRange = pixels; }
    float GetPixelRange() const { return m_pixelRange; }
    /** The value edit box this handler opened, or null. */
    IGUIWindow* GetValueEditor() const { return m_valueEditor.GetEditor(); }

    void OnKeyDown(CGUIKeyEvent& event) override;
    void OnKeyUp(CGUIKeyEvent& event) override;
    void OnHotKey(CGUIHotKeyEvent& event) override { m_previous->OnHotKey(event); }
    /**
     * Return, Shift, Space, the page keys and the arrows, and the characters
     * "+", "-", "d" and "e". While a gesture that a key opened runs, also
     * the release of any key: the key that typed a character is not itself
     * wanted, and its release has to end the gesture the character opened.
     */
    bool WantsKey(CGUIKeyEvent& event) override;
    void OnSetFocus(CGUIFocusEvent& event) override;
    void OnKillFocus(CGUIFocusEvent& event) override;
    /** Ends a run of key steps that is still open. */
    void EndGesture() override;

private:
    float KeyStep() const;
    void StepBy(float steps);
    void UpdateState();

    IGUIKeyboardHandler* m_previous;
    IGUIWindow* m_window;
    CParamControl* m_control;
    CWidgetState* m_state;
    float m_pixelRange = 40.0f;
    /** A key opened the running gesture: the next key release ends it. */
    bool m_keyGesture = false;
    CValueEditorHolder m_valueEditor;
};
