#pragma once

#include "gui/widgets/CColorScaleDrawable.h"
#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CWidgetWindowHandler.h"
#include "params/CValueScale.h"

/**
 * A colour gradient over a parameter description's range, along a value
 * scale of its own that the skin points at the description. It never takes
 * the focus on a click. The description is not owned and outlives the
 * widget (or is replaced first). GUI thread only.
 */
class CColorScale : public CDrawableWidget
{
public:
    /** The description may be null (nothing drawn until one is set). */
    explicit CColorScale(IParamInfo* info);
    ~CColorScale() override;

    CValueScale& GetScale() { return m_scale; }
    /** Colours and orientation. */
    CColorScaleDrawable& GetColorScaleDrawable() { return m_drawable; }

private:
    CValueScale m_scale;
    CColorScaleDrawable m_drawable;
    CWidgetWindowHandler m_windowHandler;
};
