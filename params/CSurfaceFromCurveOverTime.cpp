/*
 * Records a curve at a fixed interval and presents the recorded copies as a surface over time. The
 * timer calls Tick, which adds the source's current curve to m_history with the seconds since
 * m_epoch and then notifies the value listeners. Window length, refresh period and curve size
 * together decide the ring's capacity, which Resize recomputes against the memory budget. SetCurve
 * also carries the curve's axes over to the surface.
 */
#include "params/CSurfaceFromCurveOverTime.h"

#include "core/CClock.h"
#include "core/ITimerSource.h"
#include "core/TMemberCallback.h"
#include "params/CConstantParamFunction.h"
#include "params/CCurveFromParamOverTime.h"
#include "params/ICurveInfo.h"
#include "params/IMemoryFootprint.h"
#include "params/INonModifiableCurve.h"
#include "params/IParamFunction.h"
#include "params/IParamInfo.h"
#include "params/detail/OverTime.h"

#include <algorithm>

CSurfaceFromCurveOverTime::CSurfaceFromCurveOverTime(INonModifiableCurve* source, ITimerSource* timer)
    : m_timer(timer), m_epoch(CClock::GetTime())
{
    // The curve comes first so that m_curveBytes is known when the next two calls size the ring.
    // The defaults ask for 10000 ms / 100 ms, about 100 points.
    SetCurve(source);
    SetRefreshTime(100);
    SetDuration(10000.0f);
}

CSurfaceFromCurveOverTime::~CSurfaceFromCurveOverTime()
{
    if (m_timer != nullptr && m_timerCallback != nullptr)
    {
        // Without this the timer would go on calling Tick on a destroyed object.
        m_timer->RemoveTimer(m_timerCallback, true);
    }
}

void CSurfaceFromCurveOverTime::SetCurve(INonModifiableCurve* curve)
{
    m_source = nullptr;
    m_history.SetDefaultCurve(nullptr);
    // Listeners are told while no source is bound, before the new curve is looked at.
    m_valueListeners.Trigger();
    m_source = curve;
    if (m_source == nullptr)
    {
        return;
    }
    const ICurveInfo* info = m_source->GetInfo();
    const CConstantParamFunction level(info->GetYInfo()->GetDefault());
    m_history.SetDefaultCurve(&level);
    // The surface's x is time and is set by SetDuration, so the curve's x becomes y and its y
    // becomes z.
    m_info.GetYAxis().CopyFrom(*info->GetXInfo());
    m_info.GetZAxis().CopyFrom(*info->GetYInfo());
    // Another curve may need more room per point, or allow back what an earlier one made cut.
    m_curveBytes = MemoryFootprintOf(m_source->GetValue());
    // Resize empties the ring, so it is skipped while the present capacity still fits; the points
    // already recorded then survive the change of curve.
    if (m_budget != EBudget::Within || !Fits(static_cast<uint64_t>(m_history.GetCapacity())))
    {
        Resize();
    }
}

bool CSurfaceFromCurveOverTime::Fits(uint64_t capacity) const
{
    const uint64_t fixed = sizeof(CSweptCurves) + MemoryFootprintOf(m_history.GetDefaultCurve());
    const uint64_t slot = CSweptCurves::kSlotBytes + m_curveBytes;
    // Testing `fixed` first keeps the unsigned subtraction from wrapping, and dividing the
    // remainder avoids a product that could overflow.
    return fixed <= kMemoryBudget && capacity <= (kMemoryBudget - fixed) / slot;
}

void CSurfaceFromCurveOverTime::Resize()
{
    uint32_t points = std::min(overtime::PointsFor(m_history.GetDuration(), m_period),
                               static_cast<uint32_t>(CSweptTimeline::kMaxCapacity));
    m_budget = EBudget::Within;
    if (!Fits(static_cast<uint64_t>(CSweptTimeline::CapacityFor(points))))
    {
        // The ring is a power of two of at least 2 slots: the largest that fits, which is below the one
        // wanted.
        uint32_t ring = 2;
        // With slots of 1 MiB, the 64 MiB budget less the fixed part holds 63, so the ring doubles
        // from 2 to 32 and stops because 64 does not fit.
        while (Fits(uint64_t{ring} * 2))
        {
            ring *= 2;
        }
        // The loop never tested a ring of 2 itself; if even that is too large, the capacity
        // becomes 0 and Tick records nothing.
        m_budget = Fits(ring) ? EBudget::Cut : EBudget::Refused;
        points = m_budget == EBudget::Cut ? ring : 0;
    }
    m_points = static_cast<int32_t>(points);
    m_history.SetCapacity(points);
}

void CSurfaceFromCurveOverTime::SetRefreshTime(int32_t ms)
{
    m_period = static_cast<float>(overtime::ClampPeriodMs(ms, CCurveFromParamOverTime::kMaxRefreshMs));
    if (m_timer != nullptr)
    {
        if (m_timerCallback != nullptr)
        {
            // The old callback goes first, otherwise both timers would call Tick.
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
    // A pause does not stop the clock: m_epoch stays, so later points carry the full elapsed time
    // and the pause remains as a gap.
    const IParamFunction* curve = m_running && m_source != nullptr ? m_source->GetValue() : nullptr;
    if (curve == nullptr)
    {
        return;
    }
    const size_t bytes = MemoryFootprintOf(curve);
    // The size only grows here, so a curve that shrinks and grows back does not empty the history
    // again.
    if (bytes > m_curveBytes)
    {
        // The curve grew (a longer history, a larger table): make room for it before keeping a copy.
        m_curveBytes = bytes;
        if (!Fits(static_cast<uint64_t>(m_history.GetCapacity())))
        {
            Resize();
        }
    }
    if (m_budget == EBudget::Refused)
    {
        return;
    }
    m_history.AddPoint(overtime::SecondsSince(m_epoch), curve);
    m_valueListeners.Trigger();
}
