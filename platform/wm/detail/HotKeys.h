#pragma once

#include "platform/WinTypes.h"

namespace wm
{
namespace detail
{

/**
 * The registration for a key pressed with these modifiers (MOD_ flags), or
 * false. Registrations whose window is gone are dropped as they are met.
 * Called with the window manager's mutex held; takes only its own lock.
 */
bool FindHotKey(UINT virtualKey, UINT modifiers, HWND* hwnd, int* id);

/** Forgets every hot key (the window manager's reset). */
void ResetHotKeys();

} // namespace detail
} // namespace wm
