/*
 * Makes the native drop-down list through the base class's CreateControlWindow and then gives it
 * the stock GUI font; a failed creation returns false before the font message is sent.
 */
#include "gui/window/CComboBoxWindow.h"

#include "platform/CommCtrl.h"

CComboBoxWindow::CComboBoxWindow() = default;

CComboBoxWindow::~CComboBoxWindow() = default;

bool CComboBoxWindow::Create(IGUIWindow* parent)
{
    ::InitCommonControls();
    if (!CreateControlWindow(WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, WS_EX_CLIENTEDGE,
                             "ComboBox", "", CW_USEDEFAULT, CW_USEDEFAULT, parent))
    {
        return false;
    }
    ::SendMessageA(GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    return true;
}
