#include "params/detail/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/** Reads up to three decimal digits at p; false when there are more. */
bool ReadSmallNumber(const char*& p, int& value)
{
    value = 0;
    int digits = 0;
    while (IsDigit(*p))
    {
        if (++digits > 3)
        {
            return false;
        }
        value = value * 10 + (*p - '0');
        ++p;
    }
    return true;
}

/**
 * Parses one conversion after its '%' whose letter is one of `letters`,
 * with the length modifier 'l' when `allowLong`; advances p past it.
 */
bool ParseConversion(const char*& p, const char* letters, bool allowLong)
{
    const char* const flagSet = "-+ #0";
    bool seen[5] = {false, false, false, false, false};
    while (*p != '\0')
    {
        const char* flag = std::strchr(flagSet, *p);
        if (flag == nullptr)
        {
            break;
        }
        const std::size_t index = static_cast<std::size_t>(flag - flagSet);
        if (seen[index])
        {
            return false;
        }
        seen[index] = true;
        ++p;
    }
    int width = 0;
    if (!ReadSmallNumber(p, width) || width > NumberText::kMaxWidth)
    {
        return false;
    }
    if (*p == '.')
    {
        ++p;
        int precision = 0;
        if (!ReadSmallNumber(p, precision) || precision > NumberText::kMaxPrecision)
        {
            return false;
        }
    }
    if (allowLong && *p == 'l')
    {
        ++p;
    }
    if (*p == '\0' || std::strchr(letters, *p) == nullptr)
    {
        return false;
    }
    ++p;
    return true;
}

/** `value` printed with a checked format; empty when the C library refuses it. */
std::string PrintDouble(const char* format, double value)
{
    const int length = std::snprintf(nullptr, 0, format, value);
    if (length < 0)
    {
        return std::string();
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}
} // namespace

namespace
{
bool HasOneSafeConversion(const char* format, const char* letters, bool allowLong)
{
    if (format == nullptr)
    {
        return false;
    }
    int conversions = 0;
    const char* p = format;
    while (*p != '\0')
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        ++p;
        if (*p == '%')
        {
            ++p;
            continue;
        }
        if (++conversions > 1 || !ParseConversion(p, letters, allowLong))
        {
            return false;
        }
    }
    return conversions == 1;
}
} // namespace

bool NumberText::IsSafeNumberFormat(const char* format)
{
    return HasOneSafeConversion(format, "fFeEgGaA", true);
}

bool NumberText::IsSafeIntegerFormat(const char* format)
{
    // The value passed is a plain int: no length modifier may widen what is read.
    return HasOneSafeConversion(format, "di", false);
}

const char* NumberText::ChoosePrefix(float value, float& factor)
{
    factor = 1.0f;
    if (!(value > 0.0f) || !std::isfinite(value))
    {
        return "";
    }
    const int n = static_cast<int>(std::log10(static_cast<double>(value)));
    const int g = n / 3;
    static const char* const prefixes[] = {"n", "\xC2\xB5", "m", "", "k", "M", "G", "T"};
    if (g < -3 || g > 4 || g == 0)
    {
        return "";
    }
    factor = static_cast<float>(std::pow(10.0, -3.0 * g));
    return prefixes[g + 3];
}

std::string NumberText::Print(float value, const char* format, bool siPrefixes)
{
    const char* prefix = "";
    float scaled = value;
    if (siPrefixes)
    {
        float factor = 1.0f;
        prefix = ChoosePrefix(value, factor);
        if (*prefix != '\0')
        {
            scaled = value * factor;
        }
    }
    std::string text = PrintDouble(format, scaled);
    // A negative value that the format rounds to zero prints as zero does, without a sign ("-0.0 dB" for a
    // level a hair under 0 dB).
    if (std::signbit(scaled) && std::isfinite(scaled))
    {
        std::string zero = PrintDouble(format, 0.0);
        if (PrintDouble(format, -static_cast<double>(scaled)) == zero)
        {
            text = std::move(zero);
        }
    }
    text += prefix;
    return text;
}
