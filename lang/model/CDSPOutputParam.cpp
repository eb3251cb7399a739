#include "lang/model/CDSPOutputParam.h"

#include "core/ITimerSource.h"
#include "core/TMemberCallback.h"
#include "params/IParam.h"

#include <algorithm>

CDSPOutputParam::CDSPOutputParam(IParam* source, ITimerSource* timer)
    : m_lastChanging(source != nullptr && source->IsChanging()), m_pendingChanging(m_lastChanging.load()),
      m_source(source), m_timer(timer)
{
    if (m_source != nullptr)
    {
        m_beginHook =
            BindMemberCallback(this, m_source->GetBeginChangeNotifier(), &CDSPOutputParam::OnSourceBegin);
        m_endHook = BindMemberCallback(this, m_source->GetEndChangeNotifier(), &CDSPOutputParam::OnSourceEnd);
        m_valueHook =
            BindMemberCallback(this, m_source->GetChangeNotifier(), &CDSPOutputParam::OnSourceValue);
    }
    m_refreshHook =
        SetMemberCallback(this, m_timer, kDefaultRefreshMs, &m_refreshDemand, &CDSPOutputParam::Refresh);
}

CDSPOutputParam::~CDSPOutputParam()
{
    if (m_source != nullptr)
    {
        m_source->GetBeginChangeNotifier()->RemoveListener(m_beginHook, true);
        m_source->GetEndChangeNotifier()->RemoveListener(m_endHook, true);
        m_source->GetChangeNotifier()->RemoveListener(m_valueHook, true);
    }
    if (m_timer != nullptr && m_refreshHook != nullptr)
    {
        m_timer->RemoveTimer(m_refreshHook, true);
    }
}

IParamInfo* CDSPOutputParam::GetInfo()
{
    return m_source != nullptr ? m_source->GetInfo() : nullptr;
}

const IParamInfo* CDSPOutputParam::GetInfo() const
{
    return m_source != nullptr ? static_cast<const IParam*>(m_source)->GetInfo() : nullptr;
}

float CDSPOutputParam::GetValue() const
{
    return m_source != nullptr ? m_source->GetValue() : 0.0f;
}

void CDSPOutputParam::SetRefreshTime(int32_t ms)
{
    m_refreshMs.store(ms);
    if (m_timer != nullptr && m_refreshHook != nullptr)
    {
        // A period below one millisecond would keep the timer's thread busy.
        m_timer->RemoveTimer(m_refreshHook, false);
        m_timer->AddDemandTimer(std::max<int32_t>(ms, 1), m_refreshHook, &m_refreshDemand);
    }
}

void CDSPOutputParam::Refresh()
{
    if (!m_active.load())
    {
        return;
    }
    const bool previous = m_lastChanging.load();
    const bool current = m_pendingChanging.load();
    m_lastChanging.store(current);
    if (current != previous && current)
    {
        m_beginListeners.Trigger();
    }
    if (m_changePending.exchange(false))
    {
        m_valueListeners.Trigger();
    }
    if (current != previous && !current)
    {
        m_endListeners.Trigger();
    }
}
