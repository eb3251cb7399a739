#pragma once

#include <atomic>

/**
 * A change noted on a thread that must not run listeners (the audio thread)
 * for a thread that may to hand on later. Set never locks or allocates; Take
 * answers whether a change was noted since the last Take (or Clear) and
 * clears the mark in one step, so of two threads delivering at once only one
 * hands the change on. Clear is for a notification sent directly, which
 * covers a change noted before it.
 */
class CChangeMark
{
public:
    void Set() { m_marked.store(true, std::memory_order_release); }
    void Clear() { m_marked.store(false, std::memory_order_relaxed); }
    bool Take()
    {
        // The plain load first: most deliveries find nothing and need not own the line.
        return m_marked.load(std::memory_order_relaxed) &&
               m_marked.exchange(false, std::memory_order_acq_rel);
    }

private:
    std::atomic<bool> m_marked{false};
};
