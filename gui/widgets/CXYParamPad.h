#pragma once

#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CInvisibleDrawable.h"
#include "gui/widgets/CParamControl.h"
#include "gui/window/CGUIMouseHandlerForwarder.h"

/**
 * An invisible area that sets two parameters from where the pointer is
 * whenever it moves over it, without any button: x from 0 at the left
 * column to 1 at the right one, y from 0 at the bottom row to 1 at the top
 * one. It opens no edit gesture. Every other event goes on as if it were
 * not there. The parameters are not owned. GUI thread only.
 */
class CXYParamPad : public CDrawableWidget
{
public:
    CXYParamPad(IParam* x, IParam* y);
    ~CXYParamPad() override;

    CParamControl& GetXControl() { return m_x; }
    CParamControl& GetYControl() { return m_y; }

private:
    class CPadMouseHandler : public CGUIMouseHandlerForwarder
    {
    public:
        CPadMouseHandler(IGUIMouseHandler* previous, CXYParamPad& pad)
            : CGUIMouseHandlerForwarder(previous), m_pad(pad)
        {
        }
        void OnMouseMove(CGUIPositionEvent& event) override;

    private:
        CXYParamPad& m_pad;
    };

    CParamControl m_x;
    CParamControl m_y;
    CInvisibleDrawable m_drawable;
    CPadMouseHandler m_mouseHandler;
};
