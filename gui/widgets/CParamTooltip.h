#pragma once

#include "core/TMemberCallback.h"
#include "gui/widgets/CTooltipWindow.h"
#include "params/CParamTextFormatter.h"

class INonModifiableParam;

/**
 * A tooltip that shows a parameter's formatted value (the skin's
 * PARAM_TOOLTIP element): its text follows every change of the value, also
 * while the tip is shown. The parameter is not owned and outlives the
 * tooltip. GUI thread only.
 */
class CParamTooltip : public CTooltipWindow
{
public:
    CParamTooltip(INonModifiableParam* parameter, int32_t style);
    ~CParamTooltip() override;

    /** Takes the formatter's text, then repaints. */
    void Redraw() override;

    CParamTextFormatter& GetFormatter() { return m_formatter; }

private:
    void OnTextChanged();

    CParamTextFormatter m_formatter;
    TMemberCallback<CParamTooltip> m_textCallback{this, &CParamTooltip::OnTextChanged};
};
