/*
 * Walks a window's children by asking the system for the next handle at each step, so no list is
 * kept; a null current window means the walk is over, and Step then does nothing.
 */
#include "gui/window/CGUIChildWindowIterator.h"

#include "gui/window/IGUIWindow.h"
#include "platform/WinUser.h"

void CGUIChildWindowIterator::First()
{
    HWND parent = m_parent != nullptr ? m_parent->GetHandle() : nullptr;
    m_current = parent != nullptr ? m_fromHandle(::GetWindow(parent, GW_CHILD)) : nullptr;
}

void CGUIChildWindowIterator::Next()
{
    Step(GW_HWNDNEXT);
}

void CGUIChildWindowIterator::Last()
{
    // GW_HWNDLAST is answered relative to a sibling, so a first child must be found before the
    // jump.
    First();
    Step(GW_HWNDLAST);
}

void CGUIChildWindowIterator::Previous()
{
    Step(GW_HWNDPREV);
}

void CGUIChildWindowIterator::Step(unsigned command)
{
    if (m_current == nullptr)
    {
        return;
    }
    HWND handle = m_current->GetHandle();
    m_current = handle != nullptr ? m_fromHandle(::GetWindow(handle, command)) : nullptr;
}
