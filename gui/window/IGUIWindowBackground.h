#pragma once

#include "gui/types/GUITypes.h"
#include "platform/WinGdi.h"

/**
 * What a message window paints itself with and hit-tests against: the
 * window's background element. A window without one is painted by its
 * class and hit everywhere.
 */
class IGUIWindowBackground
{
public:
    /** Draws the part `rect` (client coordinates) into the context, whose origin is the window's top-left. */
    virtual void Draw(HDC context, const SGUIRect& rect) = 0;
    virtual bool HitTest(const SGUIPoint& point) = 0;
    /** Whether it leaves parts of the window uncovered, so that what lies below must be painted first. */
    virtual bool IsTransparent() = 0;
    virtual void SetSize(const SGUISize& size) = 0;
    virtual ~IGUIWindowBackground() = default;
};
