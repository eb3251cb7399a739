#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CDragControl.h"
#include "gui/widgets/CDragKeyHandler.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CImageTrackDrawable.h"
#include "gui/widgets/CParamControl.h"
#include "gui/widgets/CWidgetWindowHandler.h"

/**
 * A linear slider: a bar lit up to the value with a thumb at the boundary
 * (CImageTrackDrawable), vertical unless set horizontal. A press off the
 * thumb jumps the value to the pressed point; dragging then moves it by the
 * pointer's travel over the bar's body, so the thumb follows the pointer
 * about one to one. The wheel, arrows and page keys step, Shift gives fine
 * mode, the right button or "d" resets, a double click or "e" opens the
 * value edit box, as on every drag-based widget.
 *
 * Each of its three image lists (bar, lit bar, thumb) holds one image per
 * image index: 0 disabled, 1 normal, 2 hover, 3 focus (focus wins over
 * hover). It paints through an offscreen bitmap and takes the focus when
 * the pointer enters it. The parameter is not owned. GUI thread only.
 */
class CImageParamSlider : public CDrawableWidget, private IImageBarSource
{
public:
    explicit CImageParamSlider(IParam* parameter);
    ~CImageParamSlider() override;

    /** The control's positions (−1 continuous). */
    void SetPositionsCount(int32_t count) { m_control.SetPositionsCount(count); }
    /** A horizontal bar and horizontal drags instead of vertical ones. */
    void SetHorizontal(bool horizontal);
    /** The end caps' lengths along the bar; they also shorten the drag range. */
    void SetMarginBefore(int32_t pixels);
    void SetMarginAfter(int32_t pixels);
    /** The bar's and the thumb's centre lines; −1 keeps the automatic centre. */
    void SetImageCenterX(int32_t x);
    void SetImageCenterY(int32_t y);
    void SetThumbCenterX(int32_t x);
    void SetThumbCenterY(int32_t y);
    /** The bar takes the size of its normal image ((0, 0) without one), the window the track's. */
    void UpdateSizeFromImage();
    /** The drag and key pixel range: the bar's length less its margins. */
    void UpdatePixelRange();

    CImageFrames& GetBarImages() { return m_track.GetBar().GetNormalImages(); }
    CImageFrames& GetSelectedImages() { return m_track.GetBar().GetSelectedImages(); }
    CImageFrames& GetThumbImages() { return m_track.GetThumbImages(); }
    CImageTrackDrawable& GetTrackDrawable() { return m_track; }
    CParamControl& GetControl() { return m_control; }
    CDragControl& GetDragControl() { return m_dragControl; }
    CDragKeyHandler& GetKeyHandler() { return m_keyHandler; }

    // IImageBarSource
    float GetPosition() const override { return m_control.GetPosition(); }
    /** 0 disabled, else 3 with the focus, else 2 with the pointer over it, else 1. */
    int32_t GetImageIndex() const override;
    bool GetReverse() const override { return m_control.IsReversed(); }

private:
    /** The drag base, with a press off the thumb jumping there first. */
    class CSliderDragControl : public CDragControl
    {
    public:
        CSliderDragControl(IGUIMouseHandler* previous, CImageParamSlider& slider)
            : CDragControl(previous, &slider, &slider.m_control, nullptr), m_slider(slider)
        {
        }
        void OnLeftButtonDown(CGUIMouseButtonEvent& event) override;

    private:
        CImageParamSlider& m_slider;
    };

    /** Keeps the pixel range with the window's size. */
    class CSliderWindowHandler : public CWidgetWindowHandler
    {
    public:
        CSliderWindowHandler(IGUIWindowHandler* previous, CImageParamSlider& slider)
            : CWidgetWindowHandler(previous, &slider), m_slider(slider)
        {
        }
        void OnSize(CGUISizeEvent& event) override;

    private:
        CImageParamSlider& m_slider;
    };

    /** The position of a pressed point (client coordinates) along the bar's body. */
    float PositionAt(const SGUIPoint& point) const;
    void OnChanged() { Redraw(); }

    CParamControl m_control;
    CImageTrackDrawable m_track;
    CSliderDragControl m_dragControl;
    CDragKeyHandler m_keyHandler;
    CSliderWindowHandler m_windowHandler;
    TMemberCallback<CImageParamSlider> m_changeCallback{this, &CImageParamSlider::OnChanged};
    TMemberCallback<CImageParamSlider> m_reverseCallback{this, &CImageParamSlider::OnChanged};
    TMemberCallback<CImageParamSlider> m_focusCallback{this, &CImageParamSlider::OnChanged};
    TMemberCallback<CImageParamSlider> m_mouseOverCallback{this, &CImageParamSlider::OnChanged};
};
