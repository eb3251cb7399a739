#include "gui/widgets/CParamEditBox.h"

CParamEditBox::CParamEditBox(IParam* parameter)
    : SParamTextEntryHolder(parameter), CGUIEditControl(m_entry, m_entry)
{
}

CParamEditBox::~CParamEditBox()
{
    EndGesture();
}

void CParamEditBox::BeginGesture()
{
    if (!m_inGesture)
    {
        m_inGesture = true;
        m_entry.BeginChange();
    }
}

void CParamEditBox::EndGesture()
{
    if (m_inGesture)
    {
        m_inGesture = false;
        m_entry.EndChange();
    }
}

LRESULT CParamEditBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETFOCUS:
        BeginGesture();
        CGUIEditControl::OnMessage(message, wParam, lParam);
        return 0;
    case WM_KILLFOCUS:
        // After Enter closed the gesture, the commit that leaving makes gets its own.
        BeginGesture();
        CGUIEditControl::OnMessage(message, wParam, lParam);
        EndGesture();
        return 0;
    case WM_CHAR:
        CGUIEditControl::OnMessage(message, wParam, lParam);
        if (wParam == VK_RETURN)
        {
            EndGesture();
        }
        return 0;
    default:
        return CGUIEditControl::OnMessage(message, wParam, lParam);
    }
}
