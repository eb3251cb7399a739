/*
 * Ties the lifetime of a window object to a native window it did not create. Construction attaches
 * to the handle and registers the object; OnMessage deletes it after WM_NCDESTROY, and the
 * registry's destructor deletes those that remain at unload.
 */
#include "gui/window/CGUIExternalWindow.h"

#include "core/CCriticalSection.h"
#include "core/CScopedLock.h"

#include <algorithm>
#include <vector>

namespace
{

/**
 * The live external windows of the process. They delete themselves when
 * their native window goes; the ones still alive when the library unloads
 * are detached and deleted here.
 */
class CGUIExternalWindowRegistry
{
public:
    ~CGUIExternalWindowRegistry()
    {
        std::vector<CGUIExternalWindow*> windows;
        {
            CScopedLock lock(m_lock);
            // Taking the list over first matters because each delete below calls Remove, which
            // would otherwise erase from the vector being looped over.
            windows.swap(m_windows);
        }
        for (CGUIExternalWindow* window : windows)
        {
            window->Detach();
            delete window;
        }
    }

    void Add(CGUIExternalWindow* window)
    {
        CScopedLock lock(m_lock);
        m_windows.push_back(window);
    }

    void Remove(CGUIExternalWindow* window)
    {
        CScopedLock lock(m_lock);
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    }

    size_t GetCount()
    {
        CScopedLock lock(m_lock);
        return m_windows.size();
    }

private:
    CCriticalSection m_lock;
    std::vector<CGUIExternalWindow*> m_windows;
};

CGUIExternalWindowRegistry s_registry;

} // namespace

CGUIExternalWindow::CGUIExternalWindow(HWND handle)
{
    Attach(handle);
    s_registry.Add(this);
}

CGUIExternalWindow::~CGUIExternalWindow()
{
    s_registry.Remove(this);
}

LRESULT CGUIExternalWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    ++m_depth;
    LRESULT result = CGUIMessageWindow::OnMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        m_destroyed = true;
    }
    --m_depth;
    // Handlers can nest: if a close message at depth 1 destroys the window, WM_NCDESTROY runs at
    // depth 2 and only sets the flag. The object is deleted when the outer call brings the depth
    // to 0, as that call still uses it.
    if (m_destroyed && m_depth == 0)
    {
        delete this;
    }
    return result;
}

size_t CGUIExternalWindow::GetLiveCount()
{
    return s_registry.GetCount();
}
