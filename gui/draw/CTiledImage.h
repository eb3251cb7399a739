#pragma once

#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/CImageFrames.h"

/** One image at the drawable's origin, optionally repeated over the whole area. */
class CTiledImage : public CGUIDrawable
{
public:
    CTiledImage();

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    bool HitTest(const SGUIPoint& point) override;
    bool IsTransparent() override;

    /** The list of exactly one entry. */
    CImageFrames& GetImages() { return m_images; }
    void SetRepeat(bool repeat) { m_repeat = repeat; }
    bool IsRepeat() const { return m_repeat; }
    SGUISize GetImageSize() const;
    void UpdateSizeFromImage();

private:
    CImageFrames m_images;
    bool m_repeat = false;
};
