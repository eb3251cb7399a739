#pragma once

#include "core/CLockedListenerList.h"
#include "core/CTimerDemand.h"

#include <atomic>

/**
 * A locked listener list that a thread which must not run listeners (the
 * audio thread) can still tell of a change. Mark never locks or allocates;
 * Deliver, on a thread that may wait, runs the listeners once for any number
 * of marks since the last delivery, and of two threads delivering at once
 * only one does. Trigger notifies at once and covers a mark made before it.
 * A mark also requests the demand of the timer that delivers (SetDemand),
 * which is lock-free too.
 */
class CDeferredListenerList : public CLockedListenerList
{
public:
    void Mark()
    {
        m_marked.store(true, std::memory_order_release);
        if (CTimerDemand* demand = m_demand.load(std::memory_order_acquire))
        {
            demand->Request();
        }
    }
    /** The demand (not owned; outlives the list, or is set back to null first) that a mark requests. */
    void SetDemand(CTimerDemand* demand) { m_demand.store(demand, std::memory_order_release); }
    void Trigger() override
    {
        m_marked.store(false, std::memory_order_relaxed);
        CLockedListenerList::Trigger();
    }
    /** Runs the listeners when a change was marked since the last delivery; true when it did. */
    bool Deliver()
    {
        // The plain load first: most deliveries find nothing and need not own the line. Cleared before
        // the listeners run, so a change marked while they run is delivered next time.
        if (!m_marked.load(std::memory_order_relaxed) || !m_marked.exchange(false, std::memory_order_acq_rel))
        {
            return false;
        }
        CLockedListenerList::Trigger();
        return true;
    }

private:
    std::atomic<bool> m_marked{false};
    std::atomic<CTimerDemand*> m_demand{nullptr};
};
