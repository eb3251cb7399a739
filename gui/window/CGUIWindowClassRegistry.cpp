/*
 * Registers window classes with user32 and records each success by name with its module, because
 * unregistering needs both. The record is shared under m_lock, while the RegisterClassA call
 * itself runs before the lock is taken.
 */
#include "gui/window/CGUIWindowClassRegistry.h"

#include "core/CScopedLock.h"

CGUIWindowClassRegistry& CGUIWindowClassRegistry::Instance()
{
    static CGUIWindowClassRegistry registry;
    return registry;
}

CGUIWindowClassRegistry::~CGUIWindowClassRegistry()
{
    CScopedLock lock(m_lock);
    for (const auto& entry : m_classes)
    {
        UnregisterClassA(entry.first.GetText(), entry.second);
    }
    m_classes.clear();
}

bool CGUIWindowClassRegistry::Register(const WNDCLASSA* wndClass)
{
    // A null class or a refused registration leaves the record untouched.
    if (wndClass == nullptr || RegisterClassA(wndClass) == 0)
    {
        return false;
    }
    CScopedLock lock(m_lock);
    m_classes[CTextString(wndClass->lpszClassName)] = wndClass->hInstance;
    return true;
}

bool CGUIWindowClassRegistry::IsRecorded(const char* className)
{
    CScopedLock lock(m_lock);
    return m_classes.find(CTextString(className)) != m_classes.end();
}

int32_t CGUIWindowClassRegistry::GetCount()
{
    CScopedLock lock(m_lock);
    return static_cast<int32_t>(m_classes.size());
}
