#pragma once

#include "gui/widgets/CDrawableWidget.h"
#include "gui/widgets/CGridDrawable.h"
#include "gui/widgets/CWidgetWindowHandler.h"
#include "params/CValueScale.h"

/**
 * A grid of lines over two value scales of its own (x across, y upwards),
 * which the skin points at parameter descriptions: the graduations of a
 * parameter's range, not its value. It paints through a 32-bit offscreen
 * bitmap over what lies below it and never takes the focus on a click.
 * The descriptions are not owned and outlive the widget (or are replaced
 * first). GUI thread only.
 */
class CGridWidget : public CDrawableWidget
{
public:
    /** Either description may be null (no lines on that axis until one is set). */
    CGridWidget(IParamInfo* xInfo, IParamInfo* yInfo);
    ~CGridWidget() override;

    CValueScale& GetXScale() { return m_xScale; }
    CValueScale& GetYScale() { return m_yScale; }
    /** Pens and subdivisions. */
    CGridDrawable& GetGridDrawable() { return m_drawable; }

    /** The pixels by which the zoomed x axis exceeds the widget: (x zoom − 1) × width. */
    float GetXExtraPixels() const;
    /** The same for the y axis: (y zoom − 1) × height. */
    float GetYExtraPixels() const;
    /** Notified, among other changes, whenever the extra pixels change (zoom or size). */
    INotifier& GetExtraPixelsNotifier() { return m_drawable.GetRedrawNotifier(); }

private:
    CValueScale m_xScale;
    CValueScale m_yScale;
    CGridDrawable m_drawable;
    CWidgetWindowHandler m_windowHandler;
};
