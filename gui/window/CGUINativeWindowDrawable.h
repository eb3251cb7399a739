#pragma once

#include "gui/draw/IGUIDrawable.h"

#include <memory>

class CGUIDIBSection;
class CWindowOpacity;
class IGUIWindow;
class IListener;

/**
 * The drawable of every window: paints the native window into a drawing
 * context with WM_PRINT, blended with the window's opacity, and hit-tests it
 * with WM_NCHITTEST. Below opacity 1 the window is printed over a copy of
 * what the context already shows there, into a capture bitmap kept between
 * paints (freed when the opacity returns to exactly 1), and that capture is
 * blended in: what the window leaves uncovered keeps its colour.
 */
class CGUINativeWindowDrawable : public IGUIDrawable
{
public:
    CGUINativeWindowDrawable(IGUIWindow* window, CWindowOpacity* opacity);
    CGUINativeWindowDrawable(const CGUINativeWindowDrawable&) = delete;
    CGUINativeWindowDrawable& operator=(const CGUINativeWindowDrawable&) = delete;
    ~CGUINativeWindowDrawable() override;

    /** Draws the window with its top-left corner at the context's origin; a null area means the whole window.
     */
    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    /** A point in the window's client coordinates. */
    bool HitTest(const SGUIPoint& point) override;

    bool HasCaptureBitmap() const { return m_capture != nullptr; }

private:
    void OnOpacityChanged();
    void DrawBlended(IGUIDrawContext& context, const SGUISize& size, uint8_t alpha);

    IGUIWindow* m_window;
    CWindowOpacity* m_opacity;
    std::unique_ptr<CGUIDIBSection> m_capture;
    IListener* m_opacityListener = nullptr;
};
