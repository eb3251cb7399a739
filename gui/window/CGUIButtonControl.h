#pragma once

#include "core/CListenerList.h"
#include "gui/window/CGUIMessageWindow.h"

/**
 * A push button (the system "Button" control, subclassed) that fires its
 * click notifier when pressed by the mouse, the space bar, Enter or
 * BM_CLICK. Once it has had the focus it keeps the default-button look.
 * GUI thread only.
 */
class CGUIButtonControl : public CGUIMessageWindow
{
public:
    CGUIButtonControl();
    ~CGUIButtonControl() override;

    /** A 75 × 23 push button with the default GUI font; shown when the window's visible flag is set. */
    bool Create(IGUIWindow* parent) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    INotifier* GetClickNotifier() { return &m_clickNotifier; }

private:
    CListenerList m_clickNotifier;
};
