#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CImageTrackDrawable.h"
#include "gui/widgets/CRedrawingMouseHandler.h"
#include "gui/widgets/CWidgetWindowHandler.h"
#include "params/CParamFunctionValue.h"

/**
 * Shows a parameter's value as a bar lit up to it, with a thumb at the
 * boundary (CImageTrackDrawable): from the left or the bottom, from the
 * other end when the value scale is reversed. Each of its three image
 * lists (bar, lit bar, thumb) holds entry 0 for the disabled window and
 * entry 1 for the enabled one. It never changes the parameter, and a press
 * does not take the focus. The parameter is not owned. GUI thread only.
 */
class CImageParamLinearMeter : public CDrawableWidget, private IImageBarSource
{
public:
    explicit CImageParamLinearMeter(INonModifiableParam* parameter);
    ~CImageParamLinearMeter() override;

    /** Fills from the left instead of the bottom. */
    void SetHorizontal(bool horizontal);
    /** The end caps' lengths along the bar. */
    void SetMarginBefore(int32_t pixels);
    void SetMarginAfter(int32_t pixels);
    /** The bar takes the size of its enabled image ((0, 0) without one), the window the track's. */
    void UpdateSizeFromImage();
    /** The bar takes `size`, the window the size the bar and the thumb then need. */
    void SetBarSize(const SGUISize& size);

    CImageFrames& GetBarImages() { return m_track.GetBar().GetNormalImages(); }
    CImageFrames& GetSelectedImages() { return m_track.GetBar().GetSelectedImages(); }
    CImageFrames& GetThumbImages() { return m_track.GetThumbImages(); }
    CImageTrackDrawable& GetTrackDrawable() { return m_track; }
    /** The parameter's value as a position on the meter's value scale. */
    CParamFunctionValue& GetParamValue() { return m_value; }

private:
    // IImageBarSource
    float GetPosition() const override { return m_value.GetValue(); }
    int32_t GetImageIndex() const override { return IsEnabled() ? 1 : 0; }
    bool GetReverse() const override { return m_value.IsReversed(); }

    void OnValueChanged() { Redraw(); }

    CParamFunctionValue m_value;
    CImageTrackDrawable m_track;
    CRedrawingMouseHandler m_mouseHandler;
    CWidgetWindowHandler m_windowHandler;
    TMemberCallback<CImageParamLinearMeter> m_changeCallback{this, &CImageParamLinearMeter::OnValueChanged};
    TMemberCallback<CImageParamLinearMeter> m_reverseCallback{this, &CImageParamLinearMeter::OnValueChanged};
};
