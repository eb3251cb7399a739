#pragma once

#include "gui/widgets/CDragControl.h"
#include "gui/widgets/CDragKeyHandler.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CImageParamKnobDrawable.h"
#include "gui/widgets/CParamControl.h"
#include "gui/widgets/CWidgetState.h"
#include "gui/widgets/CWidgetWindowHandler.h"

/**
 * A rotary control drawn from film strips, one frame per position and one
 * strip per widget state (disabled, normal, focus, hover, pushed). A
 * vertical drag over the pixel range (40 at first) moves it through its
 * whole range; the wheel, arrows and page keys step it, Shift gives fine
 * mode, the right button or "d" resets it and a double click or "e" opens
 * the value edit box. It paints through an offscreen bitmap and takes the
 * focus when the pointer enters it. The parameter is not owned. GUI thread
 * only.
 */
class CImageParamKnob : public CDrawableWidget
{
public:
    /** Two positions and two frames per strip until set otherwise. */
    explicit CImageParamKnob(IParam* parameter);
    ~CImageParamKnob() override;

    /** Redraws, then updates the state: an enable change switches to or from the disabled strip. */
    void Redraw() override;

    /** Frames per strip, which are also the control's positions. */
    void SetImagesCount(int32_t count);
    /**
     * Cross-fades between neighbouring frames; on, it also makes the positions continuous (after
     * SetImagesCount, which sets them).
     */
    void SetSmooth(bool smooth);
    int32_t GetImagesCount() const { return m_drawable.GetImagesCount(); }
    /** The strips, indexed by widget state. */
    CImageFrames& GetImages() { return m_drawable.GetImages(); }
    /** Takes the size of one frame of the normal strip. */
    void UpdateSizeFromImage() { m_drawable.UpdateSizeFromImage(); }
    /** The pixels of drag, and of one continuous key step, for the whole range. */
    void SetPixelRange(float pixels);
    /** Horizontal drags instead of vertical ones. */
    void SetHorizontal(bool horizontal) { m_dragControl.SetHorizontal(horizontal); }

    CParamControl& GetControl() { return m_control; }
    CWidgetState& GetWidgetState() { return m_state; }
    CImageParamKnobDrawable& GetKnobDrawable() { return m_drawable; }
    CDragControl& GetDragControl() { return m_dragControl; }
    CDragKeyHandler& GetKeyHandler() { return m_keyHandler; }

private:
    CParamControl m_control;
    CWidgetState m_state;
    CImageParamKnobDrawable m_drawable;
    CDragControl m_dragControl;
    CDragKeyHandler m_keyHandler;
    CWidgetWindowHandler m_windowHandler;
};
