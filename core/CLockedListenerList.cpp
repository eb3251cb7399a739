/*
 * Wraps the base list's changes, its Trigger and its count in one lock held for the whole call, so
 * a Trigger keeps it until the last listener has returned.
 */
#include "core/CLockedListenerList.h"

#include "core/CScopedLock.h"

void CLockedListenerList::AddListener(IListener* listener)
{
    CScopedLock guard(m_lock);
    CListenerList::AddListener(listener);
}

void CLockedListenerList::RemoveListener(IListener* listener)
{
    CScopedLock guard(m_lock);
    CListenerList::RemoveListener(listener);
}

void CLockedListenerList::RemoveListener(IListener*& listener, bool destroy)
{
    CScopedLock guard(m_lock);
    CListenerList::RemoveListener(listener, destroy);
}

void CLockedListenerList::Trigger()
{
    CScopedLock guard(m_lock);
    CListenerList::Trigger();
}

// The base function is not virtual, so a call through a base reference takes no lock.
int32_t CLockedListenerList::GetCount() const
{
    CScopedLock guard(m_lock);
    return CListenerList::GetCount();
}
