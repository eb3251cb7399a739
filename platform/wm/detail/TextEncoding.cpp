/*
 * Turns bytes into characters and back. SequenceLength measures the UTF-8 sequence at the front of
 * the bytes, DecodeCharacter assembles its bits or falls back to a single Windows-1252 byte, and
 * DecodeText and FitCharacters step through a text by the count it reports. Because a malformed
 * sequence uses up just one byte, decoding has no error result and the next byte gets a fresh try.
 * EncodeCharacter writes UTF-8 alone, so a text read from Windows-1252 bytes does not come back
 * byte for byte.
 */
#include "platform/wm/detail/TextEncoding.h"

namespace wm
{
namespace detail
{

namespace
{

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

/** The length of the well-formed UTF-8 sequence at the start of the text, or 0 when there is none. */
size_t SequenceLength(const unsigned char* bytes, size_t length)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
    {
        return 1;
    }
    size_t count = 0;
    // The range of the second byte depends on the lead (Unicode's table of well-formed sequences).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (InRange(lead, 0xC2, 0xDF))
    {
        count = 2;
    }
    else if (InRange(lead, 0xE0, 0xEF))
    {
        count = 3;
        // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
        // would give a surrogate (ED A0 80 is U+D800).
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (InRange(lead, 0xF0, 0xF4))
    {
        count = 4;
        // After F0 a second byte below 90 would be overlong, and F4 stops at 8F because F4 90 80
        // 80 would be U+110000.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // The length is tested before bytes[1] is read, so a sequence cut off by the end of the text
    // counts as malformed and nothing past the end is touched.
    if (count == 0 || length < count || !InRange(bytes[1], low, high))
    {
        return 0;
    }
    for (size_t i = 2; i < count; ++i)
    {
        if (!InRange(bytes[i], 0x80, 0xBF))
        {
            return 0;
        }
    }
    return count;
}

} // namespace

char32_t Windows1252Character(unsigned char byte)
{
    static const char16_t kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    };
    if (byte >= 0x80 && byte < 0xA0)
    {
        return kHigh[byte - 0x80];
    }
    return byte;
}

char32_t DecodeCharacter(const char* text, size_t length, size_t* used)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t count = SequenceLength(bytes, length);
    if (count == 0)
    {
        *used = 1;
        return Windows1252Character(bytes[0]);
    }
    *used = count;
    if (count == 1)
    {
        return bytes[0];
    }
    // The lead keeps 7 - count bits; every continuation byte adds six.
    char32_t character = bytes[0] & (0x7F >> count);
    // For E2 82 AC the lead leaves 2, then 82 makes it 0x82 and AC makes it 0x20AC, the euro sign.
    for (size_t i = 1; i < count; ++i)
    {
        character = (character << 6) | (bytes[i] & 0x3F);
    }
    return character;
}

std::u32string DecodeText(const char* text, size_t length)
{
    std::u32string characters;
    characters.reserve(length);
    size_t used = 0;
    for (size_t i = 0; i < length; i += used)
    {
        characters.push_back(DecodeCharacter(text + i, length - i, &used));
    }
    return characters;
}

std::string EncodeCharacter(char32_t character)
{
    std::string bytes;
    if (character < 0x80)
    {
        bytes += static_cast<char>(character);
    }
    else if (character < 0x800)
    {
        bytes += static_cast<char>(0xC0 | (character >> 6));
        bytes += static_cast<char>(0x80 | (character & 0x3F));
    }
    else if (character < 0x10000)
    {
        if (character >= 0xD800 && character <= 0xDFFF)
        {
            return bytes;
        }
        bytes += static_cast<char>(0xE0 | (character >> 12));
        bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (character & 0x3F));
    }
    else if (character <= 0x10FFFF)
    {
        bytes += static_cast<char>(0xF0 | (character >> 18));
        bytes += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (character & 0x3F));
    }
    return bytes;
}

size_t FitCharacters(const char* text, size_t length, size_t limit)
{
    size_t end = 0;
    size_t used = 0;
    while (end < length)
    {
        DecodeCharacter(text + end, length - end, &used);
        // With "a" followed by E2 82 AC and a limit of 3, end stays at 1, as the euro sign would
        // reach 4.
        if (end + used > limit)
        {
            break;
        }
        end += used;
    }
    return end;
}

} // namespace detail
} // namespace wm
