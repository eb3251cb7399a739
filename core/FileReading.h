#pragma once

#include <cstddef>
#include <string>

/**
 * Reads the whole regular file at `path` into `bytes`, when it holds at most
 * `maxBytes`. Anything else (a folder, a FIFO, a device such as /dev/zero,
 * also behind a link) counts as missing: it is opened without blocking and
 * refused before a byte is read; a file that grows past the cap while it is
 * read is refused too. False when nothing usable was read.
 */
bool ReadWholeFile(const char* path, std::string& bytes, size_t maxBytes);
