/*
 * Wraps the system push button and turns its activations into notifier calls. Mouse, space bar,
 * Enter and BM_CLICK share one path: the control reports BN_CLICKED, which arrives in OnMessage as
 * kReflectedCommand and triggers the notifier. Messages not answered here continue to
 * CGUIMessageWindow.
 */
#include "gui/window/CGUIButtonControl.h"

#include "platform/CommCtrl.h"
#include "platform/WinGdi.h"

CGUIButtonControl::CGUIButtonControl() = default;

CGUIButtonControl::~CGUIButtonControl() = default;

bool CGUIButtonControl::Create(IGUIWindow* parent)
{
    ::InitCommonControls();
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&init);
    if (!CreateControlWindow(WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, "Button", "", 75, 23, parent))
    {
        return false;
    }
    ::SendMessageA(GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    return true;
}

LRESULT CGUIButtonControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETFOCUS:
        // Losing the focus leaves the style as it is.
        ::SetWindowLongA(GetHandle(), GWL_STYLE, ::GetWindowLongA(GetHandle(), GWL_STYLE) | BS_DEFPUSHBUTTON);
        Redraw();
        break;
    case WM_KEYDOWN:
        // BM_CLICK makes the control behave as if it had been clicked, so Enter reaches the
        // notifier through BN_CLICKED rather than by a second trigger here.
        if (wParam == VK_RETURN)
        {
            ::SendMessageA(GetHandle(), BM_CLICK, 0, 0);
        }
        break;
    case kReflectedCommand:
        switch (HIWORD(wParam))
        {
        case BN_CLICKED:
            m_clickNotifier.Trigger();
            return 0;
        case BN_DOUBLECLICKED:
            return 0;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return CGUIMessageWindow::OnMessage(message, wParam, lParam);
}
