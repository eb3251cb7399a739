// Where window objects are made for native handles. CGUIWindow::FromHandle
// is declared by the window core but defined here, beside the external
// windows it makes, so that the core includes none of its own subclasses:
// nothing includes this file, and it sits above every window class.

#include "gui/window/CGUIExternalWindow.h"
#include "gui/window/GUIWindowHelpers.h"

IGUIWindow* CGUIWindow::FromHandle(HWND handle)
{
    if (handle == nullptr || !::IsWindow(handle))
    {
        return nullptr;
    }
    IGUIWindow* attached = GetAttachedWindow(handle);
    if (attached != nullptr)
    {
        return attached;
    }
    return new CGUIExternalWindow(handle);
}
