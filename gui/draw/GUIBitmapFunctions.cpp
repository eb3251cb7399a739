/*
 * Copies bitmaps into a drawing context and reads or combines their pixels. Each transfer opens a
 * temporary context on the source bitmap, which a unique_ptr deletes on return, and reports FALSE
 * when that context cannot be made. The clipped variants share one template that cuts the part and
 * leaves the kind of blending to a lambda. Masking instead draws both pictures into 32-bit
 * sections and then works on their memory directly.
 */
#include "gui/draw/GUIBitmapFunctions.h"

#include "gui/draw/CGUIBitmap.h"
#include "gui/draw/IGUIDrawContext.h"

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<IGUIDrawContext> ContextOf(const IGUIBitmap& bitmap,
                                           const IGUIDrawContext* reference = nullptr)
{
    return std::unique_ptr<IGUIDrawContext>(bitmap.CreateDrawContext(reference));
}
} // namespace

BOOL DrawBitmap(IGUIDrawContext& context, const IGUIBitmap& bitmap, const SGUIPoint& destination)
{
    auto source = ContextOf(bitmap);
    return source != nullptr && context.BlitFrom(*source, SGUIPoint{0, 0}, destination, bitmap.GetSize());
}

BOOL DrawBitmapBlended(IGUIDrawContext& context, const IGUIBitmap& bitmap, const SGUIPoint& destination,
                       uint8_t alpha)
{
    auto source = ContextOf(bitmap);
    return source != nullptr &&
           context.AlphaBlendFrom(*source, SGUIPoint{0, 0}, destination, bitmap.GetSize(), alpha);
}

namespace
{
/** The part cut to the bitmap handed to `transfer` (source, source point, size); false when none is left. */
template <class Transfer>
BOOL TransferClipped(const IGUIBitmap& bitmap, const SGUIRect& part, Transfer transfer)
{
    const SGUISize size = bitmap.GetSize();
    // Cuts at the right and bottom edges only; x and y pass through unchanged. A part 10 wide at x
    // = 28 of a 32-wide bitmap becomes 4 wide.
    const int32_t width = std::min(part.width, size.width - part.x);
    const int32_t height = std::min(part.height, size.height - part.y);
    if (width <= 0 || height <= 0)
    {
        return FALSE;
    }
    auto source = ContextOf(bitmap);
    return source != nullptr && transfer(*source, SGUIPoint{part.x, part.y}, SGUISize{width, height});
}
} // namespace

BOOL DrawBitmapClipped(const IGUIBitmap& bitmap, const SGUIRect& part, IGUIDrawContext& context,
                       const SGUIPoint& destination, uint8_t alpha)
{
    return TransferClipped(bitmap, part,
                           [&](const IGUIDrawContext& source, const SGUIPoint& from, const SGUISize& size)
                           { return context.AlphaBlendFrom(source, from, destination, size, alpha); });
}

BOOL FadeBitmapClipped(const IGUIBitmap& bitmap, const SGUIRect& part, IGUIDrawContext& context,
                       const SGUIPoint& destination, uint8_t alpha)
{
    return TransferClipped(bitmap, part,
                           [&](const IGUIDrawContext& source, const SGUIPoint& from, const SGUISize& size)
                           { return context.FadeFrom(source, from, destination, size, alpha); });
}

SRGBColor GetBitmapPixel(const IGUIBitmap& bitmap, const SGUIPoint& point)
{
    auto source = ContextOf(bitmap);
    if (source == nullptr)
    {
        return SRGBColor{};
    }
    // The pixel access belongs to the context, so the colour is returned by value before the
    // context goes.
    return source->GetPixelAccess()->GetPixel(point);
}

void ResizeDIBSection(const SGUISize& size, CGUIDIBSection& section)
{
    // An equal size keeps the existing section and so its pixels.
    if (size != section.GetSize())
    {
        section.Attach(CGUIDIBSection::CreateSection(size, section.GetBitsPerPixel()));
    }
}

CGUIDIBSection* CreateAlphaMaskedBitmap(const IGUIBitmap& image, const IGUIBitmap& mask,
                                        const IGUIDrawContext* reference)
{
    const SGUISize size = image.GetSize();
    auto* result = new CGUIDIBSection(size, 32);
    {
        // The inner block ends the context before the pixels are read and, as IGUIBitmap requires,
        // before its bitmap can go.
        auto context = ContextOf(*result, reference);
        DrawBitmap(*context, image, SGUIPoint{0, 0});
    }
    // Drawing the mask into a 32-bit section of the image's size lets one index address both
    // pictures, whatever the mask's own depth.
    CGUIDIBSection maskCopy(size, 32);
    {
        auto context = ContextOf(maskCopy, reference);
        DrawBitmap(*context, mask, SGUIPoint{0, 0});
    }
    auto* pixels = static_cast<uint32_t*>(result->GetBits());
    const auto* maskPixels = static_cast<const uint32_t*>(maskCopy.GetBits());
    if (pixels == nullptr || maskPixels == nullptr)
    {
        return result;
    }
    // Rows of 32-bit pixels have no padding, so the whole section can be walked as one array.
    const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t m = maskPixels[i];
        // Green counts twice and the sum is divided by 4: white gives 255, pure green 510 >> 2 =
        // 127.
        const uint32_t f = (((m >> 16) & 0xFF) + 2 * ((m >> 8) & 0xFF) + (m & 0xFF)) >> 2;
        const uint32_t p = pixels[i];
        // Premultiplied blending needs no component to exceed alpha. With f = 127, a red of 200
        // becomes 25400 / 255 = 99.
        const uint32_t r = f * ((p >> 16) & 0xFF) / 255;
        const uint32_t g = f * ((p >> 8) & 0xFF) / 255;
        const uint32_t b = f * (p & 0xFF) / 255;
        pixels[i] = f << 24 | r << 16 | g << 8 | b;
    }
    return result;
}
