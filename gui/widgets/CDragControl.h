#pragma once

#include "gui/widgets/CValueEditorHolder.h"
#include "gui/widgets/IGestureOwner.h"
#include "gui/window/IGUIMouseHandler.h"

class CParamControl;
class CWidgetState;
class IGUIWindow;

/** Whether a wheel step over a drag control is an edit gesture of its own. */
enum class EWheelGesture : int32_t
{
    /** Each step is framed by a begin and an end of edit. */
    Framed,
    /** A step only sets the value: its listeners see a change outside any gesture. */
    Unframed,
};

/**
 * The mouse handler of a parameter widget: a left-button drag moves the
 * position by the pointer's travel (the pixel range moves it through the
 * whole 0..1; upwards or rightwards increases), re-based when fine mode
 * changes mid-drag so that the position never jumps; the wheel steps; the
 * right button resets to the default; a double click opens the value edit
 * box. Fine mode follows Shift as the pointer's events carry it (drags and
 * the wheel), whether or not the widget has the keyboard focus. A drag, a right-button press and each wheel
 * notch are edit gestures. Events it does not handle (clicks, the right double click, hover) go to the
 * handler it replaces. The widget state, when given, is updated after each handled event. Window, control and
 * state are not owned and outlive the handler. GUI thread only.
 */
class CDragControl : public IGUIMouseHandler, public IGestureOwner
{
public:
    CDragControl(IGUIMouseHandler* previous, IGUIWindow* window, CParamControl* control, CWidgetState* state);
    CDragControl(const CDragControl&) = delete;
    CDragControl& operator=(const CDragControl&) = delete;
    ~CDragControl() override;

    /** Pixels of drag for the whole range; 0 makes drags and continuous wheel steps do nothing. */
    void SetPixelRange(float pixels) { m_pixelRange = pixels; }
    float GetPixelRange() const { return m_pixelRange; }
    /** Horizontal drags instead of vertical ones. */
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool IsHorizontal() const { return m_horizontal; }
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
    void OnMouseEnter(CGUIPositionEvent& event) override;
    void OnMouseMove(CGUIPositionEvent& event) override;
    void OnMouseHover(CGUIPositionEvent& event) override { m_previous->OnMouseHover(event); }
    void OnMouseLeave(CGUIEvent& event) override;
    void OnMouseWheel(CGUIWheelEvent& event) override;
    /** Ends a drag (releasing the capture) or a right-button reset that is still held. */
    void EndGesture() override;

private:
    SGUIPoint ToScreen(const SGUIPoint& client) const;
    /** 1, or 1 / the fine ratio in fine mode. */
    float FineScale() const;
    /** Fine mode on while the pointer's event says Shift is held (MK_SHIFT in `keys`). */
    void FollowPointerShift(WPARAM keys);
    void UpdateState();

    IGUIMouseHandler* m_previous;
    IGUIWindow* m_window;
    CParamControl* m_control;
    CWidgetState* m_state;
    bool m_dragging = false;
    /** The right button is held: its reset's gesture is open. */
    bool m_resetting = false;
    bool m_fineSeen = false;
    SGUIPoint m_origin;
    SGUIPoint m_last;
    float m_startPosition = 0.0f;
    float m_pixelRange = 40.0f;
    bool m_horizontal = false;
    EWheelGesture m_wheelGesture = EWheelGesture::Framed;
    CValueEditorHolder m_valueEditor;
};
