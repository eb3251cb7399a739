#pragma once

#include "core/CListenerList.h"
#include "core/CTimerDemand.h"
#include "params/CCurveInfo.h"
#include "params/CSweptValues.h"
#include "params/IDetachable.h"
#include "params/INonModifiableCurve.h"
#include "params/IRefreshable.h"

#include <cstddef>
#include <cstdint>

class INonModifiableParam;
class IListener;
class ITimerSource;

/**
 * A parameter recorded over time, shown as a curve: x is the time in seconds
 * from minus the duration up to now, y the parameter. Samples are taken on
 * the ticks of a timer service (not owned), on that service's thread, with
 * the time read from the process clock. The parameter (not owned) must
 * outlive the recorder or be replaced.
 *
 * A window that holds one value all along looks the same after another
 * sample of that value: such a tick tells nobody, and the recorder's timer
 * (a demand timer) then waits until the parameter changes or the recorder
 * is resumed, so a steady level costs neither a repaint nor a wake-up. The
 * time it waited is bridged with the steady value, so the curve steps where
 * the value changed.
 */
class CCurveFromParamOverTime : public virtual INonModifiableCurve, public IRefreshable, public IDetachable
{
public:
    /** Longest duration kept, in ms; longer (and non-finite) durations are clamped. */
    static constexpr float kMaxDurationMs = 3600000.0f;
    /** Longest refresh period in ms, for both recorders; also the range their published period advertises. */
    static constexpr int32_t kMaxRefreshMs = 1000000;

    CCurveFromParamOverTime(INonModifiableParam* source, ITimerSource* timer);
    CCurveFromParamOverTime(const CCurveFromParamOverTime&) = delete;
    CCurveFromParamOverTime& operator=(const CCurveFromParamOverTime&) = delete;
    ~CCurveFromParamOverTime() override;

    /** The parameter to record (may be null: nothing is recorded). */
    void SetParameter(INonModifiableParam* parameter);
    /** Window length in ms, clamped to 0..kMaxDurationMs; resizes (and empties) the history. */
    void SetDuration(float ms);
    /** Period in ms, clamped to 1..kMaxRefreshMs; re-registers with the timer and resizes the history. */
    void SetRefreshTime(int32_t ms) override;
    int32_t GetRefreshTime() const override { return static_cast<int32_t>(m_period); }
    void SetPaused(bool paused);
    bool IsPaused() const { return !m_running; }
    /** The number of points the history was sized for: duration / period, at most the points limit. */
    int32_t GetPointsCount() const { return m_points; }
    /**
     * The most points the history is sized for, whatever the duration and the period ask (a share of a
     * document's budget); set before them, it bounds what they allocate. CSweptTimeline's largest at first.
     */
    void SetPointsLimit(uint32_t points);

    /** The points a window of `durationMs` sampled every `periodMs` asks, as SetDuration and SetRefreshTime
     * take them. */
    static uint32_t PointsFor(float durationMs, int32_t periodMs);
    /** The bytes of a history sized for `points` points (its ring of times and values). */
    static size_t HistoryBytesFor(uint32_t points);
    /** The most points whose history fits in `bytes`; the smallest ring's when none does. */
    static uint32_t PointsWithin(size_t bytes);

    ICurveInfo* GetInfo() override { return &m_info; }
    const ICurveInfo* GetInfo() const override { return &m_info; }
    CCurveInfo& GetCurveInfo() { return m_info; }
    IParamFunction* GetValue() const override { return &m_history; }
    const CSweptValues& GetHistory() const { return m_history; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override { return false; }

    /** One sample: the timer's callback. */
    void Tick();

    /** Forgets the source (its model is being cleared); the history stays. */
    void Detach() override { SetParameter(nullptr); }

private:
    void Resize();
    /** The history is empty, or was resized: it reads as its default all along. */
    void RestartSteady();
    void OnSourceChanged() { m_demand.Request(); }

    INonModifiableParam* m_source = nullptr;
    ITimerSource* m_timer;
    IListener* m_timerCallback = nullptr;
    IListener* m_sourceHook = nullptr;
    /** Requested while the curve moves, and by a change of the parameter. */
    CTimerDemand m_demand{m_timer};
    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    mutable CSweptValues m_history;
    CCurveInfo m_info;
    float m_period = 50.0f;
    bool m_running = true;
    int32_t m_points = 0;
    uint32_t m_pointsLimit = static_cast<uint32_t>(CSweptTimeline::kMaxCapacity);
    int64_t m_epoch;
    /** The last value recorded, and for how many ticks in a row it was recorded. */
    float m_steadyValue = 0.0f;
    int32_t m_steadyTicks = 0;
    /** The last tick found the window steady and asked for no other. */
    bool m_asleep = false;
};
