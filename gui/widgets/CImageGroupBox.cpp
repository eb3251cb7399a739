/*
 * Keeps a nine-piece frame the size of its window: the handler lets its delegate see the size
 * event first, then the box lays the pieces out and repaints.
 */
#include "gui/widgets/CImageGroupBox.h"

#include "gui/window/CGUIEvents.h"

CImageGroupBox::CImageGroupBox() : CDrawableWidget(false), m_windowHandler(GetWindowHandler(), *this)
{
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, nullptr, nullptr);
    SetOffscreenBuffer(1);
    // A press does not take the focus (the window's focus on click).
    SetFocusOnClick(false);
}

CImageGroupBox::~CImageGroupBox()
{
    // The drawable and handler are members, destroyed before the base.
    DetachParts();
}

void CImageGroupBox::OnSize(const SGUISize& size)
{
    m_drawable.SetSize(size);
    Redraw();
}

void CImageGroupBox::CWindowHandler::OnSize(CGUISizeEvent& event)
{
    m_delegate->OnSize(event);
    m_box.OnSize(event.GetSize());
}
