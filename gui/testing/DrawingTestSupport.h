#pragma once

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/IGUIDrawContext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drawing_test
{

/** The 0xAARRGGBB word of a 32-bit bottom-up DIB at device (x, y). */
inline uint32_t& Pixel32(const IGUIBitmap& bitmap, int x, int y)
{
    const SGUISize size = bitmap.GetSize();
    auto* bits = static_cast<uint32_t*>(bitmap.GetBits());
    return bits[static_cast<size_t>(size.height - y - 1) * static_cast<size_t>(size.width) + x];
}

inline void Fill32(const IGUIBitmap& bitmap, uint32_t value)
{
    const SGUISize size = bitmap.GetSize();
    for (int y = 0; y < size.height; ++y)
    {
        for (int x = 0; x < size.width; ++x)
        {
            Pixel32(bitmap, x, y) = value;
        }
    }
}

inline std::unique_ptr<IGUIDrawContext> ContextOf(const IGUIBitmap& bitmap)
{
    return std::unique_ptr<IGUIDrawContext>(bitmap.CreateDrawContext(nullptr));
}

/** Writes a 24-bit bottom-up BMP whose pixel (x, y) (top row first) is colour(x, y) as 0xRRGGBB. */
inline bool WriteBmp24(const std::string& path, int width, int height,
                       const std::function<uint32_t(int, int)>& colour)
{
    const int stride = ((width * 3) + 3) & ~3;
    const uint32_t imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
    std::vector<uint8_t> file(54 + imageSize, 0);
    auto put16 = [&](size_t at, uint32_t v)
    {
        file[at] = static_cast<uint8_t>(v);
        file[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v)
    {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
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
        uint8_t* row = &file[54 + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride)];
        for (int x = 0; x < width; ++x)
        {
            const uint32_t c = colour(x, y);
            row[x * 3] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

/** A fresh folder under the test's temporary directory. */
inline std::string MakeTempFolder()
{
    std::string pattern = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                          "/gui_widgets_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return made != nullptr ? std::string(made) : std::string();
}

/** The knob strip the cache and frame tests share: frame f of 64 is 50 rows whose colour encodes f and the
 * row. */
inline uint32_t StripColour(int x, int y)
{
    return static_cast<uint32_t>((y / 50) * 4) << 16 | static_cast<uint32_t>(y % 50 * 5) << 8 |
           static_cast<uint32_t>(x * 3);
}

/** Its mask: a grey ramp across the width (every luminance from 0 to 252). */
inline uint32_t StripMaskColour(int x, int)
{
    const uint32_t g = static_cast<uint32_t>(x * 4);
    return g << 16 | g << 8 | g;
}

} // namespace drawing_test
