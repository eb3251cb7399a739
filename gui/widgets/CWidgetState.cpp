/*
 * Folds the window's live state into one number and tells listeners when it changes.
 */
#include "gui/widgets/CWidgetState.h"

#include "gui/window/IGUIWindow.h"

CWidgetState::CWidgetState(IGUIWindow* window) : m_window(window) {}

void CWidgetState::Update()
{
    int32_t state = Disabled;
    if (m_window->HasCapture())
    {
        state = Pushed;
    }
    else if (m_window->IsMouseOver())
    {
        state = Hover;
    }
    else if (m_window->HasFocus())
    {
        state = Focus;
    }
    else if (m_window->GetValue())
    {
        state = Normal;
    }
    SetState(state);
}

void CWidgetState::SetState(int32_t state)
{
    if (state == m_state)
    {
        return;
    }
    // Stored before the trigger, so a listener that calls GetState reads the new number.
    m_state = state;
    m_listeners.Trigger();
}
