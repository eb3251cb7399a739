/*
 * Turns attribute texts into numbers, colours and keyword indices. Every reader gets its text
 * through the same null-tolerant lookup, so a missing list, a null name and an absent attribute
 * take one path. What cannot be read ends in the caller's default, a fixed index or a failure
 * result, and no state is kept between calls.
 */
#include "lang/XMLAttributeReaders.h"

#include "core/CTextString.h"
#include "lang/IXMLAttributeList.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
const char* Find(const IXMLAttributeList* attributes, const char* name)
{
    return attributes != nullptr && name != nullptr ? attributes->GetAttribute(name) : nullptr;
}
} // namespace

bool AttributeEquals(const IXMLAttributeList* attributes, const char* name, const char* text)
{
    const char* value = Find(attributes, name);
    return value != nullptr && text != nullptr && strcmp(value, text) == 0;
}

EAttributeNumber ReadFloatAttribute(const IXMLAttributeList* attributes, const char* name, float& value)
{
    const char* text = Find(attributes, name);
    if (text == nullptr)
    {
        return EAttributeNumber::Absent;
    }
    double parsed = 0.0;
    if (ParseDouble(text, parsed) == 0)
    {
        return EAttributeNumber::Unreadable;
    }
    // Checked after narrowing: a double beyond the float range becomes infinite.
    const float narrowed = static_cast<float>(parsed);
    if (!std::isfinite(narrowed))
    {
        return EAttributeNumber::NotFinite;
    }
    value = narrowed;
    return EAttributeNumber::Read;
}

bool ReadIntegerAttribute(const IXMLAttributeList* attributes, const char* name, int32_t& value)
{
    const char* text = Find(attributes, name);
    if (text == nullptr)
    {
        return false;
    }
    char* end = nullptr;
    const long long read = strtoll(text, &end, 10);
    // With no digits, strtoll leaves `end` at the start of the text, which tells "abc" from a real
    // "0".
    if (end == text)
    {
        return false;
    }
    // strtoll saturates at 64 bits by itself, so digit strings of any length end up here as
    // numbers to clamp: "3000000000" gives 2147483647.
    value = read > INT32_MAX ? INT32_MAX : (read < INT32_MIN ? INT32_MIN : static_cast<int32_t>(read));
    return true;
}

float GetFloatAttribute(const IXMLAttributeList* attributes, const char* name, float defaultValue)
{
    float value = defaultValue;
    return ReadFloatAttribute(attributes, name, value) == EAttributeNumber::Read ? value : defaultValue;
}

CRGBColor GetColorAttribute(const IXMLAttributeList* attributes, const char* name, CRGBColor defaultColor)
{
    const char* value = Find(attributes, name);
    const char* hash = value != nullptr ? strchr(value, '#') : nullptr;
    if (hash == nullptr)
    {
        return defaultColor;
    }
    const char* digits = hash + 1;
    char* end = nullptr;
    const unsigned long long parsed = strtoull(digits, &end, 16);
    if (end == digits)
    {
        return defaultColor;
    }
    // The number is an unsigned 32-bit value: larger texts saturate as they did there.
    const uint32_t number = parsed > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(parsed);
    // Bits 24 to 31 are dropped, so "#1FF8000" gives 255, 128, 0 just as "#FF8000" does. Short
    // forms are not widened: "#FFF" is the number 0x000FFF and gives 0, 15, 255.
    return CRGBColor{static_cast<uint8_t>((number >> 16) & 0xFF), static_cast<uint8_t>((number >> 8) & 0xFF),
                     static_cast<uint8_t>(number & 0xFF)};
}

int32_t ParseResponseFunctionName(const IXMLAttributeList* attributes, const char* name)
{
    // The indices 3, 6 and 9 have no keyword. Whole texts are compared, so "exp" and "exp1" stay
    // apart whatever their order here.
    static const struct
    {
        const char* keyword;
        int32_t index;
    } s_keywords[] = {{"log3", 0}, {"log2", 1},   {"log1", 2},  {"square_root", 4}, {"log", 5},
                      {"exp", 7},  {"square", 8}, {"exp1", 10}, {"exp2", 11},       {"exp3", 12}};
    const char* value = Find(attributes, name);
    if (value != nullptr)
    {
        for (const auto& entry : s_keywords)
        {
            if (strcmp(value, entry.keyword) == 0)
            {
                return entry.index;
            }
        }
    }
    // An absent attribute and an unknown keyword both end here, so a caller cannot tell them
    // apart.
    return 6;
}

int32_t ParseParamType(const IXMLAttributeList* attributes, const char* name)
{
    if (AttributeEquals(attributes, name, "boolean"))
    {
        return 0;
    }
    if (AttributeEquals(attributes, name, "integer"))
    {
        return 1;
    }
    return 2;
}
