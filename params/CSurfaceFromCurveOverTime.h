#pragma once

#include "core/CListenerList.h"
#include "params/CSurfaceInfo.h"
#include "params/CSweptCurves.h"
#include "params/IDetachable.h"
#include "params/INonModifiableSurface.h"
#include "params/IRefreshable.h"

#include <cstddef>
#include <cstdint>

class INonModifiableCurve;
class IListener;
class ITimerSource;

/**
 * A curve recorded over time, shown as a surface over (time in seconds, the
 * curve's x) with the curve's y as z: the object behind spectrograms. Timing
 * and threading as CCurveFromParamOverTime.
 *
 * Every point keeps a copy of the curve, which can be large (a curve over
 * time holds up to a million samples), so the history is held to
 * kMemoryBudget: a window of more points than fit is cut to the largest ring
 * that does, and a curve too large for two points is not recorded. The
 * budget is checked again whenever the window or the curve changes, and
 * before a tick copies a curve that grew.
 */
class CSurfaceFromCurveOverTime : public virtual INonModifiableSurface,
                                  public IRefreshable,
                                  public IDetachable
{
public:
    /** The most bytes the history takes: its rings, every recorded curve and the default curve. */
    static constexpr size_t kMemoryBudget = size_t{64} << 20;

    /** How the budget bounds the history. */
    enum class EBudget
    {
        /** The whole window fits. */
        Within,
        /** The window keeps fewer points than duration / period. */
        Cut,
        /** One copy of the curve is too large: nothing is recorded. */
        Refused
    };

    CSurfaceFromCurveOverTime(INonModifiableCurve* source, ITimerSource* timer);
    CSurfaceFromCurveOverTime(const CSurfaceFromCurveOverTime&) = delete;
    CSurfaceFromCurveOverTime& operator=(const CSurfaceFromCurveOverTime&) = delete;
    ~CSurfaceFromCurveOverTime() override;

    /** The curve to record (may be null: nothing is recorded). */
    void SetCurve(INonModifiableCurve* curve);
    /** As CCurveFromParamOverTime::SetDuration; also notifies the value listeners. */
    void SetDuration(float ms);
    void SetRefreshTime(int32_t ms) override;
    int32_t GetRefreshTime() const override { return static_cast<int32_t>(m_period); }
    void SetPaused(bool paused) { m_running = !paused; }
    bool IsPaused() const { return !m_running; }
    /** The points the history was sized for: duration / period, or fewer when the budget cut it. */
    int32_t GetPointsCount() const { return m_points; }
    EBudget GetBudget() const { return m_budget; }
    /** The bytes the history takes now. */
    size_t GetMemorySize() const { return m_history.GetMemoryFootprint(); }

    ISurfaceInfo* GetInfo() override { return &m_info; }
    const ISurfaceInfo* GetInfo() const override { return &m_info; }
    CSurfaceInfo& GetSurfaceInfo() { return m_info; }
    I2ParamsFunction* GetValue() const override { return &m_history; }
    const CSweptCurves& GetHistory() const { return m_history; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override { return false; }

    void Tick();

    /** Forgets the source (its model is being cleared); the history stays. */
    void Detach() override { SetCurve(nullptr); }

private:
    /** Sizes the ring for duration / period points, or for as many as the budget allows; empties it. */
    void Resize();
    /** Whether a ring of `capacity` slots of curves of m_curveBytes stays within the budget. */
    bool Fits(uint64_t capacity) const;

    INonModifiableCurve* m_source = nullptr;
    ITimerSource* m_timer;
    IListener* m_timerCallback = nullptr;
    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    mutable CSweptCurves m_history;
    CSurfaceInfo m_info;
    float m_period = 100.0f;
    bool m_running = true;
    int32_t m_points = 0;
    /** The largest copy of the source's curve seen since it was bound, in bytes. */
    size_t m_curveBytes = 0;
    EBudget m_budget = EBudget::Within;
    int64_t m_epoch;
};
