#pragma once

#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CRulerDrawable.h"
#include "gui/widgets/CWidgetWindowHandler.h"
#include "params/CValueScale.h"

/**
 * A ruler: the formatted values of a parameter description at the position
 * steps of a value scale of its own, which the skin points at the
 * description. It paints through an offscreen bitmap over what lies below
 * it and never takes the focus on a click. The description is not owned
 * and outlives the widget (or is replaced first). GUI thread only.
 */
class CRuler : public CDrawableWidget
{
public:
    /** The description may be null (no labels until one is set). */
    explicit CRuler(IParamInfo* info);
    ~CRuler() override;

    CValueScale& GetScale() { return m_scale; }
    /** Orientation, margin, centring, font and number format of the labels. */
    CRulerDrawable& GetRulerDrawable() { return m_drawable; }
    void SetTextColor(const SRGBColor& colour) { m_drawable.SetTextColor(colour); }

private:
    CValueScale m_scale;
    CRulerDrawable m_drawable;
    CWidgetWindowHandler m_windowHandler;
};
