/*
 * Turns a name written in a skin into a bitmap the caller can use. GetImage resolves the image and
 * mask names to files under the skin folder, asks the resource cache for the bitmap, and falls
 * back to the placeholder when the image fails at either step. FormatImageName comes before that
 * for numbered images: it builds the name that GetImage can then be given. Failures on these paths
 * go through Report, which does nothing without a log.
 */
#include "gui/skin/CSkinImageFiles.h"

#include "core/CFilePath.h"
#include "core/IMessageLog.h"
#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/CGUIResources.h"
#include "params/CValueFormatter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{
// Compares whole components split at '/': "../x.bmp" gives ".." and is refused, while "..x.bmp" is
// a single component and passes.
bool ClimbsOut(const char* normalized)
{
    const std::string path(normalized);
    size_t start = 0;
    while (start <= path.size())
    {
        const size_t end = path.find('/', start);
        const std::string component =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component == "..")
        {
            return true;
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return false;
}

bool IsRegularFile(const char* path)
{
    // stat follows symbolic links, so a link to a regular file passes, while a folder or a FIFO
    // does not.
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

CSkinImageFiles::CSkinImageFiles(const char* skinFolder, CGUIResources& resources, IMessageLog* log)
    : m_folder(skinFolder), m_resources(resources), m_log(log)
{
    CFilePath::Normalize(m_folder);
}

bool CSkinImageFiles::Resolve(const char* name, CTextString& path) const
{
    if (name == nullptr || *name == '\0')
    {
        return false;
    }
    CTextString relative(name);
    CFilePath::Normalize(relative);
    // Tested before the folder is joined on, since afterwards every name would be absolute.
    if (CFilePath::IsAbsolute(relative.GetText()) || ClimbsOut(relative.GetText()))
    {
        return false;
    }
    CTextString full(relative);
    CFilePath::MakeAbsolute(full, m_folder.GetText());
    // The file type is tested on the name found, whose letter case may differ from the one asked
    // for.
    return CFilePath::FindExisting(full.GetText(), path) && IsRegularFile(path.GetText());
}

void CSkinImageFiles::Report(const char* text, const char* name)
{
    if (m_log != nullptr)
    {
        CTextString line(text);
        line.Append(" \"");
        line.Append(name != nullptr ? name : "");
        line.Append("\"");
        m_log->Add(IMessageLog::LEVEL_ERROR, line.GetText());
    }
}

IGUIBitmap* CSkinImageFiles::GetImage(const char* name, const char* maskName)
{
    CTextString path;
    if (!Resolve(name, path))
    {
        Report("Image file not found:", name);
        return CreatePlaceholder();
    }
    CTextString maskPath;
    const bool wantsMask = maskName != nullptr && *maskName != '\0';
    // A mask that does not resolve is only reported; the image is still fetched.
    if (wantsMask && !Resolve(maskName, maskPath))
    {
        Report("Mask file not found:", maskName);
    }
    IGUIBitmap* image = m_resources.GetMaskedBitmap(path.GetText(), maskPath.GetText());
    if (image == nullptr)
    {
        Report("Image file cannot be read:", name);
        return CreatePlaceholder();
    }
    // Asked after the fetch, when the cache shows whether the mask was loaded. An empty mask path
    // was already reported above.
    if (wantsMask && maskPath.GetLength() > 0 && !m_resources.HasEntry(maskPath.GetText()))
    {
        Report("Mask file cannot be read:", maskName);
    }
    return image;
}

bool CSkinImageFiles::FormatImageName(const char* pattern, int32_t index, CTextString& name)
{
    // The pattern becomes the format of snprintf with a single int argument, so a "%s" or a second
    // conversion would read an argument that is not there.
    if (!CValueFormatter::IsSafeIntegerFormat(pattern))
    {
        Report("Image name format not allowed:", pattern);
        return false;
    }
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof(buffer), pattern, static_cast<int>(index));
    // snprintf returns the full length even when it cuts the text: 511 characters fit with the
    // terminator, 512 do not.
    if (length < 0 || static_cast<size_t>(length) >= sizeof(buffer))
    {
        Report("Image name too long:", pattern);
        return false;
    }
    name = CTextString(buffer);
    return true;
}

IGUIBitmap* CSkinImageFiles::CreatePlaceholder()
{
    auto* placeholder = new CGUIDIBSection(SGUISize{16, 16}, 32);
    auto* bits = static_cast<uint32_t*>(placeholder->GetBits());
    // Without pixel memory the bitmap is returned unpainted, still not null.
    if (bits != nullptr)
    {
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 16; ++x)
            {
                // Squares of 4 pixels: x=0, y=0 sums to 0 and is magenta, x=4, y=0 sums to 1 and
                // is black.
                const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
                // Rows are stored bottom first, so y=0 starts at index 240.
                bits[(15 - y) * 16 + x] = magenta ? 0xFFFF00FFu : 0xFF000000u;
            }
        }
    }
    return placeholder;
}
