// The backend the window manager runs on in a program that links this object
// (platform_x11_default): the X11 one.

#include "platform/wm/WindowManager.h"
#include "platform/x11/CX11Backend.h"

wm::IBackend& wm::DefaultBackend()
{
    return x11::ProcessBackend();
}
