/*
 * Drives a parameter to 1 on a press and back to 0 on release. SetPushed goes through the base's
 * Press and Release, and OnPress and OnRelease write the position through m_control, whose change
 * notifier requests the redraw. OnPress opens the edit gesture that OnRelease closes, so the calls
 * must stay paired.
 */
#include "gui/widgets/CImageParamToggleSwitch.h"

#include "core/INotifier.h"
#include "gui/widgets/ImageState.h"
#include "platform/WinUser.h"

CImageParamToggleSwitch::CImageParamToggleSwitch(IParam* parameter) : m_control(parameter), m_drawable(*this)
{
    static_cast<IParamFunctionValue&>(m_control).GetChangeNotifier()->AddListener(&m_changeCallback);
    SetDrawable(&m_drawable);
    m_drawable.GetImages().SetCount(ImageState::kCount);
    m_control.SetPositionsCount(2);
}

CImageParamToggleSwitch::~CImageParamToggleSwitch()
{
    DetachParts();
    static_cast<IParamFunctionValue&>(m_control).GetChangeNotifier()->RemoveListener(&m_changeCallback);
}

void CImageParamToggleSwitch::SetPushed(bool pushed)
{
    if (pushed)
    {
        Press();
    }
    else
    {
        Release(false);
    }
}

void CImageParamToggleSwitch::UpdateSizeFromImage()
{
    SetSize(m_drawable.GetImages().GetImageSize(ImageState::Normal));
}

void CImageParamToggleSwitch::OnPress()
{
    m_control.BeginChange();
    m_control.SetPosition(1.0f);
}

// The argument is ignored: the position returns to 0 however the press ends, and before EndChange
// so that the write still belongs to the gesture.
void CImageParamToggleSwitch::OnRelease(bool)
{
    m_control.SetPosition(0.0f);
    m_control.EndChange();
}

bool CImageParamToggleSwitch::IsPressKey(UINT key) const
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
