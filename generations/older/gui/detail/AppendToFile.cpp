#include "generations/older/gui/detail/AppendToFile.h"

#include "core/FileWriting.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr off_t kLargestFile = 16 * 1024 * 1024;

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
    return WriteFileReplacing(path.c_str(), content.data(), content.size()) == EFileWrite::Written;
}
