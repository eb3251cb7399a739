// PNG snapshots through libpng, the one place that includes it.

#include "platform/headless/driver/Headless.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace headless
{

namespace
{

struct FileCloser
{
    // A unique_ptr calls this only for a non-null pointer, so fclose does not get null. Its result
    // is dropped here, so a write error must be looked for before the file closes.
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

} // namespace

bool WritePng(const Image& image, const std::string& path, bool withAlpha)
{
    // At() indexes without a bounds check, so the vector must hold exactly width times height
    // words: a 2 by 3 image needs 6.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    {
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
    {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // One test covers both creation failures, as info is also null when png is.
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const int channels = withAlpha ? 4 : 3;
    // Built before setjmp: a libpng error jumps back there with longjmp, which runs no destructors
    // for objects made in between.
    std::vector<png_byte> row(static_cast<size_t>(image.width) * channels);
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const uint32_t pixel = image.At(x, y);
            png_byte* out = &row[static_cast<size_t>(x) * channels];
            // Shifts pick the channels, so host byte order does not matter: 0xFF102030 gives 0x10,
            // 0x20, 0x30 and, with alpha, 0xFF.
            out[0] = static_cast<png_byte>(pixel >> 16);
            out[1] = static_cast<png_byte>(pixel >> 8);
            out[2] = static_cast<png_byte>(pixel);
            if (withAlpha)
            {
                out[3] = static_cast<png_byte>(pixel >> 24);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing brings out errors still hidden in stdio's buffer, such as a full disk.
    return std::fflush(file.get()) == 0;
}

bool ReadPng(const std::string& path, Image* image)
{
    if (image == nullptr)
    {
        return false;
    }
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&reader, path.c_str()) == 0)
    {
        return false;
    }
    // BGRA in memory is exactly a little-endian 0xAARRGGBB word.
    reader.format = PNG_FORMAT_BGRA;
    // Checked before allocating: the largest accepted image, 16384 by 16384 at 4 bytes a pixel,
    // takes 1 GiB.
    if (reader.width == 0 || reader.height == 0 || reader.width > 16384 || reader.height > 16384)
    {
        png_image_free(&reader);
        return false;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(reader.width) * reader.height);
    // A stride of 0 means tightly packed rows. Decoding into a local vector leaves *image
    // untouched on failure.
    if (png_image_finish_read(&reader, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        png_image_free(&reader);
        return false;
    }
    image->width = static_cast<int>(reader.width);
    image->height = static_cast<int>(reader.height);
    image->pixels = std::move(pixels);
    return true;
}

} // namespace headless
