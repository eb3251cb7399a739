#pragma once

// The kernel part of the Win32-shaped layer that the windowing code needs:
// the millisecond clock, the calling thread's last error and the module
// handle of the code that calls.

#include "platform/WinTypes.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_INVALID_INDEX = 1413;

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

/**
 * Milliseconds of the process's monotonic clock (never CPU time). The same
 * clock as the framework's; in headless tests it is virtual and moves only
 * with headless::AdvanceTime. Any thread.
 */
ULONGLONG GetTickCount64();
/** The low 32 bits of GetTickCount64, wrapping after 49.7 days as on Windows. */
DWORD GetTickCount();

DWORD GetLastError();
void SetLastError(DWORD error);

/**
 * With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, `name` is an address inside a
 * loaded module (executable or shared library) and the module's handle is
 * its load address. Other forms are not offered.
 */
BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module);

/**
 * The global atom table: a name (compared case-insensitively, at most 255
 * characters) gets a number from 0xC000 up and a reference count; adding an
 * existing name counts it once more, deleting counts down and frees the
 * number at zero. Any thread.
 */
ATOM GlobalAddAtomA(LPCSTR name);
/** Returns 0 on success, the atom when it was not in the table. */
ATOM GlobalDeleteAtom(ATOM atom);
ATOM GlobalFindAtomA(LPCSTR name);
/** Copies the name with its terminator, truncated to `size`; the length copied, 0 for an unknown atom. */
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
