#include "gui/draw/BitmapFileInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** The decoder's limits: a side of at most 16384 pixels and 64 Mi pixels in all. */
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{1} << 26;
constexpr off_t kMaxFileBytes = off_t{16} << 20;

uint32_t U16(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8;
}

uint32_t U32(const unsigned char* bytes)
{
    return U16(bytes) | U16(bytes + 2) << 16;
}

/** Up to `size` bytes from the start of the file; the count read, -1 on an error. */
ssize_t ReadHead(int descriptor, unsigned char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t count = ::read(descriptor, bytes + done, size - done);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0)
        {
            return -1;
        }
        if (count == 0)
        {
            break;
        }
        done += static_cast<size_t>(count);
    }
    return static_cast<ssize_t>(done);
}

SBitmapFileInfo Describe(const unsigned char* head, ssize_t length)
{
    SBitmapFileInfo info;
    static const unsigned char kPNG[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (length >= 8 && std::equal(kPNG, kPNG + 8, head))
    {
        info.kind = EBitmapFile::PNG;
        return info;
    }
    if (length < 2 || head[0] != 'B' || head[1] != 'M')
    {
        info.kind = EBitmapFile::OtherFormat;
        return info;
    }
    info.kind = EBitmapFile::Corrupt;
    if (length < 26)
    {
        return info;
    }
    const uint32_t headerSize = U32(head + 14);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    if (headerSize == 12)
    {
        width = U16(head + 18);
        height = U16(head + 20);
        bits = U16(head + 24);
    }
    else if (headerSize >= 40 && length >= 30)
    {
        width = static_cast<int32_t>(U32(head + 18));
        height = static_cast<int32_t>(U32(head + 22));
        bits = U16(head + 28);
    }
    else
    {
        return info;
    }
    // Top-down pictures have a negative height.
    height = height < 0 ? -height : height;
    const bool depthKnown = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!depthKnown || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels)
    {
        return info;
    }
    info.kind = EBitmapFile::Bitmap;
    info.width = static_cast<int32_t>(width);
    info.height = static_cast<int32_t>(height);
    return info;
}
} // namespace

uint64_t SBitmapFileInfo::DecodedBytes() const
{
    return kind == EBitmapFile::Bitmap ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u
                                       : 0u;
}

SBitmapFileInfo ReadBitmapFileInfo(const char* path)
{
    SBitmapFileInfo info;
    if (path == nullptr || path[0] == '\0')
    {
        return info;
    }
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
    {
        return info;
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
    {
        if (status.st_size > kMaxFileBytes)
        {
            info.kind = EBitmapFile::TooLarge;
        }
        else
        {
            unsigned char head[32] = {};
            const ssize_t length = ReadHead(descriptor, head, sizeof(head));
            info = length < 0 ? SBitmapFileInfo{} : Describe(head, length);
        }
    }
    ::close(descriptor);
    return info;
}

const char* DescribeBitmapFileProblem(EBitmapFile kind)
{
    switch (kind)
    {
    case EBitmapFile::Bitmap:
        return "";
    case EBitmapFile::Missing:
        return "image file not found";
    case EBitmapFile::TooLarge:
        return "image file larger than 16 MiB";
    case EBitmapFile::PNG:
        return "PNG images are not supported, only BMP files";
    case EBitmapFile::OtherFormat:
        return "not a BMP file";
    case EBitmapFile::Corrupt:
        return "corrupt BMP file";
    }
    return "";
}
