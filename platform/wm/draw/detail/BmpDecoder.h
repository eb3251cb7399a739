#pragma once

// The project's own BMP decoder: strict, bounded and allocation-safe. Every
// header field and size is checked against the data before anything is
// allocated or read; truncated, oversized and malformed files fail.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wm
{
namespace detail
{

struct DecodedImage
{
    int width = 0;
    int height = 0;
    /** The file's bits per pixel. */
    int bitsPerPixel = 0;
    /** 0xAARRGGBB words, top row first; alpha as stored for 32-bit files, else 0. */
    std::vector<uint32_t> pixels;
};

/** The largest picture accepted: 16384 pixels a side and 64 Mi pixels in all. */
constexpr int64_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

/**
 * Decodes a whole .bmp file (BITMAPFILEHEADER first): core, info, V4 and V5
 * headers; 1, 4, 8, 16, 24 and 32 bits; BI_RGB, BI_RLE8, BI_RLE4 and
 * BI_BITFIELDS; bottom-up and top-down rows.
 */
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* image);

/**
 * Decodes a headerless DIB as cursor and icon files hold it: an info header
 * whose height counts the colour rows and the 1-bit AND mask below them.
 * Pixels come out with premultiplied alpha: the 32-bit alpha channel when it
 * is used, else opaque where the mask is 0 and transparent where it is 1.
 */
bool DecodeIconDib(const uint8_t* data, size_t size, DecodedImage* image);

} // namespace detail
} // namespace wm
