/*
 * Connects a tiled image to a widget and requests a redraw only when the repeat mode changes.
 */
#include "gui/widgets/CImageWidget.h"

CImageWidget::CImageWidget() : CDrawableWidget(false)
{
    SetDrawable(&m_image);
    SetFocusOnClick(false);
}

CImageWidget::~CImageWidget()
{
    DetachParts();
}

void CImageWidget::SetRepeat(bool repeat)
{
    if (repeat != m_image.IsRepeat())
    {
        m_image.SetRepeat(repeat);
        Redraw();
    }
}
