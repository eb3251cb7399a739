#include "generations/older/gui/detail/AppendToFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr off_t kLargestFile = 16 * 1024 * 1024;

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

/** The whole content of the regular file at `path` (which exists); false when it cannot be read. */
bool ReadAll(const std::string& path, std::string& content)
{
    // O_NONBLOCK: a FIFO put there since the check must not hold the GUI thread.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        return false;
    }
    struct stat status = {};
    bool ok = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestFile;
    char buffer[65536];
    while (ok)
    {
        const ssize_t got = ::read(descriptor, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        content.append(buffer, static_cast<size_t>(got));
        ok = content.size() <= static_cast<size_t>(kLargestFile);
    }
    ::close(descriptor);
    return ok;
}
} // namespace

bool AppendToFile(const std::string& path, const std::string& text)
{
    if (path.empty())
    {
        return false;
    }
    std::string content;
    struct stat existing = {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || !ReadAll(path, content)))
    {
        return false;
    }
    content += text;
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
    {
        return false;
    }
    mode_t mode = existing.st_mode & 07777;
    if (!exists)
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(descriptor, mode) == 0 && WriteAll(descriptor, content.data(), content.size()) &&
              ::fsync(descriptor) == 0;
    ok = ::close(descriptor) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
    }
    return ok;
}
