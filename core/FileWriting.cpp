/*
 * Replaces a file's content by filling a temporary file beside it and renaming that over the
 * target, once the path is known not to name something other than a regular file. Mode, bytes,
 * fsync and close all come before the rename, so the old file stays in place until the new one is
 * complete. The first failing step's error number travels in the result, from which
 * DescribeFileWriteFailure builds its sentence.
 */
#include "core/FileWriting.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
bool WriteAll(int descriptor, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return false;
        }
        // write may take less than asked: if 60 of 100 bytes went out, the next round passes the
        // remaining 40.
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

/** The file a path names, links followed; the path itself when it names nothing yet. */
std::string Target(const char* path)
{
    char resolved[PATH_MAX];
    struct stat link = {};
    // The link is resolved first because rename would otherwise replace the link itself, not the
    // file it leads to.
    if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path, resolved) != nullptr)
    {
        return resolved;
    }
    return path;
}
} // namespace

SFileWriteResult WriteFileReplacing(const char* path, const void* data, size_t size)
{
    if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0))
    {
        return SFileWriteResult{EFileWrite::Failed, EINVAL};
    }
    struct stat existing = {};
    const bool exists = ::stat(path, &existing) == 0;
    struct stat link = {};
    // A link to nothing stays a link: writing would make a file where it points, or replace the link.
    const bool dangling = !exists && ::lstat(path, &link) == 0 && S_ISLNK(link.st_mode);
    if ((exists && !S_ISREG(existing.st_mode)) || dangling)
    {
        return SFileWriteResult{EFileWrite::NotARegularFile, 0};
    }
    const std::string target = Target(path);
    // mkstemp makes a new regular file that nobody else can have opened, beside the target so that the
    // rename stays on one file system.
    std::string temporary = target + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
    {
        return SFileWriteResult{EFileWrite::Failed, errno};
    }
    mode_t mode = 0;
    if (exists)
    {
        mode = existing.st_mode & 07777;
    }
    else
    {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int error = 0;
    auto step = [&error](bool done)
    {
        if (!done && error == 0)
        {
            // Keeps only the first failure, so a later close error cannot hide the cause; EIO
            // stands in when errno is 0, as after a write that returned 0.
            error = errno != 0 ? errno : EIO;
        }
        return done;
    };
    errno = 0;
    bool ok = step(::fchmod(descriptor, mode) == 0) &&
              step(WriteAll(descriptor, static_cast<const char*>(data), size)) &&
              step(::fsync(descriptor) == 0);
    // The close comes before && so that it runs even after a failed step.
    ok = step(::close(descriptor) == 0) && ok;
    ok = ok && step(::rename(temporary.c_str(), target.c_str()) == 0);
    if (!ok)
    {
        ::unlink(temporary.c_str());
        return SFileWriteResult{EFileWrite::Failed, error};
    }
    return SFileWriteResult{EFileWrite::Written, 0};
}

std::string DescribeFileWriteFailure(const SFileWriteResult& result, const char* path)
{
    const std::string quoted = std::string("'") + (path != nullptr ? path : "") + "'";
    if (result.outcome == EFileWrite::NotARegularFile)
    {
        return quoted + " is not a regular file.";
    }
    std::string text = quoted + " could not be written";
    if (result.error != 0)
    {
        text += ": " + std::generic_category().message(result.error);
    }
    return text + ".";
}
