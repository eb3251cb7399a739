/*
 * Keeps a template and a checked number format and hands both to ExpandValueTemplate for each
 * text. The format is checked once, on construction, and Format relies on that.
 */
#include "params/CValueFormatter.h"

#include "params/detail/NumberText.h"
#include "params/detail/ValueTemplate.h"

// A refused format such as "%s" is replaced in the initialiser, so m_numberFormat never holds it.
CValueFormatter::CValueFormatter(const char* valueTemplate, const char* numberFormat, bool siPrefixes)
    : m_template(valueTemplate),
      m_numberFormat(IsSafeNumberFormat(numberFormat) ? numberFormat : DEFAULT_NUMBER_FORMAT),
      m_siPrefixes(siPrefixes)
{
}

// Takes the format over unchecked, since the constructor of other already checked it.
CValueFormatter::CValueFormatter(const CValueFormatter& other)
    : IValueFormatter(other), m_template(other.m_template), m_numberFormat(other.m_numberFormat),
      m_siPrefixes(other.m_siPrefixes)
{
}

bool CValueFormatter::IsSafeNumberFormat(const char* format)
{
    return NumberText::IsSafeNumberFormat(format);
}

bool CValueFormatter::IsSafeIntegerFormat(const char* format)
{
    return NumberText::IsSafeIntegerFormat(format);
}

void CValueFormatter::Format(float value, const IParamInfo* info, CTextString& text) const
{
    ExpandValueTemplate(m_template.GetText(), m_numberFormat.GetText(), m_siPrefixes, value, info, nullptr,
                        text);
}

IValueFormatter* CValueFormatter::Clone() const
{
    return new CValueFormatter(*this);
}
