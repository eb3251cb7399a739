#pragma once

#include <string>

/**
 * Appends `text` to the regular file at `path`, made when missing. Only a
 * regular file of at most 16 MiB is taken: anything else at the path (a
 * folder, a FIFO, a device) is refused before anything is opened for
 * writing. The old content and the text go to a new temporary file in the
 * same folder, which is flushed and renamed over the old one, so a failed
 * write leaves the old file as it was. False when nothing was appended.
 */
bool AppendToFile(const std::string& path, const std::string& text);
