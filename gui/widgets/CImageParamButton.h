#pragma once

#include "core/TMemberCallback.h"
#include "gui/draw/CImageListDrawable.h"
#include "gui/widgets/CImageButtonBase.h"
#include "gui/widgets/CParamControl.h"

/**
 * A button that steps its parameter through the positions of its images:
 * each state (ImageState) has one image per position, and a click (a
 * release over the button, or of Return, Space, a page key or an arrow)
 * moves to the next position, back to the first after the last while loop
 * is on. A press is one edit gesture. The right button resets the parameter
 * to its default inside a gesture of its own; "d" resets it without one;
 * Shift holds fine mode.
 *
 * The image list holds the images count n images per state: the image of
 * state s and position i is entry s × n + i. With smoothing the parameter
 * moves freely and the picture cross-fades between neighbouring images.
 * The parameter is not owned. GUI thread only.
 */
class CImageParamButton : public CImageButtonBase, private IFrameSource
{
public:
    /** Two positions and two images per state until set otherwise. */
    explicit CImageParamButton(IParam* parameter);
    ~CImageParamButton() override;

    /** Images per state, which are also the control's positions; clamped to 1..kMaxImagesCount. */
    void SetImagesCount(int32_t count);
    int32_t GetImagesCount() const { return m_imagesCount; }
    /** Cross-fades between images; on, it also makes the positions continuous (off does not restore them). */
    void SetSmooth(bool smooth);
    /** Whether a click past the last position goes back to the first (on at first). */
    void SetLoop(bool loop) { m_loop = loop; }
    bool GetLoop() const { return m_loop; }
    /** Takes the size of the first image of the normal state; (0, 0) without one. */
    void UpdateSizeFromImage();
    /** Pushes or releases the button; a release with `step` moves to the next position. */
    void SetPushed(bool pushed, bool step);

    /** The images, state by state. */
    CImageFrames& GetImages() { return m_drawable.GetImages(); }
    CImageListDrawable& GetImageDrawable() { return m_drawable; }
    CParamControl& GetControl() { return m_control; }
    /** The image shown: state × images count + position × (images count − 1). */
    float GetFrame() const override;

protected:
    void OnPress() override;
    void OnRelease(bool step) override;
    bool IsPressKey(UINT key) const override;
    bool WantsOtherKey(CGUIKeyEvent& event) override;
    void OnOtherKeyDown(CGUIKeyEvent& event) override;
    void OnOtherKeyUp(CGUIKeyEvent& event) override;
    void OnFocusLost() override;
    void OnRightButtonDown(CGUIMouseButtonEvent& event) override;
    void OnRightButtonUp(CGUIMouseButtonEvent& event) override;
    /** Also a right-button reset that is still held. */
    void EndGesture() override;

private:
    void SetDefaultValue();
    void OnPositionChanged() { Redraw(); }

    CParamControl m_control;
    CImageListDrawable m_drawable;
    int32_t m_imagesCount = 2;
    bool m_loop = true;
    /** The right button is held: its reset's gesture is open. */
    bool m_resetting = false;
    TMemberCallback<CImageParamButton> m_changeCallback{this, &CImageParamButton::OnPositionChanged};
};
