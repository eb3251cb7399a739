#pragma once

#include "core/CListenerList.h"
#include "core/FailureReports.h"
#include "core/IBoolValue.h"
#include "core/IBoolValueSetter.h"
#include "core/IListener.h"
#include "core/ITimerSource.h"

#include <cstdint>
#include <vector>

/**
 * The timer multiplexer: any number of clients share one periodic timer of
 * an underlying source (a window, or the worker thread). Client periods are
 * rounded up to steps of 10 ms; the source ticks at their greatest common
 * divisor, and every tick advances each client by that base. A client with
 * a demand (AddDemandTimer) keeps its beat but is called on it only when its
 * demand was requested: its tick costs a look at the request.
 *
 * No lock: it runs on its source's thread, and clients add and remove their
 * timers on that thread (also from inside a client's callback). While it is
 * registered, destroying it unregisters it from the source.
 */
class CGUITimer : public IListener, public ITimerSource, public IBoolValue, public IBoolValueSetter
{
public:
    /** Running, without clients; nothing is registered with `source` (not owned) until the first client. */
    explicit CGUITimer(ITimerSource* source);
    CGUITimer(const CGUITimer&) = delete;
    CGUITimer& operator=(const CGUITimer&) = delete;
    ~CGUITimer() override;

    /** Adds a client entry (the same listener may have several); may restart the source at a new base. */
    void AddTimer(int32_t periodMs, IListener* listener) override;
    /** As AddTimer, for a client called on its beat only when `demand` was requested. */
    void AddDemandTimer(int32_t periodMs, IListener* listener, CTimerDemand* demand) override;
    /**
     * Removes the first entry of the listener; with `deleteIt` the listener is
     * destroyed, while the caller's pointer keeps its value.
     */
    void RemoveTimer(IListener*& listener, bool deleteIt) override;

    /** The tick of the source. */
    void OnNotify() override;

    /** The running state. */
    bool GetValue() const override;
    INotifier* GetChangeNotifier() override;
    void SetValue(bool running) override;

    /** The period asked of the source in ms; -1 without clients. */
    int32_t GetBasePeriod() const { return m_base; }

private:
    struct Entry
    {
        IListener* listener;
        int32_t elapsed;
        int32_t period;
        bool removed;
        /** Null for a client called every period. */
        CTimerDemand* demand;
    };

    void Restart();
    void Compact();

    std::vector<Entry> m_entries;
    int32_t m_base = -1;
    ITimerSource* m_source;
    bool m_running = true;
    bool m_registered = false;
    CListenerList m_runningListeners;
    /** Depth of running ticks; entries removed during one are only marked. */
    int32_t m_walks = 0;
    /** Set through this pointer when the multiplexer is destroyed inside a tick. */
    bool* m_destroyed = nullptr;
    /** A client that throws says why the first time. */
    TFailureKinds<1> m_failures;
};
