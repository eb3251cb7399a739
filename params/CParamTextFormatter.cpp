/*
 * Turns one parameter's value into display text and keeps that text current. A value change
 * reaches Redraw through m_onValue, and the setters end in Redraw too, so the string is rebuilt in
 * one place from template, number format, prefixes and value. Listeners hear of it only if the
 * result differs from m_text. Gesture notifications bypass Redraw and are relayed directly.
 */
#include "params/CParamTextFormatter.h"

#include "params/CValueFormatter.h"
#include "params/INonModifiableParam.h"
#include "params/IParamInfo.h"
#include "params/IValueFormatter.h"
#include "params/detail/ValueTemplate.h"

CParamTextFormatter::CParamTextFormatter(INonModifiableParam* parameter)
    : m_text(""), m_template("{value} {unit}")
{
    bool whole = false;
    if (parameter != nullptr && parameter->GetInfo() != nullptr)
    {
        const int32_t type = parameter->GetInfo()->GetType();
        whole = type == ParamTypeBoolean || type == ParamTypeInteger || type == ParamTypeTrigger;
    }
    // Both formats must be set before SetParameter, whose Redraw already reads m_numberFormat.
    // With "%.1f" a value of 2 gives 2.0, with "%.0f" it gives 2.
    m_defaultNumberFormat.Assign(whole ? "%.0f" : "%.1f");
    m_numberFormat.Assign(m_defaultNumberFormat);
    SetParameter(parameter);
}

CParamTextFormatter::~CParamTextFormatter()
{
    Detach();
}

bool CParamTextFormatter::IsChanging() const
{
    return m_parameter != nullptr && m_parameter->IsChanging();
}

void CParamTextFormatter::Detach()
{
    if (m_parameter == nullptr)
    {
        return;
    }
    // The callbacks are members of this object, so they must leave the parameter's notifiers
    // before it is destroyed or rebound.
    m_parameter->GetChangeNotifier()->RemoveListener(&m_onValue);
    m_parameter->GetBeginChangeNotifier()->RemoveListener(&m_onBegin);
    m_parameter->GetEndChangeNotifier()->RemoveListener(&m_onEnd);
    m_parameter = nullptr;
}

void CParamTextFormatter::SetParameter(INonModifiableParam* parameter)
{
    Detach();
    m_parameter = parameter;
    if (m_parameter != nullptr)
    {
        m_parameter->GetChangeNotifier()->AddListener(&m_onValue);
        m_parameter->GetBeginChangeNotifier()->AddListener(&m_onBegin);
        m_parameter->GetEndChangeNotifier()->AddListener(&m_onEnd);
    }
    // Runs for a null parameter as well, which leaves the text empty.
    Redraw();
}

void CParamTextFormatter::SetNumberFormat(const char* format)
{
    m_numberFormat.Assign(CValueFormatter::IsSafeNumberFormat(format) ? format
                                                                      : m_defaultNumberFormat.GetText());
    Redraw();
}

void CParamTextFormatter::SetTemplate(const char* valueTemplate)
{
    m_template.Assign(valueTemplate);
    Redraw();
}

void CParamTextFormatter::SetSIPrefixes(bool enabled)
{
    if (enabled == m_siPrefixes)
    {
        return;
    }
    m_siPrefixes = enabled;
    Redraw();
}

void CParamTextFormatter::SetTextValue(ETextValue textValue)
{
    if (textValue == m_textValue)
    {
        return;
    }
    m_textValue = textValue;
    Redraw();
}

void CParamTextFormatter::Redraw()
{
    CTextString text("");
    if (m_parameter != nullptr)
    {
        const IParamInfo* info = static_cast<const IParamValue*>(m_parameter)->GetInfo();
        const float value = m_parameter->GetValue();
        CTextString ownText("");
        const IValueFormatter* formatter = info != nullptr ? info->GetFormatter() : nullptr;
        const bool described = m_textValue == ETextValue::DescriptionText;
        if (described && formatter != nullptr)
        {
            formatter->Format(value, info, ownText);
        }
        // Null tells the expansion to leave "{text_value}" as written; a description without a
        // formatter passes an empty text instead.
        ExpandValueTemplate(m_template.GetText(), m_numberFormat.GetText(), m_siPrefixes, value, info,
                            described ? ownText.GetText() : nullptr, text);
    }
    if (text.Equals(m_text))
    {
        return;
    }
    // Stored before the trigger, so a listener that calls GetValue gets the new text.
    m_text.Assign(text);
    m_textChanged.Trigger();
}
