#pragma once

// The text of the layer's A functions: UTF-8, the framework's encoding, with
// any byte that does not start a well-formed UTF-8 sequence read as
// Windows-1252, so that Latin-1 texts written elsewhere still show their
// characters. Measuring, drawing, window texts and the controls decode
// through here.

#include <cstddef>
#include <string>

namespace wm
{
namespace detail
{

/** The Unicode character of a Windows-1252 byte; U+FFFD for the five bytes the code page leaves unused. */
char32_t Windows1252Character(unsigned char byte);

/**
 * The character that starts the text (`length` > 0) and, in `used`, how many
 * bytes it takes: a well-formed UTF-8 sequence (no overlong forms, no
 * surrogates, nothing above U+10FFFF), else the first byte alone as
 * Windows-1252.
 */
char32_t DecodeCharacter(const char* text, size_t length, size_t* used);

/** Every character of the bytes, one after the other as DecodeCharacter reads them. */
std::u32string DecodeText(const char* text, size_t length);

/** The UTF-8 bytes of a character; nothing for a surrogate or a value above U+10FFFF. */
std::string EncodeCharacter(char32_t character);

/** The longest start of the text, at most `limit` bytes, that ends between two characters. */
size_t FitCharacters(const char* text, size_t length, size_t limit);

} // namespace detail
} // namespace wm
