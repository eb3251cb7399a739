/*
 * Keeps the window's paint mode in step with the label's background: the constructor sets both
 * from one flag, and each redraw first carries a later change of the label over to the window.
 */
#include "gui/widgets/CGUIStaticText.h"

CGUIStaticText::CGUIStaticText(bool transparent) : CDrawableWidget(false), m_transparent(transparent)
{
    m_label.SetTransparentBackground(transparent);
    SetOffscreenBuffer(transparent ? 1 : 0);
    SetDrawable(&m_label);
    SetFocusOnClick(false);
}

CGUIStaticText::~CGUIStaticText()
{
    // Detaches while m_label still exists; the base destructor runs only after it is gone.
    DetachParts();
}

void CGUIStaticText::SetTransparent(bool transparent)
{
    if (transparent != m_transparent)
    {
        m_transparent = transparent;
        m_transparencyListeners.Trigger();
    }
    SetOffscreenBuffer(transparent ? 1 : 0);
}

void CGUIStaticText::Redraw()
{
    // Compared with the flag rather than the window's transparency, which a faded window also has.
    if (m_label.IsTransparent() != m_transparent)
    {
        SetTransparent(m_label.IsTransparent());
    }
    CDrawableWidget::Redraw();
}
