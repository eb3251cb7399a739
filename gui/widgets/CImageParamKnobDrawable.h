#pragma once

#include "core/TMemberCallback.h"
#include "gui/draw/CImageListDrawable.h"

class CWidgetState;
class IParamFunctionValue;

/**
 * A knob's picture: the frame of the position (0..1 over the images count)
 * in the strip of the widget state (image list entry 0 disabled, 1 normal,
 * 2 focus, 3 hover, 4 pushed, each a strip of the images count frames), or
 * with smoothing the cross-fade of the two frames around the position. It
 * follows both sources and asks for a repaint only when the picture
 * changes. A state without a strip draws nothing. Both sources are not
 * owned and outlive the drawable.
 */
class CImageParamKnobDrawable : public CKnobDrawable
{
public:
    CImageParamKnobDrawable(IParamFunctionValue& position, CWidgetState& state);
    ~CImageParamKnobDrawable() override;

    /** Frames per strip (2 at first). */
    void SetImagesCount(int32_t count);
    int32_t GetImagesCount() const { return m_imagesCount; }
    /** Frames one beside the other instead of one above the other. */
    void SetHorizontal(bool horizontal) { SetVertical(!horizontal); }
    /** Cross-fades between the frames around the position instead of showing the nearest one. */
    void SetSmooth(bool smooth);

    /** Takes the size of one frame of the normal strip, when there is one. */
    void UpdateSizeFromImage();

private:
    void Update();

    IParamFunctionValue& m_position;
    CWidgetState& m_state;
    int32_t m_imagesCount = 2;
    TMemberCallback<CImageParamKnobDrawable> m_positionCallback{this, &CImageParamKnobDrawable::Update};
    TMemberCallback<CImageParamKnobDrawable> m_stateCallback{this, &CImageParamKnobDrawable::Update};
};
