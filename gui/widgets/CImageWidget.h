#pragma once

#include "gui/draw/CTiledImage.h"
#include "gui/widgets/CDrawableWidget.h"

/**
 * One image, drawn once at the top left or repeated over the whole widget.
 * The widget takes the size of its drawable, which the image or the skin
 * gives it. A click does not take the focus. GUI thread only.
 */
class CImageWidget : public CDrawableWidget
{
public:
    CImageWidget();
    ~CImageWidget() override;

    CTiledImage& GetTiledImage() { return m_image; }
    CImageFrames& GetImages() { return m_image.GetImages(); }
    /** Tiles the image over the widget instead of drawing it once. */
    void SetRepeat(bool repeat);
    /** Takes the image's size ((0, 0) without one). */
    void UpdateSizeFromImage() { m_image.UpdateSizeFromImage(); }

private:
    CTiledImage m_image;
};
