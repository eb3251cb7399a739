#pragma once

#include "gui/widgets/CValueEditorHolder.h"
#include "gui/widgets/IGestureOwner.h"
#include "gui/window/IGUIKeyboardHandler.h"

class CParamControl;
class IGUIWindow;

/**
 * The keyboard handler of the widgets that edit two or three parameters:
 * Left and Right step x, Up and Down step y, the page keys page y, "+" and
 * "-" step z up and down its value (whatever the scale's direction), "d"
 * resets all three to their defaults, "e" opens the value edit box for z,
 * Shift holds fine mode on all three. A step is one discrete position, or
 * on a continuous scale one pixel of the control's range. A run of steps is
 * a gesture, ended when the key is released or the focus goes. Keys it
 * does not want travel to the parent window; hot keys go to the handler it
 * replaces. Window and controls are not owned and outlive the handler. GUI
 * thread only.
 */
class CXYZKeyControl : public IGUIKeyboardHandler, public IGestureOwner
{
public:
    CXYZKeyControl(IGUIKeyboardHandler* previous, IGUIWindow* window, CParamControl* x, CParamControl* y,
                   CParamControl* z);
    CXYZKeyControl(const CXYZKeyControl&) = delete;
    CXYZKeyControl& operator=(const CXYZKeyControl&) = delete;
    ~CXYZKeyControl() override;

    /** Pixels for the whole range of each control (a continuous step is one of them); 40 at first. */
    void SetXRange(float pixels) { m_xRange = pixels; }
    void SetYRange(float pixels) { m_yRange = pixels; }
    void SetZRange(float pixels) { m_zRange = pixels; }
    float GetXRange() const { return m_xRange; }
    float GetYRange() const { return m_yRange; }
    float GetZRange() const { return m_zRange; }
    /** Whether "e" opens the value edit box for z (on at first). */
    void SetNumericEntryEnabled(bool enabled) { m_numericEntry = enabled; }
    bool IsNumericEntryEnabled() const { return m_numericEntry; }
    /** The value edit box this handler opened, or null. */
    IGUIWindow* GetValueEditor() const { return m_valueEditor.GetEditor(); }

    void OnKeyDown(CGUIKeyEvent& event) override;
    void OnKeyUp(CGUIKeyEvent& event) override;
    void OnHotKey(CGUIHotKeyEvent& event) override { m_previous->OnHotKey(event); }
    /**
     * Return, Shift, Space, the page keys and the arrows, and the characters
     * "+", "-", "d", "D", "e" and "E"; while a gesture that a key opened
     * runs, also the release of any key (the key that typed a character is
     * not itself wanted, and its release ends the gesture).
     */
    bool WantsKey(CGUIKeyEvent& event) override;
    void OnSetFocus(CGUIFocusEvent& event) override { m_previous->OnSetFocus(event); }
    void OnKillFocus(CGUIFocusEvent& event) override;
    /** Ends a run of key steps that is still open. */
    void EndGesture() override;

private:
    void StepBy(CParamControl& control, float steps, float range);
    void EndChanges();
    void SetFineModes(bool fine);

    IGUIKeyboardHandler* m_previous;
    IGUIWindow* m_window;
    CParamControl* m_x;
    CParamControl* m_y;
    CParamControl* m_z;
    float m_xRange = 40.0f;
    float m_yRange = 40.0f;
    float m_zRange = 40.0f;
    bool m_numericEntry = true;
    /** A key opened the running gestures: the next key release ends them. */
    bool m_keyGesture = false;
    CValueEditorHolder m_valueEditor;
};
