#include "generations/older/gui/detail/AppendToFile.h"

#include "core/FileReading.h"
#include "core/FileWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool AppendToFile(const std::string& path, const std::string& text)
{
    if (path.empty())
    {
        return false;
    }
    std::string content;
    struct stat existing = {};
    if (::stat(path.c_str(), &existing) == 0)
    {
        // Appending opens the file for writing: one we may not write stays as it is, though the folder
        // would let a new file be renamed over it.
        if (S_ISREG(existing.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        {
            return false;
        }
        if (!ReadWholeFile(path.c_str(), content, 16 * 1024 * 1024))
        {
            return false;
        }
    }
    content += text;
    return WriteFileReplacing(path.c_str(), content.data(), content.size()).outcome == EFileWrite::Written;
}
