#pragma once

#include "core/CTextString.h"

#include <cstdint>

/**
 * Splits a text at a separator character. Call Next once for the first token
 * and again for each following one until IsAtEnd. "a;;b" gives "a", "", "b";
 * "a;" gives "a", ""; a separator at the very start is never one: ";a" gives
 * the single token ";a". The source is not copied and must outlive the
 * tokenizer.
 */
class CTextTokenizer
{
public:
    CTextTokenizer(const char* source, char separator);

    void Next();
    bool IsAtEnd() const { return m_atEnd; }
    const CTextString& GetToken() const { return m_token; }

private:
    CTextString m_token;
    const char* m_source;
    char m_separator;
    int32_t m_position = 0;
    int32_t m_nextStart = 0;
    bool m_atEnd = false;
};
