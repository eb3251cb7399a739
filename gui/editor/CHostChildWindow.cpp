#include "gui/editor/CHostChildWindow.h"

#include "platform/WinUser.h"

bool CHostChildWindow::Create(IGUIWindow* parent)
{
    return parent != nullptr && CreateIn(parent->GetHandle());
}

bool CHostChildWindow::CreateIn(HWND parent)
{
    if (parent == nullptr || !CreateChildWindow(parent, true, false))
    {
        return false;
    }
    // The host's other children may overlap it; it paints over them rather than around them.
    HWND handle = GetHandle();
    ::SetWindowLongPtrA(handle, GWL_STYLE,
                        ::GetWindowLongPtrA(handle, GWL_STYLE) & ~LONG_PTR{WS_CLIPSIBLINGS});
    return true;
}
