#pragma once

#include "core/CTextString.h"
#include "core/IMessageLog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CMessageLogLine
{
    int32_t level;
    CTextString text;
};

/** Collects messages in order of arrival, for one message box after a skin or model is parsed. */
class CMessageLog : public IMessageLog
{
public:
    /** Lines whose detail is above `detailLimit` are dropped; the system keeps every detail. */
    explicit CMessageLog(uint32_t detailLimit = 0xFFFFFFFFu) : m_detailLimit(detailLimit) {}
    ~CMessageLog() override = default;

    void Add(int32_t level, const char* text, uint32_t detail = 0) override;
    void RemoveLevel(int32_t level);
    void Clear();
    /** The lines of one level. */
    int32_t Count(int32_t level) const;
    /** Every line, whatever its level. */
    int32_t CountAll() const;

    /** The lines in order of arrival; valid until the log changes. */
    const CMessageLogLine& GetLine(int32_t index) const { return m_lines[static_cast<size_t>(index)]; }
    const std::vector<CMessageLogLine>& GetLines() const { return m_lines; }

private:
    uint32_t m_detailLimit;
    std::vector<CMessageLogLine> m_lines;
};
