#pragma once

#include "core/TMemberCallback.h"
#include "gui/draw/CImageListDrawable.h"
#include "gui/widgets/CImageButtonBase.h"
#include "gui/widgets/CParamControl.h"

/**
 * A momentary switch: its parameter is at position 1 while the switch is
 * held down (the left button over it, or Return, Space, a page key or an
 * arrow) and at position 0 otherwise, both inside one edit gesture per
 * press. Dragging out while held lets it go; dragging back in holds it
 * again. One image per state (ImageState): entry s is the image of state s.
 * The parameter is not owned. GUI thread only.
 */
class CImageParamToggleSwitch : public CImageButtonBase, private IIndexSource
{
public:
    explicit CImageParamToggleSwitch(IParam* parameter);
    ~CImageParamToggleSwitch() override;

    /** Holds or lets go of the switch. */
    void SetPushed(bool pushed);
    /** Takes the size of the normal state's image; (0, 0) without one. */
    void UpdateSizeFromImage();

    /** The images, one per state. */
    CImageFrames& GetImages() { return m_drawable.GetImages(); }
    CParamControl& GetControl() { return m_control; }
    /** The image shown: the state. */
    int32_t GetFrame() const override { return GetImageState(); }

protected:
    void OnPress() override;
    void OnRelease(bool commit) override;
    /** Held when the widget goes: the gesture ends with the switch where it is, without its release. */
    void OnAbandon() override { m_control.EndChange(); }
    bool IsPressKey(UINT key) const override;

private:
    void OnPositionChanged() { Redraw(); }

    CParamControl m_control;
    CImageIndexDrawable m_drawable;
    TMemberCallback<CImageParamToggleSwitch> m_changeCallback{this,
                                                              &CImageParamToggleSwitch::OnPositionChanged};
};
