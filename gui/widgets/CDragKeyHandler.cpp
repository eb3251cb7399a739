/*
 * Turns keys into position steps and edit gestures on a parameter widget's control. WantsKey
 * decides what the handler takes, OnKeyDown maps a key to a number of steps, and StepBy multiplies
 * that by KeyStep and adds it to the current position. m_keyGesture links press and release: it is
 * set when a key opens a gesture, lets WantsKey accept the closing release, and is cleared by that
 * release, the loss of focus or EndGesture.
 */
#include "gui/widgets/CDragKeyHandler.h"

#include "gui/widgets/CParamControl.h"
#include "gui/widgets/CWidgetState.h"
#include "gui/window/IGUIWindow.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "platform/WinUser.h"

CDragKeyHandler::CDragKeyHandler(IGUIKeyboardHandler* previous, IGUIWindow* window, CParamControl* control,
                                 CWidgetState* state)
    : m_previous(previous), m_window(window), m_control(control), m_state(state)
{
}

CDragKeyHandler::~CDragKeyHandler() = default;

void CDragKeyHandler::UpdateState()
{
    if (m_state != nullptr)
    {
        m_state->Update();
    }
}

float CDragKeyHandler::KeyStep() const
{
    const int32_t ratio = m_control->GetFineRatio();
    const float fine = m_control->IsFineMode() && ratio >= 1 ? 1.0f / static_cast<float>(ratio) : 1.0f;
    const float windowPositions = m_control->GetWindowPositionsCount();
    if (windowPositions > 1.0f)
    {
        // 11 positions give a step of 0.1, which fine mode leaves alone.
        return 1.0f / (windowPositions - 1.0f);
    }
    if (windowPositions > 0.0f || m_pixelRange == 0.0f)
    {
        // A single position has nowhere to step to.
        return 0.0f;
    }
    // A pixel range of 40 gives 0.025, or 0.0025 at a fine ratio of 10; the return above has ruled
    // out a range of 0.
    return fine / m_pixelRange;
}

void CDragKeyHandler::StepBy(float steps)
{
    m_control->BeginChange();
    m_keyGesture = true;
    m_control->SetPosition(m_control->GetPosition() + KeyStep() * steps);
}

bool CDragKeyHandler::WantsKey(CGUIKeyEvent& event)
{
    const UINT key = event.GetKey();
    // Characters are told apart first because their codes overlap the virtual keys: an apostrophe
    // is 0x27, the same number as VK_RIGHT. Capital D and E are not wanted.
    if (event.IsCharacter())
    {
        return key == '+' || key == '-' || key == 'd' || key == 'e';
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
        return m_keyGesture && event.GetMessage().message == WM_KEYUP;
    }
}

void CDragKeyHandler::OnKeyDown(CGUIKeyEvent& event)
{
    const float count = static_cast<float>(event.GetRepeatCount());
    const UINT key = event.GetKey();
    if (event.IsCharacter())
    {
        // On a reversed scale a higher position is a lower value: with a repeat count of 2, "+"
        // steps by -2 there and "-" by 2. The arrows and page keys below move the position and
        // ignore the direction.
        const float up = m_control->IsReversed() ? -count : count;
        switch (key)
        {
        case '+':
            StepBy(up);
            break;
        case '-':
            StepBy(-up);
            break;
        case 'd':
        {
            m_control->BeginChange();
            m_keyGesture = true;
            IParam* parameter = m_control->GetParameter();
            if (parameter != nullptr && parameter->GetInfo() != nullptr)
            {
                parameter->SetValue(parameter->GetInfo()->GetDefault());
            }
            break;
        }
        case 'e':
            m_valueEditor.Open(*m_control, m_window, m_window->GetScreenPosition());
            break;
        default:
            break;
        }
        return;
    }
    switch (key)
    {
    case VK_SHIFT:
        m_control->SetFineMode(true);
        break;
    case VK_PRIOR:
        StepBy(m_control->GetPageStep() * count);
        break;
    case VK_NEXT:
        StepBy(-m_control->GetPageStep() * count);
        break;
    case VK_UP:
    case VK_RIGHT:
        StepBy(count);
        break;
    case VK_DOWN:
    case VK_LEFT:
        StepBy(-count);
        break;
    default:
        // Return and Space are wanted but do nothing.
        break;
    }
}

void CDragKeyHandler::OnKeyUp(CGUIKeyEvent& event)
{
    if (event.GetKey() == VK_SHIFT)
    {
        // Letting go of Shift changes only the step size; the return keeps a run of steps open
        // while its own key is still held.
        m_control->SetFineMode(false);
        return;
    }
    m_keyGesture = false;
    m_control->EndChange();
}

void CDragKeyHandler::EndGesture()
{
    if (m_keyGesture)
    {
        m_keyGesture = false;
        m_control->EndChange();
    }
}

void CDragKeyHandler::OnSetFocus(CGUIFocusEvent&)
{
    UpdateState();
}

void CDragKeyHandler::OnKillFocus(CGUIFocusEvent&)
{
    UpdateState();
    m_keyGesture = false;
    m_control->EndChange();
    // The release of Shift will go to another window, so fine mode would otherwise stay on.
    m_control->SetFineMode(false);
}
