/*
 * Maps a parameter position to a list index and back. SelectPosition handles the first direction,
 * after position changes, redraws and added items; the reflected selection notifications handle
 * the second. Both divide the range into count - 1 intervals, so an index survives the round trip.
 */
#include "gui/widgets/CParamComboBox.h"

#include "platform/WinUserControls.h"

CParamComboBox::CParamComboBox(IParam* parameter) : m_control(parameter)
{
    m_control.GetPositionNotifier()->AddListener(&m_positionCallback);
}

CParamComboBox::~CParamComboBox()
{
    m_control.GetPositionNotifier()->RemoveListener(&m_positionCallback);
}

bool CParamComboBox::Create(IGUIWindow* parent)
{
    if (!CComboBoxWindow::Create(parent))
    {
        return false;
    }
    Redraw();
    return true;
}

void CParamComboBox::SelectPosition()
{
    HWND handle = GetHandle();
    if (handle == nullptr)
    {
        return;
    }
    // CB_ERR is negative, so the test below rejects a failed query as well as an empty list.
    const LRESULT count = ::SendMessageA(handle, CB_GETCOUNT, 0, 0);
    if (count > 0)
    {
        // Adding 0.5 rounds to the nearest item: with five items, position 0.6 gives 0.6 * 4 + 0.5
        // = 2.9, so index 2.
        const int index = static_cast<int>(m_control.GetPosition() * static_cast<float>(count - 1) + 0.5f);
        ::SendMessageA(handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void CParamComboBox::Redraw()
{
    SelectPosition();
    CComboBoxWindow::Redraw();
}

LRESULT CParamComboBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    {
        // The owner fills the list after creating it: the parameter's item is selected as it comes.
        const LRESULT result = CComboBoxWindow::OnMessage(message, wParam, lParam);
        // Repeated after each insertion because the index depends on the count: position 1 is item
        // 0 of one, then item 1 of two.
        SelectPosition();
        return result;
    }
    case kReflectedCommand:
        switch (HIWORD(wParam))
        {
        case CBN_SELCHANGE:
            m_control.BeginChange();
            break;
        case CBN_SELENDOK:
        {
            const LRESULT count = ::SendMessageA(GetHandle(), CB_GETCOUNT, 0, 0);
            const LRESULT index = ::SendMessageA(GetHandle(), CB_GETCURSEL, 0, 0);
            const bool chosen = count > 0 && index >= 0;
            if (chosen)
            {
                // The third of five items gives 2 / 4 = 0.5; a lone item stands for 0, which
                // avoids a division by zero.
                m_control.SetPosition(count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1)
                                                : 0.0f);
            }
            m_control.EndChange();
            if (chosen)
            {
                m_changedNotifier.Trigger();
            }
            break;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    return CComboBoxWindow::OnMessage(message, wParam, lParam);
}
