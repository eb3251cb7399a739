/*
 * Turns numbers and flags into text and back, and checks or re-encodes text bytes. The real and
 * integer parsers first go through SplitSign, because std::from_chars takes neither leading blanks
 * nor a plus sign; they parse the bare magnitude and put the sign back afterwards. Parsing stops
 * at the first character that cannot belong to the number, so text behind it is ignored. A parser
 * that returns false leaves the caller's value untouched. None of the conversions depends on the
 * current C locale.
 */
#include "core/detail/ArchiveText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace
{
bool IsCBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/**
 * Skips leading blanks and an optional sign. `begin` is left on the first
 * character of the number without its sign; false when nothing numeric starts
 * there (which also keeps out the "inf" and "nan" that from_chars would take).
 */
bool SplitSign(const char*& begin, const char* end, bool& negative)
{
    while (begin != end && IsCBlank(*begin))
    {
        ++begin;
    }
    negative = false;
    if (begin != end && (*begin == '+' || *begin == '-'))
    {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end)
    {
        return false;
    }
    // A leading point needs a digit behind it: ".5" passes, "." does not. A second sign fails here
    // too, so "+-5" is refused.
    return IsDigit(*begin) || (*begin == '.' && begin + 1 != end && IsDigit(begin[1]));
}

template <typename T> bool ParseReal(const char* text, T& value)
{
    if (text == nullptr)
    {
        return false;
    }
    const char* begin = text;
    const char* end = text + std::strlen(text);
    bool negative = false;
    if (!SplitSign(begin, end, negative))
    {
        return false;
    }
    T parsed = 0;
    std::from_chars_result result = std::from_chars(begin, end, parsed);
    if (result.ec == std::errc::result_out_of_range)
    {
        // from_chars refuses both overflow and underflow; a stream gives the
        // nearest value for a number too small for the type, so do the same.
        long double wide = 0;
        std::from_chars_result wideResult = std::from_chars(begin, end, wide);
        // A magnitude below 1 tells underflow from overflow: as a float, "1e-50" goes on to the
        // cast and becomes 0, while "1e50" is refused. A number that is out of range even for long
        // double fails as well.
        if (wideResult.ec != std::errc() || !(std::fabs(wide) < 1.0L))
        {
            return false;
        }
        parsed = static_cast<T>(wide);
    }
    else if (result.ec != std::errc())
    {
        return false;
    }
    // Negating after the parse keeps the sign of zero: "-0" gives -0.0.
    value = negative ? -parsed : parsed;
    return true;
}
} // namespace

namespace ArchiveText
{
std::string FormatDouble(double value)
{
    // The text is the same whatever the sign of the NaN. ParseDouble does not read it back, since
    // SplitSign demands a digit.
    if (std::isnan(value))
    {
        return "nan";
    }
    char buffer[64];
    // Six significant digits are kept, so 0.12345678 is written as 0.123457 and reading it back
    // does not restore the exact value.
    std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    std::string text(buffer, result.ptr);
    // The exponent keeps at least three digits, as the documents have always had.
    size_t exponent = text.find('e');
    if (exponent != std::string::npos)
    {
        // Skips the "e" and the exponent's sign: 1234567 comes out as "1.23457e+06" and becomes
        // "1.23457e+006".
        size_t digits = exponent + 2;
        size_t count = text.size() - digits;
        if (count < 3)
        {
            text.insert(digits, 3 - count, '0');
        }
    }
    return text;
}

std::string FormatInt(int32_t value)
{
    // The longest value, INT32_MIN, takes 11 characters, so the conversion cannot run out of room.
    char buffer[16];
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

bool ParseDouble(const char* text, double& value)
{
    return ParseReal(text, value);
}

bool ParseFloat(const char* text, float& value)
{
    return ParseReal(text, value);
}

bool ParseInt(const char* text, int32_t& value)
{
    if (text == nullptr)
    {
        return false;
    }
    const char* begin = text;
    const char* end = text + std::strlen(text);
    bool negative = false;
    // The extra digit test refuses ".5", which SplitSign lets through for reals. "3.7" is accepted
    // and reads as 3.
    if (!SplitSign(begin, end, negative) || !IsDigit(*begin))
    {
        return false;
    }
    // Read the magnitude wider than the target so that INT32_MIN fits.
    int64_t magnitude = 0;
    std::from_chars_result result = std::from_chars(begin, end, magnitude);
    if (result.ec != std::errc())
    {
        return false;
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < std::numeric_limits<int32_t>::min() ||
        signedValue > std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    value = static_cast<int32_t>(signedValue);
    return true;
}

bool ParseBool(const char* text, bool& value)
{
    int32_t number = 0;
    // Goes through ParseInt, so " +1" is true, while "2" and "true" are refused.
    if (!ParseInt(text, number) || (number != 0 && number != 1))
    {
        return false;
    }
    value = number == 1;
    return true;
}

bool IsValidUTF8(const char* text, size_t length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length)
    {
        unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t count = 0;
        // The range allowed for the second byte; some lead bytes narrow it below to keep out
        // overlong forms, surrogates and code points above 0x10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            count = 1;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            count = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            count = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
        {
            return false;
        }
        // The lead and its `count` followers must fit in what is left: a three-byte lead with only
        // two bytes remaining is refused before anything past the end is read.
        if (length - i <= count)
        {
            return false;
        }
        if (bytes[i + 1] < low || bytes[i + 1] > high)
        {
            return false;
        }
        // Starts at 2 because the second byte has already passed its narrower range.
        for (size_t k = 2; k <= count; ++k)
        {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
            {
                return false;
            }
        }
        i += count + 1;
    }
    return true;
}

std::string Latin1ToUTF8(const std::string& text)
{
    // Code page 1252 differs from ISO 8859-1 in 0x80..0x9F; its five unused
    // positions keep their ISO 8859-1 (control character) meaning.
    static const uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    // Two bytes per character is only a first estimate; characters that need three can make the
    // string grow further.
    out.reserve(text.size() * 2);
    for (char c : text)
    {
        unsigned char byte = static_cast<unsigned char>(c);
        uint32_t code = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            // Byte 0xE9 keeps its value as code point and becomes the two bytes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}
} // namespace ArchiveText
