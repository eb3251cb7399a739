#pragma once

// What the image widgets' tests share: plain images whose colour says
// which entry they are, pixels read back from the host window, and
// snapshots compared with the PNGs committed under tests/data.

#include "gui/draw/CGUIBitmap.h"
#include "gui/types/GUITypes.h"
#include "platform/headless/driver/Headless.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace image_widget_test
{

/** A 32-bit image whose pixel (x, y) is colour(x, y) as 0xAARRGGBB (alpha 0 for plain GDI images). */
std::unique_ptr<CGUIDIBSection> MakeImage(const SGUISize& size,
                                          const std::function<uint32_t(int, int)>& colour);
/** A 32-bit image of one colour (0xAARRGGBB). */
std::unique_ptr<CGUIDIBSection> MakeSolidImage(const SGUISize& size, uint32_t colour);

/** The colour (0xRRGGBB) the root window of `window` shows at (x, y) of its client area. */
uint32_t PixelAt(HWND window, int x, int y);
/** The part `rect` of the pixels of the root window of `window`. */
headless::Image Capture(HWND window, const SGUIRect& rect);

/**
 * Expects `image` to equal the committed snapshot tests/data/`name` pixel
 * for pixel, and writes it beside the build (`name` in the build folder)
 * to look at. With GUI_WIDGETS_UPDATE_GOLDEN set in the environment, the
 * committed snapshot is rewritten instead (look at it before committing).
 */
void ExpectMatchesSnapshot(const headless::Image& image, const std::string& name);

} // namespace image_widget_test
