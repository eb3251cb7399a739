/*
 * Builds a knob from parts that share one control and one widget state: the drag and key handlers
 * receive both, and the drawable follows both to choose its picture. Settings that concern several
 * parts, such as the images count and the pixel range, are passed to each of them here.
 */
#include "gui/widgets/CImageParamKnob.h"

CImageParamKnob::CImageParamKnob(IParam* parameter)
    : CDrawableWidget(true), m_control(parameter), m_state(this),
      m_drawable(static_cast<IParamFunctionValue&>(m_control), m_state),
      m_dragControl(GetMouseHandler(), this, &m_control, &m_state),
      m_keyHandler(GetKeyboardHandler(), this, &m_control, &m_state),
      m_windowHandler(GetWindowHandler(), this)
{
    m_control.SetPositionsCount(2);
    m_drawable.SetImagesCount(2);
    // One entry per state, whatever the images count, since a strip holds all its frames.
    m_drawable.GetImages().SetCount(CWidgetState::kStatesCount);
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, &m_dragControl, &m_keyHandler);
    SetOffscreenBuffer(1);
    SetAutoFocus(true);
}

CImageParamKnob::~CImageParamKnob()
{
    DetachParts();
}

void CImageParamKnob::Redraw()
{
    CDrawableWidget::Redraw();
    m_state.Update();
}

void CImageParamKnob::SetImagesCount(int32_t count)
{
    m_drawable.SetImagesCount(count);
    m_control.SetPositionsCount(count);
}

void CImageParamKnob::SetSmooth(bool smooth)
{
    m_drawable.SetSmooth(smooth);
    if (smooth)
    {
        m_control.SetPositionsCount(-1);
    }
}

void CImageParamKnob::SetPixelRange(float pixels)
{
    m_dragControl.SetPixelRange(pixels);
    m_keyHandler.SetPixelRange(pixels);
}
