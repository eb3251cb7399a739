/*
 * Runs a window's timers by giving Win32 each listener's address as the timer id, so a WM_TIMER id
 * leads straight back to the object to notify. The set of registered listeners decides which ids
 * are honoured.
 */
#include "gui/window/CGUIWindowTimers.h"

#include "core/IListener.h"
#include "gui/window/IGUIWindow.h"
#include "platform/WinUser.h"

void CGUIWindowTimers::Add(uint32_t periodMs, IListener* listener)
{
    HWND handle = m_window->GetHandle();
    if (handle == nullptr || listener == nullptr)
    {
        return;
    }
    ::SetTimer(handle, reinterpret_cast<UINT_PTR>(listener), periodMs, nullptr);
    m_listeners.insert(listener);
}

void CGUIWindowTimers::Remove(IListener* listener, bool deleteIt)
{
    HWND handle = m_window->GetHandle();
    if (handle != nullptr && listener != nullptr)
    {
        ::KillTimer(handle, reinterpret_cast<UINT_PTR>(listener));
    }
    m_listeners.erase(listener);
    if (deleteIt)
    {
        delete listener;
    }
}

bool CGUIWindowTimers::OnTimer(UINT_PTR id)
{
    if (id == 0)
    {
        return false;
    }
    // The id is only compared here, not dereferenced: a WM_TIMER still queued after Remove finds
    // no entry and goes to default processing.
    auto found = m_listeners.find(reinterpret_cast<IListener*>(id));
    if (found == m_listeners.end())
    {
        return false;
    }
    (*found)->OnNotify();
    return true;
}

bool CGUIWindowTimers::Contains(const IListener* listener) const
{
    return m_listeners.count(const_cast<IListener*>(listener)) != 0;
}
