#pragma once

// Helpers the GUI's test programs share: pixels of 32-bit DIB sections,
// BMP files written on the fly, and the knob strip several tests draw from.

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/IGUIDrawContext.h"

#include <cstdint>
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
bool WriteBmp24(const std::string& path, int width, int height,
                const std::function<uint32_t(int, int)>& colour);

/**
 * Writes a run-length BMP of 1080 bytes that declares `width` × `height`
 * pixels and holds none (all black when decoded): the picture a few bytes
 * of a file can make cost hundreds of megabytes.
 */
bool WriteRleBmp(const std::string& path, int width, int height);

/**
 * Writes a cursor file of one 1-bit picture of `width` × `height` (its upper half black, the rest white,
 * no pixel masked) with its hot spot at (1, 1): 8192 × 8000 pixels take 16 MB, under the file cap, and
 * decode to 250 MiB.
 */
bool WriteCursor(const std::string& path, int width, int height);

/** A fresh folder under the test's temporary directory. */
std::string MakeTempFolder();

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
