/*
 * Cuts the scheme and host out of the address in a product description's comment, checking each
 * host character before anything is stored in `site`.
 */
#include "gui/editor/MakerWebSite.h"

#include "core/IModuleInfo.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace
{
/** The length of the scheme and "://" when the address starts with an http(s) one, else 0. */
size_t SchemeLength(const char* address)
{
    for (const char* scheme : {"https://", "http://"})
    {
        const size_t length = std::strlen(scheme);
        if (strncasecmp(address, scheme, length) == 0)
        {
            return length;
        }
    }
    return 0;
}

bool IsHostCharacter(char c)
{
    // `strchr` would match the terminating '\0' too, but the caller's loop stops before passing
    // it.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("-._:[]", c) != nullptr;
}
} // namespace

bool GetMakerWebSite(const IModuleInfo* description, SMakerWebSite& site)
{
    const char* address = description != nullptr ? description->GetComment() : nullptr;
    if (address == nullptr)
    {
        return false;
    }
    const size_t scheme = SchemeLength(address);
    if (scheme == 0)
    {
        return false;
    }
    size_t end = scheme;
    while (address[end] != '\0' && std::strchr("/?#", address[end]) == nullptr)
    {
        if (!IsHostCharacter(address[end]))
        {
            return false;
        }
        ++end;
    }
    // A bare scheme, or a '/', '?' or '#' right after it, leaves no host.
    if (end == scheme)
    {
        return false;
    }
    site.origin.assign(address, end);
    site.host.assign(address + scheme, end - scheme);
    return true;
}
