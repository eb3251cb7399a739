#pragma once

#include "platform/WinTypes.h"

#include <set>

class IGUIWindow;
class IListener;

/**
 * The timers of one window: each listener is a timer whose identifier is its
 * address, so two windows may share a listener. Timers run only while the
 * window has a native window; the set keeps its listeners (not owned) until
 * they are removed.
 */
class CGUIWindowTimers
{
public:
    explicit CGUIWindowTimers(IGUIWindow* window) : m_window(window) {}
    CGUIWindowTimers(const CGUIWindowTimers&) = delete;
    CGUIWindowTimers& operator=(const CGUIWindowTimers&) = delete;
    virtual ~CGUIWindowTimers() = default;

    /** Nothing without a native window; adding a listener again restarts its timer. */
    virtual void Add(uint32_t periodMs, IListener* listener);
    /** Kills the timer; with `deleteIt` deletes the listener, also when it was not registered. */
    virtual void Remove(IListener* listener, bool deleteIt);

    /** WM_TIMER: runs the listener of `id`; false for 0 or an unknown id (default processing). */
    bool OnTimer(UINT_PTR id);
    bool Contains(const IListener* listener) const;

private:
    IGUIWindow* m_window;
    std::set<IListener*> m_listeners;
};
