/*
 * Turns change signals into a flag that a window timer polls, so listeners run on the tick, not on
 * the signalling thread.
 */
#include "gui/window/CGUIPeriodicUpdate.h"

#include "core/INotifier.h"
#include "core/TMemberCallback.h"
#include "gui/window/CGUIWindowTimers.h"

CGUIPeriodicUpdate::CGUIPeriodicUpdate(INotifier* sourceChanges, CGUIWindowTimers& timers)
    : m_sourceChanges(sourceChanges), m_timers(timers)
{
    m_sourceListener = BindMemberCallback(this, m_sourceChanges, &CGUIPeriodicUpdate::OnSourceChanged);
    m_timerListener = new TMemberCallback<CGUIPeriodicUpdate>(this, &CGUIPeriodicUpdate::OnTimer);
    m_timers.Add(kDefaultPeriodMs, m_timerListener);
}

CGUIPeriodicUpdate::~CGUIPeriodicUpdate()
{
    m_sourceChanges->RemoveListener(m_sourceListener, true);
    m_timers.Remove(m_timerListener, true);
}

void CGUIPeriodicUpdate::SetPeriod(uint32_t periodMs)
{
    // m_changed is left alone, so a change raised under the old period still goes out with the
    // next tick.
    m_timers.Remove(m_timerListener, true);
    m_timerListener = new TMemberCallback<CGUIPeriodicUpdate>(this, &CGUIPeriodicUpdate::OnTimer);
    m_timers.Add(periodMs, m_timerListener);
}

void CGUIPeriodicUpdate::OnTimer()
{
    // Cleared before the listeners run, so a change arriving during Trigger goes out a tick later
    // instead of being lost.
    if (m_changed.exchange(false, std::memory_order_acq_rel))
    {
        m_listeners.Trigger();
    }
}
