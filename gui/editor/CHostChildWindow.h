#pragma once

#include "gui/window/CGUIMessageWindow.h"

/**
 * The plain child window that the GUI object places in the host's window;
 * the editor window lives inside it. It differs from a message window only
 * in how it is created: without the clip-siblings style and without
 * double-click messages. GUI thread.
 */
class CHostChildWindow : public CGUIMessageWindow
{
public:
    /** Creates the native window inside `parent`'s native window. */
    bool Create(IGUIWindow* parent) override;
    /** Creates the native window inside a native window (the host's). */
    bool CreateIn(HWND parent);
};
