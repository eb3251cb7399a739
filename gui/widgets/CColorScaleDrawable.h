#pragma once

#include "core/TMemberCallback.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIDrawable.h"

#include <memory>

class IValueScale;

/**
 * A colour gradient along a value scale: the colour of each graduation
 * follows its value between the low colour (at the description's minimum)
 * and the high colour (at its maximum), interpolated in hue, saturation and
 * value, so a logarithmic or reversed scale bends or reverses the gradient
 * and a discrete scale shows one band per position. The gradient is one
 * pixel per graduation, stretched over the whole drawable. The scale is not
 * owned and outlives the drawable. GUI thread only.
 */
class CColorScaleDrawable : public CGUIDrawable
{
public:
    enum EOrientation : int32_t
    {
        /** Low on the left. */
        Horizontal = 0,
        /** Low at the bottom. */
        Vertical = 1,
    };
    /** Hue 0..6, saturation 0..1, value 0..255. */
    struct SHsv
    {
        float hue = 0.0f;
        float saturation = 0.0f;
        float value = 0.0f;
    };

    /** Black to white, horizontal. */
    explicit CColorScaleDrawable(IValueScale& scale);
    ~CColorScaleDrawable() override;

    void Draw(IGUIDrawContext& context, const SGUIRect* rect) override;
    bool HitTest(const SGUIPoint&) override { return true; }
    bool IsTransparent() override { return false; }

    /** Stored as hue, saturation and value. */
    void SetLowColor(const SRGBColor& colour);
    void SetHighColor(const SRGBColor& colour);
    const SHsv& GetLowColor() const { return m_low; }
    const SHsv& GetHighColor() const { return m_high; }
    void SetOrientation(EOrientation orientation);
    EOrientation GetOrientation() const { return m_orientation; }

private:
    void SetColor(SHsv& stored, const SRGBColor& colour);
    void Redraw() { TriggerRedraw(); }

    IValueScale& m_scale;
    SHsv m_low;
    SHsv m_high{0.0f, 0.0f, 255.0f};
    EOrientation m_orientation = Horizontal;
    /** One pixel per graduation; it grows and is kept between paints. */
    std::unique_ptr<CGUIDIBSection> m_strip;
    TMemberCallback<CColorScaleDrawable> m_onScaleChange{this, &CColorScaleDrawable::Redraw};
};
