/*
 * Finds the module containing this function by its own address, without raising that module's
 * reference count.
 */
#include "gui/window/detail/ModuleHandle.h"

#include "platform/WinBase.h"

HINSTANCE GetToolkitModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&GetToolkitModule), &module);
    return module;
}
