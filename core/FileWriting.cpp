#include "core/FileWriting.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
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
    if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(path, resolved) != nullptr)
    {
        return resolved;
    }
    return path;
}
} // namespace

EFileWrite WriteFileReplacing(const char* path, const void* data, size_t size)
{
    if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0))
    {
        return EFileWrite::Failed;
    }
    struct stat existing = {};
    const bool exists = ::stat(path, &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
    {
        return EFileWrite::NotARegularFile;
    }
    const std::string target = Target(path);
    // mkstemp makes a new regular file that nobody else can have opened, beside the target so that the
    // rename stays on one file system.
    std::string temporary = target + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
    {
        return EFileWrite::Failed;
    }
    mode_t mode = 0;
    if (exists)
    {
        mode = existing.st_mode & 07777;
    }
    else
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(descriptor, mode) == 0 && WriteAll(descriptor, static_cast<const char*>(data), size) &&
              ::fsync(descriptor) == 0;
    ok = ::close(descriptor) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
        return EFileWrite::Failed;
    }
    return EFileWrite::Written;
}
