#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CImageThumbDrawable.h"
#include "gui/widgets/CParamControl.h"
#include "gui/widgets/CWidgetWindowHandler.h"
#include "gui/widgets/CXYZDragControl.h"
#include "gui/widgets/CXYZKeyControl.h"

/**
 * A joystick: a thumb image at the (x, y) point of two parameters, which a
 * press moves under the pointer and a drag then carries one to one (the
 * drag ranges are the widget's width and height); the wheel, the keys, the
 * right button and the value edit box behave as on the scratch pad, z
 * included. The thumb has one image per index: 0 disabled, 1 normal, 2
 * hover, 3 focus (focus wins over hover). It takes the focus when the
 * pointer enters it. The parameters are not owned. GUI thread only.
 */
class CXYZImageParamJoystick : public CDrawableWidget, private IIndexSource
{
public:
    CXYZImageParamJoystick(IParam* x, IParam* y, IParam* z);
    ~CXYZImageParamJoystick() override;

    /** The thumb images, one per image index. */
    CImageFrames& GetThumbImages() { return m_thumb.GetImages(); }
    CImageThumbDrawable& GetThumbDrawable() { return m_thumb; }
    CParamControl& GetXControl() { return m_x; }
    CParamControl& GetYControl() { return m_y; }
    CParamControl& GetZControl() { return m_z; }
    CXYZDragControl& GetDragControl() { return m_dragControl; }
    CXYZKeyControl& GetKeyControl() { return m_keyControl; }

    /** 0 disabled, else 3 with the focus, else 2 with the pointer over it, else 1. */
    int32_t GetFrame() const override;

private:
    /** The drag, with a press first moving the point under the pointer. */
    class CJoystickDragControl : public CXYZDragControl
    {
    public:
        CJoystickDragControl(IGUIMouseHandler* previous, CXYZImageParamJoystick& joystick)
            : CXYZDragControl(previous, &joystick, &joystick.m_x, &joystick.m_y, &joystick.m_z)
        {
        }
        void OnLeftButtonDown(CGUIMouseButtonEvent& event) override;
    };

    /** Keeps the drag and key ranges at the window's size. */
    class CJoystickWindowHandler : public CWidgetWindowHandler
    {
    public:
        CJoystickWindowHandler(IGUIWindowHandler* previous, CXYZImageParamJoystick& joystick)
            : CWidgetWindowHandler(previous, &joystick), m_joystick(joystick)
        {
        }
        void OnSize(CGUISizeEvent& event) override;

    private:
        CXYZImageParamJoystick& m_joystick;
    };

    void OnChanged() { Redraw(); }

    CParamControl m_x;
    CParamControl m_y;
    CParamControl m_z;
    CImageThumbDrawable m_thumb;
    CJoystickDragControl m_dragControl;
    CXYZKeyControl m_keyControl;
    CJoystickWindowHandler m_windowHandler;
    TMemberCallback<CXYZImageParamJoystick> m_xCallback{this, &CXYZImageParamJoystick::OnChanged};
    TMemberCallback<CXYZImageParamJoystick> m_yCallback{this, &CXYZImageParamJoystick::OnChanged};
    TMemberCallback<CXYZImageParamJoystick> m_focusCallback{this, &CXYZImageParamJoystick::OnChanged};
    TMemberCallback<CXYZImageParamJoystick> m_mouseOverCallback{this, &CXYZImageParamJoystick::OnChanged};
};
