#include "params/CCurveFromParamOverTime.h"

#include "core/CClock.h"
#include "core/ITimerSource.h"
#include "core/TMemberCallback.h"
#include "params/INonModifiableParam.h"
#include "params/detail/OverTime.h"

CCurveFromParamOverTime::CCurveFromParamOverTime(INonModifiableParam* source, ITimerSource* timer)
    : m_timer(timer), m_epoch(CClock::GetTime())
{
    SetParameter(source);
    SetRefreshTime(50);
    SetDuration(10000.0f);
}

CCurveFromParamOverTime::~CCurveFromParamOverTime()
{
    if (m_timer != nullptr && m_timerCallback != nullptr)
    {
        m_timer->RemoveTimer(m_timerCallback, true);
    }
}

void CCurveFromParamOverTime::SetParameter(INonModifiableParam* parameter)
{
    m_source = parameter;
    if (m_source == nullptr)
    {
        return;
    }
    const IParamInfo* info = m_source->GetInfo();
    m_history.SetDefaultValue(info->GetDefault());
    m_info.GetYAxis().CopyFrom(*info);
}

void CCurveFromParamOverTime::Resize()
{
    const uint32_t points = overtime::PointsFor(m_history.GetDuration(), m_period);
    m_points = static_cast<int32_t>(points < static_cast<uint32_t>(CSweptTimeline::kMaxCapacity)
                                        ? points
                                        : static_cast<uint32_t>(CSweptTimeline::kMaxCapacity));
    m_history.SetCapacity(static_cast<uint32_t>(m_points));
}

void CCurveFromParamOverTime::SetRefreshTime(int32_t ms)
{
    m_period = static_cast<float>(overtime::ClampPeriodMs(ms, kMaxRefreshMs));
    if (m_timer != nullptr)
    {
        if (m_timerCallback != nullptr)
        {
            m_timer->RemoveTimer(m_timerCallback, true);
        }
        m_timerCallback =
            SetMemberCallback(this, m_timer, static_cast<int>(m_period), &CCurveFromParamOverTime::Tick);
    }
    Resize();
}

void CCurveFromParamOverTime::SetDuration(float ms)
{
    const float duration = overtime::ClampDurationMs(ms, kMaxDurationMs) * 0.001f;
    m_history.SetDuration(duration);
    Resize();
    m_info.GetXAxis().CopyFrom(overtime::TimeAxis(duration));
}

void CCurveFromParamOverTime::Tick()
{
    if (!m_running || m_source == nullptr)
    {
        return;
    }
    m_history.AddPoint(overtime::SecondsSince(m_epoch), m_source->GetValue());
    m_valueListeners.Trigger();
}
