// The non-client area's arithmetic as the framework sees it.

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/WindowManagerState.h"

using namespace wm::detail;

// Grows a client rectangle in place to its window rectangle by the insets of its style. The
// extended style plays no part; a menu or null rectangle fails.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD)
{
    if (rect == nullptr || menu)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT insets = NonClientInsets(style);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}
