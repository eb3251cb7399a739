/*
 * Encodes a picture as an uncompressed 24-bit BMP in memory and then writes it to disk in one
 * call. The pixels start at byte 54, after a 14-byte file header and a 40-byte info header, and
 * header fields not set here stay zero.
 */
#include "CPicture.h"

#include <cmath>
#include <cstdio>

namespace skinart
{
bool CPicture::WriteBmp(const std::string& path) const
{
    // BMP rows are padded to a multiple of four bytes: 26 pixels take 78 bytes, stored as 80.
    const int stride = (m_width * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(stride) * m_height;
    std::vector<uint8_t> bytes(54 + imageBytes, 0);
    auto put16 = [&bytes](size_t at, uint32_t v)
    {
        bytes[at] = v & 0xFF;
        bytes[at + 1] = v >> 8 & 0xFF;
    };
    auto put32 = [&put16](size_t at, uint32_t v)
    {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54 + imageBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(m_width));
    put32(22, static_cast<uint32_t>(m_height));
    put16(26, 1);
    put16(28, 24);
    put32(34, imageBytes);
    put32(38, 2835);
    put32(42, 2835);
    for (int y = 0; y < m_height; ++y)
    {
        // A positive height means the bottom row comes first in the file, so the rows are flipped.
        uint8_t* row = &bytes[54 + static_cast<size_t>(m_height - 1 - y) * stride];
        for (int x = 0; x < m_width; ++x)
        {
            const SColour& c = m_pixels[static_cast<size_t>(y) * m_width + x];
            auto byte = [](double v)
            { return static_cast<uint8_t>(std::lround(std::min(std::max(v, 0.0), 255.0))); };
            // BMP stores a pixel as blue, green, red.
            row[3 * x] = byte(c.b);
            row[3 * x + 1] = byte(c.g);
            row[3 * x + 2] = byte(c.r);
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and closing can itself fail when buffered data
    // is flushed, so both results count.
    return std::fclose(file) == 0 && written;
}
} // namespace skinart
