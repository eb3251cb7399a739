#include "params/CSurfaceFromCurveOverTime.h"

#include "core/CClock.h"
#include "core/ITimerSource.h"
#include "core/TMemberCallback.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurveFromParamOverTime.h"
#include "params/ICurveInfo.h"
#include "params/INonModifiableCurve.h"
#include "params/IParamInfo.h"
#include "params/detail/OverTime.h"

CSurfaceFromCurveOverTime::CSurfaceFromCurveOverTime(INonModifiableCurve* source, ITimerSource* timer)
    : m_timer(timer), m_epoch(CClock::GetTime())
{
    SetCurve(source);
    SetRefreshTime(100);
    SetDuration(10000.0f);
}

CSurfaceFromCurveOverTime::~CSurfaceFromCurveOverTime()
{
    if (m_timer != nullptr && m_timerCallback != nullptr)
    {
        m_timer->RemoveTimer(m_timerCallback, true);
    }
}

void CSurfaceFromCurveOverTime::SetCurve(INonModifiableCurve* curve)
{
    m_source = nullptr;
    m_history.SetDefaultCurve(nullptr);
    m_valueListeners.Trigger();
    m_source = curve;
    if (m_source == nullptr)
    {
        return;
    }
    const ICurveInfo* info = m_source->GetInfo();
    const CConstantParamFunction level(info->GetYInfo()->GetDefault());
    m_history.SetDefaultCurve(&level);
    m_info.GetYAxis().CopyFrom(*info->GetXInfo());
    m_info.GetZAxis().CopyFrom(*info->GetYInfo());
}

void CSurfaceFromCurveOverTime::Resize()
{
    const uint32_t points = overtime::PointsFor(m_history.GetDuration(), m_period);
    m_points = static_cast<int32_t>(points < static_cast<uint32_t>(CSweptTimeline::kMaxCapacity)
                                        ? points
                                        : static_cast<uint32_t>(CSweptTimeline::kMaxCapacity));
    m_history.SetCapacity(static_cast<uint32_t>(m_points));
}

void CSurfaceFromCurveOverTime::SetRefreshTime(int32_t ms)
{
    m_period = static_cast<float>(overtime::ClampPeriodMs(ms, CCurveFromParamOverTime::kMaxRefreshMs));
    if (m_timer != nullptr)
    {
        if (m_timerCallback != nullptr)
        {
            m_timer->RemoveTimer(m_timerCallback, true);
        }
        m_timerCallback =
            SetMemberCallback(this, m_timer, static_cast<int>(m_period), &CSurfaceFromCurveOverTime::Tick);
    }
    Resize();
}

void CSurfaceFromCurveOverTime::SetDuration(float ms)
{
    const float duration = overtime::ClampDurationMs(ms, CCurveFromParamOverTime::kMaxDurationMs) * 0.001f;
    m_history.SetDuration(duration);
    Resize();
    m_info.GetXAxis().CopyFrom(overtime::TimeAxis(duration));
    m_valueListeners.Trigger();
}

void CSurfaceFromCurveOverTime::Tick()
{
    if (!m_running || m_source == nullptr || m_source->GetValue() == nullptr)
    {
        return;
    }
    m_history.AddPoint(overtime::SecondsSince(m_epoch), m_source->GetValue());
    m_valueListeners.Trigger();
}
