/*
 * Turns notifications from a source into flags and replays them from a timer callback. The
 * constructor hooks the source's notifiers and the timer; the hooks touch only atomics and request
 * a refresh, and Refresh compares the flags with what was last handed on.
 */
#include "lang/model/CPolledMirror.h"

#include "core/ITimerSource.h"
#include "core/TMemberCallback.h"
#include "params/IChangeState.h"
#include "params/IObservable.h"

#include <algorithm>

// m_lastChanging is declared before m_pendingChanging, so it can be read here. Both start equal,
// so a gesture already running is not reported as a new start.
CPolledMirror::CPolledMirror(IObservable* value, IChangeState* gestures, ITimerSource* timer,
                             int32_t refreshMs)
    : m_lastChanging(gestures != nullptr && gestures->IsChanging()), m_pendingChanging(m_lastChanging.load()),
      m_value(value), m_gestures(gestures), m_timer(timer), m_refreshMs(refreshMs)
{
    if (m_gestures != nullptr)
    {
        m_beginHook =
            BindMemberCallback(this, m_gestures->GetBeginChangeNotifier(), &CPolledMirror::OnSourceBegin);
        m_endHook = BindMemberCallback(this, m_gestures->GetEndChangeNotifier(), &CPolledMirror::OnSourceEnd);
    }
    if (m_value != nullptr)
    {
        m_valueHook = BindMemberCallback(this, m_value->GetChangeNotifier(), &CPolledMirror::OnSourceValue);
    }
    // A period below one millisecond would keep the timer's thread busy.
    m_refreshHook = SetMemberCallback(this, m_timer, std::max<int32_t>(refreshMs, 1), &m_refreshDemand,
                                      &CPolledMirror::Refresh);
}

CPolledMirror::~CPolledMirror()
{
    if (m_gestures != nullptr)
    {
        m_gestures->GetBeginChangeNotifier()->RemoveListener(m_beginHook, true);
        m_gestures->GetEndChangeNotifier()->RemoveListener(m_endHook, true);
    }
    if (m_value != nullptr)
    {
        m_value->GetChangeNotifier()->RemoveListener(m_valueHook, true);
    }
    if (m_timer != nullptr && m_refreshHook != nullptr)
    {
        m_timer->RemoveTimer(m_refreshHook, true);
    }
}

void CPolledMirror::SetRefreshTime(int32_t ms)
{
    // The requested period is stored unclamped: 0 reads back as 0 while the timer runs at 1 ms.
    m_refreshMs.store(ms);
    if (m_timer != nullptr && m_refreshHook != nullptr)
    {
        // The hook is added again on the next line, so this removal passes false where the
        // destructor passes true.
        m_timer->RemoveTimer(m_refreshHook, false);
        m_timer->AddDemandTimer(std::max<int32_t>(ms, 1), m_refreshHook, &m_refreshDemand);
    }
}

void CPolledMirror::Refresh()
{
    if (!m_active.load())
    {
        return;
    }
    const bool previous = m_lastChanging.load();
    const bool current = m_pendingChanging.load();
    // A gesture that starts and ends between two refreshes leaves both states equal, so neither
    // edge is reported.
    m_lastChanging.store(current);
    if (current != previous && current)
    {
        m_beginListeners.Trigger();
    }
    // Cleared before the listeners run, so a change arriving meanwhile sets it again for a later
    // refresh; several changes before one refresh give one trigger.
    if (m_changePending.exchange(false))
    {
        OnValueTaken();
        m_valueListeners.Trigger();
    }
    if (current != previous && !current)
    {
        m_endListeners.Trigger();
    }
}
