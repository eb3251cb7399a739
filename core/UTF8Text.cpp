#include "core/UTF8Text.h"

#include "core/detail/ArchiveText.h"

#include <cstring>

namespace UTF8Text
{
bool IsValid(const char* text, size_t length)
{
    return text != nullptr && ArchiveText::IsValidUTF8(text, length);
}

std::string FromExternal(const char* text)
{
    if (text == nullptr)
        return std::string();
    const std::string bytes(text);
    return IsValid(bytes.data(), bytes.size()) ? bytes : ArchiveText::Latin1ToUTF8(bytes);
}

std::string Truncate(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t length = maxBytes;
    // Back over continuation bytes to the start of the character that does not fit.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length);
}
} // namespace UTF8Text
