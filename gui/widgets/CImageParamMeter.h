#pragma once

#include "core/TMemberCallback.h"
#include "gui/draw/CImageListDrawable.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CRedrawingMouseHandler.h"
#include "gui/widgets/CWidgetWindowHandler.h"
#include "params/CParamFunctionValue.h"

/**
 * Shows a parameter's value as one image of a strip: the images count n
 * images per state, entry i the image of position i while the window is
 * disabled and entry n + i while it is enabled. Without smoothing the
 * position snaps to the n images; with smoothing it moves freely and the
 * picture cross-fades between neighbouring images. It never changes the
 * parameter, and a press does not take the focus. The parameter is not
 * owned. GUI thread only.
 */
class CImageParamMeter : public CDrawableWidget, private IFrameSource
{
public:
    /** Two images per state until set otherwise. */
    explicit CImageParamMeter(INonModifiableParam* parameter);
    ~CImageParamMeter() override;

    /** Images per state, which are also the value's positions; clamped to 1..kMaxImagesCount. */
    void SetImagesCount(int32_t count);
    int32_t GetImagesCount() const { return m_imagesCount; }
    /** Cross-fades between images; on, it also makes the positions continuous. */
    void SetSmooth(bool smooth);
    /** Takes the size of the first enabled image; (0, 0) without one. */
    void UpdateSizeFromImage();

    /** The images: the disabled ones, then the enabled ones. */
    CImageFrames& GetImages() { return m_drawable.GetImages(); }
    /** The parameter's value as a position on the meter's value scale. */
    CParamFunctionValue& GetParamValue() { return m_value; }
    /** The image shown: position × (images count − 1), plus the images count while enabled. */
    float GetFrame() const override;

private:
    void OnValueChanged() { Redraw(); }

    CParamFunctionValue m_value;
    int32_t m_imagesCount = 2;
    CImageListDrawable m_drawable;
    CRedrawingMouseHandler m_mouseHandler;
    CWidgetWindowHandler m_windowHandler;
    TMemberCallback<CImageParamMeter> m_changeCallback{this, &CImageParamMeter::OnValueChanged};
};
