/*
 * Collects text lines tagged with a level, in order of arrival, and counts or removes them by
 * exact level; a detail limit filters lines only as they are added.
 */
#include "core/CMessageLog.h"

#include <algorithm>

void CMessageLog::Add(int32_t level, const char* text, uint32_t detail)
{
    // The limit itself still passes: with a limit of 2, detail 2 is kept and 3 is dropped. The
    // detail is not stored with the line.
    if (detail > m_detailLimit)
    {
        return;
    }
    m_lines.push_back(CMessageLogLine{level, CTextString(text)});
}

void CMessageLog::RemoveLevel(int32_t level)
{
    m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(),
                                 [level](const CMessageLogLine& line) { return line.level == level; }),
                  m_lines.end());
}

void CMessageLog::Clear()
{
    m_lines.clear();
}

int32_t CMessageLog::Count(int32_t level) const
{
    return static_cast<int32_t>(std::count_if(m_lines.begin(), m_lines.end(),
                                              [level](const CMessageLogLine& line)
                                              { return line.level == level; }));
}

int32_t CMessageLog::CountAll() const
{
    return static_cast<int32_t>(m_lines.size());
}
