/*
 * Cuts the source into tokens by scanning on from the last separator; a null source counts as
 * empty.
 */
#include "lang/CTextTokenizer.h"

#include <cstring>

CTextTokenizer::CTextTokenizer(const char* source, char separator) : m_source(source), m_separator(separator)
{
}

void CTextTokenizer::Next()
{
    const int32_t length = m_source != nullptr ? static_cast<int32_t>(strlen(m_source)) : 0;
    if (m_position >= length)
    {
        m_token.Assign("");
        m_atEnd = true;
        m_position = length + 1;
        return;
    }
    // Starting one past the old position skips the separator that ended the last token and, on the
    // first call, index 0.
    int32_t position = m_position + 1;
    while (position < length && m_source[position] != m_separator)
    {
        ++position;
    }
    m_position = position;
    m_token.Assign("");
    if (m_nextStart < m_position)
    {
        m_token.Append(m_source + m_nextStart, m_position - m_nextStart, true);
    }
    m_nextStart = m_position + 1;
}
