/*
 * Runs the callback while enabled, storing a changed enabled state before the listeners hear of
 * it.
 */
#include "params/CAction.h"

bool CAction::Execute()
{
    if (!m_enabled || m_callback == nullptr)
    {
        return false;
    }
    return m_callback->Execute();
}

void CAction::SetValue(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    m_listeners.Trigger();
}
