/*
 * Shows a value as a frame of an image strip. A value change only requests a redraw; the frame is
 * computed from the current position and enabled state when GetFrame is asked for it. The image
 * list, the value's positions and m_imagesCount depend on each other, so SetImagesCount updates
 * them together.
 */
#include "gui/widgets/CImageParamMeter.h"

#include "core/INotifier.h"
#include "gui/widgets/ClampImagesCount.h"

CImageParamMeter::CImageParamMeter(INonModifiableParam* parameter)
    : CDrawableWidget(false), m_value(parameter), m_drawable(*this), m_mouseHandler(GetMouseHandler(), *this),
      m_windowHandler(GetWindowHandler(), this)
{
    static_cast<IParamFunctionValue&>(m_value).GetChangeNotifier()->AddListener(&m_changeCallback);
    SetDrawable(&m_drawable);
    SetHandlers(&m_windowHandler, &m_mouseHandler, nullptr);
    SetOffscreenBuffer(1);
    // A press does not take the focus (the window's focus on click).
    SetFocusOnClick(false);
    m_drawable.GetImages().SetCount(4);
    m_value.SetPositionsCount(2);
}

CImageParamMeter::~CImageParamMeter()
{
    // The base class outlives the members whose addresses it was given, so they are detached
    // first.
    DetachParts();
    static_cast<IParamFunctionValue&>(m_value).GetChangeNotifier()->RemoveListener(&m_changeCallback);
}

void CImageParamMeter::SetImagesCount(int32_t count)
{
    count = ClampImagesCount(count);
    m_drawable.GetImages().SetCount(2 * count);
    m_value.SetPositionsCount(count);
    m_imagesCount = count;
    Redraw();
}

void CImageParamMeter::SetSmooth(bool smooth)
{
    m_drawable.SetSmooth(smooth);
    if (smooth)
    {
        m_value.SetPositionsCount(-1);
    }
    Redraw();
}

void CImageParamMeter::UpdateSizeFromImage()
{
    SetSize(m_drawable.GetImages().GetImageSize(m_imagesCount));
}

float CImageParamMeter::GetFrame() const
{
    // With 3 images per state, position 0.5 gives frame 1 disabled and 1 + 3 = 4 enabled.
    return m_value.GetValue() * static_cast<float>(m_imagesCount - 1) +
           static_cast<float>(IsEnabled() ? m_imagesCount : 0);
}
