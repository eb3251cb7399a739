#pragma once

#include "core/CCriticalSection.h"
#include "core/CListenerList.h"

/**
 * A listener list whose every operation runs under its own lock, for lists
 * that are added to, removed from and triggered on different threads.
 * Listeners run while the lock is held: they may change the list on their own
 * thread (the lock is re-entrant); other threads wait until the walk is over.
 */
class CLockedListenerList : public CListenerList
{
public:
    CLockedListenerList() = default;
    ~CLockedListenerList() override = default;

    void AddListener(IListener* listener) override;
    void RemoveListener(IListener* listener) override;
    void RemoveListener(IListener*& listener, bool destroy) override;
    void Trigger() override;
    int32_t GetCount() const;

private:
    mutable CCriticalSection m_lock;
};
