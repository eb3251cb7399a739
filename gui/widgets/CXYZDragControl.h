#pragma once

#include "gui/widgets/CDragControl.h"
#include "gui/widgets/CValueEditorHolder.h"
#include "gui/widgets/IGestureOwner.h"
#include "gui/window/IGUIMouseHandler.h"

class CParamControl;
class IGUIWindow;

/**
 * The mouse handler of the widgets that edit two or three parameters at
 * once: a left-button drag moves x by the pointer's horizontal travel and y
 * by its vertical travel (upwards increases), each range of pixels moving
 * its control through the whole 0..1, re-based when fine mode changes
 * mid-drag so that nothing jumps; the wheel steps z; the right button
 * resets all three to their defaults, each in a gesture of its own until
 * the release; a double click opens the value edit box for z. A drag is one
 * gesture on x and one on y. Fine mode follows Shift as the pointer's
 * events carry it. A range of 0 leaves its direction (and z's
 * continuous wheel steps) still. Events it does not handle go to the
 * handler it replaces. Window and controls are not owned and outlive the
 * handler. GUI thread only.
 */
class CXYZDragControl : public IGUIMouseHandler, public IGestureOwner
{
public:
    CXYZDragControl(IGUIMouseHandler* previous, IGUIWindow* window, CParamControl* x, CParamControl* y,
                    CParamControl* z);
    CXYZDragControl(const CXYZDragControl&) = delete;
    CXYZDragControl& operator=(const CXYZDragControl&) = delete;
    ~CXYZDragControl() override;

    /** Pixels of drag (or, for z, of wheel travel) for the whole range of each control; 40 at first. */
    void SetXRange(float pixels) { m_xRange = pixels; }
    void SetYRange(float pixels) { m_yRange = pixels; }
    void SetZRange(float pixels) { m_zRange = pixels; }
    float GetXRange() const { return m_xRange; }
    float GetYRange() const { return m_yRange; }
    float GetZRange() const { return m_zRange; }
    /** Whether a double click opens the value edit box for z (on at first). */
    void SetNumericEntryEnabled(bool enabled) { m_numericEntry = enabled; }
    bool IsNumericEntryEnabled() const { return m_numericEntry; }
    void SetWheelGesture(EWheelGesture gesture) { m_wheelGesture = gesture; }
    EWheelGesture GetWheelGesture() const { return m_wheelGesture; }
    bool IsDragging() const { return m_dragging; }
    /** The value edit box this handler opened, or null. */
    IGUIWindow* GetValueEditor() const { return m_valueEditor.GetEditor(); }

    void OnLeftButtonDown(CGUIMouseButtonEvent& event) override;
    void OnLeftButtonUp(CGUIMouseButtonEvent& event) override;
    void OnLeftClick(CGUIMouseButtonEvent& event) override { m_previous->OnLeftClick(event); }
    void OnLeftDoubleClick(CGUIMouseButtonEvent& event) override;
    void OnRightButtonDown(CGUIMouseButtonEvent& event) override;
    void OnRightButtonUp(CGUIMouseButtonEvent& event) override;
    void OnRightClick(CGUIMouseButtonEvent& event) override { m_previous->OnRightClick(event); }
    void OnRightDoubleClick(CGUIMouseButtonEvent& event) override { m_previous->OnRightDoubleClick(event); }
    void OnMouseEnter(CGUIPositionEvent& event) override { m_previous->OnMouseEnter(event); }
    void OnMouseMove(CGUIPositionEvent& event) override;
    void OnMouseHover(CGUIPositionEvent& event) override { m_previous->OnMouseHover(event); }
    void OnMouseLeave(CGUIEvent& event) override { m_previous->OnMouseLeave(event); }
    void OnMouseWheel(CGUIWheelEvent& event) override;
    /** Ends a drag (releasing the capture) or a right-button reset that is still held. */
    void EndGesture() override;

protected:
    CParamControl& X() const { return *m_x; }
    CParamControl& Y() const { return *m_y; }
    IGUIWindow* Window() const { return m_window; }

private:
    SGUIPoint ToScreen(const SGUIPoint& client) const;

    IGUIMouseHandler* m_previous;
    IGUIWindow* m_window;
    CParamControl* m_x;
    CParamControl* m_y;
    CParamControl* m_z;
    bool m_dragging = false;
    /** The right button is held: the resets' gestures are open. */
    bool m_resetting = false;
    bool m_fine = false;
    SGUIPoint m_start;
    SGUIPoint m_last;
    float m_startX = 0.0f;
    float m_startY = 0.0f;
    float m_xRange = 40.0f;
    float m_yRange = 40.0f;
    float m_zRange = 40.0f;
    bool m_numericEntry = true;
    EWheelGesture m_wheelGesture = EWheelGesture::Framed;
    CValueEditorHolder m_valueEditor;
};
