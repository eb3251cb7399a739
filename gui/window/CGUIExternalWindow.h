#pragma once

#include "gui/window/CGUIMessageWindow.h"

/**
 * The window object of a native window made by someone else (the host's
 * window, a control's inner window): attached on demand by
 * CGUIWindow::FromHandle, and deleted by itself after the outermost
 * handler of its final WM_NCDESTROY has returned.
 */
class CGUIExternalWindow : public CGUIMessageWindow
{
public:
    explicit CGUIExternalWindow(HWND handle);
    ~CGUIExternalWindow() override;

    /** Creates nothing: the native window exists already. */
    bool Create(IGUIWindow*) override { return IsCreated(); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    /** How many external windows are alive (for tests and leak checks). */
    static size_t GetLiveCount();

private:
    bool m_destroyed = false;
    int32_t m_depth = 0;
};
