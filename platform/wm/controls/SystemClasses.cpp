// The classes of the layer's controls: the standard ones, which exist as
// global classes from the first window on, and the common ones, which
// InitCommonControls(Ex) registers.

#include "platform/WinBase.h"
#include "platform/wm/detail/Controls.h"

#include <mutex>

using namespace wm::detail;

namespace
{

void Register(const char* name, WNDPROC procedure, UINT style, LPCSTR cursor)
{
    WNDCLASSA windowClass{};
    windowClass.style = style | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hCursor = LoadCursorA(nullptr, cursor);
    windowClass.lpszClassName = name;
    // A class registered already (by an earlier call) stays as it is.
    RegisterClassA(&windowClass);
}

} // namespace

void wm::detail::RegisterSystemClasses()
{
    static std::once_flag registered;
    std::call_once(registered,
                   []
                   {
                       Register("Edit", &EditProcedure, CS_DBLCLKS, IDC_IBEAM);
                       Register("Button", &ButtonProcedure, CS_DBLCLKS, IDC_ARROW);
                       Register("ComboBox", &ComboBoxProcedure, CS_DBLCLKS, IDC_ARROW);
                       Register(kComboListClass, &ComboListProcedure, 0, IDC_ARROW);
                   });
}

void InitCommonControls()
{
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RegisterSystemClasses();
    if ((init->dwICC & ICC_TAB_CLASSES) != 0)
    {
        Register(WC_TABCONTROLA, &TabControlProcedure, CS_DBLCLKS, IDC_ARROW);
    }
    if ((init->dwICC & (ICC_TAB_CLASSES | ICC_BAR_CLASSES)) != 0)
    {
        Register(TOOLTIPS_CLASSA, &TooltipProcedure, 0, IDC_ARROW);
    }
    return TRUE;
}
