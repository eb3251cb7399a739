#pragma once

// Drawing, blending, masking and reading bitmaps through temporary contexts.

#include "gui/types/GUITypes.h"

class IGUIBitmap;
class IGUIDrawContext;
class CGUIDIBSection;

BOOL DrawBitmap(IGUIDrawContext& context, const IGUIBitmap& bitmap, const SGUIPoint& destination);
/** Per-pixel premultiplied alpha, scaled by `alpha`. */
BOOL DrawBitmapBlended(IGUIDrawContext& context, const IGUIBitmap& bitmap, const SGUIPoint& destination,
                       uint8_t alpha);
/** Blends the part of the bitmap, cut to the bitmap, at the destination. */
BOOL DrawBitmapClipped(const IGUIBitmap& bitmap, const SGUIRect& part, IGUIDrawContext& context,
                       const SGUIPoint& destination, uint8_t alpha);
/** Fades the part of the bitmap, cut to the bitmap, in at the destination as an opaque picture. */
BOOL FadeBitmapClipped(const IGUIBitmap& bitmap, const SGUIRect& part, IGUIDrawContext& context,
                       const SGUIPoint& destination, uint8_t alpha);
/** No bounds check: the point must lie inside the bitmap. */
SRGBColor GetBitmapPixel(const IGUIBitmap& bitmap, const SGUIPoint& point);
/** Re-creates the section at the new size with its depth; nothing when the size is the same. */
void ResizeDIBSection(const SGUISize& size, CGUIDIBSection& section);
/**
 * A new 32-bit DIB section (caller owns) of the image's size whose alpha is
 * the mask's luminance and whose colours are premultiplied by it. A mask of
 * another size is cut or left black.
 */
CGUIDIBSection* CreateAlphaMaskedBitmap(const IGUIBitmap& image, const IGUIBitmap& mask,
                                        const IGUIDrawContext* reference);
