/*
 * Forwards writes and gestures to the source, then triggers the mirror's own listeners, setting
 * the shared flags so that the refresh does not report the same change again.
 */
#include "lang/model/CDSPInputParam.h"

void CDSPInputParam::SetValue(float value)
{
    IParam* source = GetSource();
    if (source == nullptr)
    {
        return;
    }
    const float before = source->GetValue();
    const bool wasPending = m_changePending.load();
    source->SetValue(value);
    // The source's own notification of this write is answered here, not again at the refresh.
    m_changePending.store(false);
    // An unchanged value still notifies if an earlier change was waiting, as clearing the flag
    // above would otherwise lose it.
    if (value != before || wasPending)
    {
        m_valueListeners.Trigger();
    }
}

void CDSPInputParam::BeginChange()
{
    // Only the call that flips the flag notifies; a repeated one still reaches the source.
    const bool was = m_lastChanging.exchange(true);
    m_pendingChanging.store(true);
    if (GetSource() != nullptr)
    {
        GetSource()->BeginChange();
    }
    if (!was)
    {
        m_beginListeners.Trigger();
    }
}

void CDSPInputParam::EndChange()
{
    const bool was = m_lastChanging.exchange(false);
    m_pendingChanging.store(false);
    if (GetSource() != nullptr)
    {
        GetSource()->EndChange();
    }
    if (was)
    {
        m_endListeners.Trigger();
    }
}
