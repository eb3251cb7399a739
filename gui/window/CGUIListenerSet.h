#pragma once

#include <algorithm>
#include <vector>

/** A callback with one argument, owned by the CGUIListenerSet it was added to. */
template <class TArgument> class IGUIEventListener
{
public:
    virtual void OnEvent(TArgument argument) = 0;
    virtual ~IGUIEventListener() = default;
};

/**
 * An ordered list of owned callbacks with one argument. A listener whose call
 * is still running is skipped by a nested Notify. Listeners may remove
 * themselves (or others) while being notified: the entry is cleared at once
 * and the list compacted when the outermost Notify ends.
 */
template <class TArgument> class CGUIListenerSet
{
public:
    typedef IGUIEventListener<TArgument> Listener;

    CGUIListenerSet() = default;
    CGUIListenerSet(const CGUIListenerSet&) = delete;
    CGUIListenerSet& operator=(const CGUIListenerSet&) = delete;
    ~CGUIListenerSet()
    {
        for (Entry& entry : m_entries)
        {
            delete entry.listener;
        }
    }

    void Add(Listener* listener)
    {
        if (listener != nullptr)
        {
            m_entries.push_back(Entry{listener, false});
        }
    }

    /** Removes the listener (deleting it when asked); false for null or a listener that is not here. */
    bool Remove(Listener* listener, bool deleteIt)
    {
        if (listener == nullptr)
        {
            return false;
        }
        bool found = false;
        for (Entry& entry : m_entries)
        {
            if (entry.listener == listener)
            {
                entry.listener = nullptr;
                found = true;
            }
        }
        if (found && deleteIt)
        {
            delete listener;
        }
        Compact();
        return found;
    }

    void Notify(TArgument argument)
    {
        ++m_depth;
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            if (m_entries[i].listener == nullptr || m_entries[i].busy)
            {
                continue;
            }
            m_entries[i].busy = true;
            Listener* listener = m_entries[i].listener;
            listener->OnEvent(argument);
            if (i < m_entries.size())
            {
                m_entries[i].busy = false;
            }
        }
        --m_depth;
        Compact();
    }

    size_t GetCount() const
    {
        return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                 [](const Entry& entry)
                                                 { return entry.listener != nullptr; }));
    }

private:
    struct Entry
    {
        Listener* listener;
        bool busy;
    };

    void Compact()
    {
        if (m_depth == 0)
        {
            m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                           [](const Entry& entry) { return entry.listener == nullptr; }),
                            m_entries.end());
        }
    }

    std::vector<Entry> m_entries;
    int m_depth = 0;
};
