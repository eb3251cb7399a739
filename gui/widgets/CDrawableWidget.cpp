#include "gui/widgets/CDrawableWidget.h"

#include "core/INotifier.h"
#include "gui/widgets/IGestureOwner.h"

CDrawableWidget::CDrawableWidget(bool doubleClicks) : CGUIChildWindow(doubleClicks) {}

CDrawableWidget::~CDrawableWidget()
{
    DetachParts();
}

void CDrawableWidget::SetDrawable(IGUIDrawableElement* drawable)
{
    if (m_drawable != nullptr)
    {
        m_drawable->GetRedrawNotifier().RemoveListener(&m_redrawCallback);
        m_drawable->GetSizeNotifier().RemoveListener(&m_resizeCallback);
    }
    m_drawable = drawable;
    if (m_drawable != nullptr)
    {
        m_drawable->GetRedrawNotifier().AddListener(&m_redrawCallback);
        m_drawable->GetSizeNotifier().AddListener(&m_resizeCallback);
    }
    CGUIWindow::Redraw();
}

IGUIWindowHandler* CDrawableWidget::GetWindowHandler()
{
    return m_windowHandler != nullptr ? m_windowHandler : CGUIChildWindow::GetWindowHandler();
}

IGUIMouseHandler* CDrawableWidget::GetMouseHandler()
{
    return m_mouseHandler != nullptr ? m_mouseHandler : CGUIChildWindow::GetMouseHandler();
}

IGUIKeyboardHandler* CDrawableWidget::GetKeyboardHandler()
{
    return m_keyboardHandler != nullptr ? m_keyboardHandler : CGUIChildWindow::GetKeyboardHandler();
}

void CDrawableWidget::SetHandlers(IGUIWindowHandler* window, IGUIMouseHandler* mouse,
                                  IGUIKeyboardHandler* keyboard)
{
    m_windowHandler = window;
    m_mouseHandler = mouse;
    m_keyboardHandler = keyboard;
}

void CDrawableWidget::DetachParts()
{
    // A drag, a press or a held key that the widget's going cuts short ends here, where its value is: once
    // the handlers are unplugged, nothing would ever end it.
    if (auto* mouse = dynamic_cast<IGestureOwner*>(m_mouseHandler))
    {
        mouse->EndGesture();
    }
    if (auto* keyboard = dynamic_cast<IGestureOwner*>(m_keyboardHandler))
    {
        keyboard->EndGesture();
    }
    m_partsGone.Trigger();
    SetHandlers(nullptr, nullptr, nullptr);
    // No repaint: the window goes next, and its destruction repaints what it uncovers. Thousands of widgets
    // going each with a repaint of itself and the transparent siblings above it cost the square of their
    // number.
    if (m_drawable != nullptr)
    {
        m_drawable->GetRedrawNotifier().RemoveListener(&m_redrawCallback);
        m_drawable->GetSizeNotifier().RemoveListener(&m_resizeCallback);
        m_drawable = nullptr;
    }
}

void CDrawableWidget::OnDrawableRedraw()
{
    // The window's own repaint: a widget's Redraw may do more (update its state) than the drawable asks.
    CGUIWindow::Redraw();
}

void CDrawableWidget::OnDrawableResize()
{
    if (m_drawable != nullptr)
    {
        SetSize(m_drawable->GetSize());
    }
}
