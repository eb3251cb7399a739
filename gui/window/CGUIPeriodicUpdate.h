#pragma once

#include "core/CListenerList.h"

#include <atomic>
#include <cstdint>

class CGUIWindowTimers;
class IListener;
class INotifier;

/**
 * Re-publishes the changes of a value written on another thread (the last
 * MIDI controller event, written on the audio thread) to the GUI at most
 * once per timer tick: a change signalled on the source's notifier only
 * raises a flag; the window timer's tick on the GUI thread clears it and
 * notifies this adapter's listeners once, however many changes came in
 * between. The listeners then read the source's current values. Ticks only
 * while the window has a native window.
 */
class CGUIPeriodicUpdate
{
public:
    static constexpr uint32_t kDefaultPeriodMs = 50;

    /** The source's change notifier and the timers must outlive the adapter. GUI thread. */
    CGUIPeriodicUpdate(INotifier* sourceChanges, CGUIWindowTimers& timers);
    CGUIPeriodicUpdate(const CGUIPeriodicUpdate&) = delete;
    CGUIPeriodicUpdate& operator=(const CGUIPeriodicUpdate&) = delete;
    ~CGUIPeriodicUpdate();

    /** Notified on the GUI thread, at most once per tick. */
    INotifier* GetChangeNotifier() { return &m_listeners; }

    void SetPeriod(uint32_t periodMs);
    /** The tick: notifies once when the source changed since the last tick. */
    void OnTimer();

private:
    void OnSourceChanged() { m_changed.store(true, std::memory_order_release); }

    CListenerList m_listeners;
    INotifier* m_sourceChanges;
    /** Raised on the source's thread, taken on the GUI thread. */
    std::atomic<bool> m_changed{false};
    IListener* m_sourceListener = nullptr;
    CGUIWindowTimers& m_timers;
    IListener* m_timerListener = nullptr;
};
