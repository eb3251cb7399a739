/*
 * Chains formatter, text source and label into the widget's drawable.
 */
#include "gui/widgets/CParamText.h"

CParamText::CParamText(bool transparent, INonModifiableParam* parameter)
    : CParamText(transparent, parameter, false)
{
}

CParamText::CParamText(bool transparent, INonModifiableParam* parameter, bool doubleClicks)
    : CDrawableWidget(doubleClicks), m_formatter(parameter), m_text(m_formatter), m_label(m_text)
{
    m_label.SetTransparentBackground(transparent);
    SetOffscreenBuffer(transparent ? 1 : 0);
    SetDrawable(&m_label);
    SetFocusOnClick(false);
}

CParamText::~CParamText()
{
    // Has to run here, while the label still exists: members are destroyed before the base class.
    DetachParts();
}
