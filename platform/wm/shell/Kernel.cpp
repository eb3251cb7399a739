/*
 * Win32 base calls for the rest of the program: tick counts read from the window manager's clock
 * under its lock, a last-error value kept per thread, and a module lookup that asks the dynamic
 * linker which loaded image holds an address.
 */
#include "platform/WinBase.h"
#include "platform/wm/detail/WindowManagerState.h"

#include <dlfcn.h>

using namespace wm::detail;

namespace
{
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

ULONGLONG GetTickCount64()
{
    State& state = GetState();
    Lock lock(state.mutex);
    return Now(state);
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits, so the count starts again at 0 after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(GetTickCount64());
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module)
{
    if (module == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    Dl_info info{};
    // With the from-address flag, name is not text but an address inside the wanted module; lookup
    // by module name fails here.
    if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) == 0 || name == nullptr ||
        dladdr(static_cast<const void*>(name), &info) == 0 || info.dli_fbase == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = static_cast<HMODULE>(info.dli_fbase);
    return TRUE;
}
