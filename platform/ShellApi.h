#pragma once

// The shell: opening a web page or a document with the desktop's own
// application, through xdg-open started with an argument vector (never a
// shell command line).

#include "platform/WinTypes.h"

// ShellExecuteA results at or below 32: the reason of a failure.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

/**
 * Opens `file` with the verb "open" (null means "open"; other verbs give
 * SE_ERR_NOASSOC): an "http://" or "https://" address without spaces or
 * control characters, or the absolute path of an existing regular file.
 * Anything else gives SE_ERR_FNF (a folder SE_ERR_ACCESSDENIED); non-empty
 * `parameters` give SE_ERR_ACCESSDENIED, as nothing else is passed on.
 * Starts "xdg-open" with the address or path as its one argument, detached:
 * the call never waits for it, and it is never left unreaped. Returns a value above 32 when it was started,
 * SE_ERR_NOASSOC when it could not be. `hwnd`, `directory` and
 * `showCommand` are not used. Any thread.
 */
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);
