#pragma once

#include <cstddef>
#include <string>

/** How a document write ended. */
enum class EFileWrite
{
    Written,
    /**
     * Something that is not a regular file (a folder, a FIFO, a device, a link to nothing) is at the path:
     * nothing was opened.
     */
    NotARegularFile,
    /** The folder cannot take the file, or writing or renaming failed: the old file, if any, is untouched. */
    Failed,
};

/** How a document write ended, with the system's reason when it failed. */
struct SFileWriteResult
{
    EFileWrite outcome = EFileWrite::Written;
    /** The error number of the step that failed (EACCES, ENOSPC, EROFS, ...); 0 when none is known. */
    int error = 0;
};

/**
 * Writes `size` bytes as the whole new content of the regular file at
 * `path`. Only regular files are written: when the path (through links)
 * names anything else, or is a link to nothing, nothing is opened, so a FIFO
 * cannot block, a device cannot be filled and a link is never replaced. The
 * bytes go to a new temporary file in the same folder, which is flushed and
 * then renamed over the old file, so a failed or interrupted save never
 * leaves a half-written document; the old file's permissions are kept. A
 * path through a link writes the link's target.
 */
SFileWriteResult WriteFileReplacing(const char* path, const void* data, size_t size);

/**
 * Why the file at `path` was not written, as a sentence for the user: "'path'
 * is not a regular file." or "'path' could not be written: " and the
 * system's reason ("No space left on device", "Permission denied").
 */
std::string DescribeFileWriteFailure(const SFileWriteResult& result, const char* path);
