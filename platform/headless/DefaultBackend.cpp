// The backend the window manager runs on in a build that links this one.

#include "platform/headless/CHeadlessBackend.h"
#include "platform/wm/Immortal.h"
#include "platform/wm/WindowManager.h"

wm::IBackend& wm::DefaultBackend()
{
    // Deliberately leaked, like the window manager it serves.
    static headless::CHeadlessBackend* backend = wm::Immortal(new headless::CHeadlessBackend);
    return *backend;
}
