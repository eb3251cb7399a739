#pragma once

#include "core/CListenerList.h"
#include "generations/older/params/CRecordedValues.h"
#include "params/CCurveInfo.h"
#include "params/IDetachable.h"
#include "params/INonModifiableCurve.h"

#include <cstdint>

class IListener;
class INonModifiableParam;
class ITimerSource;

namespace older
{
/**
 * A parameter recorded over time, as the older skins declare it: at each tick
 * of a timer service (not owned; the editor's) the parameter's value is
 * offered to a CRecordedValues history with the process clock's time. As a
 * curve, x is the time in seconds from minus the duration to 0 and y the
 * parameter's description. The parameter (not owned) must outlive the
 * recorder or be replaced. No lock: the timer service's thread.
 */
class CCurveFromParamOverTime : public virtual INonModifiableCurve, public IDetachable
{
public:
    static constexpr int64_t kDefaultDurationMs = 10000;
    static constexpr int32_t kDefaultRefreshMs = 50;
    /** The longest refresh period, as the current generation's recorder takes. */
    static constexpr int32_t kMaxRefreshMs = 1000000;

    /** Records `source` (may be null) every 50 ms for 10 s. */
    CCurveFromParamOverTime(INonModifiableParam* source, ITimerSource* timer);
    CCurveFromParamOverTime(const CCurveFromParamOverTime&) = delete;
    CCurveFromParamOverTime& operator=(const CCurveFromParamOverTime&) = delete;
    /** Leaves the timer service. */
    ~CCurveFromParamOverTime() override;

    /**
     * Drops what was recorded (notified when there was any) and records the
     * new parameter: its default becomes the history's, its description the
     * y axis. Null records nothing.
     */
    void SetParameter(INonModifiableParam* parameter);
    INonModifiableParam* GetParameter() const { return m_source; }
    /**
     * The timer period in ms, limited to kMaxRefreshMs. A period of 0 or less
     * is refused: false, and the period stays.
     */
    bool SetRefreshTime(int32_t ms);
    int32_t GetRefreshTime() const { return m_period; }
    /**
     * The history's duration in ms (see CRecordedValues::SetDuration: 0 or
     * less refused, longer limited); the x axis follows.
     */
    bool SetDuration(int64_t ms);
    int64_t GetDuration() const { return m_history.GetDuration(); }
    /** The most samples the history keeps (see CRecordedValues::SetSampleLimit). */
    void SetSampleLimit(int32_t samples) { m_history.SetSampleLimit(samples); }

    /**
     * The samples a window of `durationMs` taken every `periodMs` keeps at most, as SetDuration and
     * SetRefreshTime take them (both positive).
     */
    static int32_t SamplesFor(int64_t durationMs, int32_t periodMs);

    ICurveInfo* GetInfo() override { return &m_info; }
    const ICurveInfo* GetInfo() const override { return &m_info; }
    CCurveInfo& GetCurveInfo() { return m_info; }
    IParamFunction* GetValue() const override { return &m_history; }
    const CRecordedValues& GetHistory() const { return m_history; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override { return false; }

    /** One sample of the parameter, then the curve's listeners: the timer's callback. */
    void Tick();

    /** Forgets the parameter (its model is being cleared); the history stays. */
    void Detach() override { m_source = nullptr; }

private:
    void BuildTimeAxis();

    INonModifiableParam* m_source = nullptr;
    ITimerSource* m_timer;
    IListener* m_timerCallback = nullptr;
    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    mutable CRecordedValues m_history;
    CCurveInfo m_info;
    int32_t m_period = 0;
};
} // namespace older
