/*
 * Joins one parameter to a drag handler, a key handler and a widget state, with both handlers
 * working on the same CParamControl. State changes arrive through m_stateCallback and pick the
 * label's text colour from m_stateColours.
 */
#include "gui/widgets/CParamTextControl.h"

#include "core/INotifier.h"
#include "params/INonModifiableParam.h"
#include "params/IParam.h"

namespace
{
// Guards the indexing of m_stateColours: -1 and kStatesCount are both rejected.
bool IsState(int32_t state)
{
    return state >= 0 && state < CWidgetState::kStatesCount;
}
} // namespace

CParamTextControl::CParamTextControl(IParam* parameter)
    : CParamText(true, dynamic_cast<INonModifiableParam*>(parameter), true), m_control(parameter),
      m_state(this), m_dragControl(GetMouseHandler(), this, &m_control, &m_state),
      m_keyHandler(GetKeyboardHandler(), this, &m_control, &m_state),
      m_windowHandler(GetWindowHandler(), this)
{
    m_state.GetChangeNotifier()->AddListener(&m_stateCallback);
    SetHandlers(&m_windowHandler, &m_dragControl, &m_keyHandler);
    SetAutoFocus(true);
    // It edits its value from the keyboard, unlike the text it shows it with.
    SetFocusOnClick(true);
}

CParamTextControl::~CParamTextControl()
{
    // Runs while the handlers set in the constructor still exist; the members are destroyed only
    // after this body.
    DetachParts();
    m_state.GetChangeNotifier()->RemoveListener(&m_stateCallback);
}

void CParamTextControl::Redraw()
{
    CParamText::Redraw();
    m_state.Update();
}

void CParamTextControl::SetStateColor(int32_t state, const SRGBColor& colour)
{
    if (!IsState(state) || colour == m_stateColours[state])
    {
        return;
    }
    m_stateColours[state] = colour;
    // A colour for another state is only stored; OnStateChanged applies it once that state is
    // entered.
    if (state == m_state.GetState())
    {
        GetLabel().SetTextColor(colour);
    }
}

SRGBColor CParamTextControl::GetStateColor(int32_t state) const
{
    return IsState(state) ? m_stateColours[state] : SRGBColor{};
}

void CParamTextControl::SetPixelRange(float pixels)
{
    // Drag and keys get the same range, so both cover the scale at one rate.
    m_dragControl.SetPixelRange(pixels);
    m_keyHandler.SetPixelRange(pixels);
}

void CParamTextControl::OnStateChanged()
{
    const int32_t state = m_state.GetState();
    if (IsState(state))
    {
        GetLabel().SetTextColor(m_stateColours[state]);
    }
}
