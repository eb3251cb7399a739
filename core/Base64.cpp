/*
 * Converts between raw bytes and Base64 text, three bytes to four characters at a time. Encoding
 * packs each group into 24 bits and indexes the alphabet with 6-bit slices. Decoding runs over the
 * text twice: the first pass validates and counts the bytes, the second fills a buffer of exactly
 * that size and relies on those checks.
 */
#include "core/Base64.h"

#include <cstddef>
#include <cstring>
#include <limits>

namespace
{
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies just above the largest 6-bit value, 63, so one >= kPadding test rejects both '=' and
// invalid characters.
const unsigned char kPadding = 64;
const unsigned char kInvalid = 255;

unsigned char DecodeChar(char c)
{
    if (c >= 'A' && c <= 'Z')
    {
        return static_cast<unsigned char>(c - 'A');
    }
    if (c >= 'a' && c <= 'z')
    {
        return static_cast<unsigned char>(c - 'a' + 26);
    }
    if (c >= '0' && c <= '9')
    {
        return static_cast<unsigned char>(c - '0' + 52);
    }
    if (c == '+')
    {
        return 62;
    }
    if (c == '/')
    {
        return 63;
    }
    return c == '=' ? kPadding : kInvalid;
}
} // namespace

char* Base64Encode(const void* data, int32_t length)
{
    // Null data is accepted with length 0, because the loop then never reads it.
    if (length < 0 || (data == nullptr && length > 0))
    {
        return nullptr;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t count = static_cast<size_t>(length);
    // Rounds up to whole groups, plus the terminator: 4 bytes give 6 / 3 * 4 + 1 = 9.
    char* text = new char[(count + 2) / 3 * 4 + 1];
    char* out = text;
    for (size_t i = 0; i < count; i += 3)
    {
        size_t left = count - i;
        // Missing bytes stay zero: the single byte 77 yields indexes 19 and 16, then padding, so
        // "TQ==".
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if (left > 1)
        {
            group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        }
        if (left > 2)
        {
            group |= bytes[i + 2];
        }
        *out++ = kAlphabet[(group >> 18) & 63];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        *out++ = left > 2 ? kAlphabet[group & 63] : '=';
    }
    *out = '\0';
    return text;
}

bool Base64Decode(const char* text, unsigned char*& data, int32_t& length)
{
    if (text == nullptr)
    {
        return false;
    }
    size_t size = std::strlen(text);
    // The size bound ignores padding, so it is checked before the exact count is known.
    if (size % 4 != 0 || size / 4 * 3 > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    {
        return false;
    }
    // Validate everything before allocating: only the last group may end in padding.
    size_t decoded = 0;
    for (size_t i = 0; i < size; i += 4)
    {
        unsigned char a = DecodeChar(text[i]);
        unsigned char b = DecodeChar(text[i + 1]);
        unsigned char c = DecodeChar(text[i + 2]);
        unsigned char d = DecodeChar(text[i + 3]);
        bool last = i + 4 == size;
        // A byte needs two characters, so padding may only stand third or fourth.
        if (a >= kPadding || b >= kPadding || c == kInvalid || d == kInvalid)
        {
            return false;
        }
        if ((c == kPadding || d == kPadding) && !last)
        {
            return false;
        }
        if (c == kPadding && d != kPadding)
        {
            return false;
        }
        // "TQ==" adds 3 - 1 - 1 = 1.
        decoded += 3 - (c == kPadding ? 1 : 0) - (d == kPadding ? 1 : 0);
    }
    unsigned char* buffer = decoded > 0 ? new unsigned char[decoded] : nullptr;
    unsigned char* out = buffer;
    for (size_t i = 0; i < size; i += 4)
    {
        unsigned char a = DecodeChar(text[i]);
        unsigned char b = DecodeChar(text[i + 1]);
        unsigned char c = DecodeChar(text[i + 2]);
        unsigned char d = DecodeChar(text[i + 3]);
        *out++ = static_cast<unsigned char>((a << 2) | (b >> 4));
        // The casts drop the bits already written to the preceding byte.
        if (c != kPadding)
        {
            *out++ = static_cast<unsigned char>((b << 4) | (c >> 2));
        }
        if (d != kPadding)
        {
            *out++ = static_cast<unsigned char>((c << 6) | d);
        }
    }
    // The caller's previous pointer is overwritten, not freed.
    data = buffer;
    length = static_cast<int32_t>(decoded);
    return true;
}
