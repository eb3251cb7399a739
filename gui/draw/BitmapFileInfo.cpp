/*
 * Identifies picture and cursor files from a few header bytes and reports their dimensions without
 * decoding pixels. Both public readers go through DescribeFile, which opens the path, refuses
 * anything but a regular file within the cap and hands the descriptor to a describer. The
 * describers pull little-endian fields out of byte buffers and pass width, height and depth to
 * Picture, which applies the decoder's limits. A result starts as Missing, and its width and
 * height stay 0 unless Picture accepts them.
 */
#include "gui/draw/BitmapFileInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The shift binds tighter than the or, and U16 already returns 32 bits, so the high half is kept:
// the bytes 28 00 00 00 (hex) give 40.
uint32_t U32(const unsigned char* bytes)
{
    return U16(bytes) | U16(bytes + 2) << 16;
}

/** Up to `size` bytes of the file from `offset`; the count read, -1 on an error. */
ssize_t ReadAt(int descriptor, off_t offset, unsigned char* bytes, size_t size)
{
    size_t done = 0;
    // pread may return fewer bytes than asked or be interrupted by a signal, so the loop continues
    // from `done` until the buffer is full or the file ends. A short count therefore means end of
    // file.
    while (done < size)
    {
        const ssize_t count =
            ::pread(descriptor, bytes + done, size - done, offset + static_cast<off_t>(done));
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

/** A picture of this size and depth, if the decoder takes it. */
SBitmapFileInfo Picture(int64_t width, int64_t height, uint32_t bits)
{
    SBitmapFileInfo info;
    info.kind = EBitmapFile::Corrupt;
    const bool depthKnown = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    // The sides are checked before the product, which is 64-bit and cannot overflow then. 8192 x
    // 8192 is exactly the pixel limit and passes; 16384 x 16384 has legal sides but four times the
    // pixels and is refused.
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
    // 26 bytes are the 14-byte file header plus the 12-byte picture header. The longer headers
    // need 30, because their depth lies in bytes 28 and 29.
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
        // The cast through int32_t restores the sign, so FF FF FF FF becomes -1 and Picture
        // refuses it as a width. The 64-bit variables let even the lowest 32-bit height be negated
        // below without overflow.
        width = static_cast<int32_t>(U32(head + 18));
        height = static_cast<int32_t>(U32(head + 22));
        bits = U16(head + 28);
    }
    else
    {
        return info;
    }
    // Top-down pictures have a negative height.
    return Picture(width, height < 0 ? -height : height, bits);
}

/** The cursor entry a decoder takes from the file open at `descriptor` of `size` bytes. */
SBitmapFileInfo DescribeCursor(int descriptor, off_t size)
{
    SBitmapFileInfo info;
    unsigned char head[6] = {};
    if (ReadAt(descriptor, 0, head, sizeof(head)) != sizeof(head) || U16(head) != 0 || U16(head + 2) != 2)
    {
        info.kind = EBitmapFile::OtherFormat;
        return info;
    }
    info.kind = EBitmapFile::Corrupt;
    const size_t count = U16(head + 4);
    // The count is a 16-bit value, so this buffer stays below 1 MiB whatever the file says.
    std::vector<unsigned char> directory(16 * count);
    if (count == 0 ||
        ReadAt(descriptor, 6, directory.data(), directory.size()) != static_cast<ssize_t>(directory.size()))
    {
        return info;
    }
    // As the decoder picks: the first entry of the width nearest to 32 (0 standing for 256).
    size_t best = 0;
    // The strict comparison keeps the earlier entry on a tie: widths 16, 48 have distance 16 both
    // and the first wins, while a later 32 would beat them.
    for (size_t i = 1; i < count; ++i)
    {
        const auto distance = [&directory](size_t entry)
        {
            const int width = directory[16 * entry] == 0 ? 256 : directory[16 * entry];
            return width > 32 ? width - 32 : 32 - width;
        };
        if (distance(i) < distance(best))
        {
            best = i;
        }
    }
    const unsigned char* entry = directory.data() + 16 * best;
    const uint64_t length = U32(entry + 8);
    const uint64_t offset = U32(entry + 12);
    unsigned char dib[16] = {};
    // Two 32-bit values are added in 64 bits, so the sum cannot wrap past the size test. Passing
    // it also keeps the offset within the file, so the cast to off_t loses nothing.
    if (offset + length > static_cast<uint64_t>(size) || length < sizeof(dib) ||
        ReadAt(descriptor, static_cast<off_t>(offset), dib, sizeof(dib)) != sizeof(dib))
    {
        return info;
    }
    const uint32_t headerSize = U32(dib);
    const bool known =
        headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124;
    // The height counts the colour rows and the mask rows; only uncompressed pictures are cursors.
    const int64_t height = static_cast<int32_t>(U32(dib + 8));
    // An entry that holds a PNG ends here as Corrupt, since its first four bytes are no known
    // header size. The length test ensures that the compression field read next still belongs to
    // the entry.
    if (!known || height <= 0 || height % 2 != 0 || U16(dib + 12) != 1 || length < headerSize)
    {
        return info;
    }
    unsigned char compression[4] = {};
    if (ReadAt(descriptor, static_cast<off_t>(offset + 16), compression, sizeof(compression)) !=
            sizeof(compression) ||
        U32(compression) != 0)
    {
        return info;
    }
    // The stored height covers both row sets, so 64 describes a cursor 32 pixels high.
    return Picture(static_cast<int32_t>(U32(dib + 4)), height / 2, U16(dib + 14));
}

/**
 * Describes the regular file of at most 16 MiB at `path` with `describe`
 * (descriptor, size); Missing for anything else there, TooLarge past the cap.
 */
template <class Describer> SBitmapFileInfo DescribeFile(const char* path, Describer describe)
{
    SBitmapFileInfo info;
    if (path == nullptr || path[0] == '\0')
    {
        return info;
    }
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is then checked with fstat on the
    // descriptor, so the file examined is the one read.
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
            info = describe(descriptor, status.st_size);
        }
    }
    ::close(descriptor);
    return info;
}
} // namespace

uint64_t SBitmapFileInfo::DecodedBytes() const
{
    // Both factors are widened before multiplying; a 100 x 50 picture gives 20000 bytes.
    return kind == EBitmapFile::Bitmap ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u
                                       : 0u;
}

SBitmapFileInfo ReadBitmapFileInfo(const char* path)
{
    return DescribeFile(path,
                        [](int descriptor, off_t)
                        {
                            // 32 bytes cover the last field Describe looks at. A read error
                            // reports Missing, while an empty file has length 0 and comes out as
                            // OtherFormat.
                            unsigned char head[32] = {};
                            const ssize_t length = ReadAt(descriptor, 0, head, sizeof(head));
                            return length < 0 ? SBitmapFileInfo{} : Describe(head, length);
                        });
}

SBitmapFileInfo ReadCursorFileInfo(const char* path)
{
    return DescribeFile(path, &DescribeCursor);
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
