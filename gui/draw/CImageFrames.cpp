/*
 * Keeps a list of slots, each empty or holding an entry that knows how to draw its image. The
 * public methods look the entry up through At, report an empty slot or a bad index, and leave the
 * pixels to the entry: opaque ones copy, the others blend with their alpha. Tiling takes the
 * entry's tile, opens one context on it and sends each piece through Transfer. Cross-fading works
 * on the images directly and passes by the entry's own way of drawing.
 */
#include "gui/draw/CImageFrames.h"

#include "gui/draw/GUIBitmapFunctions.h"
#include "gui/draw/IGUIBitmap.h"
#include "gui/draw/IGUIDrawContext.h"

#include "gui/draw/CGUIBitmap.h"

#include <algorithm>
#include <cmath>

// One filled slot. It holds its own shares of image and mask, so the caller's bitmaps may go once
// it is made; how the pixels reach the context is left to the derived classes.
class CImageFrames::Entry
{
public:
    Entry(const IGUIBitmap& image, const IGUIBitmap* mask)
        : m_image(image.Clone()), m_mask(mask != nullptr ? mask->Clone() : nullptr)
    {
    }
    // Virtual because the list deletes entries through pointers to this base.
    virtual ~Entry() = default;
    virtual void DrawPart(IGUIDrawContext& context, const SGUIRect& part,
                          const SGUIPoint& destination) const = 0;
    virtual void DrawPartFaded(IGUIDrawContext& context, const SGUIRect& part, const SGUIPoint& destination,
                               uint8_t alpha) const = 0;
    virtual void Draw(IGUIDrawContext& context, const SGUIPoint& destination) const = 0;
    virtual bool IsTransparent() const = 0;
    /** Draws `part` of the picture that `source` holds (the image or its pattern) as the entry draws. */
    virtual void Transfer(IGUIDrawContext& context, const IGUIDrawContext& source, const SGUIRect& part,
                          const SGUIPoint& destination) const = 0;

    const IGUIBitmap* GetImage() const { return m_image.get(); }
    // Null when the entry was made without a mask; HitTest then uses the image's rectangle.
    const IGUIBitmap* GetMask() const { return m_mask.get(); }
    /** What tiling repeats: the image, or for a small one its pattern, made on first use. */
    const IGUIBitmap& GetTile() const;

protected:
    std::unique_ptr<IGUIBitmap> m_image;
    std::unique_ptr<IGUIBitmap> m_mask;

private:
    // Mutable because the pattern is made during drawing, which is const. It lives as long as the
    // entry, whose image never changes, so it does not go stale.
    mutable std::unique_ptr<IGUIBitmap> m_pattern;
};

const IGUIBitmap& CImageFrames::Entry::GetTile() const
{
    const SGUISize tile = m_image->GetSize();
    // An image with both sides at 128 or more is its own tile. An empty one is returned as well,
    // since the rounding below divides by its sides.
    if ((tile.width >= kPatternSide && tile.height >= kPatternSide) || tile.width <= 0 || tile.height <= 0)
    {
        return *m_image;
    }
    // Each side is rounded up to whole tiles: an image of 50 by 200 gets a pattern of 150 by 200,
    // as (128 + 49) / 50 is 3 and (128 + 199) / 200 is 1.
    if (m_pattern == nullptr)
    {
        // Whole tiles only, so that the pattern repeats like the image; its pixels copied as they are
        // (alpha included), doubling what is there already rather than one tile at a time.
        const SGUISize size{tile.width * ((kPatternSide + tile.width - 1) / tile.width),
                            tile.height * ((kPatternSide + tile.height - 1) / tile.height)};
        auto pattern = std::make_unique<CGUIDIBSection>(size, 32);
        std::unique_ptr<IGUIDrawContext> target(pattern->CreateDrawContext(nullptr));
        std::unique_ptr<IGUIDrawContext> source(m_image->CreateDrawContext(nullptr));
        // Falls back to the plain image, which tiles the same with more transfers. Nothing is
        // stored, so the next call tries again.
        if (target == nullptr || source == nullptr)
        {
            return *m_image;
        }
        target->BlitFrom(*source, SGUIPoint{0, 0}, SGUIPoint{0, 0}, tile);
        // Each pass copies the finished columns to their right, so 8 pixels grow to 128 in four
        // copies: 16, 32, 64, 128. The min cuts the last copy at the edge, as in 50, 100, 150, and
        // source and target never overlap.
        for (int32_t width = tile.width; width < size.width; width *= 2)
        {
            target->BlitFrom(*target, SGUIPoint{0, 0}, SGUIPoint{width, 0},
                             SGUISize{std::min(width, size.width - width), tile.height});
        }
        // The top row of tiles is complete by now, so whole rows of the full width can be doubled
        // downwards.
        for (int32_t height = tile.height; height < size.height; height *= 2)
        {
            target->BlitFrom(*target, SGUIPoint{0, 0}, SGUIPoint{0, height},
                             SGUISize{size.width, std::min(height, size.height - height)});
        }
        // The drawing context is closed before the pattern is kept, so it is no longer open when
        // DrawTiled opens one to read from it.
        target.reset();
        m_pattern = std::move(pattern);
    }
    return *m_pattern;
}

namespace
{
// Copies its pixels over what is there.
class OpaqueEntry : public CImageFrames::Entry
{
public:
    using Entry::Entry;
    void DrawPart(IGUIDrawContext& context, const SGUIRect& part, const SGUIPoint& destination) const override
    {
        std::unique_ptr<IGUIDrawContext> source(m_image->CreateDrawContext(nullptr));
        if (source != nullptr)
        {
            context.BlitFrom(*source, SGUIPoint{part.x, part.y}, destination,
                             SGUISize{part.width, part.height});
        }
    }
    void DrawPartFaded(IGUIDrawContext& context, const SGUIRect& part, const SGUIPoint& destination,
                       uint8_t alpha) const override
    {
        FadeBitmapClipped(*m_image, part, context, destination, alpha);
    }
    void Draw(IGUIDrawContext& context, const SGUIPoint& destination) const override
    {
        DrawBitmap(context, *m_image, destination);
    }
    bool IsTransparent() const override { return false; }
    // Uses a context that the caller has already opened, where DrawPart opens one per call; tiling
    // would otherwise open one for each piece.
    void Transfer(IGUIDrawContext& context, const IGUIDrawContext& source, const SGUIRect& part,
                  const SGUIPoint& destination) const override
    {
        context.BlitFrom(source, SGUIPoint{part.x, part.y}, destination, SGUISize{part.width, part.height});
    }
};

// Blends its pixels with a constant alpha fixed at construction.
class AlphaEntry : public CImageFrames::Entry
{
public:
    AlphaEntry(const IGUIBitmap& image, const IGUIBitmap* mask, uint8_t alpha)
        : Entry(image, mask), m_alpha(alpha)
    {
    }
    void DrawPart(IGUIDrawContext& context, const SGUIRect& part, const SGUIPoint& destination) const override
    {
        DrawBitmapClipped(*m_image, part, context, destination, m_alpha);
    }
    void DrawPartFaded(IGUIDrawContext& context, const SGUIRect& part, const SGUIPoint& destination,
                       uint8_t alpha) const override
    {
        // Multiplies the two alphas with rounding: 128 and 128 give (16384 + 127) / 255 = 64. If
        // one is 255 the other comes out unchanged, and the result never exceeds 255, so the cast
        // loses nothing.
        DrawBitmapClipped(*m_image, part, context, destination,
                          static_cast<uint8_t>((m_alpha * alpha + 127) / 255));
    }
    void Draw(IGUIDrawContext& context, const SGUIPoint& destination) const override
    {
        DrawBitmapBlended(context, *m_image, destination, m_alpha);
    }
    // True even at alpha 255, because the pixels carry alpha of their own.
    bool IsTransparent() const override { return true; }
    void Transfer(IGUIDrawContext& context, const IGUIDrawContext& source, const SGUIRect& part,
                  const SGUIPoint& destination) const override
    {
        context.AlphaBlendFrom(source, SGUIPoint{part.x, part.y}, destination,
                               SGUISize{part.width, part.height}, m_alpha);
    }

private:
    uint8_t m_alpha;
};
} // namespace

// Constructor and destructor are defined here because deleting an Entry needs its full type, which
// the header only declares.
CImageFrames::CImageFrames() = default;
CImageFrames::~CImageFrames() = default;

void CImageFrames::SetCount(int32_t count)
{
    // A negative count empties the list, where a bare cast to size_t would turn it into a huge
    // number.
    m_entries.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

// Gives null both for an index outside the list and for an empty slot, so callers need only one
// test.
const CImageFrames::Entry* CImageFrames::At(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_entries[static_cast<size_t>(index)].get();
}

// Takes ownership of the entry and deletes the one it replaces. The index is not checked here;
// callers must have done so.
void CImageFrames::Store(int32_t index, Entry* entry)
{
    m_entries[static_cast<size_t>(index)].reset(entry);
}

void CImageFrames::SetImage(int32_t index, const IGUIBitmap& image, const IGUIBitmap* mask)
{
    if (index >= 0 && index < GetCount())
    {
        Store(index, new OpaqueEntry(image, mask));
    }
}

void CImageFrames::SetAlphaImage(int32_t index, const IGUIBitmap& image, const IGUIBitmap* mask,
                                 uint8_t alpha)
{
    if (index >= 0 && index < GetCount())
    {
        Store(index, new AlphaEntry(image, mask, alpha));
    }
}

SGUISize CImageFrames::GetImageSize(int32_t index) const
{
    const Entry* entry = At(index);
    return entry != nullptr ? entry->GetImage()->GetSize() : SGUISize{};
}

bool CImageFrames::IsSameImage(int32_t first, int32_t second) const
{
    const Entry* a = At(first);
    const Entry* b = At(second);
    // Compares bitmap handles, not pixels: equal pictures with separate handles count as
    // different, and an empty slot matches nothing, not even another empty slot.
    return a != nullptr && b != nullptr && a->GetImage()->GetHandle() == b->GetImage()->GetHandle();
}

bool CImageFrames::HitTest(int32_t index, const SGUIPoint& point, const SGUIPoint& origin,
                           float threshold) const
{
    const Entry* entry = At(index);
    if (entry == nullptr)
    {
        return false;
    }
    const int32_t x = point.x - origin.x;
    const int32_t y = point.y - origin.y;
    const IGUIBitmap* mask = entry->GetMask();
    // With a mask its size sets the bounds, even where the image is larger or smaller.
    const SGUISize size = mask != nullptr ? mask->GetSize() : entry->GetImage()->GetSize();
    if (x < 0 || y < 0 || x >= size.width || y >= size.height)
    {
        return false;
    }
    if (mask == nullptr)
    {
        return true;
    }
    const SRGBColor pixel = GetBitmapPixel(*mask, SGUIPoint{x, y});
    // Green counts double and the sum is divided by 4. Pure red gives 255 >> 2 = 63, about 0.247,
    // and so is solid at the threshold of 0.2.
    const uint32_t grey = ((pixel.red + 2u * pixel.green + pixel.blue) >> 2) & 0xFF;
    // Dividing keeps grey 51 at exactly 0.2f; multiplying by the float nearest 1/255 would push it just
    // above the threshold and make a 20 % grey solid.
    return static_cast<float>(grey) / 255.0f > threshold;
}

void CImageFrames::DrawCrossFade(const SGUIRect& part, float position, IGUIDrawContext& context,
                                 const SGUIPoint& destination) const
{
    // Written as a negation so that NaN, which fails every comparison, is turned away too before
    // the cast to an integer.
    if (!(position >= 0.0f) || position >= static_cast<float>(GetCount()))
    {
        return;
    }
    // The whole part picks the image and the fraction the mix: position 2.25 gives index 2, weight
    // 191 and 64 for image 3. The two weights always add up to 255.
    const int32_t index = static_cast<int32_t>(position);
    const int32_t weight =
        static_cast<int32_t>((1.0f - (position - static_cast<float>(index))) * 255.0f + 0.5f);
    if (const Entry* entry = At(index))
    {
        DrawBitmapClipped(*entry->GetImage(), part, context, destination, static_cast<uint8_t>(weight));
    }
    // At a whole position the weight is 255 and the next image is skipped. Past the last index
    // there is no next image, so the last one just fades: with 4 images, 3.5 draws image 3 at 128.
    if (index + 1 < GetCount() && 255 - weight > 0)
    {
        if (const Entry* next = At(index + 1))
        {
            DrawBitmapClipped(*next->GetImage(), part, context, destination,
                              static_cast<uint8_t>(255 - weight));
        }
    }
}

bool CImageFrames::DrawPart(int32_t index, IGUIDrawContext& context, const SGUIRect& part,
                            const SGUIPoint& destination) const
{
    const Entry* entry = At(index);
    if (entry == nullptr)
    {
        return false;
    }
    entry->DrawPart(context, part, destination);
    return true;
}

bool CImageFrames::DrawPartFaded(int32_t index, IGUIDrawContext& context, const SGUIRect& part,
                                 const SGUIPoint& destination, uint8_t alpha) const
{
    const Entry* entry = At(index);
    if (entry == nullptr)
    {
        return false;
    }
    entry->DrawPartFaded(context, part, destination, alpha);
    return true;
}

bool CImageFrames::DrawTiled(int32_t index, IGUIDrawContext& context, const SGUIRect& area) const
{
    const Entry* entry = At(index);
    if (entry == nullptr)
    {
        return false;
    }
    const IGUIBitmap& tile = entry->GetTile();
    // The tile's size, not the image's, drives the loops. A pattern's sides are multiples of the
    // image's, so the image still repeats from the origin.
    const SGUISize size = tile.GetSize();
    std::unique_ptr<IGUIDrawContext> source(tile.CreateDrawContext(nullptr));
    if (size.width <= 0 || size.height <= 0 || source == nullptr)
    {
        // The slot is filled, so the answer is true although nothing can be drawn.
        return true;
    }
    // x mod n, non-negative also left of or above the origin.
    const auto modulo = [](int32_t x, int32_t n)
    {
        // In C++ the remainder takes the sign of x: -10 % 128 is -10, which becomes 118.
        const int32_t r = x % n;
        return r < 0 ? r + n : r;
    };
    int32_t y = area.y;
    int32_t height = area.height;
    int32_t sy = modulo(area.y, size.height);
    // Only the first row can start inside the tile; it ends at the tile's edge or the area's,
    // whichever comes first. Later rows start at 0.
    int32_t rowHeight = std::min(height, size.height - sy);
    while (height >= 1)
    {
        int32_t x = area.x;
        int32_t width = area.width;
        int32_t sx = modulo(area.x, size.width);
        int32_t columnWidth = std::min(width, size.width - sx);
        // With a 128 wide tile, x 100 and width 200, the pieces are 28, 128 and 44 wide. They meet
        // without overlapping, which matters for blended entries: a pixel drawn twice would be
        // blended twice.
        while (width > 0)
        {
            entry->Transfer(context, *source, SGUIRect{sx, sy, columnWidth, rowHeight}, SGUIPoint{x, y});
            x += columnWidth;
            width -= columnWidth;
            sx = 0;
            columnWidth = std::min(width, size.width);
        }
        y += rowHeight;
        height -= rowHeight;
        sy = 0;
        rowHeight = std::min(height, size.height);
    }
    return true;
}

bool CImageFrames::Draw(int32_t index, IGUIDrawContext& context, const SGUIPoint& destination) const
{
    const Entry* entry = At(index);
    if (entry == nullptr)
    {
        return false;
    }
    entry->Draw(context, destination);
    return true;
}

bool CImageFrames::IsTransparent(int32_t index) const
{
    const Entry* entry = At(index);
    // The null test comes first, so an empty slot is answered without touching an entry.
    return entry == nullptr || entry->IsTransparent();
}

bool CImageFrames::HasEntry(int32_t index) const
{
    return At(index) != nullptr;
}
