/*
 * Reads and writes the words of 32-bit bitmaps directly in memory and opens draw contexts on them,
 * so that tests can prepare a picture and inspect the result.
 */
#pragma once

#include "gui/widgets/CGUIBitmap.h"
#include "gui/widgets/IGUIDrawContext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace drawing_test
{

/** The 0xAARRGGBB word of a 32-bit bottom-up DIB at device (x, y). */
inline uint32_t& Pixel32(const IGUIBitmap& bitmap, int x, int y)
{
    const SGUISize size = bitmap.GetSize();
    auto* bits = static_cast<uint32_t*>(bitmap.GetBits());
    // Rows lie bottom first: in a 4 x 3 bitmap, (1, 0) is word (3 - 0 - 1) * 4 + 1 = 9. The caller
    // keeps x and y in range.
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

} // namespace drawing_test
