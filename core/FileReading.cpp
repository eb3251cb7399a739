/*
 * Loads a regular file into a string through one descriptor, checking type and size after opening
 * and the size again after each chunk.
 */
#include "core/FileReading.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadWholeFile(const char* path, std::string& bytes, size_t maxBytes)
{
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
    {
        return false;
    }
    struct stat status = {};
    bool ok = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
              static_cast<unsigned long long>(status.st_size) <= maxBytes;
    if (ok)
    {
        bytes.reserve(static_cast<size_t>(status.st_size));
        char buffer[65536];
        for (;;)
        {
            const ssize_t count = ::read(descriptor, buffer, sizeof(buffer));
            if (count < 0 && errno == EINTR)
            {
                continue;
            }
            if (count <= 0)
            {
                // Zero is the end of the file and counts as success; a negative count is a read
                // error.
                ok = count == 0;
                break;
            }
            bytes.append(buffer, static_cast<size_t>(count));
            // The file may grow after fstat: with maxBytes 100, a total of 101 stops here and
            // leaves bytes partly filled.
            if (bytes.size() > maxBytes)
            {
                ok = false;
                break;
            }
        }
    }
    ::close(descriptor);
    return ok;
}
