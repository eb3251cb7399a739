#pragma once

#include "core/CListenerList.h"
#include "params/CSurfaceInfo.h"
#include "params/CSweptCurves.h"
#include "params/IDetachable.h"
#include "params/INonModifiableSurface.h"
#include "params/IRefreshable.h"

#include <cstdint>

class INonModifiableCurve;
class IListener;
class ITimerSource;

/**
 * A curve recorded over time, shown as a surface over (time in seconds, the
 * curve's x) with the curve's y as z: the object behind spectrograms. Timing
 * and threading as CCurveFromParamOverTime.
 */
class CSurfaceFromCurveOverTime : public virtual INonModifiableSurface,
                                  public IRefreshable,
                                  public IDetachable
{
public:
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
    int32_t GetPointsCount() const { return m_points; }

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
    void Resize();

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
    int64_t m_epoch;
};
