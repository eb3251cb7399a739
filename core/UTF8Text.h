#pragma once

#include <cstddef>
#include <string>

/** Texts that enter from outside (hosts, files written elsewhere) brought into the framework's UTF-8. */
namespace UTF8Text
{
/** True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates). */
bool IsValid(const char* text, size_t length);

/** The text itself when it is UTF-8, else its bytes read as Windows Latin-1; "" for null. */
std::string FromExternal(const char* text);

/** At most `maxBytes` bytes of a UTF-8 text, never ending inside a character. */
std::string Truncate(const std::string& text, size_t maxBytes);
} // namespace UTF8Text
