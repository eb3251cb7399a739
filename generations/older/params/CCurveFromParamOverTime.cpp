/*
 * Samples a parameter at each timer tick and shows the recorded window as a curve whose x axis
 * ends at 0, the newest sample. The constructor goes through the public setters, so registering
 * the timer callback, recording and axis building each have a single path. A tick reads the source
 * pointer afresh, so the source can be replaced or dropped between ticks while the timer keeps
 * running.
 */
#include "generations/older/params/CCurveFromParamOverTime.h"

#include "core/CClock.h"
#include "core/ITimerSource.h"
#include "core/TMemberCallback.h"
#include "params/CParamInfo.h"
#include "params/INonModifiableParam.h"

#include <algorithm>

namespace older
{
CCurveFromParamOverTime::CCurveFromParamOverTime(INonModifiableParam* source, ITimerSource* timer)
    : m_timer(timer)
{
    m_history.SetTimeScale(1000.0f);
    SetParameter(source);
    SetRefreshTime(kDefaultRefreshMs);
    // The history already has this duration, so it changes nothing there, but the call still
    // builds the x axis.
    SetDuration(kDefaultDurationMs);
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
    m_history.Clear();
    m_source = parameter;
    if (m_source == nullptr)
    {
        return;
    }
    const IParamInfo* info = m_source->GetInfo();
    m_history.SetDefaultValue(info->GetDefault());
    m_info.GetYAxis().CopyFrom(*info);
}

bool CCurveFromParamOverTime::SetRefreshTime(int32_t ms)
{
    if (ms <= 0)
    {
        return false;
    }
    m_period = ms < kMaxRefreshMs ? ms : kMaxRefreshMs;
    if (m_timer != nullptr)
    {
        // The old callback goes before the new one is registered, so one recorder never ticks
        // twice per period.
        if (m_timerCallback != nullptr)
        {
            m_timer->RemoveTimer(m_timerCallback, true);
        }
        m_timerCallback = SetMemberCallback(this, m_timer, m_period, &CCurveFromParamOverTime::Tick);
    }
    return true;
}

int32_t CCurveFromParamOverTime::SamplesFor(int64_t durationMs, int32_t periodMs)
{
    const int64_t duration = std::min(std::max<int64_t>(durationMs, 1), CRecordedValues::kMaxDurationMs);
    const int64_t period = std::min(std::max(periodMs, 1), kMaxRefreshMs);
    // Samples at least a period apart, newer than the newest minus the duration.
    const int64_t samples = (duration + period - 1) / period;
    // 5000 ms at 50 ms give 5049 / 50 = 100 samples; an hour at 1 ms is cut to kMaxSamples.
    return static_cast<int32_t>(std::min<int64_t>(samples, CRecordedValues::kMaxSamples));
}

bool CCurveFromParamOverTime::SetDuration(int64_t ms)
{
    if (!m_history.SetDuration(ms))
    {
        return false;
    }
    BuildTimeAxis();
    return true;
}

void CCurveFromParamOverTime::BuildTimeAxis()
{
    const float seconds = static_cast<float>(static_cast<double>(m_history.GetDuration()) * 0.001);
    m_info.GetXAxis().CopyFrom(CParamInfo("time", ParamTypeReal, -seconds, 0.0f, 0.0f, "s", ""));
}

void CCurveFromParamOverTime::Tick()
{
    if (m_source == nullptr)
    {
        return;
    }
    // The history may refuse a sample too close to the last one; the curve's listeners are told
    // regardless.
    m_history.AddSample(CClock::GetTime(), m_source->GetValue());
    m_valueListeners.Trigger();
}
} // namespace older
