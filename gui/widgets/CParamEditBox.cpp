#include "gui/widgets/CParamEditBox.h"

#include <cstring>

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
        if (m_focusOrder == EEditFocusOrder::EntryFirst)
        {
            BeginGesture();
        }
        CGUIEditControl::OnMessage(message, wParam, lParam);
        // Opens the gesture here when the native control went first (a gesture already open stays one).
        BeginGesture();
        return 0;
    case WM_KILLFOCUS:
    {
        // After Enter closed the gesture, a text typed since gets a gesture of its own; an untouched
        // text is not committed and needs none.
        const bool untouched = !m_inGesture && std::strcmp(GetText(), m_entry.GetValue()) == 0;
        if (!untouched)
        {
            BeginGesture();
        }
        CGUIEditControl::OnMessage(message, wParam, lParam);
        EndGesture();
        return 0;
    }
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
