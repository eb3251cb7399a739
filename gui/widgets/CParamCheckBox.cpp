/*
 * Keeps a native check box and a parameter position in step in both directions. The position
 * notifier runs Redraw, which makes the mark agree with the position; a click returns as a
 * reflected BN_CLICKED, which writes 1 or 0 back as one gesture.
 */
#include "gui/widgets/CParamCheckBox.h"

#include "platform/CommCtrl.h"
#include "platform/WinGdi.h"

CParamCheckBox::CParamCheckBox(IParam* parameter) : m_control(parameter)
{
    m_control.GetPositionNotifier()->AddListener(&m_positionCallback);
}

CParamCheckBox::~CParamCheckBox()
{
    m_control.GetPositionNotifier()->RemoveListener(&m_positionCallback);
}

bool CParamCheckBox::Create(IGUIWindow* parent)
{
    ::InitCommonControls();
    if (!CreateControlWindow(WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0, "Button", "", CW_USEDEFAULT,
                             CW_USEDEFAULT, parent))
    {
        return false;
    }
    ::SendMessageA(GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    Redraw();
    return true;
}

void CParamCheckBox::Redraw()
{
    HWND handle = GetHandle();
    if (handle != nullptr)
    {
        // Strictly above: a position of exactly 0.5 shows no mark.
        const bool mark = m_control.GetPosition() > 0.5f;
        if (mark != (::SendMessageA(handle, BM_GETCHECK, 0, 0) == BST_CHECKED))
        {
            ::SendMessageA(handle, BM_SETCHECK, mark ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    CGUIMessageWindow::Redraw();
}

LRESULT CParamCheckBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A native button does not toggle on Enter, so BM_CLICK simulates a click, whose BN_CLICKED
    // then takes the branch below.
    if (message == WM_KEYDOWN && wParam == VK_RETURN)
    {
        ::SendMessageA(GetHandle(), BM_CLICK, 0, 0);
    }
    else if (message == kReflectedCommand && HIWORD(wParam) == BN_CLICKED)
    {
        // The control has toggled itself already.
        CGUIMessageWindow::OnMessage(message, wParam, lParam);
        // Read before the old position is written again: should that write notify, Redraw would
        // put the old mark back and the user's choice would be lost.
        const bool checked = ::SendMessageA(GetHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
        m_control.BeginChange();
        m_control.SetPosition(m_control.GetPosition());
        m_control.SetPosition(checked ? 1.0f : 0.0f);
        m_control.EndChange();
        m_changedNotifier.Trigger();
    }
    return CGUIMessageWindow::OnMessage(message, wParam, lParam);
}
