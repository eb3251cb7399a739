/*
 * Copies the formatter's text into the tooltip at construction, on each change notification and
 * before a repaint.
 */
#include "gui/widgets/CParamTooltip.h"

CParamTooltip::CParamTooltip(INonModifiableParam* parameter, int32_t style)
    : CTooltipWindow(style), m_formatter(parameter)
{
    m_formatter.GetChangeNotifier()->AddListener(&m_textCallback);
    // The listener hears only later changes, so the first text is fetched here.
    SetText(m_formatter.GetValue());
}

CParamTooltip::~CParamTooltip()
{
    m_formatter.GetChangeNotifier()->RemoveListener(&m_textCallback);
}

void CParamTooltip::OnTextChanged()
{
    SetText(m_formatter.GetValue());
}

void CParamTooltip::Redraw()
{
    SetText(m_formatter.GetValue());
    CTooltipWindow::Redraw();
}
