#include "generations/older/gui/detail/AppendToFile.h"

#include "core/FileReading.h"
#include "core/FileWriting.h"

#include <sys/stat.h>

bool AppendToFile(const std::string& path, const std::string& text)
{
    if (path.empty())
    {
        return false;
    }
    std::string content;
    struct stat existing = {};
    if (::stat(path.c_str(), &existing) == 0 && !ReadWholeFile(path.c_str(), content, 16 * 1024 * 1024))
    {
        return false;
    }
    content += text;
    return WriteFileReplacing(path.c_str(), content.data(), content.size()).outcome == EFileWrite::Written;
}
