// The shell: ShellExecuteA as xdg-open, started through the backend.

#include "platform/ShellApi.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace
{

HINSTANCE ShellResult(INT_PTR code)
{
    return reinterpret_cast<HINSTANCE>(code);
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    // The comparison ends at the text's terminator, so a text shorter than the prefix simply fails
    // to match.
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

/** An http(s) address with a host part and nothing that a viewer could take for a second argument. */
bool IsWebAddress(const char* text)
{
    size_t schemeLength = 0;
    if (StartsWithNoCase(text, "https://"))
    {
        schemeLength = 8;
    }
    else if (StartsWithNoCase(text, "http://"))
    {
        schemeLength = 7;
    }
    else
    {
        return false;
    }
    if (text[schemeLength] == '\0' || text[schemeLength] == '/')
    {
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c)
    {
        unsigned char byte = static_cast<unsigned char>(*c);
        // Refuses spaces and control bytes. The unsigned cast matters: as a signed char, a UTF-8
        // byte such as 0xC3 would be negative and fall under 0x20.
        if (byte <= 0x20 || byte == 0x7F)
        {
            return false;
        }
    }
    return true;
}

} // namespace

// The window, folder and show arguments are ignored. Errors are returned as codes of 32 or less,
// as ShellExecute callers expect.
HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, INT)
{
    if (operation != nullptr && strcasecmp(operation, "open") != 0)
    {
        return ShellResult(SE_ERR_NOASSOC);
    }
    if (file == nullptr || *file == '\0')
    {
        return ShellResult(SE_ERR_FNF);
    }
    if (parameters != nullptr && *parameters != '\0')
    {
        return ShellResult(SE_ERR_ACCESSDENIED);
    }
    if (!IsWebAddress(file))
    {
        struct stat status;
        // Only absolute paths pass, so the result does not depend on the current folder and a name
        // starting with '-' cannot reach xdg-open as an option.
        if (file[0] != '/' || stat(file, &status) != 0)
        {
            return ShellResult(SE_ERR_FNF);
        }
        if (!S_ISREG(status.st_mode))
        {
            return ShellResult(S_ISDIR(status.st_mode) ? SE_ERR_ACCESSDENIED : SE_ERR_FNF);
        }
    }
    if (!wm::detail::Backend().StartProcess({"xdg-open", file}))
    {
        return ShellResult(SE_ERR_NOASSOC);
    }
    // Any value above 32 means success.
    return ShellResult(42);
}
