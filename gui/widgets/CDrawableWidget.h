#pragma once

#include "core/CListenerList.h"
#include "core/TMemberCallback.h"
#include "gui/window/CGUIMessageWindow.h"

/**
 * The child window of a widget that shows one drawable: the window paints
 * and hit-tests through it, redraws when it announces a change and takes
 * its size when its size changes. The drawable is not owned.
 *
 * A widget replaces the window's default handlers by its own with
 * SetHandlers, each of its handlers keeping the one it replaces (read with
 * GetWindowHandler, GetMouseHandler and GetKeyboardHandler before). A
 * widget whose drawable or handlers are its own members calls DetachParts
 * first in its destructor, so that nothing reaches them while they go; an
 * edit gesture that one of its handlers holds open (IGestureOwner) ends
 * there first, while the handler can still reach the widget's controls.
 */
class CDrawableWidget : public CGUIChildWindow
{
public:
    /** `doubleClicks` asks for the window class that receives double clicks. */
    explicit CDrawableWidget(bool doubleClicks);
    ~CDrawableWidget() override;

    /** Follows `drawable` (null: none) from now on and redraws. */
    void SetDrawable(IGUIDrawableElement* drawable);
    IGUIDrawableElement* GetBackgroundDrawable() override { return m_drawable; }

    IGUIWindowHandler* GetWindowHandler() override;
    IGUIMouseHandler* GetMouseHandler() override;
    IGUIKeyboardHandler* GetKeyboardHandler() override;

    /**
     * Fires when the widget's parts are about to go (DetachParts, first in
     * its destructor), while they are still whole: objects that follow a
     * part of the widget (its control, its value) let go of it here. The
     * window's delete notifier comes too late for them.
     */
    INotifier* GetPartsGoneNotifier() { return &m_partsGone; }

protected:
    /** The widget's handlers; null gives the window's default back. Not owned. */
    void SetHandlers(IGUIWindowHandler* window, IGUIMouseHandler* mouse, IGUIKeyboardHandler* keyboard);
    /** Ends the handlers' open gestures, then back to the default handlers and no drawable. */
    void DetachParts();

private:
    void OnDrawableRedraw();
    void OnDrawableResize();

    CListenerList m_partsGone;
    IGUIDrawableElement* m_drawable = nullptr;
    IGUIWindowHandler* m_windowHandler = nullptr;
    IGUIMouseHandler* m_mouseHandler = nullptr;
    IGUIKeyboardHandler* m_keyboardHandler = nullptr;
    TMemberCallback<CDrawableWidget> m_redrawCallback{this, &CDrawableWidget::OnDrawableRedraw};
    TMemberCallback<CDrawableWidget> m_resizeCallback{this, &CDrawableWidget::OnDrawableResize};
};
