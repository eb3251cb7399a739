#pragma once

#include "lang/IElementBinder.h"

class CSkinBuilder;
class CTooltipWindow;
class IXMLAttributeList;

/**
 * The look and timing of a tooltip element's control: background_color
 * and text_color (the system's tooltip colours when absent), delay_ms (the
 * initial and reshow delays) and show_time_ms (the auto-pop delay), -1 or
 * anything not a number restoring the control's defaults, show_on_click,
 * and the font: the builder's default tooltip font with the element's font
 * attributes. A control that already has its tool makes that window
 * mouse-sensitive.
 */
void ReadTooltipAttributes(CSkinBuilder& builder, CTooltipWindow& tooltip,
                           const IXMLAttributeList* attributes);

/**
 * TOOLTIP: a fixed text (text) shown over the window of the enclosing
 * widget element, plain or tip_style "balloon". It takes no place in the
 * layout; the elements written inside it are created in its window.
 */
class CTooltipElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};

/**
 * PARAM_TOOLTIP: a TOOLTIP that shows the formatted value of param_id
 * (read-only), with the value format attributes.
 */
class CParamTooltipElement : public IElementBinder<CSkinBuilder>
{
public:
    void Start(CSkinBuilder& builder, const IXMLAttributeList* attributes) const override;
    AttributeNames Attributes() const override;
    bool HasEnd() const override { return true; }
    void End(CSkinBuilder& builder) const override;
};
