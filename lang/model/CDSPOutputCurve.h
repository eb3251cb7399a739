#pragma once

#include "core/CListenerList.h"
#include "core/CTimerDemand.h"
#include "params/INonModifiableCurve.h"
#include "params/IRefreshable.h"

#include <atomic>
#include <cstdint>

class ICurveEntry;
class IListener;
class IParamFunction;
class ITimerSource;

/**
 * The mirror of one output curve entry: it holds its own copy of the entry's
 * function, taken anew at the first refresh after the entry changed, on the
 * thread of its timer source, so that readers on that thread never see a
 * function that the DSP side replaces. Change gestures and pausing as in
 * CDSPOutputParam.
 */
class CDSPOutputCurve : public virtual INonModifiableCurve, public IRefreshable
{
public:
    static constexpr int32_t kDefaultRefreshMs = 100;

    CDSPOutputCurve(ICurveEntry* source, ITimerSource* timer);
    CDSPOutputCurve(const CDSPOutputCurve&) = delete;
    CDSPOutputCurve& operator=(const CDSPOutputCurve&) = delete;
    ~CDSPOutputCurve() override;

    ICurveInfo* GetInfo() override;
    const ICurveInfo* GetInfo() const override;
    /** The held copy; never null. */
    IParamFunction* GetValue() const override { return m_function; }
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override { return m_lastChanging.load(); }

    void SetRefreshTime(int32_t ms) override;
    int32_t GetRefreshTime() const override { return m_refreshMs.load(); }

    bool IsPaused() const { return !m_active.load(); }
    /** Resuming hands on, at the next refresh, what came meanwhile. */
    void SetPaused(bool paused)
    {
        m_active.store(!paused);
        if (!paused)
        {
            m_refreshDemand.Request();
        }
    }

    void Refresh();

private:
    void OnSourceBegin() { m_refreshDemand.Note(m_pendingChanging, true); }
    void OnSourceEnd() { m_refreshDemand.Note(m_pendingChanging, false); }
    void OnSourceValue() { m_refreshDemand.Note(m_curveChanged, true); }
    void TakeFunction();

    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    std::atomic<bool> m_curveChanged{false};
    std::atomic<bool> m_lastChanging;
    std::atomic<bool> m_pendingChanging;
    IParamFunction* m_function = nullptr;
    ICurveEntry* m_source;
    ITimerSource* m_timer;
    IListener* m_beginHook = nullptr;
    IListener* m_endHook = nullptr;
    IListener* m_valueHook = nullptr;
    IListener* m_refreshHook = nullptr;
    std::atomic<bool> m_active{true};
    /** Requested by every notification of the source: the refresh runs only then. */
    CTimerDemand m_refreshDemand{m_timer};
    std::atomic<int32_t> m_refreshMs{kDefaultRefreshMs};
};
