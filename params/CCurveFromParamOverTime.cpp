/*
 * Samples a parameter on timer ticks into a history that is shown as a curve. SetDuration,
 * SetRefreshTime and SetPointsLimit all end in Resize, which sizes the history and asks the timer
 * for a tick. Each Tick stores a sample and requests the next one while the window still changes;
 * once it holds a single value, ticks stop until the source changes, recording resumes or the
 * history is resized.
 */
#include "params/CCurveFromParamOverTime.h"

#include "core/CClock.h"
#include "core/ITimerSource.h"
#include "core/TMemberCallback.h"
#include "params/INonModifiableParam.h"
#include "params/detail/OverTime.h"

#include <algorithm>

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
        // The callback points at this object, so it must leave the timer before the members go.
        m_timer->RemoveTimer(m_timerCallback, true);
    }
    SetParameter(nullptr);
}

void CCurveFromParamOverTime::SetParameter(INonModifiableParam* parameter)
{
    if (m_source != nullptr)
    {
        m_source->GetChangeNotifier()->RemoveListener(m_sourceHook, true);
    }
    m_source = parameter;
    if (m_source == nullptr)
    {
        return;
    }
    const IParamInfo* info = m_source->GetInfo();
    m_history.SetDefaultValue(info->GetDefault());
    m_info.GetYAxis().CopyFrom(*info);
    m_sourceHook =
        BindMemberCallback(this, m_source->GetChangeNotifier(), &CCurveFromParamOverTime::OnSourceChanged);
    RestartSteady();
    m_demand.Request();
}

void CCurveFromParamOverTime::SetPaused(bool paused)
{
    m_running = !paused;
    if (!paused)
    {
        m_demand.Request();
    }
}

void CCurveFromParamOverTime::RestartSteady()
{
    // An empty window shows the default everywhere: as steady as one full of it.
    m_steadyValue = m_history.GetDefaultValue();
    // One above the threshold that Tick tests, so the window counts as steady at once. With 200
    // points the count starts at 202, over 201, and a first sample equal to the default notifies
    // nobody.
    m_steadyTicks = m_points + 2;
    m_asleep = false;
}

uint32_t CCurveFromParamOverTime::PointsFor(float durationMs, int32_t periodMs)
{
    const uint32_t points =
        overtime::PointsFor(overtime::ClampDurationMs(durationMs, kMaxDurationMs) * 0.001f,
                            static_cast<float>(overtime::ClampPeriodMs(periodMs, kMaxRefreshMs)));
    return std::min(points, static_cast<uint32_t>(CSweptTimeline::kMaxCapacity));
}

size_t CCurveFromParamOverTime::HistoryBytesFor(uint32_t points)
{
    // A time and a value per slot of the ring.
    return static_cast<size_t>(CSweptTimeline::CapacityFor(points)) * 2 * sizeof(float);
}

uint32_t CCurveFromParamOverTime::PointsWithin(size_t bytes)
{
    uint32_t points = 2;
    // Doubling from 2 visits powers of two only, and 2 is returned even when bytes is 0.
    while (points < static_cast<uint32_t>(CSweptTimeline::kMaxCapacity) &&
           HistoryBytesFor(points * 2) <= bytes)
    {
        points *= 2;
    }
    return points;
}

void CCurveFromParamOverTime::SetPointsLimit(uint32_t points)
{
    m_pointsLimit = points;
    Resize();
}

void CCurveFromParamOverTime::Resize()
{
    const uint32_t points = overtime::PointsFor(m_history.GetDuration(), m_period);
    m_points = static_cast<int32_t>(
        std::min({points, static_cast<uint32_t>(CSweptTimeline::kMaxCapacity), m_pointsLimit}));
    m_history.SetCapacity(static_cast<uint32_t>(m_points));
    RestartSteady();
    m_demand.Request();
}

void CCurveFromParamOverTime::SetRefreshTime(int32_t ms)
{
    m_period = static_cast<float>(overtime::ClampPeriodMs(ms, kMaxRefreshMs));
    if (m_timer != nullptr)
    {
        if (m_timerCallback != nullptr)
        {
            // The old registration is removed first; otherwise both would call Tick.
            m_timer->RemoveTimer(m_timerCallback, true);
        }
        m_timerCallback = SetMemberCallback(this, m_timer, static_cast<int>(m_period), &m_demand,
                                            &CCurveFromParamOverTime::Tick);
    }
    Resize();
}

void CCurveFromParamOverTime::SetDuration(float ms)
{
    const float duration = overtime::ClampDurationMs(ms, kMaxDurationMs) * 0.001f;
    // Stored before Resize, which reads the duration back from the history to count the points.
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
    const float now = overtime::SecondsSince(m_epoch);
    const float value = m_source->GetValue();
    // Woken at 8.00 s with a 50 ms period, the tick adds the old value at 7.95 s and the new one
    // at 8.00 s, so the curve steps instead of sloping across the whole wait.
    if (m_asleep)
    {
        // The timer waited while the value stood: it stood until a period ago (the history keeps only what
        // comes after its newest point, so nothing is bridged when no time passed).
        m_history.AddPoint(now - m_period * 0.001f, m_steadyValue);
        m_asleep = false;
    }
    m_history.AddPoint(now, value);
    const bool wasSteady = m_steadyTicks > m_points + 1;
    // A new value resets the count to 0; with 200 points, the 202nd repeat after it makes the
    // window steady.
    m_steadyTicks = value == m_steadyValue ? m_steadyTicks + 1 : 0;
    m_steadyValue = value;
    // Once more than the window's points hold one value (the one beyond the left edge included), another
    // sample of it changes nothing that shows.
    const bool steady = m_steadyTicks > m_points + 1;
    // The tick on which the window becomes steady still notifies, since the last differing point
    // has only now left the view.
    if (!steady || !wasSteady)
    {
        m_valueListeners.Trigger();
    }
    if (steady)
    {
        // Returning without a request is what lets the timer rest.
        m_asleep = true;
        return;
    }
    m_demand.Request();
}
