#pragma once

// X keys as Win32 virtual keys: by what the key means (its keysyms) where
// that has a virtual key of its own (letters, digits, editing and function
// keys, the keypad, modifiers), else by where the key sits on the keyboard,
// as Windows names the punctuation keys of any layout (VK_OEM_*).

#include <X11/X.h>

namespace x11
{
namespace detail
{

/**
 * The virtual key of a key event. `unshifted` is the key's first keysym,
 * `typed` the keysym the event gave with its modifiers (which tells the
 * keypad's digits from its arrows), `keycode` the X keycode. 0 for a key
 * without a virtual key and for the keys that only choose a level (AltGr):
 * those take part in what other keys type and are not keys of their own.
 */
unsigned VirtualKeyOf(KeySym unshifted, KeySym typed, unsigned keycode);

} // namespace detail
} // namespace x11
