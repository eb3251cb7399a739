#pragma once

#include "core/CListenerList.h"
#include "core/CTimerDemand.h"
#include "params/INonModifiableParam.h"
#include "params/IRefreshable.h"

#include <atomic>
#include <cstdint>

class IListener;
class IParam;
class ITimerSource;

/**
 * A read-only mirror of one plug-in parameter binding in a model or a skin.
 * Reads go to the binding at once; the binding's notifications (which come
 * on whatever thread changed it, the audio thread included) only set flags,
 * and the mirror hands them on at its own refresh, on the thread of its
 * timer source; the refresh runs only after such a notification (a demand
 * timer), so a mirror whose source stands still costs its thread nothing.
 * While paused it hands nothing on; the flags stay, so the first refresh
 * after resuming reports what happened meanwhile.
 */
class CDSPOutputParam : public virtual INonModifiableParam, public IRefreshable
{
public:
    static constexpr int32_t kDefaultRefreshMs = 50;

    /** The source and the timer source are not owned and must outlive the mirror. */
    CDSPOutputParam(IParam* source, ITimerSource* timer);
    CDSPOutputParam(const CDSPOutputParam&) = delete;
    CDSPOutputParam& operator=(const CDSPOutputParam&) = delete;
    ~CDSPOutputParam() override;

    IParamInfo* GetInfo() override;
    const IParamInfo* GetInfo() const override;
    float GetValue() const override;
    INotifier* GetChangeNotifier() override { return &m_valueListeners; }
    INotifier* GetBeginChangeNotifier() override { return &m_beginListeners; }
    INotifier* GetEndChangeNotifier() override { return &m_endListeners; }
    bool IsChanging() const override { return m_lastChanging.load(); }

    void SetRefreshTime(int32_t ms) override;
    int32_t GetRefreshTime() const override { return m_refreshMs.load(); }

    /** Paused: nothing is handed on until it is resumed. */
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

    /** The timer's callback; public for tests that drive the refresh by hand. */
    void Refresh();

protected:
    IParam* GetSource() const { return m_source; }

    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    std::atomic<bool> m_lastChanging;
    std::atomic<bool> m_pendingChanging;
    std::atomic<bool> m_changePending{false};

private:
    void OnSourceBegin() { m_refreshDemand.Note(m_pendingChanging, true); }
    void OnSourceEnd() { m_refreshDemand.Note(m_pendingChanging, false); }
    void OnSourceValue() { m_refreshDemand.Note(m_changePending, true); }

    IParam* m_source;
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
