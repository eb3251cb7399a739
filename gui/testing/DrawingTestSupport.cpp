/*
 * Composes small BMP and cursor files byte by byte and writes them to disk for tests to load. Each
 * writer sizes a zero-filled buffer for the whole file, sets only the fields that differ from zero
 * through little-endian stores, and hands the buffer to one shared routine that reports whether
 * everything reached the disk. Folder creation stands apart and tells failure by an empty string.
 */
#include "gui/testing/DrawingTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace drawing_test
{
namespace
{
/** `count` bytes of `value` at `at`, least significant first. */
void Put(std::vector<uint8_t>& file, size_t at, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
    {
        file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& file)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // result counts too, because buffered bytes may fail only when flushed.
    return std::fclose(out) == 0 && written;
}
} // namespace

bool WriteBmp24(const std::string& path, int width, int height,
                const std::function<uint32_t(int, int)>& colour)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
    const int stride = ((width * 3) + 3) & ~3;
    const uint32_t imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
    std::vector<uint8_t> file(54 + imageSize, 0);
    const auto put16 = [&file](size_t at, uint32_t v) { Put(file, at, v, 2); };
    const auto put32 = [&file](size_t at, uint32_t v) { Put(file, at, v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, imageSize);
    for (int y = 0; y < height; ++y)
    {
        // Rows are stored bottom-up, so with a height of 3 the picture's top row, y = 0, goes to
        // stored row 2.
        uint8_t* row = &file[54 + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride)];
        for (int x = 0; x < width; ++x)
        {
            const uint32_t c = colour(x, y);
            // The file keeps each pixel as blue, green, red, so the low byte of 0xRRGGBB goes
            // first.
            row[x * 3] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    return WriteFile(path, file);
}

bool WriteRleBmp(const std::string& path, int width, int height)
{
    // File and info headers, a palette of 256 colours, then only the end-of-picture code.
    std::vector<uint8_t> file(14 + 40 + 1024 + 2, 0);
    const auto put32 = [&file](size_t at, uint32_t v) { Put(file, at, v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 14 + 40 + 1024);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 8;
    // Compression 1 is BI_RLE8, which needs the 8 bits per pixel set above; the image data is just
    // two bytes long, whatever size the header declares.
    put32(30, 1);
    put32(34, 2);
    put32(46, 256);
    // With the zero before it, this forms the pair 0, 1 that ends the bitmap.
    file[file.size() - 1] = 1;
    return WriteFile(path, file);
}

bool WriteCursor(const std::string& path, int width, int height)
{
    // One bit per pixel, with rows padded to 32 bits: a width of 33 takes 8 bytes.
    const size_t stride = static_cast<size_t>((width + 31) / 32) * 4;
    const size_t plane = stride * static_cast<size_t>(height);
    // Info header, two palette entries, then two planes of equal size: the colour bits and the
    // mask.
    const size_t dib = 40 + 8 + 2 * plane;
    std::vector<uint8_t> file(6 + 16 + dib, 0);
    const auto put16 = [&file](size_t at, uint32_t v) { Put(file, at, v, 2); };
    const auto put32 = [&file](size_t at, uint32_t v) { Put(file, at, v, 4); };
    put16(2, 2);
    put16(4, 1);
    // The directory has one byte per dimension, so 256 and above are stored as 0; the info header
    // below carries the full size.
    file[6] = static_cast<uint8_t>(width < 256 ? width : 0);
    file[7] = static_cast<uint8_t>(height < 256 ? height : 0);
    put16(10, 1);
    put16(12, 1);
    put32(14, static_cast<uint32_t>(dib));
    put32(18, 22);
    put32(22, 40);
    put32(26, static_cast<uint32_t>(width));
    // A cursor's info header counts the rows of both planes, hence twice the height.
    put32(30, static_cast<uint32_t>(2 * height));
    put16(34, 1);
    put16(36, 1);
    // Palette: black, then white; the bottom-up rows of the upper half take colour 0.
    const size_t palette = 22 + 40;
    file[palette + 4] = file[palette + 5] = file[palette + 6] = 255;
    const size_t rows = palette + 8;
    // Set bits pick the white entry. The first stored rows are the bottom of the picture, so a
    // height of 5 gets 2 white rows below 3 black ones; the mask plane stays zero, which keeps
    // every pixel opaque.
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(rows),
              file.begin() + static_cast<std::ptrdiff_t>(rows + stride * static_cast<size_t>(height / 2)),
              0xFF);
    return WriteFile(path, file);
}

std::string MakeTempFolder()
{
    std::string pattern =
        std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") + "/gui_tests_XXXXXX";
    // mkdtemp edits its argument, so it gets a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return made != nullptr ? std::string(made) : std::string();
}

} // namespace drawing_test
