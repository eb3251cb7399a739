#pragma once

#include "core/INotifier.h"
#include "core/ITrigger.h"

#include <cstdint>
#include <vector>

class IListener;

/**
 * An ordered list of listeners (not owned; the same listener may have several
 * entries). Trigger calls each entry once in order of addition, skipping an
 * entry whose call is still running, so a listener that re-triggers the list
 * is not called again from the nested trigger while the others are.
 *
 * During a notification, listeners may add entries (those at the end are
 * reached in the same walk), remove entries (their own included; removal is
 * deferred until the outermost walk ends) and destroy the list itself.
 * No lock: the owner decides the thread (see CLockedListenerList).
 */
class CListenerList : public virtual INotifier, public virtual ITrigger
{
public:
    CListenerList() = default;
    CListenerList(const CListenerList&) = delete;
    CListenerList& operator=(const CListenerList&) = delete;
    ~CListenerList() override;

    void AddListener(IListener* listener) override;
    void RemoveListener(IListener* listener) override;
    void RemoveListener(IListener*& listener, bool destroy) override;
    void Trigger() override;

    /** Number of live entries (duplicates counted). */
    int32_t GetCount() const;
    /** Number of live entries of one listener. */
    int32_t CountOf(const IListener* listener) const;

private:
    struct Entry
    {
        IListener* listener;
        bool busy;
        bool removed;
    };
    /** One per running Trigger, so that a walk can tell that the list was destroyed under it. */
    struct Walk
    {
        Walk* outer;
        bool destroyed;
    };

    void Compact();

    std::vector<Entry> m_entries;
    Walk* m_walks = nullptr;
    bool m_hasRemoved = false;
};
