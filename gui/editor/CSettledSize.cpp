/*
 * Relays a window's size notifications to its own listeners, holding them back while a creation is
 * counted and dropping a size equal to the last one told.
 */
#include "gui/editor/CSettledSize.h"

#include "gui/window/IGUIWindow.h"

CSettledSize::CSettledSize(IGUIWindow& window) : m_window(&window)
{
    m_window->GetSizeNotifier()->AddListener(&m_sizeCallback);
}

void CSettledSize::EndCreation()
{
    --m_creating;
    Tell();
}

void CSettledSize::Detach()
{
    if (m_window != nullptr)
    {
        m_window->GetSizeNotifier()->RemoveListener(&m_sizeCallback);
        m_window = nullptr;
    }
}

void CSettledSize::OnSizeChanged()
{
    if (m_creating == 0)
    {
        Tell();
    }
}

void CSettledSize::Tell()
{
    if (m_window == nullptr)
    {
        return;
    }
    const SGUISize size = m_window->GetSize();
    if (size != m_told)
    {
        // Stored before the trigger, so that a listener that resizes the window again is compared
        // with this size.
        m_told = size;
        m_notifier.Trigger();
    }
}
