/*
 * Turns presses, keys and the right button into edits of one parameter, and the parameter's
 * position back into the image to show. OnPress opens an edit and OnRelease closes it, after a
 * step if one is asked for. A change notice from the control leads to a redraw, and GetFrame works
 * out the frame from the current state and position. The image list, the control's positions and
 * m_imagesCount have to agree, so SetImagesCount sets them together.
 */
#include "gui/widgets/CImageParamButton.h"

#include "core/INotifier.h"
#include "gui/widgets/ClampImagesCount.h"
#include "gui/widgets/ImageState.h"
#include "params/IParam.h"
#include "params/IParamInfo.h"
#include "platform/WinUser.h"

CImageParamButton::CImageParamButton(IParam* parameter) : m_control(parameter), m_drawable(*this)
{
    static_cast<IParamFunctionValue&>(m_control).GetChangeNotifier()->AddListener(&m_changeCallback);
    SetDrawable(&m_drawable);
    m_drawable.GetImages().SetCount(ImageState::kCount * 2);
    m_control.SetPositionsCount(2);
    m_imagesCount = 2;
}

CImageParamButton::~CImageParamButton()
{
    DetachParts();
    // The callback is declared after the control and so destroyed before it; it has to leave the
    // listener list first.
    static_cast<IParamFunctionValue&>(m_control).GetChangeNotifier()->RemoveListener(&m_changeCallback);
}

void CImageParamButton::SetImagesCount(int32_t count)
{
    count = ClampImagesCount(count);
    m_drawable.GetImages().SetCount(ImageState::kCount * count);
    // This also replaces the continuous positions that SetSmooth(true) set, so smoothing has to be
    // turned on after the count.
    m_control.SetPositionsCount(count);
    m_imagesCount = count;
    Redraw();
}

void CImageParamButton::SetSmooth(bool smooth)
{
    m_drawable.SetSmooth(smooth);
    if (smooth)
    {
        m_control.SetPositionsCount(-1);
    }
    Redraw();
}

void CImageParamButton::UpdateSizeFromImage()
{
    SetSize(m_drawable.GetImages().GetImageSize(ImageState::Normal * m_imagesCount));
}

float CImageParamButton::GetFrame() const
{
    // With 4 images, state 1 at position 0.5 gives 1 × 4 + 0.5 × 3 = 5.5, halfway between entries
    // 5 and 6. Scaling by count − 1 keeps position 1 on the state's own last image.
    return static_cast<float>(GetImageState() * m_imagesCount) +
           m_control.GetPosition() * static_cast<float>(m_imagesCount - 1);
}

void CImageParamButton::SetPushed(bool pushed, bool step)
{
    if (pushed)
    {
        Press();
    }
    else
    {
        Release(step);
    }
}

void CImageParamButton::OnPress()
{
    m_control.BeginChange();
}

void CImageParamButton::OnRelease(bool step)
{
    const int32_t n = m_imagesCount;
    // A single image has no next position; without this test a looping button would set the
    // position to 0.
    if (step && n > 1)
    {
        // The image index the value is nearest to, then the next one.
        const int32_t k = static_cast<int32_t>(m_control.GetPosition() * static_cast<float>(n - 1) + 0.5f);
        // With n = 4, position 0.4 gives k = 1 (1.7 cut down) and moves to 2/3; position 1 gives k
        // = 3, the last, and goes to 0 or stays.
        if (k < n - 1)
        {
            m_control.SetPosition(static_cast<float>(k + 1) / static_cast<float>(n - 1));
        }
        else if (m_loop)
        {
            m_control.SetPosition(0.0f);
        }
    }
    // Runs without a step too, to match the BeginChange of OnPress.
    m_control.EndChange();
}

bool CImageParamButton::IsPressKey(UINT key) const
{
    switch (key)
    {
    case VK_RETURN:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

bool CImageParamButton::WantsOtherKey(CGUIKeyEvent& event)
{
    // The kind of event is tested first because the numbers overlap: 'd' is 0x64, which as a
    // virtual key is the 4 of the numeric pad.
    return event.IsCharacter() ? event.GetKey() == 'd' : event.GetKey() == VK_SHIFT;
}

void CImageParamButton::OnOtherKeyDown(CGUIKeyEvent& event)
{
    if (event.IsCharacter())
    {
        if (event.GetKey() == 'd')
        {
            SetDefaultValue();
        }
        return;
    }
    if (event.GetKey() == VK_SHIFT)
    {
        m_control.SetFineMode(true);
    }
}

void CImageParamButton::OnOtherKeyUp(CGUIKeyEvent& event)
{
    if (event.GetKey() == VK_SHIFT)
    {
        m_control.SetFineMode(false);
    }
}

void CImageParamButton::OnFocusLost()
{
    m_resetting = false;
    // Also ends a right-button reset whose release will not come here.
    m_control.EndChange();
    m_control.SetFineMode(false);
}

void CImageParamButton::OnRightButtonDown(CGUIMouseButtonEvent&)
{
    SetCapture();
    m_resetting = true;
    // Opened before the value is set, so that the reset falls inside the gesture.
    m_control.BeginChange();
    SetDefaultValue();
    Redraw();
}

void CImageParamButton::OnRightButtonUp(CGUIMouseButtonEvent&)
{
    ReleaseCapture();
    Redraw();
    m_resetting = false;
    m_control.EndChange();
}

void CImageParamButton::EndGesture()
{
    CImageButtonBase::EndGesture();
    // Cleared before the capture goes, so a nested call finds no reset left to end.
    if (m_resetting)
    {
        m_resetting = false;
        ReleaseCapture();
        m_control.EndChange();
    }
}

void CImageParamButton::SetDefaultValue()
{
    IParam* parameter = m_control.GetParameter();
    if (parameter != nullptr && parameter->GetInfo() != nullptr)
    {
        parameter->SetValue(parameter->GetInfo()->GetDefault());
    }
}
