#pragma once

#include "gui/draw/CGUIDrawable.h"
#include "gui/draw/CImageFrames.h"
#include "gui/draw/CImageListDrawable.h"

class IParamFunctionValue;

/**
 * A thumb image at an (x, y) point of the drawable: x from 0 at the left to
 * 1 at the right, y from 0 at the bottom to 1 at the top, with the thumb's
 * hot spot (the centre of its normal image, entry 1) on the point. The
 * image shown is the one the index source names. Its size is its widget's,
 * all of which it hit-tests as solid.
 * The sources are not owned and outlive the drawable.
 */
class CImageThumbDrawable : public CGUIDrawable
{
public:
    CImageThumbDrawable(const IIndexSource& index, const IParamFunctionValue& x, const IParamFunctionValue& y)
        : m_index(index), m_x(x), m_y(y)
    {
    }

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    /**
     * The whole drawable, and the thumb where it reaches beyond: a joystick
     * takes a press anywhere in its area and moves the thumb there.
     */
    bool HitTest(const SGUIPoint& point) override;
    /** Whether the thumb image shown hits the point. */
    bool HitThumb(const SGUIPoint& point);
    /** The thumb covers only part of the drawable. */
    bool IsTransparent() override { return true; }

    /** The hot spot in the thumb image: ((width − 1) / 2, (height − 1) / 2) of entry 1. */
    SGUIPoint GetThumbCenter() const;
    /** Where the thumb image's top left corner sits. */
    SGUIPoint GetThumbPosition() const;
    /** The thumb images, one per image index. */
    CImageFrames& GetImages() { return m_images; }

private:
    const IIndexSource& m_index;
    const IParamFunctionValue& m_x;
    const IParamFunctionValue& m_y;
    CImageFrames m_images;
};
