/*
 * Shows a value on a track and repaints when the value's position or its direction changes. The
 * layout setters reach through the track to its bar and repaint only when the setting differs.
 * Sizing runs from the bar to the track and from there to the widget.
 */
#include "gui/widgets/CImageParamLinearMeter.h"

#include "core/INotifier.h"

CImageParamLinearMeter::CImageParamLinearMeter(INonModifiableParam* parameter)
    : CDrawableWidget(false), m_value(parameter), m_track(*this), m_mouseHandler(GetMouseHandler(), *this),
      m_windowHandler(GetWindowHandler(), this)
{
    // The value object has a change notifier in each of two interfaces; the casts pick which one
    // is meant, here and in the destructor.
    static_cast<IParamFunctionValue&>(m_value).GetChangeNotifier()->AddListener(&m_changeCallback);
    // A reversal at a position that stays the same still moves the fill to the other end.
    static_cast<IBoolState&>(m_value).GetChangeNotifier()->AddListener(&m_reverseCallback);
    SetDrawable(&m_track);
    SetHandlers(&m_windowHandler, &m_mouseHandler, nullptr);
    SetOffscreenBuffer(1);
    // A press does not take the focus (the window's focus on click).
    SetFocusOnClick(false);
    GetBarImages().SetCount(2);
    GetSelectedImages().SetCount(2);
    GetThumbImages().SetCount(2);
}

CImageParamLinearMeter::~CImageParamLinearMeter()
{
    // Detaching and removing both listeners happen while the track, the value and the callbacks
    // still exist.
    DetachParts();
    static_cast<IBoolState&>(m_value).GetChangeNotifier()->RemoveListener(&m_reverseCallback);
    static_cast<IParamFunctionValue&>(m_value).GetChangeNotifier()->RemoveListener(&m_changeCallback);
}

void CImageParamLinearMeter::SetHorizontal(bool horizontal)
{
    if (horizontal != m_track.GetBar().IsHorizontal())
    {
        m_track.GetBar().SetHorizontal(horizontal);
        Redraw();
    }
}

void CImageParamLinearMeter::SetMarginBefore(int32_t pixels)
{
    if (pixels != m_track.GetBar().GetMarginBefore())
    {
        m_track.GetBar().SetMarginBefore(pixels);
        Redraw();
    }
}

void CImageParamLinearMeter::SetMarginAfter(int32_t pixels)
{
    if (pixels != m_track.GetBar().GetMarginAfter())
    {
        m_track.GetBar().SetMarginAfter(pixels);
        Redraw();
    }
}

void CImageParamLinearMeter::UpdateSizeFromImage()
{
    // Entry 1 of the two bar images sets the size; entry 0 has no part in it.
    SetBarSize(GetBarImages().GetImageSize(1));
}

void CImageParamLinearMeter::SetBarSize(const SGUISize& size)
{
    m_track.GetBar().SetSize(size);
    // Read only after the bar has its new size, because the widget takes the track's size and not
    // the bar's.
    SetSize(m_track.GetSize());
    Redraw();
}
