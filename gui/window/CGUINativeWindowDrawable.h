#pragma once

#include "gui/types/GUITypes.h"
#include "platform/WinGdi.h"

class CWindowOpacity;
class IGUIWindow;
class IListener;

/**
 * Paints a native window into a device context with WM_PRINT, blended with
 * the window's opacity, and hit-tests it with WM_NCHITTEST. Below opacity 1
 * the window is printed into a capture bitmap kept between paints (freed
 * when the opacity returns to exactly 1).
 */
class CGUINativeWindowDrawable
{
public:
    CGUINativeWindowDrawable(IGUIWindow* window, CWindowOpacity* opacity);
    CGUINativeWindowDrawable(const CGUINativeWindowDrawable&) = delete;
    CGUINativeWindowDrawable& operator=(const CGUINativeWindowDrawable&) = delete;
    virtual ~CGUINativeWindowDrawable();

    /** Draws the window with its top-left corner at the context's origin; a null area means the whole window.
     */
    virtual void Draw(HDC context, const SGUIRect* rect);
    /** A point in the window's client coordinates. */
    virtual bool HitTest(const SGUIPoint& point);

    bool HasCaptureBitmap() const { return m_capture != nullptr; }

private:
    void OnOpacityChanged();
    void FreeCapture();

    IGUIWindow* m_window;
    CWindowOpacity* m_opacity;
    HBITMAP m_capture = nullptr;
    SGUISize m_captureSize;
    IListener* m_opacityListener = nullptr;
};
