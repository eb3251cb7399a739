#pragma once

#include <string>

/**
 * Appends `text` to the regular file at `path`, made when missing: the old
 * content (a regular file of at most 16 MiB) and the text are written as the
 * file's new content by WriteFileReplacing, through a temporary file renamed
 * over the old one, so a failed write leaves the old file as it was and
 * anything else at the path (a folder, a FIFO, a device) is refused before
 * anything is opened. A file the process may not write (read-only) is left
 * as it is, as an append could not open it. False when nothing was appended.
 */
bool AppendToFile(const std::string& path, const std::string& text);
