#pragma once

#include "core/CListenerList.h"
#include "plugin/IMIDICCEvent.h"

#include <atomic>

class CGUIWindowTimers;
class IListener;

/**
 * Re-publishes the changes of a value written on another thread (the last
 * MIDI controller event, written on the audio thread) to the GUI at most
 * once per timer tick: a change only raises a flag; the window timer's tick
 * on the GUI thread clears it and notifies this adapter's listeners once,
 * however many changes came in between. Readers fetch the values through
 * the forwarding getters. Ticks only while the window has a native window.
 */
class CGUIPeriodicUpdate : public IMIDICCEvent
{
public:
    static constexpr uint32_t kDefaultPeriodMs = 50;

    /** The source and the timers must outlive the adapter. GUI thread. */
    CGUIPeriodicUpdate(IMIDICCEvent* source, CGUIWindowTimers& timers);
    CGUIPeriodicUpdate(const CGUIPeriodicUpdate&) = delete;
    CGUIPeriodicUpdate& operator=(const CGUIPeriodicUpdate&) = delete;
    ~CGUIPeriodicUpdate() override;

    int32_t GetChannel() const override { return m_source->GetChannel(); }
    int32_t GetNumber() const override { return m_source->GetNumber(); }
    int32_t GetValue() const override { return m_source->GetValue(); }
    /** Notified on the GUI thread, at most once per tick. */
    INotifier* GetChangeNotifier() override { return &m_listeners; }

    void SetPeriod(uint32_t periodMs);
    /** The tick: notifies once when the source changed since the last tick. */
    void OnTimer();

private:
    void OnSourceChanged() { m_changed.store(true, std::memory_order_release); }

    CListenerList m_listeners;
    IMIDICCEvent* m_source;
    /** Raised on the source's thread, taken on the GUI thread. */
    std::atomic<bool> m_changed{false};
    IListener* m_sourceListener = nullptr;
    CGUIWindowTimers& m_timers;
    IListener* m_timerListener = nullptr;
};
