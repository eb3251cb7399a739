#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CDragControl.h"
#include "gui/widgets/CDragKeyHandler.h"
#include "gui/widgets/CParamControl.h"
#include "gui/widgets/CParamText.h"
#include "gui/widgets/CWidgetState.h"
#include "gui/widgets/CWidgetWindowHandler.h"

/**
 * A parameter's value as text that also edits it, as a knob does: a
 * vertical drag over the pixel range (40 at first) runs through the whole
 * range, the wheel, arrows and page keys step, Shift gives fine mode, the
 * right button or "d" resets, a double click or "e" opens the value edit
 * box. The text takes the colour of the widget state (all black at first).
 * Transparent, and it takes the focus when the pointer enters it. The
 * parameter is not owned. GUI thread only.
 */
class CParamTextControl : public CParamText
{
public:
    explicit CParamTextControl(IParam* parameter);
    ~CParamTextControl() override;

    /** Redraws, then updates the state: an enable change shows or leaves the disabled colour. */
    void Redraw() override;

    /** The text colour of a widget state (0 disabled .. 4 pushed); shown at once for the current state. */
    void SetStateColor(int32_t state, const SRGBColor& colour);
    SRGBColor GetStateColor(int32_t state) const;
    /** The pixels of drag, and of one continuous key step, for the whole range. */
    void SetPixelRange(float pixels);
    /** Horizontal drags instead of vertical ones. */
    void SetHorizontal(bool horizontal) { m_dragControl.SetHorizontal(horizontal); }

    CParamControl& GetControl() { return m_control; }
    CWidgetState& GetWidgetState() { return m_state; }
    CDragControl& GetDragControl() { return m_dragControl; }
    CDragKeyHandler& GetKeyHandler() { return m_keyHandler; }

private:
    void OnStateChanged();

    CParamControl m_control;
    CWidgetState m_state;
    CDragControl m_dragControl;
    CDragKeyHandler m_keyHandler;
    CWidgetWindowHandler m_windowHandler;
    SRGBColor m_stateColours[CWidgetState::kStatesCount] = {};
    TMemberCallback<CParamTextControl> m_stateCallback{this, &CParamTextControl::OnStateChanged};
};
