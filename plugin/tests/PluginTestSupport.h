#pragma once

#include "core/IListener.h"

#include <atomic>

/** Counts its notifications; safe to notify from any thread. */
class CCountingListener : public IListener
{
public:
    void OnNotify() override { m_count.fetch_add(1); }
    int Count() const { return m_count.load(); }
    void Reset() { m_count.store(0); }

private:
    std::atomic<int> m_count{0};
};
