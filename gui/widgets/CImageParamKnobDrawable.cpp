/*
 * Chooses a strip from the widget state and a frame from the position. Both sources notify the
 * same Update, which compares the new choice with the one the base class holds and repaints only
 * on a difference. The setters repaint regardless, as they change how a strip is cut or blended.
 */
#include "gui/widgets/CImageParamKnobDrawable.h"

#include "core/INotifier.h"
#include "gui/widgets/CWidgetState.h"
#include "params/IParamFunctionValue.h"

CImageParamKnobDrawable::CImageParamKnobDrawable(IParamFunctionValue& position, CWidgetState& state)
    : m_position(position), m_state(state)
{
    SetFramesCount(m_imagesCount);
    SetImageIndex(m_state.GetState());
    SetFrameNumber(0);
    m_position.GetChangeNotifier()->AddListener(&m_positionCallback);
    m_state.GetChangeNotifier()->AddListener(&m_stateCallback);
    // The listeners hear only later changes, so the current position is read once here.
    Update();
}

CImageParamKnobDrawable::~CImageParamKnobDrawable()
{
    m_state.GetChangeNotifier()->RemoveListener(&m_stateCallback);
    m_position.GetChangeNotifier()->RemoveListener(&m_positionCallback);
}

void CImageParamKnobDrawable::SetImagesCount(int32_t count)
{
    m_imagesCount = count;
    SetFramesCount(count);
    Update();
    TriggerRedraw();
}

void CImageParamKnobDrawable::SetSmooth(bool smooth)
{
    CKnobDrawable::SetSmooth(smooth);
    Update();
    TriggerRedraw();
}

void CImageParamKnobDrawable::Update()
{
    bool repaint = false;
    // The position is clamped to 0..1, so the frame fits in 32 bits.
    const float position = m_position.GetValue() * static_cast<float>(m_imagesCount - 1);
    if (IsSmooth())
    {
        if (position != GetFramePosition())
        {
            SetFramePosition(position);
            repaint = true;
        }
    }
    else
    {
        // Rounds to the nearest frame: with 5 images, position 0.6 gives 2.4 and frame 2, while
        // 0.7 gives 2.8 and frame 3.
        const int32_t frame = static_cast<int32_t>(position + 0.5f);
        if (frame != GetFrameNumber())
        {
            SetFrameNumber(frame);
            repaint = true;
        }
    }
    const int32_t state = m_state.GetState();
    if (state != GetImageIndex())
    {
        // Two states showing the same strip look alike: nothing to repaint for the change.
        repaint = repaint || !GetImages().IsSameImage(GetImageIndex(), state);
        // Stored even without a repaint, so that the next comparison starts from the current
        // state.
        SetImageIndex(state);
    }
    if (repaint)
    {
        TriggerRedraw();
    }
}

void CImageParamKnobDrawable::UpdateSizeFromImage()
{
    const CImageFrames& images = GetImages();
    // The normal strip is entry 1, hence at least two entries; a count of 0 would divide by zero
    // below.
    if (images.GetCount() < 2 || !images.HasEntry(CWidgetState::Normal) || m_imagesCount <= 0)
    {
        return;
    }
    SGUISize size = images.GetImageSize(CWidgetState::Normal);
    if (IsVertical())
    {
        // A vertical strip 64 wide and 640 high with 10 images gives a 64 × 64 frame.
        size.height /= m_imagesCount;
    }
    else
    {
        size.width /= m_imagesCount;
    }
    SetSize(size);
}
