#pragma once

#include "core/CListenerList.h"
#include "core/CTimerDemand.h"
#include "params/IRefreshable.h"

#include <atomic>
#include <cstdint>

class IChangeState;
class IListener;
class IObservable;
class ITimerSource;

/**
 * What the mirrors of a plug-in's values in a model or a skin share. The
 * source's notifications (its value, the start and the end of an edit
 * gesture), which come on whatever thread changed it, the audio thread
 * included, only set flags; the mirror hands them on at its own refresh, on
 * the thread of its timer source, in the order start, value, end; the
 * refresh runs only after such a notification (a demand timer), so a mirror
 * whose source stands still costs its thread nothing. While paused it hands
 * nothing on; the flags stay, so the first refresh after resuming reports
 * what happened meanwhile.
 */
class CPolledMirror : public IRefreshable
{
public:
    CPolledMirror(const CPolledMirror&) = delete;
    CPolledMirror& operator=(const CPolledMirror&) = delete;

    void SetRefreshTime(int32_t ms) override;
    int32_t GetRefreshTime() const override { return m_refreshMs.load(); }

    /** Paused: nothing is handed on until it is resumed. Any thread. */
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
    /**
     * Listens to the source's value and gesture notifiers (either may be null) and refreshes every
     * `refreshMs` on `timer`; none is owned, and all must outlive the mirror.
     */
    CPolledMirror(IObservable* value, IChangeState* gestures, ITimerSource* timer, int32_t refreshMs);
    ~CPolledMirror() override;

    /** At a refresh that hands a value change on, before the value listeners hear of it. */
    virtual void OnValueTaken() {}

    CListenerList m_valueListeners;
    CListenerList m_beginListeners;
    CListenerList m_endListeners;
    /** The gesture state last handed on. */
    std::atomic<bool> m_lastChanging;
    /** The gesture state the source reported last. */
    std::atomic<bool> m_pendingChanging;
    /** The source's value changed since the last refresh that handed a change on. */
    std::atomic<bool> m_changePending{false};

private:
    void OnSourceBegin() { m_refreshDemand.Note(m_pendingChanging, true); }
    void OnSourceEnd() { m_refreshDemand.Note(m_pendingChanging, false); }
    void OnSourceValue() { m_refreshDemand.Note(m_changePending, true); }

    IObservable* m_value;
    IChangeState* m_gestures;
    ITimerSource* m_timer;
    /** Requested by every notification of the source: the refresh runs only then. */
    CTimerDemand m_refreshDemand{m_timer};
    IListener* m_beginHook = nullptr;
    IListener* m_endHook = nullptr;
    IListener* m_valueHook = nullptr;
    IListener* m_refreshHook = nullptr;
    std::atomic<bool> m_active{true};
    std::atomic<int32_t> m_refreshMs;
};
