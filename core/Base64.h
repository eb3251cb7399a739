#pragma once

#include <cstdint>

/**
 * Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of binary
 * archive values.
 */

/** A new zero-terminated text (new[], owned by the caller); 0 bytes give the empty text. Null for a negative
 * length. */
char* Base64Encode(const void* data, int32_t length);

/**
 * Decodes a whole text. True with a new buffer (new[], owned by the caller;
 * null for the empty text) and its length; false, with both outputs
 * unchanged, for a null text, a length that is not a multiple of 4, a
 * character outside the alphabet or padding anywhere but at the end.
 */
bool Base64Decode(const char* text, unsigned char*& data, int32_t& length);
