/*
 * Scans the template once from left to right, copying literal text and replacing brace tokens, and
 * hands the finished string to the output in a single step at the end. Numbers go through
 * NumberText::Print with the same format and prefix setting. Inserted text is not scanned again,
 * so a brace inside a name or unit stays literal.
 */
#include "params/detail/ValueTemplate.h"

#include "core/CTextString.h"
#include "params/IParamInfo.h"
#include "params/detail/NumberText.h"

#include <cstring>
#include <string>

namespace
{
// The token is a slice of the template without a terminator of its own, so the lengths must match
// before the characters are compared.
bool TokenIs(const char* token, std::size_t length, const char* placeholder)
{
    return std::strlen(placeholder) == length && std::strncmp(token, placeholder, length) == 0;
}
} // namespace

void ExpandValueTemplate(const char* valueTemplate, const char* numberFormat, bool siPrefixes, float value,
                         const IParamInfo* info, const char* textValue, CTextString& out)
{
    std::string text;
    const char* p = valueTemplate != nullptr ? valueTemplate : "";
    while (*p != '\0')
    {
        if (*p != '{')
        {
            text += *p++;
            continue;
        }
        // p is on a brace here, so p[1] is at worst the terminator and still readable. The pair is
        // tested before the search for "}", so "{{" cannot start a token.
        if (p[1] == '{')
        {
            text += '{';
            p += 2;
            continue;
        }
        const char* close = std::strchr(p, '}');
        if (close == nullptr)
        {
            text += p;
            break;
        }
        // Counts both braces: for "{min}", close - p is 4 and the length 5.
        const std::size_t length = static_cast<std::size_t>(close - p) + 1;
        if (TokenIs(p, length, "{value}"))
        {
            text += NumberText::Print(value, numberFormat, siPrefixes);
        }
        else if (TokenIs(p, length, "{text_value}") && textValue != nullptr)
        {
            text += textValue;
        }
        else if (TokenIs(p, length, "{unit}") || TokenIs(p, length, "{comment}") ||
                 TokenIs(p, length, "{name}") || TokenIs(p, length, "{min}") || TokenIs(p, length, "{max}") ||
                 TokenIs(p, length, "{default}"))
        {
            if (info != nullptr)
            {
                if (TokenIs(p, length, "{unit}"))
                {
                    text += info->GetUnit();
                }
                else if (TokenIs(p, length, "{comment}"))
                {
                    text += info->GetComment();
                }
                else if (TokenIs(p, length, "{name}"))
                {
                    text += info->GetName();
                }
                else if (TokenIs(p, length, "{min}"))
                {
                    text += NumberText::Print(info->GetMin(), numberFormat, siPrefixes);
                }
                else if (TokenIs(p, length, "{max}"))
                {
                    text += NumberText::Print(info->GetMax(), numberFormat, siPrefixes);
                }
                else
                {
                    text += NumberText::Print(info->GetDefault(), numberFormat, siPrefixes);
                }
            }
        }
        else
        {
            text.append(p, length);
        }
        p = close + 1;
    }
    out.Assign(text.c_str(), false);
}
