// LoadImageA: bitmaps from BMP files and cursors from cursor files, read
// strictly (regular files of at most 16 MiB, every field checked).

#include "platform/WinBase.h"
#include "platform/WinUser.h"
#include "platform/wm/detail/GdiState.h"
#include "platform/wm/draw/detail/BmpDecoder.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace wm::detail;

namespace
{

constexpr size_t kMaxFileBytes = 16u << 20;

/** The whole file, when it is a regular file of at most 16 MiB. */
bool ReadFile(const char* path, std::vector<uint8_t>* bytes)
{
    struct stat info
    {
    };
    if (path == nullptr || stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > kMaxFileBytes)
    {
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file)
    {
        return false;
    }
    bytes->resize(static_cast<size_t>(info.st_size));
    // The file may have changed since stat: read at most what was seen, and insist on all of it.
    return std::fread(bytes->data(), 1, bytes->size(), file.get()) == bytes->size() &&
           std::fgetc(file.get()) == EOF;
}

HBITMAP BitmapOfImage(const DecodedImage& image, bool dibSection)
{
    // A DIB section keeps 16- and 24-bit depths; everything else becomes 32 bits.
    const int depth =
        dibSection && (image.bitsPerPixel == 16 || image.bitsPerPixel == 24) ? image.bitsPerPixel : 32;
    std::shared_ptr<Bitmap> bitmap =
        wm::detail::MakeBitmap(image.width, image.height, depth, !dibSection, dibSection);
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    const size_t width = static_cast<size_t>(image.width);
    for (int y = 0; y < image.height; ++y)
    {
        const uint32_t* source = image.pixels.data() + static_cast<size_t>(y) * width;
        if (depth == 32)
        {
            // The decoded words are the 32-bit pixels as stored: whole rows at once.
            std::memcpy(bitmap->Row(y), source, width * sizeof(uint32_t));
            continue;
        }
        for (int x = 0; x < image.width; ++x)
        {
            bitmap->Write(x, y, source[x]);
        }
    }
    return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

uint16_t U16(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(U16(bytes, at)) | (static_cast<uint32_t>(U16(bytes, at + 2)) << 16);
}

/**
 * A cursor file: a directory of pictures, each with a hot spot; the one
 * nearest to 32 × 32 pixels is taken. PNG-compressed entries are refused.
 */
HCURSOR MakeCursor(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 6 || U16(bytes, 0) != 0 || U16(bytes, 2) != 2)
    {
        return nullptr;
    }
    const size_t count = U16(bytes, 4);
    if (count == 0 || bytes.size() < 6 + 16 * count)
    {
        return nullptr;
    }
    size_t best = count;
    int bestDistance = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const size_t entry = 6 + 16 * i;
        const int width = bytes[entry] == 0 ? 256 : bytes[entry];
        const int distance = std::abs(width - 32);
        if (best == count || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    const size_t entry = 6 + 16 * best;
    const uint32_t length = U32(bytes, entry + 8);
    const uint32_t offset = U32(bytes, entry + 12);
    if (offset > bytes.size() || length > bytes.size() - offset)
    {
        return nullptr;
    }
    DecodedImage image;
    if (!DecodeIconDib(bytes.data() + offset, length, &image))
    {
        return nullptr;
    }
    auto cursor = std::make_shared<Cursor>();
    cursor->hotSpot = POINT{std::min<LONG>(U16(bytes, entry + 4), image.width - 1),
                            std::min<LONG>(U16(bytes, entry + 6), image.height - 1)};
    cursor->image = wm::detail::MakeBitmap(image.width, image.height, 32, true, false);
    if (cursor->image == nullptr)
    {
        return nullptr;
    }
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            cursor->image->Write(x, y,
                                 image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + x]);
        }
    }
    return static_cast<HCURSOR>(AddObject(std::move(cursor)));
}

} // namespace

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT flags)
{
    std::vector<uint8_t> bytes;
    if (instance != nullptr || (flags & LR_LOADFROMFILE) == 0 || !ReadFile(name, &bytes))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiLock lock(GdiMutex());
    if (type == IMAGE_BITMAP)
    {
        DecodedImage image;
        if (!DecodeBmp(bytes.data(), bytes.size(), &image))
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return BitmapOfImage(image, (flags & LR_CREATEDIBSECTION) != 0);
    }
    if (type == IMAGE_CURSOR)
    {
        HCURSOR cursor = MakeCursor(bytes);
        if (cursor == nullptr)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return cursor;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}
