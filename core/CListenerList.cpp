/*
 * Calls listeners in order while letting them add or remove entries, or destroy the list, from
 * inside their own call. Each running Trigger links a walk record on its stack into m_walks, and
 * that chain decides how removal works: erase at once when it is empty, otherwise mark and let the
 * outermost walk erase. Positions therefore stay fixed while a walk is using an index.
 */
#include "core/CListenerList.h"

#include "core/IListener.h"

#include <algorithm>
#include <cstdint>

CListenerList::~CListenerList()
{
    // Every nested Trigger still on the stack has its own record, so all of them are told, from
    // the innermost outward, before they touch a member again.
    for (Walk* walk = m_walks; walk != nullptr; walk = walk->outer)
    {
        walk->destroyed = true;
    }
}

void CListenerList::AddListener(IListener* listener)
{
    m_entries.push_back(Entry{listener, false, false});
}

void CListenerList::RemoveListener(IListener* listener)
{
    if (m_walks == nullptr)
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [listener](const Entry& entry) { return entry.listener == listener; }),
                        m_entries.end());
        return;
    }
    // A walk is indexing the entries: mark them now, erase when the outermost walk ends.
    for (Entry& entry : m_entries)
    {
        if (!entry.removed && entry.listener == listener)
        {
            entry.removed = true;
            m_hasRemoved = true;
        }
    }
}

void CListenerList::RemoveListener(IListener*& listener, bool destroy)
{
    if (listener == nullptr)
    {
        return;
    }
    // Entries go before the object does, so a walk in progress finds them marked and does not call
    // a deleted listener.
    RemoveListener(listener);
    if (destroy)
    {
        delete listener;
        listener = nullptr;
    }
}

void CListenerList::Trigger()
{
    // Unhooks the walk also when a listener throws, unless the list is gone.
    struct Scope
    {
        CListenerList& list;
        Walk walk;
        size_t current;
        ~Scope()
        {
            if (walk.destroyed)
            {
                return;
            }
            // SIZE_MAX means no call is open. A valid index here means the listener threw, and its
            // busy mark must go or later triggers would skip it.
            if (current < list.m_entries.size())
            {
                list.m_entries[current].busy = false;
            }
            list.m_walks = walk.outer;
            if (list.m_walks == nullptr && list.m_hasRemoved)
            {
                list.Compact();
            }
        }
    } scope{*this, Walk{m_walks, false}, SIZE_MAX};
    m_walks = &scope.walk;

    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        Entry& entry = m_entries[i];
        if (entry.busy || entry.removed || entry.listener == nullptr)
        {
            continue;
        }
        entry.busy = true;
        scope.current = i;
        entry.listener->OnNotify();
        if (scope.walk.destroyed)
        {
            return;
        }
        // Indexed afresh, because a listener that added an entry may have made the vector
        // reallocate, leaving the reference dangling.
        m_entries[i].busy = false;
        scope.current = SIZE_MAX;
    }
}

void CListenerList::Compact()
{
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return entry.removed; }),
        m_entries.end());
    m_hasRemoved = false;
}

int32_t CListenerList::GetCount() const
{
    return static_cast<int32_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return !entry.removed; }));
}

int32_t CListenerList::CountOf(const IListener* listener) const
{
    return static_cast<int32_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                              [listener](const Entry& entry)
                                              { return !entry.removed && entry.listener == listener; }));
}
