#pragma once

#include <cstddef>

/** How a document write ended. */
enum class EFileWrite
{
    Written,
    /** Something that is not a regular file (a folder, a FIFO, a device) is at the path: nothing was opened.
     */
    NotARegularFile,
    /** The folder cannot take the file, or writing or renaming failed: the old file, if any, is untouched. */
    Failed,
};

/**
 * Writes `size` bytes as the whole new content of the regular file at
 * `path`. Only regular files are written: when the path (through links)
 * names anything else, nothing is opened, so a FIFO cannot block and a
 * device cannot be filled. The bytes go to a new temporary file in the same
 * folder, which is flushed and then renamed over the old file, so a failed
 * or interrupted save never leaves a half-written document; the old file's
 * permissions are kept. A path through a link writes the link's target.
 */
EFileWrite WriteFileReplacing(const char* path, const void* data, size_t size);
