#pragma once

#include "core/ITimerSource.h"

#include <atomic>
#include <cstdint>
#include <limits>

/**
 * Whether a timer registered with it (ITimerSource::AddDemandTimer) has
 * work: a timer without a request does not run, and its source's thread
 * sleeps for it. Request, from any thread (the audio thread included: it
 * never locks, allocates or waits), makes the timer run once more, a period
 * after its last run at the earliest (at once when it last ran longer ago);
 * the source takes the request as the timer runs, so that one made while it
 * runs brings it back. The source is not owned and outlives the demand.
 */
class CTimerDemand
{
public:
    explicit CTimerDemand(ITimerSource* source) : m_source(source) {}
    CTimerDemand(const CTimerDemand&) = delete;
    CTimerDemand& operator=(const CTimerDemand&) = delete;

    /** Before any request: the source that a request wakes (null: none). */
    void SetSource(ITimerSource* source) { m_source = source; }

    void Request()
    {
        // Only the first request since the timer last ran may have to wake the source's thread. Both are
        // sequentially consistent: the source publishes when it looks again, then reads the requests.
        if (!m_requested.exchange(true, std::memory_order_seq_cst) && m_source != nullptr)
        {
            m_source->Wake(m_earliestRun.load(std::memory_order_seq_cst));
        }
    }
    /** Stores what the timer's work will find (`value` in `flag`), then requests that work. */
    void Note(std::atomic<bool>& flag, bool value)
    {
        flag.store(value, std::memory_order_release);
        Request();
    }
    /** The source's thread, as the timer runs: true when there was a request, which is gone now. */
    bool Take() { return m_requested.exchange(false, std::memory_order_acq_rel); }
    bool IsRequested() const { return m_requested.load(std::memory_order_seq_cst); }

    /** The source, whenever the timer's next run moves: the clock time from which a request may run it. */
    void SetEarliestRun(int64_t time) { m_earliestRun.store(time, std::memory_order_seq_cst); }

private:
    std::atomic<bool> m_requested{false};
    /** Until the source tells: at once. */
    std::atomic<int64_t> m_earliestRun{std::numeric_limits<int64_t>::min()};
    ITimerSource* m_source;
};
