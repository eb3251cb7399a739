/*
 * Turns key events into edits of three parameter controls. WantsKey filters the events, and
 * OnKeyDown maps an accepted key to a step, a reset, the value edit box or fine mode. StepBy opens
 * a change on the control it moves and sets m_keyGesture, which stays set across key repeats.
 * OnKeyUp, OnKillFocus and EndGesture close the run through EndChanges, which clears the flag.
 */
#include "gui/widgets/CXYZKeyControl.h"

#include "gui/widgets/CParamControl.h"
#include "gui/window/IGUIWindow.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "platform/WinUser.h"

namespace
{
/** One discrete position, else one pixel of the range; 0 for a single position or a range of 0. */
float StepOf(const CParamControl& control, float range)
{
    const float positions = control.GetWindowPositionsCount();
    if (positions > 1.0f)
    {
        // Five positions give 1 / 4 = 0.25, so four steps lead from 0 to 1.
        return 1.0f / (positions - 1.0f);
    }
    if (positions > 0.0f || range == 0.0f)
    {
        return 0.0f;
    }
    // A continuous control reports -1 positions and gets here: a range of 40 pixels gives a step
    // of 0.025.
    return 1.0f / range;
}

void SetKeyDefault(CParamControl& control)
{
    IParam* parameter = control.GetParameter();
    if (parameter != nullptr && parameter->GetInfo() != nullptr)
    {
        parameter->SetValue(parameter->GetInfo()->GetDefault());
    }
}
} // namespace

CXYZKeyControl::CXYZKeyControl(IGUIKeyboardHandler* previous, IGUIWindow* window, CParamControl* x,
                               CParamControl* y, CParamControl* z)
    : m_previous(previous), m_window(window), m_x(x), m_y(y), m_z(z)
{
}

CXYZKeyControl::~CXYZKeyControl() = default;

void CXYZKeyControl::StepBy(CParamControl& control, float steps, float range)
{
    control.BeginChange();
    m_keyGesture = true;
    control.SetPosition(control.GetPosition() + steps * StepOf(control, range));
}

void CXYZKeyControl::EndChanges()
{
    // One flag serves three controls and does not record which of them was stepped, so all three
    // get EndChange.
    m_keyGesture = false;
    m_x->EndChange();
    m_y->EndChange();
    m_z->EndChange();
}

void CXYZKeyControl::EndGesture()
{
    // The drag handler can share these controls; without the flag this would also end a change
    // that no key opened.
    if (m_keyGesture)
    {
        EndChanges();
    }
}

void CXYZKeyControl::SetFineModes(bool fine)
{
    m_x->SetFineMode(fine);
    m_y->SetFineMode(fine);
    m_z->SetFineMode(fine);
}

bool CXYZKeyControl::WantsKey(CGUIKeyEvent& event)
{
    const UINT key = event.GetKey();
    // Characters and virtual keys overlap as numbers: '%' and VK_LEFT are both 0x25, so the two
    // kinds of event need separate switches.
    if (event.IsCharacter())
    {
        switch (key)
        {
        case '+':
        case '-':
        case 'd':
        case 'D':
        case 'e':
        case 'E':
            return true;
        default:
            return false;
        }
    }
    switch (key)
    {
    case VK_RETURN:
    case VK_SHIFT:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return true;
    default:
        // The release of the key behind "+" carries a virtual key that is not listed above; if it
        // were refused, OnKeyUp would miss it and the gesture would stay open.
        return m_keyGesture && event.GetMessage().message == WM_KEYUP;
    }
}

void CXYZKeyControl::OnKeyDown(CGUIKeyEvent& event)
{
    // One event can stand for several repeats: a count of 3 at a step of 0.25 moves the position
    // by 0.75.
    const float count = static_cast<float>(event.GetRepeatCount());
    const UINT key = event.GetKey();
    if (event.IsCharacter())
    {
        // On a reversed scale a lower position means a higher value, so "+" has to step the
        // position down.
        const float up = m_z->IsReversed() ? -count : count;
        switch (key)
        {
        case '+':
            StepBy(*m_z, up, m_zRange);
            break;
        case '-':
            StepBy(*m_z, -up, m_zRange);
            break;
        case 'd':
        case 'D':
            SetKeyDefault(*m_x);
            SetKeyDefault(*m_y);
            SetKeyDefault(*m_z);
            break;
        case 'e':
        case 'E':
            if (m_numericEntry)
            {
                const SGUIPoint corner = m_window->GetScreenPosition();
                const SGUISize size = m_window->GetSize();
                m_valueEditor.Open(*m_z, m_window,
                                   SGUIPoint{corner.x + size.width / 2, corner.y + size.height / 2});
            }
            break;
        default:
            break;
        }
        return;
    }
    switch (key)
    {
    case VK_SHIFT:
        SetFineModes(true);
        break;
    case VK_LEFT:
        StepBy(*m_x, -count, m_xRange);
        break;
    case VK_RIGHT:
        StepBy(*m_x, count, m_xRange);
        break;
    case VK_UP:
        StepBy(*m_y, count, m_yRange);
        break;
    case VK_DOWN:
        StepBy(*m_y, -count, m_yRange);
        break;
    case VK_PRIOR:
        StepBy(*m_y, count * m_y->GetPageStep(), m_yRange);
        break;
    case VK_NEXT:
        StepBy(*m_y, -count * m_y->GetPageStep(), m_yRange);
        break;
    default:
        // Return and Space are wanted but do nothing.
        break;
    }
}

void CXYZKeyControl::OnKeyUp(CGUIKeyEvent& event)
{
    // Releasing Shift leaves the gesture open, so an arrow key that is still held goes on in the
    // same run.
    if (event.GetKey() == VK_SHIFT)
    {
        SetFineModes(false);
        return;
    }
    EndChanges();
}

void CXYZKeyControl::OnKillFocus(CGUIFocusEvent&)
{
    // Key releases after this go to another window, so both the gesture and fine mode must end
    // here.
    EndChanges();
    SetFineModes(false);
}
