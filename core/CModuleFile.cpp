/*
 * Finds the loaded module that holds a code or data address, with its load address as the handle
 * and a resolved path for its file. A name that matches the one the program was started with goes
 * through the program's own link; other names, or a failed link read, go through realpath.
 */
#include "core/CModuleFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
/** The program's own file: the main program's module name is only the name it was started with. */
bool ReadProgramPath(CTextString& path)
{
    char buffer[PATH_MAX + 1] = {};
    // readlink writes no terminator; the extra byte in the buffer leaves room for one at index
    // PATH_MAX, the largest length it can return here.
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
    {
        return false;
    }
    buffer[length] = '\0';
    path.Assign(buffer);
    return true;
}
} // namespace

CModuleFile CModuleFile::FromAddress()
{
    // A function of this file serves as the address, so the lookup lands in whichever module this
    // code is linked into.
    return FromAddress(reinterpret_cast<const void*>(&ReadProgramPath));
}

CModuleFile CModuleFile::FromAddress(const void* address)
{
    CModuleFile module;
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr)
    {
        return module;
    }
    module.m_handle = info.dli_fbase;
    const char* name = info.dli_fname != nullptr ? info.dli_fname : "";
    if (std::strcmp(name, program_invocation_name) == 0 && ReadProgramPath(module.m_path))
    {
        return module;
    }
    char resolved[PATH_MAX + 1] = {};
    // When realpath fails, for example because the file was removed after loading, the loader's
    // own name is kept, which may be relative.
    module.m_path.Assign(realpath(name, resolved) != nullptr ? resolved : name);
    return module;
}

CTextString CModuleFile::GetFileName() const
{
    const char* path = m_path.GetText();
    const char* slash = std::strrchr(path, '/');
    return CTextString(slash != nullptr ? slash + 1 : path);
}
