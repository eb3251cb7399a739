#include "gui/widgets/CImageParamSlider.h"

#include "core/INotifier.h"

CImageParamSlider::CImageParamSlider(IParam* parameter)
    : CDrawableWidget(true), m_control(parameter), m_track(*this), m_dragControl(GetMouseHandler(), *this),
      m_keyHandler(GetKeyboardHandler(), this, &m_control, nullptr),
      m_windowHandler(GetWindowHandler(), *this)
{
    static_cast<IParamFunctionValue&>(m_control).GetChangeNotifier()->AddListener(&m_changeCallback);
    static_cast<IBoolState&>(m_control).GetChangeNotifier()->AddListener(&m_reverseCallback);
    // The images follow the focus and the pointer, which the drag base does not redraw for.
    GetFocusNotifier()->AddListener(&m_focusCallback);
    GetMouseOverNotifier()->AddListener(&m_mouseOverCallback);
    SetDrawable(&m_track);
    SetHandlers(&m_windowHandler, &m_dragControl, &m_keyHandler);
    SetOffscreenBuffer(1);
    SetAutoFocus(true);
    GetBarImages().SetCount(4);
    GetSelectedImages().SetCount(4);
    GetThumbImages().SetCount(4);
}

CImageParamSlider::~CImageParamSlider()
{
    DetachParts();
    GetMouseOverNotifier()->RemoveListener(&m_mouseOverCallback);
    GetFocusNotifier()->RemoveListener(&m_focusCallback);
    static_cast<IBoolState&>(m_control).GetChangeNotifier()->RemoveListener(&m_reverseCallback);
    static_cast<IParamFunctionValue&>(m_control).GetChangeNotifier()->RemoveListener(&m_changeCallback);
}

int32_t CImageParamSlider::GetImageIndex() const
{
    // Asking the window for the focus and the pointer changes nothing.
    CImageParamSlider& window = const_cast<CImageParamSlider&>(*this);
    if (!IsEnabled())
    {
        return 0;
    }
    if (window.HasFocus())
    {
        return 3;
    }
    return window.IsMouseOver() ? 2 : 1;
}

void CImageParamSlider::SetHorizontal(bool horizontal)
{
    m_track.GetBar().SetHorizontal(horizontal);
    m_dragControl.SetHorizontal(horizontal);
    // The range is the bar's other extent now.
    UpdatePixelRange();
    Redraw();
}

void CImageParamSlider::SetMarginBefore(int32_t pixels)
{
    if (pixels != m_track.GetBar().GetMarginBefore())
    {
        m_track.GetBar().SetMarginBefore(pixels);
        UpdatePixelRange();
        Redraw();
    }
}

void CImageParamSlider::SetMarginAfter(int32_t pixels)
{
    if (pixels != m_track.GetBar().GetMarginAfter())
    {
        m_track.GetBar().SetMarginAfter(pixels);
        UpdatePixelRange();
        Redraw();
    }
}

void CImageParamSlider::SetImageCenterX(int32_t x)
{
    m_track.SetImageCenterX(x);
    Redraw();
}

void CImageParamSlider::SetImageCenterY(int32_t y)
{
    m_track.SetImageCenterY(y);
    Redraw();
}

void CImageParamSlider::SetThumbCenterX(int32_t x)
{
    m_track.SetThumbCenterX(x);
    Redraw();
}

void CImageParamSlider::SetThumbCenterY(int32_t y)
{
    m_track.SetThumbCenterY(y);
    Redraw();
}

void CImageParamSlider::UpdateSizeFromImage()
{
    m_track.GetBar().SetSize(GetBarImages().GetImageSize(1));
    SetSize(m_track.GetSize());
    Redraw();
}

namespace
{
/**
 * The margins around the slider's range: the bar's own, or none when they
 * leave no pixel of it (margins larger than the bar would turn every drag
 * and key backwards). The range is the bar's length between them.
 */
void RangeOf(const CImageBarDrawable& bar, int64_t& before, int64_t& after, int64_t& body)
{
    const SGUISize size = bar.GetSize();
    const int64_t length = bar.IsHorizontal() ? size.width : size.height;
    before = bar.GetMarginBefore();
    after = bar.GetMarginAfter();
    body = length - before - after;
    if (body < 1)
    {
        before = 0;
        after = 0;
        body = length;
    }
}
} // namespace

void CImageParamSlider::UpdatePixelRange()
{
    int64_t before = 0;
    int64_t after = 0;
    int64_t body = 0;
    RangeOf(m_track.GetBar(), before, after, body);
    // At least one pixel, also before the bar has a picture.
    const float range = static_cast<float>(body >= 1 ? body : 1);
    m_dragControl.SetPixelRange(range);
    m_keyHandler.SetPixelRange(range);
}

float CImageParamSlider::PositionAt(const SGUIPoint& point) const
{
    const CImageBarDrawable& bar = m_track.GetBar();
    const SGUIPoint offset = m_track.GetBarOffset();
    int64_t before = 0;
    int64_t after = 0;
    int64_t body = 0;
    RangeOf(bar, before, after, body);
    if (body < 1)
    {
        return 0.0f;
    }
    if (bar.IsHorizontal())
    {
        return static_cast<float>(int64_t{point.x} - before - offset.x) / static_cast<float>(body);
    }
    return 1.0f - static_cast<float>(int64_t{point.y} - after - offset.y) / static_cast<float>(body);
}

void CImageParamSlider::CSliderDragControl::OnLeftButtonDown(CGUIMouseButtonEvent& event)
{
    if (!m_slider.m_track.HitThumb(event.GetPosition()))
    {
        // Off the thumb: the value jumps to the point first, inside the gesture the drag then carries on.
        m_slider.m_control.BeginChange();
        m_slider.m_control.SetPosition(m_slider.PositionAt(event.GetPosition()));
    }
    CDragControl::OnLeftButtonDown(event);
}

void CImageParamSlider::CSliderWindowHandler::OnSize(CGUISizeEvent& event)
{
    CWidgetWindowHandler::OnSize(event);
    m_slider.UpdatePixelRange();
}
